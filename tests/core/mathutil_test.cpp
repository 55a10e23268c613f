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

// J1 by its zeros and its small-argument series, and against the standard
// library's where it has one, on both sides of the switch to the asymptotic
// series.
TEST(BesselJ1, ZerosSeriesAndTheStandardLibrary) {
  EXPECT_EQ(BesselJ1(0.0), 0.0);
  EXPECT_NEAR(BesselJ1(1e-3), 5e-4 - 6.25e-11 + 1e-15 / 384.0, 2e-19);  // x/2 - x^3/16 + x^5/384
  for (double zero : {3.8317059702075123, 7.0155866698156187, 10.173468135062722})
    EXPECT_NEAR(BesselJ1(zero), 0.0, 1e-15) << zero;
  EXPECT_NEAR(BesselJ1(-2.0), -BesselJ1(2.0), 0.0);
#if defined(__cpp_lib_math_special_functions) || defined(__STDCPP_MATH_SPEC_FUNCS__)
  for (double x = 0.01; x < 400.0; x *= 1.07) EXPECT_NEAR(BesselJ1(x), std::cyl_bessel_j(1.0, x), 2e-15 + 2e-16 * x) << x;
  for (double x : {24.9, 25.0, 25.1}) EXPECT_NEAR(BesselJ1(x), std::cyl_bessel_j(1.0, x), 2e-15 + 2e-16 * x) << x;
#endif
}

}  // namespace
}  // namespace orvika
