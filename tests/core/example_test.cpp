/*
 * Checks that loading the built-in example leaves a workspace ready for inversion steps, mostly
 * down to exact numbers. LoadExampleAndStart fills the sounding, the subset of included points, a
 * uniform start model with its response, and the returned ranges, and the tests read these back.
 * Two further checks tie the example to other code: a second StartInversion with the same settings
 * must change nothing, and the tabled curve must follow from MTForward1D. Workspace arrays count
 * from 1, so slot 0 is a filler except in Depth, where it is the surface.
 */
#include "core/method/example.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/method/inversion.h"
#include "core/base/mathutil.h"
#include "core/method/mtforward.h"
#include "core/base/numtext.h"
#include "core/formats/soundingfile.h"
#include "core/method/viewrules.h"

namespace orvika {
namespace {

TEST(LoadExampleAndStart, LoadsTheSoundingAndItsSubset) {
  TWorkspace ws;
  LoadExampleAndStart(ws);
  EXPECT_EQ(ws.SoundingCount, 31);
  EXPECT_EQ(ws.SubsetCount, 30);
  EXPECT_EQ(ws.LayerCount, 30);
  // Slot 0 comes on top of the 31 points, hence 32. ASSERT stops the test here, because the loop
  // below would otherwise index past the end of a shorter array.
  ASSERT_EQ(ws.SoundingPeriod.size(), 32u);
  ASSERT_EQ(ws.PointIncluded.size(), 32u);
  for (int i = 1; i <= 31; ++i) {
    EXPECT_EQ(ws.PointNumber[i], i);
    EXPECT_EQ(ws.PointIncluded[i], i == 16 ? 0 : 1) << i;
    EXPECT_EQ(ws.SoundingError[i], i == 16 ? 0.2 : 0.05) << i;
    EXPECT_EQ(ws.SoundingLogPeriod[i], Log10(ws.SoundingPeriod[i]));
  }
  EXPECT_EQ(ws.SoundingPeriod[2], 0.001585);
  EXPECT_EQ(ws.SoundingRhoApp[16], 43.87);
  // The subset skips point 16 and keeps the sounding order.
  EXPECT_EQ(ws.Period[15], 0.631);
  EXPECT_EQ(ws.Period[16], 1.585);
  EXPECT_EQ(ws.ObsRhoApp[30], 268.2);
  EXPECT_EQ(ws.InitialRho, 388.0);
  EXPECT_EQ(ws.StepLength, 0.5);
  EXPECT_EQ(ws.RhoMin, 10.0);
  EXPECT_EQ(ws.RhoMax, 1000.0);
  EXPECT_EQ(ws.IterationCount, 0);
  EXPECT_EQ(ws.FirstRms, 0.0);
  EXPECT_TRUE(ws.StepReady);
}

TEST(LoadExampleAndStart, BuildsTheUniformModelAndItsFlatResponse) {
  TWorkspace ws;
  LoadExampleAndStart(ws);
  // Layer k lies between Depth[k - 1] and Depth[k], so 30 layers need 31 depths and the first must
  // be 0.
  ASSERT_EQ(ws.Depth.size(), 31u);
  EXPECT_EQ(ws.Depth[0], 0.0);
  EXPECT_NEAR(ws.Depth[1], 110.5, 0.05);
  EXPECT_NEAR(ws.Depth[30], 181300.0, 50.0);
  for (int k = 1; k <= 30; ++k) {
    if (k > 1) {
      EXPECT_GT(ws.Depth[k], ws.Depth[k - 1]) << k;
    }
    EXPECT_EQ(ws.Thickness[k], k == 1 ? ws.Depth[1] : ws.Depth[k] - ws.Depth[k - 1]);
    EXPECT_EQ(ws.ModelRho[k], 388.0);
    EXPECT_EQ(ws.ModelLogRho[k], Log10(388.0));
    EXPECT_EQ(ws.CalcRhoApp[k], 388.0) << k;
    EXPECT_EQ(ws.LogCalcRhoApp[k], Log10(388.0));
  }
  EXPECT_EQ(ws.CalcRhoApp.size(), 32u);  // one longer after the forward computation
  EXPECT_EQ(ws.ModelPlotDepthKm.size(), 62u);
  EXPECT_EQ(ws.Slope.size(), 30u);
}

TEST(LoadExampleAndStart, ReportsTheRangesOfTheDataAndTheSlopes) {
  TWorkspace ws;
  const TExampleLoad load = LoadExampleAndStart(ws);
  EXPECT_EQ(load.LogMin, Log10(24.28));
  EXPECT_EQ(load.LogMax, Log10(268.2));
  EXPECT_EQ(FormatFloat("%6.4f", load.LogMin - 0.3), "1.0852");
  EXPECT_EQ(FormatFloat("%6.4f", load.LogMax + 0.3), "2.7285");
  EXPECT_EQ(LogRhoSliderStep(load.LogMin - RangeMargin), 22);
  EXPECT_EQ(LogRhoSliderStep(load.LogMax + RangeMargin), 55);

  // The 30 subset points have 29 gaps, and Slope[k] belongs to the gap between subset points k and
  // k + 1.
  EXPECT_EQ(load.Slopes.Count, 29);
  EXPECT_EQ(ws.Slope[1], 0.0);  // 99.61 at both of the first two periods
  EXPECT_NEAR(load.Slopes.Smallest, -0.658, 0.0005);
  EXPECT_NEAR(load.Slopes.Largest, 0.557, 0.0005);
  EXPECT_EQ(ws.Slope[10], load.Slopes.Smallest);  // between 0.0631 s and 0.1 s
  EXPECT_EQ(ws.Slope[16], load.Slopes.Largest);   // between 1.585 s and 2.512 s
  EXPECT_NEAR(ws.Slope[15], 0.494, 0.0005);       // across the excluded point
}

TEST(LoadExampleAndStart, EqualsAStartWithTheDesignSettings) {
  TWorkspace agreed;
  LoadExampleAndStart(agreed);
  TWorkspace started = agreed;
  const TStartResult start = StartInversion(started, {0.5, 10.0, 1000.0, 388.0});
  EXPECT_EQ(start.Outcome, TStartOutcome::Ready);
  EXPECT_EQ(started, agreed);
}

TEST(ExampleSounding, AgreesWithTheThreeLayerModelExceptPointSixteen) {
  // MTForward1D counts from 1 as well, so the periods and both layer lists begin with a filler.
  DArray periods = {0};
  for (const TExamplePoint &p : ExampleSounding) periods.push_back(p.Period);
  DArray response;
  MTForward1D(ExampleCount, 3, response, periods, {0, 100, 10, 300}, {0, 500, 500, 99999});
  for (int i = 1; i <= ExampleCount; ++i) {
    const double tabled = ExampleSounding[i - 1].RhoApp;
    // One unit of the last of four significant digits.
    const double unit = std::pow(10.0, std::floor(std::log10(tabled)) - 3);
    // Point 16 is tabled as 43.87 where the model gives about 33.87, an outlier of 10 ohm.m that
    // the example keeps out of its subset.
    if (i == 16) {
      EXPECT_NEAR(tabled - response[i], 10.0, 0.01);
    } else {
      // For 268.2 the unit is 10^(2 - 3) = 0.1, for 99.61 it is 0.01. The factor just above 1
      // absorbs floating-point error when the gap is exactly one unit.
      EXPECT_LE(std::fabs(tabled - response[i]), unit * 1.0000001) << "point " << i;
    }
  }
}

TEST(SetSymbolSizes, MediumAndSmall) {
  TWorkspace ws;
  SetSymbolSizes(ws, true);
  EXPECT_EQ((std::array{ws.SymbolSize1, ws.SymbolSize2, ws.SymbolSize3, ws.SymbolSize4, ws.SymbolSize5}),
            (std::array{2, 3, 4, 6, 7}));
  SetSymbolSizes(ws, false);
  EXPECT_EQ((std::array{ws.SymbolSize1, ws.SymbolSize2, ws.SymbolSize3, ws.SymbolSize4, ws.SymbolSize5}),
            (std::array{1, 2, 2, 3, 4}));
}

}  // namespace
}  // namespace orvika
