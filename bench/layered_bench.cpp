// The layered model on a 40-period sounding of a 5-layer earth with phases
// and 2 % noise: the fit of 5 layers alone (its starts from 1 .. 4 layers
// included; goal under 5 ms), and the fit with every equivalence search
// (rho, h, S and T of each layer; goal under 100 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "core/base/random.h"
#include "core/method/layered.h"

namespace {

orvika::TMtData Sounding() {
  const std::vector<double> rho = {100.0, 20.0, 500.0, 5.0, 1000.0};
  const std::vector<double> thickness = {300.0, 700.0, 1500.0, 2000.0};
  orvika::TMtData d;
  for (int i = 0; i < 40; ++i) d.Period.push_back(std::pow(10.0, -3.0 + 7.0 * i / 39.0));
  orvika::TResponse r;
  orvika::TFastForwardScratch scratch;
  orvika::FastResponse(d.Period, rho, thickness, r, scratch);
  orvika::TRandom noise(42);
  const double error = 0.02;
  const double phaseError = orvika::PhaseFloorFor(error);
  for (std::size_t i = 0; i < d.Period.size(); ++i) {
    d.RhoApp.push_back(r.RhoApp[i] * std::pow(10.0, noise.Normal() * error / std::numbers::ln10));
    d.RhoError.push_back(error);
    d.Phase.push_back(r.Phase[i] + noise.Normal() * phaseError);
    d.PhaseError.push_back(phaseError);
  }
  return d;
}

void Run(benchmark::State &state, bool limits) {
  const orvika::TMtData data = Sounding();
  orvika::TLayeredSettings settings;
  settings.Layers = 5;
  settings.Floors.Rho = 0.0;
  settings.Floors.Phase = 0.0;
  settings.Limits = limits;
  orvika::TLayeredResult last;
  for (auto _ : state) {
    last = orvika::FitLayered(data, settings);
    benchmark::DoNotOptimize(last.Model.Rho.data());
  }
  state.counters["rms"] = last.Misfit.Rms;
  state.counters["iterations"] = static_cast<double>(last.Iterations);
  state.counters["equivalent_models"] = static_cast<double>(last.Equivalent.size());
}

void FiveLayerFit(benchmark::State &state) { Run(state, false); }
void FiveLayerFitWithLimits(benchmark::State &state) { Run(state, true); }

}  // namespace

BENCHMARK(FiveLayerFit)->Unit(benchmark::kMillisecond);
BENCHMARK(FiveLayerFitWithLimits)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
