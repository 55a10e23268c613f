// The static factor from the modes and from the neighbours: synthetic
// stations on a layered earth with known factors, and the cases where no
// estimate can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "core/method/shiftestimate.h"
#include "core/method/temforward.h"

namespace orvika {
namespace {

constexpr double Pi = 3.14159265358979323846;
const DArray Rho = {0, 100, 10, 1000};
const DArray H = {0, 400, 2000, 0};

// The earth's curve at perDecade periods a decade from 10^firstLog, rho_a
// times factor, with the relative errors given.
TMtData Curve(double factor, double firstLog = -4.0, int count = 25, double perDecade = 4.0, double error = 0.02) {
  TMtData d;
  for (int i = 0; i < count; ++i) {
    const double t = std::pow(10.0, firstLog + i / perDecade);
    const std::complex<double> z = QuasiStaticImpedance(t, 3, Rho, H);
    d.Period.push_back(t);
    d.RhoApp.push_back(factor * std::norm(z) / (2.0 * Pi / t * TemMu0));
    d.RhoError.push_back(error);
    d.Phase.push_back(std::arg(z) * 180.0 / Pi);
    d.PhaseError.push_back(0.5);
  }
  return d;
}

TEST(ShiftFromModes, NoiseFreeModesGiveTheirRatioAndTheFactorsToTheirGeometricMean) {
  const TMtData xy = Curve(2.5), yx = Curve(0.8);
  const TModeShift s = EstimateShiftFromModes(xy, yx, {});
  ASSERT_FALSE(s.Refusal) << s.Refusal.Reason;
  EXPECT_EQ(s.Chosen, "the shortest decade");
  EXPECT_EQ(s.Periods.size(), 5u);  // 1e-4 to 1e-3 at four a decade
  EXPECT_NEAR(s.Log10Ratio, std::log10(2.5 / 0.8), 1e-12);
  EXPECT_NEAR(s.FactorXy * 2.5, s.FactorYx * 0.8, 1e-12);
  EXPECT_NEAR(s.FactorXy * 2.5, std::sqrt(2.5 * 0.8), 1e-12);
}

// Noise of 3 % either way on xy with errors of 3 %: the estimate lands
// within twice its stated error of the true ratio.
TEST(ShiftFromModes, NoisyModesRecoverTheRatioWithinTheStatedError) {
  TMtData xy = Curve(3.0, -4.0, 25, 4.0, 0.03), yx = Curve(1.0, -4.0, 25, 4.0, 0.03);
  const double noise[] = {1.03, 0.97, 1.02, 0.98, 1.01, 0.99, 1.03};
  for (std::size_t i = 0; i < xy.Size(); ++i) xy.RhoApp[i] *= noise[i % 7];
  const TModeShift s = EstimateShiftFromModes(xy, yx, {});
  ASSERT_FALSE(s.Refusal) << s.Refusal.Reason;
  EXPECT_GT(s.Log10RatioSd, 0.0);
  EXPECT_LT(std::abs(s.Log10Ratio - std::log10(3.0)), 2.0 * s.Log10RatioSd);
  EXPECT_NEAR(s.Log10FactorSd, s.Log10RatioSd / 2.0, 1e-15);
}

// Where the tensor's verdicts are given, the estimate starts at the
// shortest 1-D period: the 2-D periods below it, where the yx phase
// departs and its rho_a with it, do not count.
TEST(ShiftFromModes, TheTensorsOneDPeriodsChooseTheBand) {
  TMtData xy = Curve(2.0), yx = Curve(1.0);
  std::vector<TPeriodVerdict> verdicts;
  for (std::size_t i = 0; i < xy.Size(); ++i) {
    const bool oneD = xy.Period[i] >= 1e-2 * (1 - 1e-9);
    if (!oneD) {
      yx.RhoApp[i] *= 5.0;
      yx.Phase[i] += 1.0;  // within the tolerance: only the verdict keeps them out
    }
    verdicts.push_back({xy.Period[i], oneD});
  }
  const TModeShift s = EstimateShiftFromModes(xy, yx, verdicts);
  ASSERT_FALSE(s.Refusal) << s.Refusal.Reason;
  EXPECT_EQ(s.Chosen, "the tensor's 1-D periods");
  ASSERT_EQ(s.Periods.size(), 5u);
  EXPECT_NEAR(s.Periods.front(), 1e-2, 1e-15);
  EXPECT_NEAR(s.Log10Ratio, std::log10(2.0), 1e-12);
}

struct TModeRefusalCase {
  const char *Name;
  const char *Says;
};

class ShiftFromModesRefuses : public testing::TestWithParam<TModeRefusalCase> {};

TEST_P(ShiftFromModesRefuses, WithAReason) {
  const std::string name = GetParam().Name;
  TMtData xy = Curve(2.0), yx = Curve(1.0);
  std::vector<TPeriodVerdict> verdicts;
  if (name == "PhasesDisagree") {
    for (double &p : yx.Phase) p += 10.0;
  } else if (name == "OnePeriodAgrees") {
    for (std::size_t i = 1; i < yx.Size(); ++i) yx.Phase[i] += 10.0;
  } else if (name == "NoPhases") {
    for (double &p : yx.Phase) p = NAN;
  } else if (name == "NoOneDPeriod") {
    for (double t : xy.Period) verdicts.push_back({t, false});
  } else if (name == "NoCommonPeriod") {
    yx = Curve(1.0, 0.1);
  }
  const TModeShift s = EstimateShiftFromModes(xy, yx, verdicts);
  ASSERT_TRUE(s.Refusal);
  EXPECT_NE(s.Refusal.Reason.find(GetParam().Says), std::string::npos) << s.Refusal.Reason;
}

INSTANTIATE_TEST_SUITE_P(Cases, ShiftFromModesRefuses,
                         testing::Values(TModeRefusalCase{"PhasesDisagree", "agree (within 2 deg and their errors) at 0 of the 5"},
                                         TModeRefusalCase{"OnePeriodAgrees", "at 1 of the 5"},
                                         TModeRefusalCase{"NoPhases", "at 0 of the 5"},
                                         TModeRefusalCase{"NoOneDPeriod", "the tensor is 1-D at none"},
                                         TModeRefusalCase{"NoCommonPeriod", "share no period"}),
                         [](const testing::TestParamInfo<TModeRefusalCase> &c) { return std::string(c.param.Name); });

// A line of five stations 300 m apart (east at 45 N) on one earth, the
// middle one's rho_a times 3: it gets 1/3 back, its neighbours 1.
std::vector<TShiftStation> Line(double middleFactor) {
  std::vector<TShiftStation> line;
  const double metresPerDegree = 6371008.8 * Pi / 180.0 * std::cos(45.0 * Pi / 180.0);
  for (int s = 0; s < 5; ++s)
    line.push_back({"S" + std::to_string(s), 45.0, 10.0 + 300.0 * s / metresPerDegree, Curve(s == 2 ? middleFactor : 1.0)});
  return line;
}

TEST(ShiftFromNeighbours, TheShiftedStationOfALineGetsItsFactorBack) {
  const std::vector<TShiftStation> line = Line(3.0);
  TNeighbourShiftSettings settings;
  settings.RadiusM = 700.0;
  const TNeighbourShift middle = EstimateShiftFromNeighbours(line, 2, settings);
  ASSERT_FALSE(middle.Refusal) << middle.Refusal.Reason;
  EXPECT_NEAR(middle.Factor, 1.0 / 3.0, 1e-12);
  EXPECT_FALSE(middle.Snapped);
  EXPECT_EQ(middle.Neighbours, (std::vector<std::string>{"S0", "S1", "S3", "S4"}));
  EXPECT_NEAR(middle.BandMin, 1e-4, 1e-18);
  EXPECT_NEAR(middle.BandMax, 1e-3, 1e-15);
  EXPECT_EQ(middle.Periods.size(), 5u);
  // S1's neighbours within 700 m are S0, S2 and S3: the median leaves the
  // shifted one out.
  const TNeighbourShift next = EstimateShiftFromNeighbours(line, 1, settings);
  ASSERT_FALSE(next.Refusal) << next.Refusal.Reason;
  EXPECT_NEAR(next.RawFactor, 1.0, 1e-12);
}

// A factor within the tolerance of 1 is taken as 1, as MTpy does.
TEST(ShiftFromNeighbours, AFactorNearOneSnapsToOne) {
  const TNeighbourShift s = EstimateShiftFromNeighbours(Line(1.1), 2);
  ASSERT_FALSE(s.Refusal) << s.Refusal.Reason;
  EXPECT_NEAR(s.RawFactor, 1.0 / 1.1, 1e-12);
  EXPECT_TRUE(s.Snapped);
  EXPECT_EQ(s.Factor, 1.0);
}

// Neighbours sampled at other periods are interpolated in log-log at the
// station's: the factor comes back to well within the tolerance.
TEST(ShiftFromNeighbours, NeighboursAtOtherPeriodsAreInterpolated) {
  std::vector<TShiftStation> line = Line(2.0);
  for (std::size_t s : {0u, 1u, 3u, 4u}) line[s].Curve = Curve(1.0, -4.1, 30, 5.0);
  const TNeighbourShift s = EstimateShiftFromNeighbours(line, 2);
  ASSERT_FALSE(s.Refusal) << s.Refusal.Reason;
  EXPECT_NEAR(s.Factor, 0.5, 0.005);
}

TEST(ShiftFromNeighbours, RefusesWithAReason) {
  std::vector<TShiftStation> line = Line(2.0);
  TNeighbourShiftSettings near;
  near.RadiusM = 100.0;
  EXPECT_NE(EstimateShiftFromNeighbours(line, 2, near).Refusal.Reason.find("no other station with a position lies within 100 m"),
            std::string::npos);
  TNeighbourShiftSettings band;
  band.BandMin = 50.0;
  band.BandMax = 90.0;
  EXPECT_NE(EstimateShiftFromNeighbours(line, 2, band).Refusal.Reason.find("the band 50 to 90 s holds 1 of S2's periods"),
            std::string::npos);
  TNeighbourShiftSettings reversed;
  reversed.BandMin = 1.0;
  reversed.BandMax = 0.1;
  EXPECT_TRUE(EstimateShiftFromNeighbours(line, 2, reversed).Refusal);
  // Neighbours whose data begin above the band cover none of its periods.
  std::vector<TShiftStation> late = line;
  for (std::size_t s : {0u, 1u, 3u, 4u}) late[s].Curve = Curve(1.0, -2.0);
  EXPECT_NE(EstimateShiftFromNeighbours(late, 2).Refusal.Reason.find("cover 0 of its periods"), std::string::npos);
  line[2].Latitude.reset();
  EXPECT_NE(EstimateShiftFromNeighbours(line, 2).Refusal.Reason.find("S2 has no position"), std::string::npos);
}

TEST(ShiftFromNeighbours, SurfaceDistanceIsTheGreatCircle) {
  // A quarter of a meridian, and a degree of longitude on the equator.
  EXPECT_NEAR(SurfaceDistanceM(0, 0, 90, 0), 6371008.8 * Pi / 2, 1e-6);
  EXPECT_NEAR(SurfaceDistanceM(0, 10, 0, 11), 6371008.8 * Pi / 180, 1e-6);
}

}  // namespace
}  // namespace orvika
