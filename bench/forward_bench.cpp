// Cost of the forward response against the extended-precision work it
// cannot avoid: one complex power (wave number) and one complex exponential
// (phase term) per period and layer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "core/complex.h"
#include "core/mtforward.h"

namespace {

using orvika::DArray;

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
  for (int i = 1; i <= periods; ++i) m.Periods[i] = std::pow(10.0, -3.0 + 6.0 * (i - 1) / std::max(periods - 1, 1));
  for (int k = 1; k <= layers; ++k) {
    m.Rho[k] = 100.0 * std::pow(10.0, std::sin(k * 0.7));
    m.Thickness[k] = 50.0 + 30.0 * k;
  }
  return m;
}

void Forward(benchmark::State &state) {
  const TModel m = MakeModel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  DArray out;
  for (auto _ : state) {
    orvika::MTForward1D(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), out, m.Periods, m.Rho,
                        m.Thickness);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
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
        const orvika::complex phase = orvika::ComplexExp({-2.0L * wave.im * m.Thickness[k], 2.0L * wave.re * m.Thickness[k]});
        sum = orvika::ComplexAdd(sum, phase);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}

BENCHMARK(Forward)->Args({30, 30})->Args({81, 7})->Args({200, 200})->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor)->Args({30, 30})->Args({81, 7})->Args({200, 200})->Unit(benchmark::kMicrosecond);

// Remembers the CPU time per iteration of each run so main can print the
// ratio; CPU time, because other work on a shared machine inflates wall time.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration) times[run.benchmark_name()] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto forward = reporter.times.find("Forward/200/200");
  const auto floor = reporter.times.find("Floor/200/200");
  if (forward != reporter.times.end() && floor != reporter.times.end() && floor->second > 0.0)
    std::printf("forward / floor at 200 x 200 (CPU time): %.3f (goal 1.15 or less)\n", forward->second / floor->second);
  return 0;
}
