// The tensor analysis of a station: every period's phase tensor, skews,
// invariants, tipper and verdict with their first-order errors, and the
// station's strikes. Goal: a 100-period station under 50 microseconds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <vector>

#include "core/method/tensor.h"

namespace {

// A station whose tensor turns and grows 3-D with period, with a tipper:
// nothing degenerate, so every branch of the analysis runs.
std::vector<orvika::TTensorInput> Station(std::size_t periods) {
  std::vector<orvika::TTensorInput> rows;
  for (std::size_t i = 0; i < periods; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(periods);
    orvika::TTensor z;
    z.Z[0][0] = std::polar(0.1 + 0.3 * t, 0.4 + t);
    z.Z[0][1] = std::polar(2.0 - t, 0.9 + 0.2 * t);
    z.Z[1][0] = -std::polar(1.2 + t, 0.6 - 0.1 * t);
    z.Z[1][1] = std::polar(0.05 + 0.2 * t, -0.5 + 2.0 * t);
    for (auto &row : z.Var)
      for (double &v : row) v = 1e-4;
    orvika::TTipper tip;
    tip.T[0] = {0.2 * t, -0.05};
    tip.T[1] = {-0.1, 0.03 * t};
    tip.Var[0] = tip.Var[1] = 1e-4;
    rows.push_back({std::pow(10.0, -3.0 + 6.0 * t), orvika::RotateTensor(z, 30.0 * t), tip});
  }
  return rows;
}

void TensorAnalysis(benchmark::State &state) {
  const auto rows = Station(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    orvika::TTensorAnalysis a = orvika::AnalyseTensor(rows);
    benchmark::DoNotOptimize(a.Periods.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(TensorAnalysis)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
