#include "core/method/inversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/method/example.h"
#include "core/base/mathutil.h"
#include "core/formats/soundingfile.h"
#include "core/method/texts.h"
#include "tests/fixtures.h"

namespace orvika {
namespace {

// Step length, lower limit, upper limit and initial resistivity, in this order. They equal the
// settings of the example's own start, so restarting with them can be compared with Example().
const TStartSettings DesignSettings{0.5, 10.0, 1000.0, 388.0};

TWorkspace Example() {
  TWorkspace ws;
  LoadExampleAndStart(ws);
  return ws;
}

void IncludeOnly(TWorkspace &ws, std::initializer_list<int> points) {
  // Clears the flags first, so the result does not depend on which points were included before.
  for (int i = 1; i <= ws.SoundingCount; ++i) ws.PointIncluded[i] = 0;
  for (const int i : points) ws.PointIncluded[i] = 1;
}

TEST(StartInversion, FourIncludedPointsChangeNothing) {
  TWorkspace ws = Example();
  // A step is made first so that the workspace holds an iteration count and an RMS, which a start
  // that refused too late would already have reset.
  InversionStep(ws, 0.5);
  IncludeOnly(ws, {2, 4, 6, 8});
  const TWorkspace before = ws;
  EXPECT_EQ(StartInversion(ws, DesignSettings).Outcome, TStartOutcome::SubsetTooSmall);
  EXPECT_EQ(ws, before);
}

TEST(StartInversion, FiveIncludedPointsStartInSoundingOrder) {
  TWorkspace ws = Example();
  // Five is the smallest subset that starts. Point 16, left out of the example's own subset, is
  // included here, which shows that the flags alone decide.
  IncludeOnly(ws, {2, 5, 16, 20, 31});
  const TStartResult start = StartInversion(ws, {0.3, 20.0, 500.0, 150.0});
  EXPECT_EQ(start.Outcome, TStartOutcome::Ready);
  EXPECT_TRUE(ws.StepReady);
  EXPECT_EQ(ws.SubsetCount, 5);
  EXPECT_EQ(ws.LayerCount, 5);
  EXPECT_EQ(ws.Period, (DArray{0, 0.001585, 0.00631, 1.0, 6.31, 1000.0}));
  EXPECT_EQ(ws.ObsRhoApp, (DArray{0, 99.61, 114.6, 43.87, 90.17, 268.2}));
  // Four gaps between five points, plus the unused slot 0.
  EXPECT_EQ(ws.Slope.size(), 5u);
  EXPECT_EQ(start.Slopes.Count, 4);
  EXPECT_EQ(ws.StepLength, 0.3);
  EXPECT_EQ(ws.RhoMin, 20.0);
  EXPECT_EQ(ws.RhoMax, 500.0);
  EXPECT_EQ(ws.InitialRho, 150.0);
  EXPECT_NEAR(ws.Depth[3], 2318.2051246600245, 1e-9);  // 350 * sqrt(43.87 * 1)
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(ws.CalcRhoApp[k], 150.0);
}

TEST(StartInversion, InitialRhoOutsideTheLimitsIsUsedUnclipped) {
  TWorkspace ws = Example();
  // The limits apply to the resistivities that steps produce, not to the start model, so 5000
  // stays although the upper limit is 100.
  ASSERT_EQ(StartInversion(ws, {0.5, 10.0, 100.0, 5000.0}).Outcome, TStartOutcome::Ready);
  EXPECT_EQ(ws.ModelRho[7], 5000.0);
  EXPECT_EQ(ws.CalcRhoApp[7], 5000.0);
}

TEST(StartInversion, EqualConsecutiveDepthsBuildTheModelButBlockStepping) {
  TWorkspace ws = Example();
  // Point 2 gets the same rho*T as point 1, so its layer has no thickness.
  ws.SoundingRhoApp[2] = 99.61 * 0.001 / 0.001585;
  const TStartResult start = StartInversion(ws, DesignSettings);
  // Unlike a refusal, this outcome replaces the old model: depths and thicknesses are the new
  // ones. Only stepping is blocked, by clearing the StepReady flag that the example's own start
  // had set.
  EXPECT_EQ(start.Outcome, TStartOutcome::NotInvertible);
  EXPECT_FALSE(ws.StepReady);
  EXPECT_EQ(ws.SubsetCount, 30);
  EXPECT_EQ(ws.Depth[2], ws.Depth[1]);
  EXPECT_EQ(ws.Thickness[2], 0.0);
  EXPECT_EQ(ws.IterationCount, 0);
  const TWorkspace before = ws;
  EXPECT_EQ(InversionStep(ws, 0.5), TStepOutcome::NotReady);
  EXPECT_EQ(ws, before);
}

TEST(StartInversion, RestartRebuildsTheSameModelAndCurve) {
  TWorkspace ws = Example();
  ASSERT_EQ(StartInversion(ws, DesignSettings).Outcome, TStartOutcome::Ready);
  const TWorkspace first = ws;
  // Moves the model away from the start, so that the comparisons below show a rebuild and not
  // values left alone.
  for (int i = 0; i < 3; ++i) InversionStep(ws, 0.7);
  ASSERT_EQ(StartInversion(ws, DesignSettings).Outcome, TStartOutcome::Ready);
  // After steps the fields are compared one by one. Equality of the whole workspace is asked for
  // only between two starts in a row, at the end.
  EXPECT_EQ(ws.ModelRho, first.ModelRho);
  EXPECT_EQ(ws.ModelLogRho, first.ModelLogRho);
  EXPECT_EQ(ws.Depth, first.Depth);
  EXPECT_EQ(ws.Thickness, first.Thickness);
  EXPECT_EQ(ws.CalcRhoApp, first.CalcRhoApp);
  EXPECT_EQ(ws.LogCalcRhoApp, first.LogCalcRhoApp);
  EXPECT_EQ(ws.Slope, first.Slope);
  EXPECT_EQ(ws.IterationCount, 0);
  EXPECT_EQ(ws.FirstRms, 0.0);
  ASSERT_EQ(StartInversion(ws, DesignSettings).Outcome, TStartOutcome::Ready);
  const TWorkspace second = ws;
  StartInversion(ws, DesignSettings);
  EXPECT_EQ(ws, second);
}

TEST(StartInversion, RefusesUnusableDataOrSettingsWithoutChangingAnything) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *what;
    int point;
    double period;
    double rho;
    TStartSettings settings;
    TStartOutcome expected;
  };
  const Case cases[] = {
      {"zero period", 3, 0.0, 102.7, DesignSettings, TStartOutcome::NonPositiveData},
      {"negative resistivity", 9, 0.03981, -65.44, DesignSettings, TStartOutcome::NonPositiveData},
      {"infinite resistivity", 9, 0.03981, inf, DesignSettings, TStartOutcome::NonPositiveData},
      {"zero initial rho", 1, 0.001, 99.61, {0.5, 10.0, 1000.0, 0.0}, TStartOutcome::NonPositiveSettings},
      {"negative lower limit", 1, 0.001, 99.61, {0.5, -1.0, 1000.0, 388.0}, TStartOutcome::NonPositiveSettings},
      {"NaN upper limit", 1, 0.001, 99.61, {0.5, 10.0, nan, 388.0}, TStartOutcome::NonPositiveSettings},
  };
  for (const Case &c : cases) {
    TWorkspace ws = Example();
    InversionStep(ws, 0.5);
    // The rows that test settings write point 1's own values back, so there the data stays usable
    // and only the settings can cause the refusal. The copy is taken after this, so it includes
    // the planted values.
    ws.SoundingPeriod[c.point] = c.period;
    ws.SoundingRhoApp[c.point] = c.rho;
    const TWorkspace before = ws;
    EXPECT_EQ(StartInversion(ws, c.settings).Outcome, c.expected) << c.what;
    EXPECT_TRUE(ws == before) << c.what;
  }
}

