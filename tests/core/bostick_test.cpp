// The Niblett-Bostick transform: its sign convention, the half-space
// identity on both forward engines, and a two-layer earth read the right way.
#include "core/method/bostick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/method/mtdata.h"
#include "core/method/penetration.h"
#include "core/method/response.h"

namespace orvika {
namespace {

std::vector<double> Periods(int perDecade, int firstExponent, int lastExponent) {
  std::vector<double> periods;
  for (int i = firstExponent * perDecade; i <= lastExponent * perDecade; ++i)
    periods.push_back(std::pow(10.0, static_cast<double>(i) / perDecade));
  return periods;
}

// The response of a model as data, with its phases or without.
TMtData Synthetic(TForwardEngine engine, const std::vector<double> &rho, const std::vector<double> &h,
                  const std::vector<double> &periods, bool withPhase) {
  TResponse r;
  ForwardResponse(engine, periods, rho, h, r);
  TMtData d;
  d.Period = periods;
  d.RhoApp = r.RhoApp;
  d.RhoError.assign(periods.size(), 0.05);
  d.Phase = withPhase ? r.Phase : std::vector<double>(periods.size(), NAN);
  d.PhaseError.assign(periods.size(), 1.0);
  return d;
}

// Values worked by hand. A phase phi and the slope m = 1 - 4 phi / pi it
// stands for give the same resistivity; the slope is taken against period,
// so rho_a rising with period (m > 0) gives rho_NB above rho_a.
TEST(NiblettBostick, FormulasFollowTheStatedSignConvention) {
  struct TCase {
    double Phase;  // degrees
    double Slope;
    double Factor;  // rho_NB / rho_a
  };
  const TCase cases[] = {
      {45.0, 0.0, 1.0},  {30.0, 1.0 / 3.0, 2.0}, {60.0, -1.0 / 3.0, 0.5},
      {18.0, 0.6, 4.0},  {72.0, -0.6, 0.25},
  };
  for (const TCase &c : cases) {
    EXPECT_NEAR(NiblettBostickFromPhase(50.0, c.Phase), 50.0 * c.Factor, 1e-12) << c.Phase;
    EXPECT_NEAR(NiblettBostickFromSlope(50.0, c.Slope), 50.0 * c.Factor, 1e-12) << c.Slope;
  }
  // Outside the range of a layered earth there is no resistivity.
  for (const double phase : {0.0, 90.0, -45.0, 135.0, std::nan("")}) EXPECT_TRUE(std::isnan(NiblettBostickFromPhase(50.0, phase))) << phase;
  for (const double slope : {1.0, -1.0, 2.5, std::nan("")}) EXPECT_TRUE(std::isnan(NiblettBostickFromSlope(50.0, slope))) << slope;
  // The penetration depth of a half-space: rho T / (2 pi mu0), mu0 = 4 pi 1e-7.
  const double mu0 = 4e-7 * std::numbers::pi;
  EXPECT_NEAR(BostickDepth(10.0, 100.0) / std::sqrt(100.0 * 10.0 / (2.0 * std::numbers::pi * mu0)), 1.0, 1e-9);
}

TEST(NiblettBostick, SlopesAreExactForAParabolaOnAnUnevenGrid) {
  const std::vector<double> periods{0.01, 0.03, 1.0, 2.0, 50.0};
  std::vector<double> rho;
  // log rho = 2 + 0.3 x - 0.05 x^2 with x = ln T: slope 0.3 - 0.1 x.
  for (double t : periods) rho.push_back(std::exp(2.0 + 0.3 * std::log(t) - 0.05 * std::pow(std::log(t), 2)));
  const std::vector<double> s = LogSlopes(periods, rho);
  for (std::size_t i = 1; i + 1 < periods.size(); ++i) EXPECT_NEAR(s[i], 0.3 - 0.1 * std::log(periods[i]), 1e-12) << i;
  EXPECT_EQ(LogSlopes({1.0}, {10.0}), std::vector<double>{0.0});
}

// Over a half-space both forms give the half-space's resistivity at every
// period, on both engines.
TEST(NiblettBostick, AHalfSpaceGivesItsResistivityAtEveryPeriod) {
  const std::vector<double> periods = Periods(10, -4, 4);
  for (const TForwardEngine engine : {TForwardEngine::Exact, TForwardEngine::Fast}) {
    for (const double rho : {0.3, 100.0, 2e4}) {
      for (const bool withPhase : {true, false}) {
        const TMtData d = Synthetic(engine, {rho}, {}, periods, withPhase);
        const std::vector<TBostickPoint> nb = NiblettBostick(d);
        ASSERT_EQ(nb.size(), periods.size());
        for (std::size_t i = 0; i < nb.size(); ++i) {
          const std::string where = std::string(ForwardEngineName(engine)) + " rho " + std::to_string(rho) +
                                    (withPhase ? " phase" : " slope") + " T=" + std::to_string(periods[i]);
          EXPECT_NEAR(nb[i].Rho / rho, 1.0, 1e-12) << where;
          EXPECT_EQ(nb[i].Source, withPhase ? TBostickSource::Phase : TBostickSource::Slope) << where;
          EXPECT_NEAR(nb[i].Depth / BostickDepth(periods[i], rho), 1.0, 1e-12) << where;
        }
      }
    }
  }
}

// Two layers, 1 km on top: the transform starts at the top resistivity near
// the surface, ends at the bottom one deep down, runs ahead of the apparent
// resistivity towards the layer below on the way, passes between the two
// near the interface, and its depth rises with period. Both forms tell the
// same story.
TEST(NiblettBostick, TwoLayersAreReadTheRightWay) {
  struct TCase {
    const char *Name;
    double Top, Bottom;
  };
  const TCase cases[] = {{"conductor below", 100.0, 10.0}, {"resistor below", 10.0, 1000.0}};
  const double h = 1000.0;
  const std::vector<double> periods = Periods(10, -4, 5);
  for (const TCase &c : cases) {
    for (const bool withPhase : {true, false}) {
      const std::string where = std::string(c.Name) + (withPhase ? " phase" : " slope");
      const TMtData d = Synthetic(TForwardEngine::Exact, {c.Top, c.Bottom}, {h}, periods, withPhase);
      const std::vector<TBostickPoint> nb = NiblettBostick(d);
      EXPECT_NEAR(nb.front().Rho / c.Top, 1.0, 0.01) << where;
      EXPECT_LT(nb.front().Depth, h / 10.0) << where;
      EXPECT_NEAR(nb.back().Rho / c.Bottom, 1.0, 0.02) << where;
      EXPECT_GT(nb.back().Depth, h * 10.0) << where;
      const bool falling = c.Bottom < c.Top;
      double geometricMeanDepth = NAN;
      for (std::size_t i = 0; i < nb.size(); ++i) {
        if (i > 0) {
          EXPECT_GT(nb[i].Depth, nb[i - 1].Depth) << where << " " << i;
        }
        // Near the layers' values (a sharp step makes the transform
        // overshoot, by up to about 45 % here), and, where rho_a is well on
        // its way between them, beyond it on the layer below's side.
        const double low = std::min(c.Top, c.Bottom), high = std::max(c.Top, c.Bottom);
        EXPECT_LT(nb[i].Rho, high * 2.0) << where << " " << i;
        EXPECT_GT(nb[i].Rho, low / 2.0) << where << " " << i;
        if (d.RhoApp[i] > low * 1.1 && d.RhoApp[i] < high / 1.1) {
          EXPECT_EQ(nb[i].Rho < d.RhoApp[i], falling) << where << " " << i;
        }
        const double mean = std::sqrt(c.Top * c.Bottom);
        if (std::isnan(geometricMeanDepth) && (falling ? nb[i].Rho < mean : nb[i].Rho > mean))
          geometricMeanDepth = nb[i].Depth;
      }
      // The transform passes the layers' mean near the interface.
      EXPECT_GT(geometricMeanDepth, h / 3.0) << where;
      EXPECT_LT(geometricMeanDepth, h * 3.0) << where;
    }
  }
}

TEST(NiblettBostick, PointsWithoutPhaseTakeTheSlopeForm) {
  TMtData d = Synthetic(TForwardEngine::Exact, {100.0, 10.0}, {1000.0}, Periods(5, -2, 3), true);
  d.Phase[3] = NAN;
  const std::vector<TBostickPoint> nb = NiblettBostick(d);
  EXPECT_EQ(d.MissingPhaseCount(), 1u);
  EXPECT_EQ(nb[3].Source, TBostickSource::Slope);
  EXPECT_EQ(nb[3].Rho, NiblettBostickFromSlope(d.RhoApp[3], LogSlopes(d.Period, d.RhoApp)[3]));
  EXPECT_EQ(nb[2].Source, TBostickSource::Phase);
}

// The data's penetration: the skin depth 503 sqrt(rho T) m over sqrt 2 (the
// Bostick depth) at the point reaching deepest, whatever the order of the points; points of
// no usable period or resistivity are passed over, none at all give NaN.
TEST(PenetrationDepth, DeepestBostickDepthOfTheIncludedPoints) {
  TMtData d;
  d.Period = {0.01, 1000.0, 1.0};
  d.RhoApp = {100.0, 10.0, 100.0};
  const double expected = std::sqrt(10.0 * 1000.0 / (2 * std::numbers::pi * 4e-7 * std::numbers::pi));
  EXPECT_NEAR(PenetrationDepthM(d), expected, 1e-9 * expected);
  EXPECT_NEAR(PenetrationDepthM(d), 503.29 / std::sqrt(2.0) * std::sqrt(10.0 * 1000.0), 0.001 * expected);
  d.RhoApp[1] = -10.0;  // the deepest point unusable: the next one counts
  EXPECT_NEAR(PenetrationDepthM(d), 503.29 / std::sqrt(2.0) * std::sqrt(100.0), 0.5);
  d.RhoApp[0] = NAN;
  EXPECT_NEAR(PenetrationDepthM(d), 503.29 / std::sqrt(2.0) * std::sqrt(100.0), 0.5);
  EXPECT_TRUE(std::isnan(PenetrationDepthM(TMtData{})));
}

TEST(PenetrationDepth, AMethodsOwnDoiComesFirst) {
  EXPECT_EQ(DoiOrPenetration(1200.0, 9000.0), 1200.0);
  EXPECT_EQ(DoiOrPenetration(NAN, 9000.0), 9000.0);
  EXPECT_EQ(DoiOrPenetration(0.0, 9000.0), 9000.0);
  EXPECT_EQ(DoiOrPenetration(-5.0, 9000.0), 9000.0);
  EXPECT_TRUE(std::isnan(DoiOrPenetration(NAN, NAN)));
  EXPECT_TRUE(std::isnan(DoiOrPenetration(INFINITY, -1.0)));
}

}  // namespace
}  // namespace orvika
