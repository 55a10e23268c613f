// The model ensemble's cost: one chain iteration against one fast forward
// of the same sounding (goal: at most 1.5), 1,000,000 iterations of one
// chain on a 40-period sounding with phase (goal: under 10 s on one core),
// and the published practice, 60 chains of 1,000,000 iterations on every
// core with the default settings otherwise, the diagnostics included (goal:
// 20 s on 15 cores; wall time, so only a figure to read, on an idle machine;
// a run of a length asked for is untempered by default, as the practice).
// A tempered chain's iteration against one forward of each of its walkers
// (the default ladder of a run until converged): the swaps add no forward,
// so the same goal holds per walker.
#include <cmath>
#include <cstdio>
#include <thread>

#include "bench/ratioreporter.h"
#include "core/method/ensemble.h"
#include "core/method/response.h"

namespace {

using namespace orvika;

// 40 periods over 1e-3..1e3 s of a three-layer earth, 5 % errors.
TMtData Sounding() {
  TMtData d;
  for (int i = 0; i < 40; ++i) d.Period.push_back(std::pow(10.0, -3.0 + 6.0 * i / 39.0));
  TResponse r;
  TFastForwardScratch scratch;
  FastResponse(d.Period, {300.0, 10.0, 1000.0}, {2000.0, 3000.0}, r, scratch);
  d.RhoApp = r.RhoApp;
  d.Phase = r.Phase;
  d.RhoError.assign(d.Period.size(), 0.05);
  d.PhaseError.assign(d.Period.size(), 1.43);
  return d;
}

// One fast forward of a model with as many layers as a chain's models have
// on average in a run on this sounding (about 6), with the misfit.
void FastForward(benchmark::State &state) {
  const TMtData d = Sounding();
  const std::vector<TDatum> data = WeighData(d, TDataUse::Both, {});
  const std::vector<double> rho = {300.0, 100.0, 10.0, 30.0, 1000.0, 3000.0};
  const std::vector<double> thickness = {500.0, 1500.0, 2000.0, 1000.0, 10000.0};
  TResponse r;
  TFastForwardScratch scratch;
  for (auto _ : state) {
    FastResponse(d.Period, rho, thickness, r, scratch);
    benchmark::DoNotOptimize(Misfit(data, r.RhoApp, r.Phase).Chi2);
  }
}
BENCHMARK(FastForward);

// One chain of state.range(0) iterations, per iteration.
void ChainIteration(benchmark::State &state) {
  const TMtData d = Sounding();
  TEnsembleOptions o;
  o.Chains = 1;
  o.Jobs = 1;
  o.Iterations = state.range(0);
  o.UntilConverged = false;
  for (auto _ : state) benchmark::DoNotOptimize(RunEnsemble(d, o).Samples);
  state.SetItemsProcessed(state.iterations() * o.Iterations);
}
BENCHMARK(ChainIteration)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ChainIteration)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One tempered chain (the default ladder) of 100,000 iterations.
void TemperedChainIteration(benchmark::State &state) {
  const TMtData d = Sounding();
  TEnsembleOptions o;
  o.Chains = 1;
  o.Jobs = 1;
  o.Iterations = 100000;
  o.UntilConverged = false;
  o.Temperatures = DefaultEnsembleTemperatures;
  for (auto _ : state) benchmark::DoNotOptimize(RunEnsemble(d, o).Samples);
  state.SetItemsProcessed(state.iterations() * o.Iterations);
}
BENCHMARK(TemperedChainIteration)->Unit(benchmark::kMillisecond);

// --chains 60 --iterations 1000000 as orvika-cli runs it, on all cores.
void SixtyChains(benchmark::State &state) {
  const TMtData d = Sounding();
  TEnsembleOptions o;
  o.Chains = 60;
  o.Iterations = 1'000'000;
  o.UntilConverged = false;
  double rhat = NAN;
  for (auto _ : state) rhat = RunEnsemble(d, o).Convergence.RhatMax;
  state.counters["rhat_max"] = rhat;
  state.SetItemsProcessed(state.iterations() * o.Iterations * o.Chains);
}
BENCHMARK(SixtyChains)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // CPU times in each run's unit: ns for the forward, ms for the chains.
  const double forwardNs = reporter.Time("FastForward");
  const double chainMs = reporter.Time("ChainIteration/100000");
  const double millionMs = reporter.Time("ChainIteration/1000000/iterations:1");
  if (forwardNs > 0.0 && chainMs > 0.0)
    std::printf("one iteration / one fast forward: %.2f (goal at most 1.5)\n", chainMs * 1e6 / 100000.0 / forwardNs);
  const double temperedMs = reporter.Time("TemperedChainIteration");
  if (forwardNs > 0.0 && temperedMs > 0.0)
    std::printf("one tempered iteration / (%d fast forwards): %.2f (goal at most 1.5)\n", DefaultEnsembleTemperatures,
                temperedMs * 1e6 / 100000.0 / (DefaultEnsembleTemperatures * forwardNs));
  if (millionMs > 0.0) std::printf("1,000,000 iterations on one core: %.2f s of CPU (goal under 10 s)\n", millionMs / 1e3);
  const double sixtyMs = reporter.RealTime("SixtyChains/iterations:1/real_time");
  if (sixtyMs > 0.0)
    std::printf("60 chains x 1,000,000 iterations on %u threads: %.1f s of wall time (goal 20 s on 15 cores)\n",
                std::thread::hardware_concurrency(), sixtyMs / 1e3);
  benchmark::Shutdown();
  return 0;
}