TEST(StartInversion, UnusableValuesOfAnExcludedPointDoNotMatter) {
  TWorkspace ws = Example();
  ws.SoundingRhoApp[16] = -5.0;  // point 16 is excluded
  EXPECT_EQ(StartInversion(ws, DesignSettings).Outcome, TStartOutcome::Ready);
}

TEST(InversionStep, FullStepLengthMovesByTheWholeLogMisfit) {
  TWorkspace ws = Example();
  const TWorkspace before = ws;
  ASSERT_EQ(InversionStep(ws, 1.0), TStepOutcome::Done);
  for (int i = 1; i <= 30; ++i) {
    // LogResidual is calculated minus observed. At point 1 it is log10(388) - log10(99.61), about
    // 2.5888 - 1.9983 = 0.5905. A full step subtracts all of it from the start value 2.5888, which
    // lands on the observed 1.9983. The difference is taken in long double and rounded once, to
    // match the stored value bit for bit.
    const long double misfit = static_cast<long double>(Log10(before.CalcRhoApp[i])) - Log10(before.ObsRhoApp[i]);
    EXPECT_EQ(ws.LogResidual[i], static_cast<double>(misfit));
    EXPECT_NEAR(ws.ModelLogRho[i], Log10(before.ObsRhoApp[i]), 1e-15) << i;
    // The limits clip the resistivity but not its logarithm, so the two can disagree at a limit.
    EXPECT_EQ(ws.ModelRho[i], std::clamp(Power10(ws.ModelLogRho[i]), 10.0, 1000.0));
  }
  EXPECT_EQ(ws.StepLength, 1.0);
}

