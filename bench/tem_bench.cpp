// The TEM forward of a sounding of 30 gates (10 us to 10 ms, log-spaced)
// over a model of 10 layers, the size of a field sounding. Goal: under 1 ms.
// And the joint layered fit of a shifted MT sounding (25 periods) with a TEM
// sounding of 30 gates and a free static factor, three layers. Goal: under
// 100 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>

#include "core/method/jointtem.h"
#include "core/method/temforward.h"

namespace {

using orvika::DArray;

void BM_TemForward30Gates10Layers(benchmark::State &state) {
  DArray times;
  for (int i = 0; i < 30; ++i) times.push_back(1e-5 * std::pow(10.0, 3.0 * i / 29.0));
  DArray rho(11, 0.0), h(11, 0.0);
  for (int k = 1; k <= 10; ++k) {
    rho[k] = 100.0 * std::pow(10.0, std::sin(k * 0.7));
    h[k] = 10.0 + 8.0 * k;
  }
  for (auto _ : state) {
    DArray dBdt = orvika::CentralLoopStepOff(times, 50.0, 10, rho, h);
    benchmark::DoNotOptimize(dBdt.data());
  }
}
BENCHMARK(BM_TemForward30Gates10Layers)->Unit(benchmark::kMillisecond);

void BM_JointTemFit3Layers(benchmark::State &state) {
  const DArray rho = {0, 100, 10, 1000}, h = {0, 400, 2000, 0};
  orvika::TMtData mt;
  for (int i = 0; i <= 24; ++i) {
    const double t = std::pow(10.0, -3.0 + 0.25 * i);
    const std::complex<double> z = orvika::QuasiStaticImpedance(t, 3, rho, h);
    mt.Period.push_back(t);
    mt.RhoApp.push_back(4.0 * std::norm(z) * t / (2.0 * 3.14159265358979323846 * orvika::TemMu0));
    mt.RhoError.push_back(0.02);
    mt.Phase.push_back(std::arg(z) * 180.0 / 3.14159265358979323846);
    mt.PhaseError.push_back(0.57);
  }
  orvika::TTemData tem;
  tem.LoopRadius = 50.0;
  for (int i = 0; i < 30; ++i) tem.Times.push_back(1e-5 * std::pow(10.0, 3.0 * i / 29.0));
  const DArray d = orvika::CentralLoopStepOff(DArray(tem.Times.begin(), tem.Times.end()), 50.0, 3, rho, h);
  for (double v : d) {
    tem.DBdt.push_back(v);
    tem.Errors.push_back(0.01 * std::abs(v));
  }
  for (auto _ : state) {
    const orvika::TJointResult r = orvika::FitJointTem({mt}, tem, {});
    benchmark::DoNotOptimize(r.Rms);
  }
}
BENCHMARK(BM_JointTemFit3Layers)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
