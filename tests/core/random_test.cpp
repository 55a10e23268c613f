/*
 * Checks the generator's deviates by their statistics over 100000 draws and its streams by
 * comparing raw bits; the fixed seeds make every run repeat the same draws.
 */
#include "core/base/random.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace orvika {
namespace {

TEST(Random, NormalDeviatesHaveZeroMeanAndUnitVariance) {
  TRandom g(7);
  double sum = 0.0, squares = 0.0;
  constexpr int N = 100000;
  for (int i = 0; i < N; ++i) {
    const double v = g.Normal();
    sum += v;
    squares += v * v;
  }
  // The mean of N unit normals scatters by 1/sqrt(N), about 0.003, so 0.02 is some six standard
  // deviations.
  EXPECT_NEAR(sum / N, 0.0, 0.02);
  EXPECT_NEAR(squares / N, 1.0, 0.02);
}

TEST(Random, UniformAndIndexDeviatesCoverTheirRangeEvenly) {
  TRandom g(11);
  constexpr int N = 100000;
  std::vector<int> tenths(10, 0), indices(7, 0);
  for (int i = 0; i < N; ++i) {
    const double u = g.Uniform();
    ASSERT_GT(u, 0.0);
    // ASSERT, not EXPECT: a deviate of 1 would index tenths[10], past the end.
    ASSERT_LT(u, 1.0);
    ++tenths[static_cast<std::size_t>(u * 10.0)];
    const std::size_t k = g.Below(7);
    ASSERT_LT(k, 7u);
    ++indices[k];
  }
  // Each tenth expects 10000 draws with a scatter of about 95; the tolerance is 300.
  for (int c : tenths) EXPECT_NEAR(c, N / 10.0, 0.03 * N / 10.0);
  for (int c : indices) EXPECT_NEAR(c, N / 7.0, 0.03 * N / 7.0);
}

TEST(Random, TheSameSeedGivesTheSameStreamAndStreamsDiffer) {
  TRandom a(5), b(5), c(TRandom::StreamSeed(5, 0)), d(TRandom::StreamSeed(5, 1));
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Bits(), b.Bits());
  int same = 0;
  // Compares the two streams draw by draw, at equal positions only.
  for (int i = 0; i < 100; ++i) same += c.Bits() == d.Bits();
  EXPECT_EQ(same, 0);
}

}  // namespace
}  // namespace orvika
