#include "core/method/defaults.h"
#include "core/method/viewrules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace orvika {
namespace {

TEST(SliderRules, StepLengthAndLimitsFromPositions) {
  struct Case {
    int Position;
    double StepLength;
    double Limit;
  };
  const Case cases[] = {
      {0, 0.0, 1.0}, {1, 0.1, 1.2589254117941673}, {3, 0.3, 1.9952623149688795},
      {5, 0.5, 3.1622776601683795}, {10, 1.0, 10.0}, {25, 2.5, 316.22776601683796},
      {30, 3.0, 1000.0}, {40, 4.0, 10000.0},
  };
  for (const Case &c : cases) {
    // Exact equality depends on how the tenth is formed: 3 / 10.0 equals 0.3, but 3 * 0.1 gives
    // 0.30000000000000004 and would fail.
    EXPECT_EQ(StepLengthFromSlider(c.Position), c.StepLength) << c.Position;
    EXPECT_DOUBLE_EQ(LimitFromSlider(c.Position), c.Limit) << c.Position;
  }
}

TEST(SliderRules, PositionsForValuesUndoTheValuesOfPositions) {
  for (int p = 1; p <= 10; ++p) EXPECT_EQ(SliderForStepLength(StepLengthFromSlider(p)), p) << p;
  for (int p = 0; p <= 40; ++p) EXPECT_EQ(SliderForLimit(LimitFromSlider(p)), p) << p;
  // The window's first positions: TrackBar1 at 5, TrackBar4 at 10, TrackBar3 at 30.
  EXPECT_EQ(SliderForStepLength(DefaultStepLength), 5);
  EXPECT_EQ(SliderForLimit(DefaultRhoMin), 10);
  EXPECT_EQ(SliderForLimit(DefaultRhoMax), 30);
}

TEST(SliderRules, LogRhoStepsRoundHalfToEven) {
  const std::pair<double, int> cases[] = {
      {1.0852, 22}, {2.7285, 55}, {0.125, 2}, {0.375, 8}, {-0.125, -2}, {-0.375, -8}, {0.0, 0},
  };
  // A step is a twentieth of a decade: 1.0852 * 20 = 21.704 gives 22, while the tie 0.125 * 20 =
  // 2.5 goes to the even 2.
  for (const auto &[logRho, step] : cases) EXPECT_EQ(LogRhoSliderStep(logRho), step) << logRho;
}

TEST(SliderRules, InitialPositionIsATenthUpTheRange) {
  EXPECT_EQ(InitialLogRhoSliderPosition(22, 55), 25);
  EXPECT_EQ(InitialLogRhoSliderPosition(0, 5), 0);   // 0.5 rounds to even
  EXPECT_EQ(InitialLogRhoSliderPosition(0, 15), 2);  // 1.5 rounds to even
  EXPECT_EQ(InitialLogRhoSliderPosition(-40, -20), -38);
}

TEST(SliderRules, InitialLogRhoIsTheShareAboveThePositionTimesTheSpan) {
  // The scale is inverted: the top position 30 gives the low value 1.0. Position 20 gives (30 -
  // 20) / (30 - 10) * 2 + 1 = 2.
  EXPECT_EQ(InitialLogRhoFromSlider(30, 10, 30, 1.0, 3.0), 1.0);
  EXPECT_EQ(InitialLogRhoFromSlider(10, 10, 30, 1.0, 3.0), 3.0);
  EXPECT_EQ(InitialLogRhoFromSlider(20, 10, 30, 1.0, 3.0), 2.0);
  EXPECT_EQ(InitialLogRhoFromSlider(7, 7, 7, 1.0, 3.0), 0.0);  // an empty range
}

TEST(ChartRanges, PeriodAxisSpansEightDecades) {
  EXPECT_EQ(LogPeriodMin, -4.0);
  EXPECT_EQ(LogPeriodMax, 4.0);
}

TEST(ModelPlotControls, PositionsMapToRangesIntervalsAndMaxima) {
  const double ranges[] = {1, 2, 3, 5, 9};
  const double intervals[] = {0.25, 0.5, 0.5, 0.5, 1};
  for (int p = 1; p <= 5; ++p) {
    // The 7.0 is a fallback that matches no listed range, so it comes back only for positions
    // outside 1 to 5.
    EXPECT_EQ(DepthRangeForPosition(p, 7.0), ranges[p - 1]);
    EXPECT_EQ(DepthIntervalForRange(ranges[p - 1]), intervals[p - 1]);
  }
  EXPECT_EQ(DefaultDepthRangeKm, 2.0);
  EXPECT_EQ(DepthRangeForPosition(0, 7.0), 7.0);
  EXPECT_EQ(DepthRangeForPosition(6, 7.0), 7.0);
  EXPECT_EQ(DepthIntervalForRange(1.1), 0.25);
  EXPECT_EQ(DepthIntervalForRange(6.0), 0.5);
  EXPECT_EQ(DepthIntervalForRange(6.01), 1.0);
  const double maxima[] = {10, 100, 1000, 10000};
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(ResistivityMaxForPosition(p), maxima[p - 1]);
  EXPECT_EQ(ResistivityMaxForPosition(0), 0.0);
  EXPECT_EQ(ResistivityMaxForPosition(5), 0.0);
}

TEST(ModelPlotControls, RangeShowingLeavesAFifthBelowTheDeepestInterface) {
  const std::pair<double, double> cases[] = {
      {0.0, 1.0}, {0.5, 1.0}, {0.9, 2.0}, {1.6, 2.0}, {1.7, 3.0}, {4.1, 5.0}, {4.2, 9.0}, {8.0, 9.0}, {20.0, 9.0},
  };
  // The interface depth times 1.2 must fit the range: 4.1 gives 4.92 and fits 5, 4.2 gives 5.04
  // and needs 9. Deeper interfaces stay at 9, the largest range.
  for (const auto &[lastKm, rangeKm] : cases) EXPECT_EQ(DepthRangeShowing(lastKm), rangeKm) << lastKm;
}

// A phase outside 0..90 (kept on import as the earth's) widens the axis by
// 45-degree steps and is counted; the layered earth's range stays as it is.
TEST(PhaseAxis, WidensToEveryPhaseOutsideTheQuadrant) {
  struct TCase {
    std::vector<double> Phases;
    double Min, Max;
    std::size_t Outside;
  };
  for (const TCase &c : {TCase{{10.0, 45.0, 89.9, NAN}, 0.0, 90.0, 0}, TCase{{0.0, 90.0}, 0.0, 90.0, 0},
                         TCase{{30.0, 114.6}, 0.0, 135.0, 1}, TCase{{-10.0, 50.0, 170.0}, -45.0, 180.0, 2},
                         TCase{{-135.0}, -135.0, 90.0, 1}}) {
    const TPhaseAxis axis = PhaseAxisFor(c.Phases);
    EXPECT_EQ(axis.Min, c.Min);
    EXPECT_EQ(axis.Max, c.Max);
    EXPECT_EQ(axis.Outside, c.Outside);
  }
}

// Two decades at 20 per decade: 41 periods a twentieth of a decade apart,
// the points' own periods at both ends whatever their order.
TEST(DrawnPeriods, SpanThePointsEvenly) {
  const auto t = DrawnPeriods({100.0, 1.0, 3.0});
  ASSERT_EQ(t.size(), 41u);
  EXPECT_EQ(t.front(), 1.0);
  EXPECT_EQ(t.back(), 100.0);
  for (std::size_t i = 1; i < t.size(); ++i) EXPECT_NEAR(std::log10(t[i] / t[i - 1]), 0.05, 1e-12);
}

// A span that is no whole number of twentieths gets more, closer periods,
// never fewer than 20 per decade.
TEST(DrawnPeriods, ASpanBetweenStepsIsDrawnCloser) {
  const auto t = DrawnPeriods({1.0, std::pow(10.0, 0.51)});
  ASSERT_EQ(t.size(), 12u);
  EXPECT_NEAR(std::log10(t[1] / t[0]), 0.51 / 11, 1e-12);
}

TEST(DrawnPeriods, OnlyFinitePositivePeriodsCount) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(DrawnPeriods({}).empty());
  EXPECT_TRUE(DrawnPeriods({nan, 0.0, -1.0, inf}).empty());
  EXPECT_EQ(DrawnPeriods({nan, 10.0, -5.0}), std::vector<double>{10.0});
  const auto t = DrawnPeriods({0.0, 0.1, inf, 10.0});
  EXPECT_EQ(t.front(), 0.1);
  EXPECT_EQ(t.back(), 10.0);
}

}  // namespace
}  // namespace orvika
