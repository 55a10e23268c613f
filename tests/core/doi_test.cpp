#include "core/method/doi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/method/ensemble.h"
#include "core/method/layered.h"
#include "core/method/bostick.h"
#include "core/method/occammesh.h"
#include "tests/core/syntheticsounding.h"

namespace orvika {
namespace {

using synthetic::LogPeriods;
using synthetic::SyntheticSounding;

// 100 ohm.m down to 2 km over a conductive half-space of 1 ohm.m.
const TLayeredModel ConductorAt2Km{{100.0, 1.0}, {2000.0}};

struct TDoiCase {
  const char *Name;
  double LastLogPeriod;
  bool Below2Km;
};

class SmoothDoi : public ::testing::TestWithParam<TDoiCase> {};

TEST_P(SmoothDoi, SeesTheConductorOnlyWithLongPeriods) {
  const TDoiCase &c = GetParam();
  const int count = static_cast<int>(std::lround(4.0 * (c.LastLogPeriod + 4.0))) + 1;
  const TMtData data = SyntheticSounding(ConductorAt2Km, LogPeriods(-4.0, c.LastLogPeriod, count), 0.05, 1.0, 3);
  TOccamSettings s;
  s.Layers = 30;
  const TOccamResult r = RunOccam(data, s);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  const TSmoothDoi doi = DoiSmoothModel(data, s, r);
  ASSERT_FALSE(doi.Refusal) << doi.Refusal.Reason;
  if (c.Below2Km)
    EXPECT_GT(doi.DepthM, 2000.0);
  else
    EXPECT_LT(doi.DepthM, 2000.0);
}

INSTANTIATE_TEST_SUITE_P(Soundings, SmoothDoi,
                         ::testing::Values(TDoiCase{"To1000s", 3.0, true}, TDoiCase{"CutAt0p01s", -2.0, false}),
                         [](const ::testing::TestParamInfo<TDoiCase> &i) { return std::string(i.param.Name); });

// Every layer deep in the mesh belongs to the references: the index runs
// above the cutoff from some layer down; a blip above it higher up does not
// count, since the data see below it.
TEST(DoiFromIndex, IsTheTopOfTheRunAboveTheCutoffDownToTheHalfSpace) {
  TOccamMesh mesh;
  mesh.TopDepth = {0.0, 10.0, 100.0, 1000.0, 10000.0};
  mesh.Thickness = {10.0, 90.0, 900.0, 9000.0};
  EXPECT_DOUBLE_EQ(DoiFromIndex({0.0, 0.3, 0.05, 0.5, 1.0}, mesh), 1000.0);
  EXPECT_DOUBLE_EQ(DoiFromIndex({0.0, 0.0, 0.0, 0.0, 0.05}, mesh), 10000.0);
  EXPECT_DOUBLE_EQ(DoiFromIndex({0.2, 0.3, 0.5, 0.9, 1.0}, mesh), 0.0);
  // A model pushed away from its reference counts by its magnitude.
  EXPECT_DOUBLE_EQ(DoiFromIndex({0.0, 0.02, -0.3, -0.6, -1.0}, mesh), 100.0);
  EXPECT_TRUE(std::isnan(DoiFromIndex({}, mesh)));
}

TEST(DoiSmoothModel, RefusesWithoutAFittedModel) {
  TOccamResult refused;
  refused.Outcome = TOccamOutcome::BadData;
  const TMtData data = SyntheticSounding(ConductorAt2Km, LogPeriods(-3.0, 1.0, 9), 0.05, 0.0, 1);
  const TSmoothDoi doi = DoiSmoothModel(data, {}, refused);
  EXPECT_TRUE(doi.Refusal);
  EXPECT_TRUE(std::isnan(doi.DepthM));
}

TEST(DoiSmoothModel, StopsOnRequest) {
  const TMtData data = SyntheticSounding(ConductorAt2Km, LogPeriods(-3.0, 1.0, 9), 0.05, 0.0, 1);
  TOccamSettings s;
  s.Layers = 12;
  const TOccamResult r = RunOccam(data, s);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  const std::atomic<bool> stop{true};
  const TSmoothDoi doi = DoiSmoothModel(data, s, r, &stop);
  EXPECT_TRUE(doi.Cancelled);
  EXPECT_TRUE(std::isnan(doi.DepthM));
}

// The same reach in decades whatever the layer count: a mesh twice as fine
// takes a quarter of the weight with first differences.
TEST(DoiReferenceWeight, KeepsTheReachInDecades) {
  const TMtData data = SyntheticSounding(ConductorAt2Km, LogPeriods(-3.0, 1.0, 9), 0.05, 0.0, 1);
  const TOccamMesh coarse = OccamMesh(data, 22);
  const TOccamMesh fine = OccamMesh(data, 42);
  EXPECT_NEAR(DoiReferenceWeight(fine, TRoughnessOrder::First) / DoiReferenceWeight(coarse, TRoughnessOrder::First),
              0.25, 1e-9);
  EXPECT_NEAR(DoiReferenceWeight(fine, TRoughnessOrder::Second) / DoiReferenceWeight(coarse, TRoughnessOrder::Second),
              0.0625, 1e-9);
}

// ---- The layered model ----

TLayerEstimate Layer(double thickness, TLayerResolution resolved) {
  TLayerEstimate e;
  e.Rho = 10.0;
  e.Thickness = thickness;
  e.Resolved = resolved;
  return e;
}

TEST(DoiLayered, IsTheDeepestInterfaceWithEveryLayerAboveResolved) {
  using R = TLayerResolution;
  const TMtData data = SyntheticSounding({{100.0}, {}}, LogPeriods(-3.0, 0.0, 7), 0.05, 0.0, 1);
  const double deepest = BostickDepthRange(data.Period, data.RhoApp).Deepest;
  TLayeredResult r;
  r.Layers = {Layer(100.0, R::RhoAndH), Layer(50.0, R::SOnly), Layer(300.0, R::Poorly), Layer(NAN, R::RhoAndH)};
  EXPECT_DOUBLE_EQ(DoiLayered(r, data), 150.0);
  r.Layers[0].Resolved = R::Poorly;
  EXPECT_DOUBLE_EQ(DoiLayered(r, data), 0.0);
  // Everything resolved, the half-space too: the data see into it.
  r.Layers = {Layer(100.0, R::RhoAndH), Layer(NAN, R::RhoAndH)};
  EXPECT_DOUBLE_EQ(DoiLayered(r, data), deepest);
  r.Layers[1].Resolved = R::Poorly;
  EXPECT_DOUBLE_EQ(DoiLayered(r, data), 100.0);
  r.Refusal = Refuse("no");
  EXPECT_TRUE(std::isnan(DoiLayered(r, data)));
}

// A fitted two-layer earth whose data reach well into the half-space: both
// layers resolved, the depth that of the data's deepest Bostick point.
TEST(DoiLayered, OfAFitReachesTheDataWhenTheHalfSpaceIsResolved) {
  const TMtData data = SyntheticSounding({{100.0, 10.0}, {1000.0}}, LogPeriods(-3.0, 2.0, 16), 0.05, 0.0, 1);
  TLayeredSettings s;
  s.Layers = 2;
  const TLayeredResult r = FitLayered(data, s);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  EXPECT_DOUBLE_EQ(DoiLayered(r, data), BostickDepthRange(data.Period, data.RhoApp).Deepest);
  EXPECT_GT(DoiLayered(r, data), 1000.0);
}

// ---- The ensemble ----

TEnsembleResult Ensemble(const std::vector<double> &widths) {
  TEnsembleResult r;
  r.Samples = 10;
  r.Prior = {0.0, 4.0, 0.0, 4.0};  // prior P5..P95: 3.6 decades; 80 %: 2.88
  for (std::size_t k = 0; k < widths.size(); ++k) {
    r.DepthM.push_back(std::pow(10.0, static_cast<double>(k)));
    r.P5.push_back(1.0);
    r.P95.push_back(1.0 + widths[k]);
  }
  return r;
}

TEST(DoiEnsemble, IsWhereThePosteriorStaysAsWideAsThePrior) {
  EXPECT_DOUBLE_EQ(DoiEnsemble(Ensemble({0.5, 3.0, 1.0, 2.9, 3.5})), 1000.0);
  EXPECT_DOUBLE_EQ(DoiEnsemble(Ensemble({0.5, 1.0, 2.0, 2.5, 2.0})), 1e4);  // the prior's bottom
  EXPECT_DOUBLE_EQ(DoiEnsemble(Ensemble({3.0, 3.0, 3.0})), 1.0);
  TEnsembleResult none = Ensemble({3.0});
  none.Samples = 0;
  EXPECT_TRUE(std::isnan(DoiEnsemble(none)));
}

// Chains that sample the prior alone learn nothing at any depth.
TEST(DoiEnsemble, OfThePriorsOwnSamplesIsTheTopCell) {
  const TMtData data = SyntheticSounding({{100.0, 10.0}, {1000.0}}, LogPeriods(-3.0, 2.0, 11), 0.05, 0.0, 1);
  TEnsembleOptions o;
  o.UseLikelihood = false;
  o.UntilConverged = false;
  // Wide steps: the chains cross the prior's range in a few moves.
  o.RhoStep = 3.0;
  o.BirthStep = 3.0;
  o.DepthStep = 1.0;
  o.Iterations = 20000;
  o.Thin = 10;
  o.Chains = 2;
  o.Jobs = 1;
  o.DepthCells = 10;
  o.MaxLayers = 5;
  const TEnsembleResult r = RunEnsemble(data, o);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  EXPECT_DOUBLE_EQ(DoiEnsemble(r), r.DepthM.front());
}

// ---- The teaching model ----

TEST(DoiTeaching, IsTheBostickDepthOfTheDeepestPoint) {
  // A 100 ohm.m half-space to 1 s: sqrt(rho T / (2 pi mu0)) = sqrt(100 / (8 pi^2 1e-7)) m.
  const TMtData data = SyntheticSounding({{100.0}, {}}, LogPeriods(-3.0, 0.0, 7), 0.0, 0.0, 1);
  EXPECT_NEAR(DoiTeaching(data), std::sqrt(100.0 / (8.0 * M_PI * M_PI * 1e-7)), 1e-3);
  EXPECT_TRUE(std::isnan(DoiTeaching(TMtData{})));
}

}  // namespace
}  // namespace orvika
