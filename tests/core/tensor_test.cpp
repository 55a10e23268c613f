// The tensor analysis against independent cases: a 1-D tensor, a 2-D
// tensor turned by any angle, galvanic distortion, the rotational
// invariants, the rotation's round trip, and the first-order errors
// against a Monte Carlo of the same noise.
#include "core/method/tensor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/base/random.h"
#include "tests/casename.h"
#include "tests/core/tensor_testing.h"

namespace orvika {
namespace {

using tensor_testing::Deg;
using tensor_testing::Polar;
using tensor_testing::Tensor;

// A tensor with no symmetry at all: every quantity defined, nothing zero.
TTensor Generic3D() {
  return Tensor(Polar(0.5, 20.0), Polar(2.0, 50.0), Polar(1.5, -140.0), Polar(0.4, -30.0), 4e-4);
}

// The difference of two strikes of 90 degree ambiguity, in (-45, 45].
double StrikeGap(double a, double b) {
  double d = std::fmod(a - b, 90.0);
  if (d > 45.0) d -= 90.0;
  if (d <= -45.0) d += 90.0;
  return d;
}

TEST(TensorAnalysis, OneDTensorHasNoSkewNoEllipseAndIsOneD) {
  for (const double phase : {20.0, 45.0, 63.0, 80.0}) {
    const TTensor z = Tensor(0.0, Polar(3.0, phase), -Polar(3.0, phase), 0.0);
    const TTensorPeriod p = AnalyseTensorPeriod({10.0, z, std::nullopt});
    EXPECT_NEAR(p.BetaDeg.Value, 0.0, 1e-12) << phase;
    EXPECT_NEAR(p.Ellipticity.Value, 0.0, 1e-12) << phase;
    EXPECT_NEAR(p.SwiftSkew.Value, 0.0, 1e-12) << phase;
    EXPECT_NEAR(p.BahrSkew.Value, 0.0, 1e-6) << phase;
    // The phase tensor is tan(phase) times the identity: both principal phases are the phase.
    EXPECT_NEAR(p.PhiMaxDeg.Value, phase, 1e-9) << phase;
    EXPECT_NEAR(p.PhiMinDeg.Value, phase, 1e-9) << phase;
    EXPECT_EQ(p.Class, TInvariantClass::OneD) << phase;
    EXPECT_EQ(p.Verdict, TVerdict::OneD) << phase;
    // A circle has no direction: no strike to give.
    EXPECT_TRUE(std::isnan(p.StrikeDeg.Value)) << phase;
  }
}

struct TTurnCase {
  double AngleDeg;
};

class TwoDTurned : public ::testing::TestWithParam<TTurnCase> {};

// Zxy = a e^{i60}, Zyx = -b e^{i30} with the strike along x, seen in axes
// turned by -angle: the structure then strikes at `angle`.
TEST_P(TwoDTurned, PhaseTensorStrikeAndRotationBack) {
  const double a = 2.5, b = 0.7, angle = GetParam().AngleDeg;
  const TTensor z0 = Tensor(0.0, Polar(a, 60.0), -Polar(b, 30.0), 0.0);
  const TTensor z = RotateTensor(z0, -angle);
  const TTensorPeriod p = AnalyseTensorPeriod({1.0, z, std::nullopt});
  EXPECT_NEAR(p.BetaDeg.Value, 0.0, 1e-9);
  EXPECT_NEAR(p.Ellipticity.Value, 0.5, 1e-12);
  EXPECT_NEAR(p.PhiMax.Value / p.PhiMin.Value, std::tan(60.0 * Deg) / std::tan(30.0 * Deg), 1e-12);
  EXPECT_NEAR(p.PhiMaxDeg.Value, 60.0, 1e-9);
  EXPECT_NEAR(p.PhiMinDeg.Value, 30.0, 1e-9);
  EXPECT_NEAR(StrikeGap(p.StrikeDeg.Value, angle), 0.0, 1e-9);
  EXPECT_NEAR(StrikeGap(p.InvariantStrikeDeg.Value, angle), 0.0, 1e-9);
  EXPECT_GE(p.StrikeDeg.Value, 0.0);
  EXPECT_LT(p.StrikeDeg.Value, 90.0);
  EXPECT_EQ(p.Class, TInvariantClass::TwoD);
  EXPECT_EQ(p.Verdict, TVerdict::TwoD);
  EXPECT_NEAR(p.SwiftSkew.Value, 0.0, 1e-12);

  // Turned to the strike, the two polarisations come back, in one order or the other.
  const TTensor back = RotateTensor(z, p.StrikeDeg.Value);
  EXPECT_NEAR(std::abs(back.Z[0][0]), 0.0, 1e-9);
  EXPECT_NEAR(std::abs(back.Z[1][1]), 0.0, 1e-9);
  const TTensorCx xy = back.Z[0][1], yx = -back.Z[1][0];
  const bool xyIsA = std::abs(std::abs(xy) - a) < 1e-9;
  EXPECT_NEAR(std::abs(xy), xyIsA ? a : b, 1e-9);
  EXPECT_NEAR(std::abs(yx), xyIsA ? b : a, 1e-9);
  EXPECT_NEAR(std::arg(xy) / Deg, xyIsA ? 60.0 : 30.0, 1e-9);
  EXPECT_NEAR(std::arg(yx) / Deg, xyIsA ? 30.0 : 60.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Angles, TwoDTurned,
                         ::testing::Values(TTurnCase{0.0}, TTurnCase{17.0}, TTurnCase{30.0}, TTurnCase{45.0},
                                           TTurnCase{60.0}, TTurnCase{89.5}, TTurnCase{123.0}, TTurnCase{-35.0},
                                           TTurnCase{200.0}),
                         [](const ::testing::TestParamInfo<TTurnCase> &c) {
                           const std::string deg = std::to_string(static_cast<int>(std::lround(c.param.AngleDeg * 10)));
                           return testing_names::CaseNameOf({"tenths", deg[0] == '-' ? "minus" : "", deg});
                         });

// Z' = C Z with C real: X' = C X, Y' = C Y, so X'^-1 Y' = X^-1 Y.
TEST(TensorAnalysis, GalvanicDistortionLeavesThePhaseTensor) {
  const TTensor z = Generic3D();
  const double c[2][2] = {{1.3, 0.4}, {-0.25, 0.7}};
  TTensor d = z;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) d.Z[i][j] = c[i][0] * z.Z[0][j] + c[i][1] * z.Z[1][j];
  const TTensorPeriod p = AnalyseTensorPeriod({1.0, z, std::nullopt});
  const TTensorPeriod q = AnalyseTensorPeriod({1.0, d, std::nullopt});
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_NEAR(q.Phi[i][j], p.Phi[i][j], 1e-12) << i << j;
  EXPECT_NEAR(q.BetaDeg.Value, p.BetaDeg.Value, 1e-10);
  EXPECT_NEAR(q.AlphaDeg.Value, p.AlphaDeg.Value, 1e-10);
  EXPECT_NEAR(q.Ellipticity.Value, p.Ellipticity.Value, 1e-12);
  // ... while the curves themselves move.
  EXPECT_GT(std::abs(d.Z[0][1] - z.Z[0][1]), 0.1);
  EXPECT_GT(std::abs(d.Z[1][0] - z.Z[1][0]), 0.1);
}

// What no rotation may change: det, Berdichevsky, ssq, and every
// rotational invariant of the analysis; the strike turns with the axes.
TEST(TensorAnalysis, InvariantsDoNotTurnWithTheAxes) {
  const TTensor z = Generic3D();
  const TTensorPeriod p = AnalyseTensorPeriod({1.0, z, std::nullopt});
  const TModeValue det = DeterminantMode(z), berd = BerdichevskyMode(z), ssq = SsqMode(z);
  for (const double angle : {11.0, 45.0, 90.0, 137.0, -60.0}) {
    const TTensor r = RotateTensor(z, angle);
    EXPECT_NEAR(std::abs(DeterminantMode(r).Z - det.Z), 0.0, 1e-12) << angle;
    EXPECT_NEAR(std::abs(BerdichevskyMode(r).Z - berd.Z), 0.0, 1e-12) << angle;
    EXPECT_NEAR(std::abs(SsqMode(r).Z - ssq.Z), 0.0, 1e-12) << angle;
    const TTensorPeriod q = AnalyseTensorPeriod({1.0, r, std::nullopt});
    EXPECT_NEAR(q.BetaDeg.Value, p.BetaDeg.Value, 1e-10) << angle;
    EXPECT_NEAR(q.Ellipticity.Value, p.Ellipticity.Value, 1e-12) << angle;
    EXPECT_NEAR(q.PhiMax.Value, p.PhiMax.Value, 1e-12) << angle;
    EXPECT_NEAR(q.PhiMin.Value, p.PhiMin.Value, 1e-12) << angle;
    EXPECT_NEAR(q.SwiftSkew.Value, p.SwiftSkew.Value, 1e-12) << angle;
    EXPECT_NEAR(q.BahrSkew.Value, p.BahrSkew.Value, 1e-12) << angle;
    for (int k = 0; k < 7; ++k) EXPECT_NEAR(q.Invariant[k].Value, p.Invariant[k].Value, 1e-10) << angle << " I" << k + 1;
    EXPECT_NEAR(StrikeGap(q.StrikeDeg.Value, p.StrikeDeg.Value - angle), 0.0, 1e-9) << angle;
    EXPECT_NEAR(StrikeGap(q.InvariantStrikeDeg.Value, p.InvariantStrikeDeg.Value - angle), 0.0, 1e-9) << angle;
  }
  // The modes of a 1-D tensor are its one curve.
  const TTensor one = Tensor(0.0, Polar(3.0, 40.0), -Polar(3.0, 40.0), 0.0);
  for (const TModeValue &m : {DeterminantMode(one), BerdichevskyMode(one), SsqMode(one)})
    EXPECT_NEAR(std::abs(m.Z - Polar(3.0, 40.0)), 0.0, 1e-12);
}

TEST(TensorAnalysis, RotatingThereAndBackGivesTheTensorBack) {
  TTensor z = Generic3D();
  z.Var[0][0] = 1e-4;
  z.Var[0][1] = 4e-4;
  z.Var[1][0] = 9e-4;
  z.Var[1][1] = 2e-4;
  TTipper t;
  t.T[0] = {0.2, -0.05};
  t.T[1] = {-0.1, 0.03};
  t.Var[0] = 1e-4;
  t.Var[1] = 3e-4;
  for (const double angle : {0.0, 23.0, 90.0, -71.0, 180.0}) {
    const TTensor back = RotateTensor(RotateTensor(z, angle), -angle);
    const TTipper tBack = RotateTipper(RotateTipper(t, angle), -angle);
    double total = 0.0, totalTurned = 0.0;
    const TTensor turned = RotateTensor(z, angle);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        EXPECT_NEAR(std::abs(back.Z[i][j] - z.Z[i][j]), 0.0, 1e-12) << angle;
        total += z.Var[i][j];
        totalTurned += turned.Var[i][j];
      }
    for (int j = 0; j < 2; ++j) EXPECT_NEAR(std::abs(tBack.T[j] - t.T[j]), 0.0, 1e-12) << angle;
    // The variances of independent elements keep their sum, not each value.
    EXPECT_NEAR(totalTurned, total, 1e-15) << angle;
  }
  // A quarter turn only swaps the elements, variances with them.
  const TTensor q = RotateTensor(z, 90.0);
  EXPECT_DOUBLE_EQ(q.Var[0][1], z.Var[1][0]);
  EXPECT_DOUBLE_EQ(q.Var[0][0], z.Var[1][1]);
  EXPECT_NEAR(std::abs(q.Z[0][1] + z.Z[1][0]), 0.0, 1e-12);
  // No turn leaves an unknown variance where it was, and nowhere else.
  TTensor partial = z;
  partial.Var[0][0] = NAN;
  const TTensor same = RotateTensor(partial, 0.0);
  EXPECT_TRUE(std::isnan(same.Var[0][0]));
  EXPECT_DOUBLE_EQ(same.Var[1][1], z.Var[1][1]);
}

// The errors: the spread of each quantity over noisy copies of the tensor
// (each real part normal with standard error sqrt(Var)) against the
// first-order error. Small noise, so first order holds to a few percent.
TEST(TensorAnalysis, FirstOrderErrorsMatchAMonteCarlo) {
  const TTensor z = Generic3D();
  TTipper t;
  t.T[0] = {0.25, -0.1};
  t.T[1] = {-0.15, 0.08};
  t.Var[0] = t.Var[1] = 1e-4;
  const TTensorPeriod p = AnalyseTensorPeriod({1.0, z, t});
  struct TQuantity {
    const char *Name;
    TValueErr TTensorPeriod::*Field;
  };
  const TQuantity quantities[] = {
      {"alpha", &TTensorPeriod::AlphaDeg},       {"beta", &TTensorPeriod::BetaDeg},
      {"phimax", &TTensorPeriod::PhiMax},        {"phimin", &TTensorPeriod::PhiMin},
      {"ellipticity", &TTensorPeriod::Ellipticity}, {"strike", &TTensorPeriod::StrikeDeg},
      {"swift", &TTensorPeriod::SwiftSkew},      {"bahr", &TTensorPeriod::BahrSkew},
      {"invariant strike", &TTensorPeriod::InvariantStrikeDeg}, {"tipper", &TTensorPeriod::TipperMagnitude},
  };
  constexpr int Draws = 20000;
  constexpr int N = sizeof quantities / sizeof quantities[0];
  double sum[N + 7] = {}, sumSq[N + 7] = {};
  TRandom random(20040101);
  for (int n = 0; n < Draws; ++n) {
    TTensor noisy = z;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        noisy.Z[i][j] += TTensorCx{random.Normal(), random.Normal()} * std::sqrt(z.Var[i][j]);
    TTipper tn = t;
    for (int j = 0; j < 2; ++j) tn.T[j] += TTensorCx{random.Normal(), random.Normal()} * std::sqrt(t.Var[j]);
    const TTensorPeriod q = AnalyseTensorPeriod({1.0, noisy, tn});
    for (int k = 0; k < N + 7; ++k) {
      double v = k < N ? (q.*(quantities[k].Field)).Value : q.Invariant[k - N].Value;
      const double centre = k < N ? (p.*(quantities[k].Field)).Value : p.Invariant[k - N].Value;
      if (k < N && (quantities[k].Field == &TTensorPeriod::StrikeDeg || quantities[k].Field == &TTensorPeriod::InvariantStrikeDeg))
        v = centre + StrikeGap(v, centre);  // a strike near a fold stays on its side
      sum[k] += v - centre;
      sumSq[k] += (v - centre) * (v - centre);
    }
  }
  for (int k = 0; k < N + 7; ++k) {
    const double mean = sum[k] / Draws;
    const double spread = std::sqrt(sumSq[k] / Draws - mean * mean);
    const double err = k < N ? (p.*(quantities[k].Field)).Err : p.Invariant[k - N].Err;
    std::string name = k < N ? std::string(quantities[k].Name) : std::string(1, 'I');
    if (k >= N) name += std::to_string(k - N + 1);
    ASSERT_TRUE(std::isfinite(err)) << name;
    EXPECT_NEAR(err / spread, 1.0, 0.06) << name << ": first order " << err << ", Monte Carlo " << spread;
  }
}

TEST(TensorAnalysis, InductionArrowsPointToTheConductor) {
  // A conductor to the north: Hz = Tx Hx with Tx < 0, the arrow -T points north.
  TTipper t;
  t.T[0] = {-0.3, 0.1};
  t.T[1] = {0.0, 0.0};
  t.Var[0] = t.Var[1] = 1e-4;
  TTensorPeriod p = AnalyseTensorPeriod({1.0, std::nullopt, t});
  EXPECT_NEAR(p.RealArrow.Length.Value, 0.3, 1e-12);
  EXPECT_NEAR(p.RealArrow.AzimuthDeg.Value, 0.0, 1e-12);
  EXPECT_NEAR(p.ImagArrow.AzimuthDeg.Value, 180.0, 1e-12);
  EXPECT_NEAR(p.TipperMagnitude.Value, std::hypot(0.3, 0.1), 1e-12);
  EXPECT_FALSE(p.HasZ);
  EXPECT_EQ(p.Verdict, TVerdict::Undefined);
  // One to the west: Ty > 0, the arrow points to 270 degrees.
  t.T[0] = 0.0;
  t.T[1] = {0.2, 0.0};
  p = AnalyseTensorPeriod({1.0, std::nullopt, t});
  EXPECT_NEAR(p.RealArrow.AzimuthDeg.Value, 270.0, 1e-12);
  // Turning the axes turns the arrow the other way by as much.
  p = AnalyseTensorPeriod({1.0, std::nullopt, RotateTipper(t, 30.0)});
  EXPECT_NEAR(p.RealArrow.AzimuthDeg.Value, 240.0, 1e-9);
}

TEST(TensorAnalysis, StationStrikeFoldsTheQuarterTurnAndSaysHowConcentrated) {
  const TStrikeSurvey s = SurveyStrikes({10.0, 100.0, 12.0, 8.0, -80.0, NAN});
  EXPECT_EQ(s.Count, 5u);
  EXPECT_NEAR(s.StrikeDeg, 10.0, 0.05);
  EXPECT_GT(s.Concentration, 0.98);
  const TStrikeSurvey spread = SurveyStrikes({0.0, 22.5, 45.0, 67.5});
  EXPECT_NEAR(spread.Concentration, 0.0, 1e-12);
  const TStrikeSurvey near = SurveyStrikes({89.0, 1.0});
  EXPECT_NEAR(StrikeGap(near.StrikeDeg, 0.0), 0.0, 1e-9);
  EXPECT_TRUE(std::isnan(SurveyStrikes({}).StrikeDeg));

  // A station: 1-D periods have no say; 2-D ones striking at 25 degrees do.
  std::vector<TTensorInput> rows;
  rows.push_back({0.1, Tensor(0.0, Polar(3.0, 45.0), -Polar(3.0, 45.0), 0.0), std::nullopt});
  for (const double period : {1.0, 10.0, 100.0})
    rows.push_back({period, RotateTensor(Tensor(0.0, Polar(2.0, 60.0), -Polar(1.0, 30.0), 0.0), -25.0), std::nullopt});
  const TTensorAnalysis a = AnalyseTensor(rows);
  EXPECT_EQ(a.OneDCount, 1u);
  EXPECT_EQ(a.VerdictCount, 4u);
  EXPECT_EQ(a.PhaseTensorStrike.Count, 3u);
  EXPECT_NEAR(a.PhaseTensorStrike.StrikeDeg, 25.0, 1e-9);
  EXPECT_NEAR(a.PhaseTensorStrike.Concentration, 1.0, 1e-12);
  EXPECT_NEAR(a.InvariantStrike.StrikeDeg, 25.0, 1e-9);
}

// The verdict follows its thresholds, and a value within its error of
// the limit does not count as beyond it.
TEST(TensorAnalysis, VerdictFollowsItsThresholdsAndErrors) {
  TTensorPeriod p;
  p.BetaDeg = {2.0, 0.5};
  p.Ellipticity = {0.05, 0.01};
  TTensorOptions o;
  EXPECT_EQ(VerdictOf(p, o), TVerdict::OneD);
  p.Ellipticity = {0.3, 0.01};
  EXPECT_EQ(VerdictOf(p, o), TVerdict::TwoD);
  p.Ellipticity = {0.3, 0.25};
  EXPECT_EQ(VerdictOf(p, o), TVerdict::OneD);
  p.BetaDeg = {-5.0, 0.5};
  EXPECT_EQ(VerdictOf(p, o), TVerdict::ThreeD);
  o.BetaLimitDeg = 6.0;
  EXPECT_EQ(VerdictOf(p, o), TVerdict::OneD);
  o.ErrorSigmas = 0.0;
  p.BetaDeg = {-6.2, 0.5};
  EXPECT_EQ(VerdictOf(p, o), TVerdict::ThreeD);
  p.BetaDeg = {NAN, NAN};
  EXPECT_EQ(VerdictOf(p, o), TVerdict::Undefined);
  EXPECT_NE(VerdictRuleText(o).find("6 deg"), std::string::npos);
}

}  // namespace
}  // namespace orvika
