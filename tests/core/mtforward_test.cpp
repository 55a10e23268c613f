/*
 * Pins the exact forward routine from several sides: printed reference values, models whose answer
 * is known beforehand, the rules for array sizes, and a plain recursion that must match it bit for
 * bit. Arrays count from 1 with a filler at index 0. The recursion starts at the bottom layer and
 * works upward one interface at a time, and its last value scales the resistivity of the top
 * layer.
 */
#include "core/method/mtforward.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/base/complex.h"
#include "core/base/numtext.h"

namespace orvika {
namespace {

// The forward tool's default model: 100, 10, 300 ohm.m over 500 m and 500 m.
const DArray ThreeLayerRho = {0, 100, 10, 300};
// The last layer has no lower boundary, so 99999 is only a filler.
const DArray ThreeLayerH = {0, 500, 500, 99999};

TEST(MTForward1D, ThreeLayerModelGivesReferenceValues) {
  const DArray periods = {0, 0.001, 0.01, 0.1, 1, 10, 100, 1000};
  const char *expected[] = {"9.961E+001", "1.121E+002", "3.592E+001", "3.387E+001",
                            "1.106E+002", "2.116E+002", "2.682E+002"};
  DArray rho;
  MTForward1D(7, 3, rho, periods, ThreeLayerRho, ThreeLayerH);
  // The pattern writes four significant digits, so the values must agree to that precision and not
  // to the last bit.
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(FormatFloat("%8.4e", rho[i]), expected[i - 1]) << "period " << periods[i];
}

TEST(MTForward1D, SingleLayerReturnsItsResistivity) {
  DArray rho;
  MTForward1D(3, 1, rho, {0, 1e-3, 1, 1e4}, {0, 42.5}, {0, 7});
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(rho[i], 42.5);
}

TEST(MTForward1D, UniformModelReturnsExactlyItsResistivity) {
  DArray rho;
  MTForward1D(4, 5, rho, {0, 1e-4, 0.3, 20, 1e4}, {0, 37, 37, 37, 37, 37}, {0, 10, 200, 3000, 40000, 1});
  // Equal layers make K1 / K2 exactly 1, so in the recursion below P is 1, B and Q are 0 and A
  // stays 1, leaving 1 * 1 * 37.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(rho[i], 37.0) << i;
}

TEST(MTForward1D, LastThicknessHasNoEffect) {
  const DArray periods = {0, 0.01, 1, 100};
  DArray a;
  DArray b;
  MTForward1D(3, 3, a, periods, ThreeLayerRho, {0, 500, 500, 1});
  MTForward1D(3, 3, b, periods, ThreeLayerRho, {0, 500, 500, 1e6});
  EXPECT_EQ(a, b);
}

TEST(MTForward1D, ZeroTopThicknessGivesLowerLayerUpToPermittivity) {
  const double period = 10.0;
  DArray rho;
  MTForward1D(1, 2, rho, {0, period}, {0, 50, 200}, {0, 0});
  const long double omega = 3.141592654L * 2.0L / period;
  // With h = 0 the exponential is 1 and A becomes K1 / K2, whose squared size is x1 / x2; mu0 and
  // omega cancel. Without the small permittivity terms this is 50 * (1/50) / (1/200) = 200.
  const long double expected = 50.0L * (1.0L / 50 + 8.8534e-11L * omega) / (1.0L / 200 + 8.8534e-11L * omega);
  EXPECT_NEAR(rho[1], static_cast<double>(expected), 1e-9);
}

TEST(MTForward1D, OutputResizedToCountPlusTwoKeepingUnwrittenElements) {
  struct Case {
    std::size_t before;
    int n;
  };
  for (const Case c : {Case{0, 3}, Case{1, 3}, Case{20, 3}, Case{7, 0}}) {
    DArray out(c.before, -1.0);
    MTForward1D(c.n, 1, out, {0, 1, 2, 3}, {0, 5}, {0, 1});
    ASSERT_EQ(out.size(), static_cast<std::size_t>(c.n) + 2) << c.before;
    if (c.before > 0) {
      EXPECT_EQ(out[0], -1.0);
    }
    // Index n + 1 is never written: it keeps -1 if it existed before, as for 20 elements and n =
    // 3, and is a new zero if the array had to grow.
    const double beyond = c.before > static_cast<std::size_t>(c.n) + 1 ? -1.0 : 0.0;
    EXPECT_EQ(out[c.n + 1], beyond);
    for (int i = 1; i <= c.n; ++i) EXPECT_EQ(out[i], 5.0);
  }
}

TEST(MTForward1D, ShortInputsReadAsZeroBeyondTheirEnd) {
  // The thickness array stops after layer 1: layer 2 is 0 m thick, so the
  // three-layer model behaves like 100 over 300 with a 500 m top.
  DArray shortH;
  DArray explicitH;
  MTForward1D(2, 3, shortH, {0, 0.1, 10}, ThreeLayerRho, {0, 500});
  MTForward1D(2, 3, explicitH, {0, 0.1, 10}, ThreeLayerRho, {0, 500, 0, 0});
  EXPECT_EQ(shortH, explicitH);
}

// The recursion written out as it is defined, with every wave number
// computed afresh; the routine keeps the upper layer's value for the next
// interface and must agree to the last bit.
double Literal(double period, const DArray &rho, const DArray &h, int L) {
  // Bit-for-bit agreement depends on this shortened pi; more digits would change omega and
  // everything after it.
  const double pi = 3.141592654;
  const auto mu0 = static_cast<double>(pi * 4e-7L);
  CArray A(L + 2);
  // Nothing comes back from below the last layer, so the recursion starts from 1.
  A[1] = ComplexOf(1, 0);
  const auto omega = static_cast<double>(static_cast<long double>(pi) * 2.0 / period);
  const complex half = ComplexOf(0.5, 0);
  const complex one = ComplexOf(1, 0);
  for (int j = 2; j <= L; ++j) {
    // j counts upward from the bottom: with L = 9, j = 2 is the interface under layer 8 and j = 9
    // the one under layer 1.
    const int k = L - j + 1;
    // Computed in long double and narrowed once at the end; narrowing earlier could change the
    // last bit.
    const auto x1 = static_cast<double>((1.0L / rho[k] + static_cast<long double>(8.8534e-11) * omega) *
                                        (static_cast<long double>(mu0) * omega));
    const auto x2 = static_cast<double>((1.0L / rho[k + 1] + static_cast<long double>(8.8534e-11) * omega) *
                                        (static_cast<long double>(mu0) * omega));
    const complex K1 = ComplexPower(ComplexOf(0, x1), half);
    const complex K2 = ComplexPower(ComplexOf(0, x2), half);
    const complex P = ComplexMul(ComplexDiv(K1, K2), A[j - 1]);
    const complex B = ComplexDiv(ComplexSub(one, P), ComplexAdd(one, P));
    // K1 is the root of a positive imaginary number, so multiplying by i gives a negative real
    // part and E shrinks as the layer gets thicker. The order of the factors is kept because it
    // affects rounding.
    const complex E = ComplexExp(
        ComplexMul(ComplexMul(ComplexMul(K1, ComplexOf(h[k], 0)), ComplexOf(2, 0)), ComplexOf(0, 1)));
    const complex Q = ComplexMul(B, E);
    A[j] = ComplexDiv(ComplexSub(one, Q), ComplexAdd(one, Q));
  }
  const long double m = ComplexAbs(A[L]);
  return static_cast<double>(m * m * rho[1]);
}

TEST(MTForward1D, AgreesBitForBitWithTheLiteralRecursion) {
  const int L = 9;
  const DArray rho = {0, 120, 3.5, 800, 45, 45, 2000, 0.7, 60, 15};
  const DArray h = {0, 12, 340, 90, 5000, 1, 77, 2500, 600, 0};
  DArray periods = {0};
  // Three periods per decade, from 1e-4 at i = 0 to 1e4 at i = 24.
  for (int i = 0; i < 25; ++i) periods.push_back(std::pow(10.0, -4 + i / 3.0));
  DArray out;
  MTForward1D(25, L, out, periods, rho, h);
  for (int i = 1; i <= 25; ++i) {
    const double expected = Literal(periods[i], rho, h, L);
    // Comparing bytes leaves no tolerance and, unlike ==, tells 0 from -0.
    EXPECT_EQ(std::memcmp(&out[i], &expected, sizeof(double)), 0) << "period " << periods[i];
  }
}

}  // namespace
}  // namespace orvika