TEST(InversionStep, RmsIsTheMisfitAfterTheUpdateAndFirstRmsIsSetOnce) {
  TWorkspace ws = Example();
  std::vector<double> rms;
  for (int n = 1; n <= 4; ++n) {
    // The third step uses another length, so that a change of step length cannot pass for a new
    // first RMS.
    ASSERT_EQ(InversionStep(ws, n == 3 ? 1.0 : 0.5), TStepOutcome::Done);
    EXPECT_EQ(ws.IterationCount, n);
    long double sum = 0;
    for (int i = 1; i <= 30; ++i) {
      EXPECT_EQ(ws.LogCalcRhoApp[i], Log10(ws.CalcRhoApp[i]));
      const double d = ws.LogCalcRhoApp[i] - ws.LogObsRhoApp[i];
      sum += static_cast<long double>(d) * d;
    }
    // The RMS has to match the response computed from the updated model, not the one that the step
    // started from.
    EXPECT_NEAR(ws.Rms, std::sqrt(static_cast<double>(sum) / 30), 1e-15);
    rms.push_back(ws.Rms);
    EXPECT_EQ(ws.FirstRms, rms.front());
  }
}

TEST(InversionStep, RmsFallsStepAfterStepOnTheExample) {
  TWorkspace ws = Example();
  // Infinity lets the first step pass the comparison, since there is no earlier RMS to compare
  // with.
  double previous = std::numeric_limits<double>::infinity();
  for (int n = 1; n <= MaxIterations; ++n) {
    ASSERT_EQ(InversionStep(ws, 0.5), TStepOutcome::Done);
    EXPECT_LT(ws.Rms, previous) << "step " << n;
    previous = ws.Rms;
  }
  EXPECT_LT(ws.Rms, 0.02);
}

TEST(InversionStep, StopsAfterFiftyStepsWithoutChangingAnything) {
  TWorkspace ws = Example();
  for (int n = 1; n <= 48; ++n) ASSERT_EQ(InversionStep(ws, 0.5), TStepOutcome::Done);
  // "Invert, five steps" at 48 makes two steps.
  std::vector<TStepOutcome> five;
  // Steps 49 and 50 are made, and the other three calls report the limit.
  for (int n = 0; n < StepsPerFivePress; ++n) five.push_back(InversionStep(ws, 0.5));
  EXPECT_EQ(five, (std::vector<TStepOutcome>{TStepOutcome::Done, TStepOutcome::Done, TStepOutcome::LimitReached,
                                             TStepOutcome::LimitReached, TStepOutcome::LimitReached}));
  EXPECT_EQ(ws.IterationCount, 50);
  const TWorkspace before = ws;
  EXPECT_EQ(InversionStep(ws, 0.5), TStepOutcome::LimitReached);
  EXPECT_EQ(ws, before);
}

