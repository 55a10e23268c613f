/*
 * Checks polar form, powers, basic arithmetic, exponential and logarithm of long double complex
 * numbers against values worked by hand. ComplexPolar returns its result in a complex too, modulus
 * in re and angle in im. Results are narrowed to double for the tolerance checks, while exact
 * comparisons stay in long double.
 */
#include "core/base/complex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orvika {
namespace {

constexpr long double Pi = std::numbers::pi_v<long double>;

struct PolarCase {
  complex input;
  long double r;
  long double phi;
};

TEST(ComplexPolar, FollowsTheQuadrantRulesAndTheZeroThreshold) {
  const long double sqrt2 = std::sqrt(2.0L);
  // Parts of size 1e-301 count as zero, those of 1e-299 do not. The last row's 2e-598L is below
  // the range of double, so it needs a wider long double.
  const PolarCase cases[] = {
      {{0, 0}, 0, 0},
      {{5, 0}, 5, 0},
      {{-1, 0}, 1, Pi},
      {{0, -2}, 2, -Pi / 2},
      {{0, 3}, 3, Pi / 2},
      {{1e-301L, 1}, 1, Pi / 2},
      {{-1, -1e-320L}, 1, Pi},  // not an angle near -pi
      {{-1e-301L, -1e-301L}, 0, 0},
      {{1, 1}, sqrt2, Pi / 4},
      {{-1, -1}, sqrt2, -3 * Pi / 4},
      {{-1, 1}, sqrt2, 3 * Pi / 4},
      {{1, -1}, sqrt2, -Pi / 4},
      {{1e-299L, 1e-299L}, std::sqrt(2e-598L), Pi / 4},
  };
  for (const PolarCase &c : cases) {
    const complex polar = ComplexPolar(c.input);
    // The tolerance scales with the modulus, so a zero modulus must come out exactly zero.
    EXPECT_NEAR(static_cast<double>(polar.re), static_cast<double>(c.r), 1e-15 * static_cast<double>(c.r))
        << static_cast<double>(c.input.re) << " " << static_cast<double>(c.input.im);
    EXPECT_NEAR(static_cast<double>(polar.im), static_cast<double>(c.phi), 1e-15)
        << static_cast<double>(c.input.re) << " " << static_cast<double>(c.input.im);
  }
  // On the axes the angle is the exact constant, not an arctangent.
  EXPECT_EQ(ComplexPolar({1e-301L, 1}).im, Pi / 2);
  EXPECT_EQ(ComplexPolar({-1, -1e-320L}).im, Pi);
}

TEST(ComplexPower, HalfPowerIsThePrincipalSquareRoot) {
  // 4i has modulus 4 and angle pi/2; the half power gives modulus 2 and angle pi/4, hence sqrt(2)
  // in both parts.
  const complex root = ComplexPower({0, 4}, {0.5L, 0});
  EXPECT_NEAR(static_cast<double>(root.re), std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(static_cast<double>(root.im), std::sqrt(2.0), 1e-15);
  const complex negative = ComplexPower({-9, 0}, {0.5L, 0});
  EXPECT_NEAR(static_cast<double>(negative.re), 0.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(negative.im), 3.0, 1e-15);
}

TEST(ComplexArithmetic, OperationsMatchTheirDefinitions) {
  const complex a{3, -2};
  const complex b{-1, 4};
  const complex sum = ComplexAdd(a, b);
  const complex difference = ComplexSub(a, b);
  const complex product = ComplexMul(a, b);
  // Multiplying by the conjugate of b gives (-11 - 10i) / 17.
  const complex quotient = ComplexDiv(a, b);
  EXPECT_EQ(sum.re, 2);
  EXPECT_EQ(sum.im, 2);
  EXPECT_EQ(difference.re, 4);
  EXPECT_EQ(difference.im, -6);
  EXPECT_EQ(product.re, 5);
  EXPECT_EQ(product.im, 14);
  // 1e-18 is finer than the spacing of doubles near 0.6, so both sides must round to the same
  // double.
  EXPECT_NEAR(static_cast<double>(quotient.re), -11.0 / 17, 1e-18);
  EXPECT_NEAR(static_cast<double>(quotient.im), -10.0 / 17, 1e-18);
  EXPECT_EQ(ComplexAbs({3, -4}), 5);
  const complex e = ComplexExp({std::log(2.0L), Pi / 2});
  EXPECT_NEAR(static_cast<double>(e.re), 0.0, 1e-18);
  EXPECT_NEAR(static_cast<double>(e.im), 2.0, 1e-18);
  const complex ln = ComplexLn({-std::exp(1.0L), 0});
  EXPECT_NEAR(static_cast<double>(ln.re), 1.0, 1e-18);
  EXPECT_EQ(ln.im, Pi);
}

}  // namespace
}  // namespace orvika
