// The best possible fit of a 40-period sounding (rho_a and phase, 80 data),
// noise-free and with unit noise, beside the goal of 20 ms on one core; and,
// for scale, the teaching inversion's 50 steps of the same sounding.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "bench/ratioreporter.h"
#include "core/formats/soundingfile.h"
#include "core/method/dplus.h"
#include "core/method/inversion.h"

namespace {

using namespace orvika;

// A buried conductor between resistors, 40 periods over six decades, 5 %
// errors; noise of one standard deviation from a fixed sequence.
TMtData Sounding(bool noisy) {
  const std::vector<double> rho = {300.0, 3.0, 1000.0};
  const std::vector<double> h = {1500.0, 800.0};
  TMtData d;
  for (int i = 0; i < 40; ++i) d.Period.push_back(std::pow(10.0, -3.0 + 6.0 * i / 39.0));
  TResponse r;
  TFastForwardScratch scratch;
  FastResponse(d.Period, rho, h, r, scratch);
  const double phaseError = PhaseFloorFor(0.05);
  for (std::size_t i = 0; i < d.Size(); ++i) {
    const double n1 = noisy ? std::sin(12.9898 * static_cast<double>(i) + 1.0) * 1.7 : 0.0;
    const double n2 = noisy ? std::cos(78.233 * static_cast<double>(i) + 2.0) * 1.7 : 0.0;
    d.RhoApp.push_back(r.RhoApp[i] * std::pow(10.0, n1 * 0.05 / std::numbers::ln10));
    d.Phase.push_back(r.Phase[i] + n2 * phaseError);
    d.RhoError.push_back(0.05);
    d.PhaseError.push_back(phaseError);
  }
  return d;
}

void BestPossibleFit40(benchmark::State &state, bool noisy) {
  const TMtData data = Sounding(noisy);
  for (auto _ : state) {
    const TDplusResult fit = BestPossibleFit(data);
    benchmark::DoNotOptimize(fit.Misfit.Rms);
  }
}
BENCHMARK_CAPTURE(BestPossibleFit40, noise_free, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BestPossibleFit40, noisy, true)->Unit(benchmark::kMillisecond);

void Teaching50Steps(benchmark::State &state) {
  const TSoundingData s = SoundingFromMtData(Sounding(true));
  for (auto _ : state) {
    TWorkspace ws;
    InstallSounding(ws, s);
    StartInversion(ws, {0.5, 1.0, 10000.0, ws.InitialRho});
    for (int i = 0; i < MaxIterations; ++i) InversionStep(ws, 0.5);
    benchmark::DoNotOptimize(ws.Rms);
  }
}
BENCHMARK(Teaching50Steps)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  TRatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  const double goal = 20.0;  // ms, the unit of the runs above
  for (bool noisy : {false, true}) {
    const double t = reporter.Time(noisy ? "BestPossibleFit40/noisy" : "BestPossibleFit40/noise_free");
    const TDplusResult fit = BestPossibleFit(Sounding(noisy));
    if (t > 0.0)
      std::printf("%s: %.2f ms CPU, %.2f of the 20 ms goal (best RMS %.3g, %zu sheets, %d steps)\n",
                  noisy ? "noisy" : "noise-free", t, t / goal, fit.Misfit.Rms, fit.Model.Sheets.size(), fit.Steps);
  }
  const double teaching = reporter.Time("Teaching50Steps");
  const double noisy = reporter.Time("BestPossibleFit40/noisy");
  if (teaching > 0.0 && noisy > 0.0) std::printf("best possible fit / 50 teaching steps: %.2f\n", noisy / teaching);
  return 0;
}
