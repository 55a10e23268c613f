/*
 * Checks that a rounding helper sends exact halves to the even integer, and that a base-ten
 * logarithm and power undo each other without a rounding error at whole powers.
 */
#include "core/base/mathutil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvika {
namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  // 1e30 lies far beyond 64 bits and must stop at INT64_MAX; NAN must give 0.
  const struct {
    long double x;
    std::int64_t expected;
  } cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},   {-0.5, 0},  {-1.5, -2}, {-2.5, -2},
               {21.7, 22}, {21.3, 21},  {-21.7, -22}, {0.49999999999, 0}, {54.5, 54}, {55.5, 56},
               {0, 0},     {1e30L, INT64_MAX}, {NAN, 0}};
  for (const auto &c : cases) EXPECT_EQ(RoundHalfEven(c.x), c.expected) << static_cast<double>(c.x);
}

TEST(Log10AndPower10, ExactForPowersOfTenAndInverseOfEachOther) {
  for (int k = -10; k <= 10; ++k) {
    EXPECT_EQ(Power10(k), std::pow(10.0, k)) << k;
    EXPECT_EQ(Log10(std::pow(10.0L, k)), k) << k;
  }
  EXPECT_NEAR(Log10(388.0), 2.5888317255942073, 1e-15);
  EXPECT_EQ(Power10(Log10(388.0)), 388.0);
}

}  // namespace
}  // namespace orvika
