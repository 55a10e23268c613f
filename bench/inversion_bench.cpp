// One inversion step on long soundings, on each forward engine: the step is
// one forward over n periods and n layers, so it grows as n squared.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "bench/ratioreporter.h"
#include "core/method/forwardengine.h"
#include "core/method/inversion.h"
#include "core/method/mtforward_fast.h"
#include "core/formats/soundingfile.h"

namespace {

using orvika::TForwardEngine;

// A smooth synthetic sounding of `count` points over eight decades, started
// and ready to step on the given engine.
orvika::TWorkspace StartedWorkspace(int count, TForwardEngine engine) {
  orvika::TSoundingData data;
  data.Count = count;
  data.Period.assign(count + 1, 0.0);
  for (int i = 1; i <= count; ++i) data.Period[i] = std::pow(10.0, -4.0 + 8.0 * (i - 1) / (count - 1));
  orvika::MTForward(TForwardEngine::Fast, count, 4, data.RhoApp, data.Period, {0, 300, 20, 2000, 50},
                    {0, 400, 1500, 8000, 0});
  data.RhoApp.resize(count + 1);
  data.Error.assign(count + 1, 0.05);
  orvika::TWorkspace ws;
  ws.Engine = engine;
  orvika::InstallSounding(ws, data);
  orvika::StartInversion(ws, {0.5, 1.0, 10000.0, 100.0});
  return ws;
}

void Step(benchmark::State &state, TForwardEngine engine) {
  const int count = static_cast<int>(state.range(0));
  orvika::TWorkspace ws = StartedWorkspace(count, engine);
  if (!ws.StepReady) {
    state.SkipWithError("the synthetic sounding did not start");
    return;
  }
  for (auto _ : state) {
    ws.IterationCount = 0;  // never stop at the step limit
    benchmark::DoNotOptimize(orvika::InversionStep(ws, ws.StepLength));
  }
  state.counters["points"] = count;
}

BENCHMARK_CAPTURE(Step, exact, TForwardEngine::Exact)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);
// 60 points: the browser page's benchmark (web/test/bench.mjs) sets the
// page's step against this one.
BENCHMARK_CAPTURE(Step, fast, TForwardEngine::Fast)->Arg(60)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  TRatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;
  std::printf("\nfast engine instruction set: %s\n", orvika::FastForwardInstructionSet());
  for (const char *points : {"300", "3000"}) {
    const double exact = reporter.Time(std::string("Step/exact/") + points);
    const double fast = reporter.Time(std::string("Step/fast/") + points);
    if (exact <= 0.0 || fast <= 0.0) continue;
    std::printf("exact / fast step at %s points: %.1f  (ms: exact %.2f, fast %.3f)\n", points, exact / fast, exact,
                fast);
  }
  return 0;
}
