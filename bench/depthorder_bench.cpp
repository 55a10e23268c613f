// Cost of finding the points that break the depth order on noisy curves of
// growing length: it should grow as n log n, so a long EDI curve costs
// nothing noticeable.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/method/depthorder.h"

namespace {

// A rising curve with scattered dips and spikes, as real soundings have.
std::vector<orvika::TDepthOrderPoint> NoisyCurve(std::int64_t n) {
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 0.4);
  std::uniform_real_distribution<double> error(0.0, 0.2);
  std::vector<orvika::TDepthOrderPoint> points;
  for (std::int64_t i = 0; i < n; ++i) {
    const double period = std::pow(10.0, -3.0 + 7.0 * static_cast<double>(i) / static_cast<double>(n));
    points.push_back({period, 100.0 * std::pow(10.0, noise(random)), error(random)});
  }
  return points;
}

void DepthOrderDrops(benchmark::State &state) {
  const auto points = NoisyCurve(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(orvika::DepthOrderDrops(points));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(DepthOrderDrops)->RangeMultiplier(8)->Range(64, 64 << 12)->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
