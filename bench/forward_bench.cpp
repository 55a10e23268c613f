// Cost of the two forward engines per layer and period, side by side in one
// run, and of the exact engine against the extended-precision work it cannot
// avoid: one complex power (wave number) and one complex exponential (phase
// term) per period and layer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "bench/ratioreporter.h"
#include "core/base/complex.h"
#include "core/method/mtforward.h"
#include "core/method/mtforward_fast.h"

namespace {

using orvika::DArray;

// The arrays are 1-based: each has one element more than its count, and slot 0 stays 0.0 as
// padding. Loops over a model therefore run from 1 to the count inclusive.
struct TModel {
  DArray Periods;
  DArray Rho;
  DArray Thickness;
};

// Smooth, varied models so no layer pair is trivially uniform.
TModel MakeModel(int periods, int layers) {
  TModel m;
  m.Periods.assign(periods + 1, 0.0);
  m.Rho.assign(layers + 1, 0.0);
  m.Thickness.assign(layers + 1, 0.0);
  // Periods are spaced evenly in log10 from 1e-3 to 1e3, so three periods give 1e-3, 1 and 1e3.
  // The divisor is kept at 1 or more so that a single period gives 1e-3 instead of dividing zero
  // by zero.
  for (int i = 1; i <= periods; ++i) m.Periods[i] = std::pow(10.0, -3.0 + 6.0 * (i - 1) / std::max(periods - 1, 1));
  for (int k = 1; k <= layers; ++k) {
    // The sine stays within -1 and 1, which keeps each resistivity between 10 and 1000 while
    // neighbouring layers differ.
    m.Rho[k] = 100.0 * std::pow(10.0, std::sin(k * 0.7));
    m.Thickness[k] = 50.0 + 30.0 * k;
  }
  return m;
}

// Time per layer-period, shown in the console as seconds with a prefix.
void CountLayerPeriods(benchmark::State &state) {
  // The invariant rate multiplies the cell count by the iterations and divides by the time;
  // inverting that leaves time per cell. At 200 x 200, one iteration counts as 40000 cells.
  state.counters["per_layer_period"] = benchmark::Counter(
      static_cast<double>(state.range(0) * state.range(1)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Exact(benchmark::State &state) {
  const TModel m = MakeModel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  DArray out;
  for (auto _ : state) {
    orvika::MTForward1D(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), out, m.Periods, m.Rho,
                        m.Thickness);
    // Handing out the pointer and then clobbering memory makes the compiler treat the results as
    // read, so it cannot drop the stores of an iteration whose output is otherwise unused.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  CountLayerPeriods(state);
}

void Fast(benchmark::State &state) {
  const TModel m = MakeModel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  DArray out;
  // The scratch lives outside the loop, so one object serves all iterations and its construction
  // is not timed.
  orvika::TFastForwardScratch scratch;
  for (auto _ : state) {
    orvika::MTForward1DFast(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), out, m.Periods,
                            m.Rho, m.Thickness, scratch);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  CountLayerPeriods(state);
  state.SetLabel(orvika::FastForwardInstructionSet());
}

// The fast engine on one named instruction set, to show what each build of
// its loop gives on this processor.
void FastOn(benchmark::State &state, const char *instructionSet) {
  const TModel m = MakeModel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  DArray out;
  orvika::TFastForwardScratch scratch;
  for (auto _ : state) {
    if (!orvika::MTForward1DFastOn(instructionSet, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                   out, m.Periods, m.Rho, m.Thickness, scratch)) {
      // Marking the run as failed does not leave the loop, so the break has to follow. The ratios
      // printed by main do not read these runs.
      state.SkipWithError("this processor lacks the instruction set");
      break;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  CountLayerPeriods(state);
}

void Floor(benchmark::State &state) {
  const int periods = static_cast<int>(state.range(0));
  const int layers = static_cast<int>(state.range(1));
  const TModel m = MakeModel(periods, layers);
  const orvika::complex half{0.5L, 0.0L};
  for (auto _ : state) {
    orvika::complex sum{};
    for (int i = 1; i <= periods; ++i) {
      const long double omega = 6.283185308L / m.Periods[i];
      for (int k = 1; k <= layers; ++k) {
        const long double x = (1.0L / m.Rho[k]) * (1.2566370616e-06L * omega);
        const orvika::complex wave = orvika::ComplexPower({0.0L, x}, half);
        // The argument is 2i * wave * thickness written out in parts: the real part is -2 * im * h
        // and the imaginary part 2 * re * h.
        const orvika::complex phase = orvika::ComplexExp({-2.0L * wave.im * m.Thickness[k], 2.0L * wave.re * m.Thickness[k]});
        // Summing makes each phase term count towards a value that is kept after the loops;
        // otherwise the work being measured could be removed. It costs one complex addition per
        // cell.
        sum = orvika::ComplexAdd(sum, phase);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}

// (periods, layers)
const std::pair<int, int> EngineSizes[] = {{3, 3}, {30, 30}, {81, 7}, {200, 200}, {1000, 50}};

// Exact and Fast share this list with the report in main, so a pair added to EngineSizes gets both
// runs and its own ratio line.
void EngineArgs(benchmark::internal::Benchmark *b) {
  for (const auto &[periods, layers] : EngineSizes) b->Args({periods, layers});
}

BENCHMARK(Exact)->Apply(EngineArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(Fast)->Apply(EngineArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FastOn, avx2, "avx2")->Args({3, 3})->Args({200, 200})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FastOn, baseline, "baseline")->Args({3, 3})->Args({200, 200})->Unit(benchmark::kMicrosecond);
// The 200 x 200 size is needed by the exact / floor ratio in main, which also relies on Exact and
// Floor having the same time unit.
BENCHMARK(Floor)->Args({30, 30})->Args({81, 7})->Args({200, 200})->Unit(benchmark::kMicrosecond);

// Time units of the runs above are microseconds.
constexpr double NanosecondsPerMicrosecond = 1000.0;

}  // namespace

int main(int argc, char **argv) {
  TRatioReporter reporter;
  if (!RunBenchmarks(argc, argv, reporter)) return 1;

  std::printf("\nfast engine instruction set: %s\n", orvika::FastForwardInstructionSet());
  for (const auto &[periods, layers] : EngineSizes) {
    const std::string size = std::to_string(periods) + "/" + std::to_string(layers);
    const double exact = reporter.Time("Exact/" + size);
    const double fast = reporter.Time("Fast/" + size);
    if (exact <= 0.0 || fast <= 0.0) continue;
    const double cells = static_cast<double>(periods) * layers;
    std::printf("exact / fast at %d x %d: %.1f  (ns per layer-period: exact %.1f, fast %.2f)\n", periods, layers,
                exact / fast, exact * NanosecondsPerMicrosecond / cells, fast * NanosecondsPerMicrosecond / cells);
  }
  const double exact = reporter.Time("Exact/200/200");
  const double floor = reporter.Time("Floor/200/200");
  if (exact > 0.0 && floor > 0.0)
    std::printf("exact / floor at 200 x 200 (CPU time): %.3f (goal 1.15 or less)\n", exact / floor);
  std::printf("(goals: exact / fast at least 20 at 200 x 200, at least 1 at 3 x 3)\n");
  return 0;
}
