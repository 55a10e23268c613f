// The TEM forward of a sounding of 30 gates (10 us to 10 ms, log-spaced)
// over a model of 10 layers, the size of a field sounding. Goal: under 1 ms.
#include <benchmark/benchmark.h>

#include <cmath>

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

}  // namespace

BENCHMARK_MAIN();