TEST(InversionStep, LayerPinnedAtTheUpperLimitKeepsMovingInLogSpace) {
  TWorkspace ws = Example();
  // Every deep point lies above 100 ohm.m, so the deepest layer asks for more.
  ASSERT_EQ(StartInversion(ws, {0.5, 10.0, 100.0, 50.0}).Outcome, TStartOutcome::Ready);
  double previousLog = ws.ModelLogRho[30];
  int pinnedSteps = 0;
  for (int n = 0; n < 10; ++n) {
    InversionStep(ws, 0.5);
    // A logarithm above 2 asks for more than the limit of 100 ohm.m. The resistivity and the
    // plotted vertex stay at 100 while the logarithm goes on rising, so the wish of the data is
    // kept between steps.
    if (ws.ModelLogRho[30] > 2.0) {
      ++pinnedSteps;
      EXPECT_EQ(ws.ModelRho[30], 100.0);
      EXPECT_EQ(ws.ModelPlotRho[60], 100.0);
      EXPECT_GT(ws.ModelLogRho[30], previousLog);
    }
    previousLog = ws.ModelLogRho[30];
  }
  // Guards against a loop in which the layer never reached the limit and the checks inside never
  // ran.
  EXPECT_GT(pinnedSteps, 3);
}

TEST(StartInversion, LowerLimitAboveUpperIsRefusedAndChangesNothing) {
  TWorkspace ws = Example();
  const TWorkspace before = ws;
  // Both limits are positive, so the order alone causes this outcome, which is distinct from the
  // one for unusable settings.
  EXPECT_EQ(StartInversion(ws, {0.5, 500.0, 100.0, 388.0}).Outcome, TStartOutcome::LimitsOutOfOrder);
  EXPECT_EQ(ws, before);
}

TEST(InversionStep, NotReadyOnAnEmptyWorkspace) {
  TWorkspace ws;
  EXPECT_EQ(InversionStep(ws, 0.5), TStepOutcome::NotReady);
  EXPECT_EQ(ws, TWorkspace{});
}

TEST(InversionStep, NotReadyAfterASoundingLoadUntilTheNextStart) {
  TWorkspace ws = Example();
  InversionStep(ws, 0.5);
  InstallSounding(ws, fixtures::Sounding({0.001, 0.01, 0.1, 1, 10, 100, 1000},
                                         {99.61, 112.1, 35.92, 33.87, 110.6, 211.6, 268.2}));
  // Even with the flag forced back, Depth no longer fits the 30-layer model.
  for (const bool forced : {false, true}) {
    ws.StepReady = forced;
    // Copied after the flag is forced, so the comparison covers the step alone.
    const TWorkspace before = ws;
    EXPECT_EQ(InversionStep(ws, 0.5), TStepOutcome::NotReady);
    EXPECT_EQ(ws, before);
  }
  // A new start sizes the model for the seven points, and stepping works again.
  ASSERT_EQ(StartInversion(ws, DesignSettings).Outcome, TStartOutcome::Ready);
  EXPECT_EQ(ws.LayerCount, 7);
  EXPECT_EQ(InversionStep(ws, 0.5), TStepOutcome::Done);
}

TEST(BuildModelStaircase, VerticesFollowDepthAndResistivity) {
  TWorkspace ws = Example();
  InversionStep(ws, 0.5);
  EXPECT_EQ(BuildModelStaircase(ws), 30);
  for (int k = 1; k <= 30; ++k) {
    // Each layer gives two vertices: 2k - 1 at its top and 2k at its bottom, both with the layer's
    // resistivity. Layer 3 thus fills vertices 5 and 6. Depths go from metres to kilometres.
    EXPECT_EQ(ws.ModelPlotDepthKm[2 * k - 1], static_cast<double>(ws.Depth[k - 1] / 1000.0L));
    EXPECT_EQ(ws.ModelPlotDepthKm[2 * k], static_cast<double>(ws.Depth[k] / 1000.0L));
    EXPECT_EQ(ws.ModelPlotRho[2 * k - 1], ws.ModelRho[k]);
    EXPECT_EQ(ws.ModelPlotRho[2 * k], ws.ModelRho[k]);
  }
}

