// The layered model against independent cases: synthetic soundings of
// known layered earths (its Jacobian, the recursion's thickness derivatives,
// is checked against central differences in occam_test), and the
// equivalences of thin layers the physics predicts (a thin conductor known
// by its conductance, a thin resistor by its thickness).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "core/method/layered.h"
#include "tests/core/syntheticsounding.h"

using namespace orvika;
using orvika::synthetic::LogPeriods;
using orvika::synthetic::SyntheticSounding;

namespace {

const TLayeredModel ThreeLayers{{100.0, 10.0, 1000.0}, {600.0, 1500.0}};

TLayeredSettings Fixed(std::size_t layers) {
  TLayeredSettings s;
  s.Layers = layers;
  s.Floors.Rho = 0.0;  // the data's own errors
  s.Floors.Phase = 0.0;
  return s;
}

}  // namespace

TEST(FCritical2, IsTheQuantileOfTheClosedFormSurvival) {
  // F(2, d) survives f with (1 + 2 f / d)^(-d / 2); tables: F(2, 10) at 5 % is 4.103, F(2, 60) 3.150.
  EXPECT_NEAR(FCritical2(10.0, 0.05), 4.1028, 1e-3);
  EXPECT_NEAR(FCritical2(60.0, 0.05), 3.1504, 1e-3);
  for (double d : {3.0, 17.0, 200.0}) {
    const double f = FCritical2(d, 0.05);
    EXPECT_NEAR(std::pow(1.0 + 2.0 * f / d, -d / 2.0), 0.05, 1e-12);
  }
}

TEST(FitLayered, RecoversANoiseFreeThreeLayerEarth) {
  const TMtData data = SyntheticSounding(ThreeLayers, LogPeriods(-3.0, 4.0, 36), 0.02, 0.0, 1);
  TLayeredSettings s = Fixed(3);
  s.Limits = false;
  const TLayeredResult r = FitLayered(data, s);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  ASSERT_EQ(r.Model.Rho.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k)
    EXPECT_NEAR(std::log10(r.Model.Rho[k]), std::log10(ThreeLayers.Rho[k]), 1e-4) << "rho " << k + 1;
  for (std::size_t k = 0; k < 2; ++k)
    EXPECT_NEAR(std::log10(r.Model.Thickness[k]), std::log10(ThreeLayers.Thickness[k]), 1e-4) << "h " << k + 1;
  EXPECT_LT(r.Misfit.Rms, 1e-4);
}

TEST(FitLayered, AutoFindsThreeLayersInNoisyData) {
  for (std::uint64_t seed : {11u, 12u, 13u}) {
    const TMtData data = SyntheticSounding(ThreeLayers, LogPeriods(-3.0, 4.0, 36), 0.02, 1.0, seed);
    TLayeredSettings s = Fixed(0);
    s.Limits = false;
    const TLayeredResult r = FitLayered(data, s);
    ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
    EXPECT_EQ(r.Model.Rho.size(), 3u) << "seed " << seed;
  }
}

TEST(FitLayered, AFixedValueStaysFixed) {
  const TMtData data = SyntheticSounding(ThreeLayers, LogPeriods(-3.0, 4.0, 36), 0.02, 1.0, 5);
  TLayeredSettings s = Fixed(3);
  s.Fixed = {{TLayerQuantity::Rho, 1, 20.0}, {TLayerQuantity::Thickness, 0, 450.0}};
  const TLayeredResult r = FitLayered(data, s);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  EXPECT_EQ(r.Model.Rho[1], 20.0);
  EXPECT_EQ(r.Model.Thickness[0], 450.0);
  EXPECT_TRUE(r.Layers[1].RhoFixed);
  EXPECT_TRUE(r.Layers[0].ThicknessFixed);
  EXPECT_EQ(r.Layers[1].RhoLimits.Min, 20.0);
  EXPECT_EQ(r.Layers[1].RhoLimits.Max, 20.0);
  EXPECT_EQ(r.Layers[1].Log10RhoSd, 0.0);
  // The rest moved to make up for it: the conductor's conductance is what
  // the data hold, so its thickness follows the fixed resistivity.
  EXPECT_NEAR(r.Model.Thickness[1] / 20.0, 1500.0 / 10.0, 0.3 * 150.0);
  // Every equivalent model keeps it too.
  for (const TLayeredModel &m : r.Equivalent) {
    EXPECT_EQ(m.Rho[1], 20.0);
    EXPECT_EQ(m.Thickness[0], 450.0);
  }
}

