// The layered model on a 40-period sounding of a 5-layer earth with phases
// and 2 % noise: the fit of 5 layers alone (its starts from 1 .. 4 layers
// included; goal under 5 ms), and the fit with every equivalence search
// (rho, h, S and T of each layer; goal under 100 ms).
#include <benchmark/benchmark.h>

#include "core/method/layered.h"
#include "tests/core/syntheticsounding.h"

namespace {

orvika::TMtData Sounding() {
  const orvika::TLayeredModel earth{{100.0, 20.0, 500.0, 5.0, 1000.0}, {300.0, 700.0, 1500.0, 2000.0}};
  return orvika::synthetic::SyntheticSounding(earth, orvika::synthetic::LogPeriods(-3.0, 4.0, 40), 0.02, 1.0, 42);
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