TEST(BuildModelStaircase, NeverReadsBeyondDepthAfterASmallerSoundingLoad) {
  TWorkspace ws = Example();
  InstallSounding(ws, fixtures::Sounding({1, 10, 100}, {10, 20, 30}));
  ASSERT_EQ(ws.Depth.size(), 4u);
  // The return value is the number of layers drawn. The model came from 30 layers, but Depth now
  // ends at index 3, so drawing has to stop there; the last vertex is number 6.
  EXPECT_EQ(BuildModelStaircase(ws), 3);
  EXPECT_EQ(ws.ModelPlotDepthKm[6], static_cast<double>(ws.Depth[3] / 1000.0L));
  TWorkspace empty;
  EXPECT_EQ(BuildModelStaircase(empty), 0);
}

TEST(InversionStep, StepRmsListsEveryStepsRmsSinceTheStartAndALoadEmptiesIt) {
  TWorkspace ws = Example();
  std::vector<double> seen;
  for (int n = 0; n < 4; ++n) {
    ASSERT_EQ(InversionStep(ws, 0.5), TStepOutcome::Done);
    seen.push_back(ws.Rms);
  }
  EXPECT_EQ(ws.StepRms, seen);
  // A refused step adds nothing; a start and a load begin again.
  ws.IterationCount = MaxIterations;
  EXPECT_EQ(InversionStep(ws, 0.5), TStepOutcome::LimitReached);
  EXPECT_EQ(ws.StepRms, seen);
  ASSERT_EQ(StartInversion(ws, DesignSettings).Outcome, TStartOutcome::Ready);
  EXPECT_TRUE(ws.StepRms.empty());
  ASSERT_EQ(InversionStep(ws, 0.5), TStepOutcome::Done);
  InstallSounding(ws, fixtures::OvershootingSounding());
  EXPECT_TRUE(ws.StepRms.empty());
}

struct TRiseCase {
  const char *Name;
  std::vector<double> Rms;
  const char *Note;
};

class RmsRiseNote : public ::testing::TestWithParam<TRiseCase> {};

TEST_P(RmsRiseNote, NamesTheFirstRiseTheLaterOnesAndTheLowestStep) {
  EXPECT_EQ(texts::RmsRiseNote(GetParam().Rms), GetParam().Note);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RmsRiseNote,
    ::testing::Values(
        TRiseCase{"NoStep", {}, ""}, TRiseCase{"OneStep", {0.3}, ""},
        TRiseCase{"FallingOrLevel", {0.3, 0.2, 0.2, 0.1}, ""},
        TRiseCase{"OneRiseAtTheEnd", {0.3, 0.2, 0.25},
                  "The RMS rose at step 3 (from 2.000E-001 to 2.500E-001); the lowest, 2.000E-001, came after "
                  "step 2: fewer steps or a shorter step length keep it"},
        TRiseCase{"RisesThenTheLowestLast", {0.3, 0.35, 0.2, 0.21, 0.1},
                  "The RMS rose at step 2 (from 3.000E-001 to 3.500E-001) and at 1 later step; the steps still "
                  "ended at the lowest: a shorter step length makes them steadier"},
        TRiseCase{"ClimbingAway", {0.3, 0.1, 0.2, 0.3, 0.4},
                  "The RMS rose at step 3 (from 1.000E-001 to 2.000E-001) and at 2 later steps; the lowest, "
                  "1.000E-001, came after step 2: fewer steps or a shorter step length keep it"}),
    [](const ::testing::TestParamInfo<TRiseCase> &c) { return std::string(c.param.Name); });

// On a sounding that overshoots, the note's first rise is where the list
// first rises, counted from the steps themselves.
TEST(RmsRiseNote, FollowsTheStepsOfAnOvershootingSounding) {
  TWorkspace ws;
  InstallSounding(ws, fixtures::OvershootingSounding());
  ASSERT_EQ(StartInversion(ws, {1.0, 10.0, 1000.0, 200.0}).Outcome, TStartOutcome::Ready);
  for (int n = 0; n < 10; ++n) ASSERT_EQ(InversionStep(ws, 1.0), TStepOutcome::Done);
  std::size_t first = 0;
  for (std::size_t i = 1; i < ws.StepRms.size() && !first; ++i)
    if (ws.StepRms[i] > ws.StepRms[i - 1]) first = i + 1;
  ASSERT_GT(first, 0u);
  EXPECT_EQ(texts::RmsRiseNote(ws.StepRms).rfind("The RMS rose at step " + std::to_string(first) + " (", 0), 0u);
}

}  // namespace
}  // namespace orvika