struct TBadFix {
  const char *Name;
  std::size_t Layers;
  TLayerFix Fix;
};

class FitLayeredRefuses : public ::testing::TestWithParam<TBadFix> {};

TEST_P(FitLayeredRefuses, AFixOfNoLayerOrNoValue) {
  const TMtData data = SyntheticSounding(ThreeLayers, LogPeriods(-3.0, 4.0, 20), 0.02, 0.0, 1);
  TLayeredSettings s = Fixed(GetParam().Layers);
  s.Fixed = {GetParam().Fix};
  const TLayeredResult r = FitLayered(data, s);
  EXPECT_TRUE(r.Refusal);
  EXPECT_TRUE(r.Model.Rho.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitLayeredRefuses,
    ::testing::Values(TBadFix{"rho_of_layer_4_of_3", 3, {TLayerQuantity::Rho, 3, 10.0}},
                      TBadFix{"h_of_the_half_space", 3, {TLayerQuantity::Thickness, 2, 10.0}},
                      TBadFix{"negative_rho", 3, {TLayerQuantity::Rho, 0, -10.0}},
                      TBadFix{"zero_h", 3, {TLayerQuantity::Thickness, 0, 0.0}},
                      TBadFix{"auto_beyond_the_most_layers", 0, {TLayerQuantity::Rho, MaxLayeredLayers, 10.0}}),
    [](const ::testing::TestParamInfo<TBadFix> &c) { return std::string(c.param.Name); });

// Fischer & Le Quang's lesson: a thin conductor (1 ohm.m, 30 m at 1 km)
// changes the response by its conductance alone, so the models within the
// margin trade its resistivity against its thickness.
TEST(LayeredLimits, AThinConductorIsKnownByItsConductance) {
  const TLayeredModel truth{{100.0, 1.0, 1000.0}, {1000.0, 30.0}};
  const TMtData data = SyntheticSounding(truth, LogPeriods(-3.0, 4.0, 36), 0.02, 1.0, 21);
  const TLayeredResult r = FitLayered(data, Fixed(3));
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  const TLayerEstimate &c = r.Layers[1];
  EXPECT_GT(c.RhoLimits.Max / c.RhoLimits.Min, 2.0);
  EXPECT_GT(c.HLimits.Max / c.HLimits.Min, 2.0);
  EXPECT_GT(c.SLimits.Min, 0.7 * 30.0);
  EXPECT_LT(c.SLimits.Max, 1.3 * 30.0);
  EXPECT_EQ(LayerResolutionName(c.Resolved), "S only");
  // The limits bracket the best model, and the linear error is not them.
  EXPECT_LE(c.RhoLimits.Min, c.Rho);
  EXPECT_GE(c.RhoLimits.Max, c.Rho);
  EXPECT_NEAR(r.LimitRms, 1.1 * r.Misfit.Rms, 1e-12);
  // The envelope holds every equivalent model at every depth, and around
  // the conductor reaches below the best model's resistivity.
  const TLayeredEnvelope env = LayeredEnvelope(r);
  ASSERT_FALSE(r.Equivalent.empty());
  for (double depth : {10.0, 500.0, 990.0, 1005.0, 1020.0, 1100.0, 5000.0, 1e5}) {
    std::size_t i = 0;
    while (i + 1 < env.Top.size() && env.Top[i + 1] <= depth) ++i;
    for (const TLayeredModel &m : r.Equivalent) {
      const double rho = std::pow(10.0, synthetic::TrueLogRhoAt(m, depth));
      EXPECT_LE(env.Low[i], rho * (1.0 + 1e-12)) << depth;
      EXPECT_GE(env.High[i], rho * (1.0 - 1e-12)) << depth;
    }
  }
  EXPECT_LT(*std::min_element(env.Low.begin(), env.Low.end()), 0.5 * c.Rho);
}

TEST(LayeredLimits, AThickWellContrastedLayerIsResolved) {
  const TMtData data = SyntheticSounding(ThreeLayers, LogPeriods(-3.0, 4.0, 36), 0.02, 1.0, 31);
  const TLayeredResult r = FitLayered(data, Fixed(3));
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  EXPECT_EQ(LayerResolutionName(r.Layers[0].Resolved), "rho and h");
  EXPECT_EQ(LayerResolutionName(r.Layers[2].Resolved), "rho and h");
  // Every model at the end of a search fits within the margin.
  for (const TLayeredModel &m : r.Equivalent) {
    TResponse resp;
    TFastForwardScratch scratch;
    FastResponse(data.Period, m.Rho, m.Thickness, resp, scratch);
    const TMisfit mf = Misfit(WeighData(data, TDataUse::Both, Fixed(3).Floors), resp.RhoApp, resp.Phase);
    EXPECT_LE(mf.Rms, r.LimitRms * (1.0 + 1e-9));
  }
  // The covariance is symmetric with the standard errors on its diagonal.
  const std::size_t p = r.ParameterCount;
  ASSERT_EQ(p, 5u);
  for (std::size_t i = 0; i < p; ++i) {
    EXPECT_NEAR(r.Correlation[i * p + i], 1.0, 1e-12);
    for (std::size_t j = 0; j < p; ++j) EXPECT_NEAR(r.Covariance[i * p + j], r.Covariance[j * p + i], 1e-12);
  }
  EXPECT_NEAR(std::sqrt(r.Covariance[0]), r.Layers[0].Log10RhoSd, 1e-12);
}
// A thin resistor between conductors: across a layer thin beside its skin
// depth the impedance moves as Z -> (Z + i omega mu0 h) / (1 + S Z), so the
// data hold its thickness and its (small) conductance, never its transverse
// resistance, which DC soundings resolve: T and rho are open above, h is
// resolved, and the flag says so.
TEST(LayeredLimits, AThinResistorBetweenConductorsIsKnownByItsThickness) {
  const TLayeredModel truth{{1.0, 300.0, 1.0}, {300.0, 300.0}};
  const TMtData data = SyntheticSounding(truth, LogPeriods(-3.0, 4.0, 36), 0.02, 1.0, 21);
  const TLayeredResult r = FitLayered(data, Fixed(3));
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  const TLayerEstimate &c = r.Layers[1];
  EXPECT_LE(c.HLimits.Max / c.HLimits.Min, 2.0);
  EXPECT_GT(c.RhoLimits.Max / c.RhoLimits.Min, 100.0);
  EXPECT_GT(c.TLimits.Max / c.TLimits.Min, 100.0);
  EXPECT_EQ(LayerResolutionName(c.Resolved), "h only");
}

TEST(FitLayered, ACancelledRunHasNoModel) {
  const TMtData data = SyntheticSounding(ThreeLayers, LogPeriods(-3.0, 4.0, 36), 0.02, 1.0, 5);
  const std::atomic<bool> cancel{true};
  const TLayeredResult r = FitLayered(data, Fixed(3), &cancel);
  EXPECT_TRUE(r.Cancelled);
  EXPECT_FALSE(r.Refusal);
  EXPECT_TRUE(r.Model.Rho.empty());
  EXPECT_TRUE(r.Layers.empty());
}
