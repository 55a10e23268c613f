#include "core/method/datalimits.h"

#include <gtest/gtest.h>
#include <cmath>
#include "core/formats/soundingfile.h"
#include "core/method/texts.h"

namespace orvika {
namespace {

TEST(DataLimits, ThirdOfTheSmallestToThreeTimesTheLargestInWholeOhmM) {
  struct Case {
    const char *Name;
    std::vector<double> RhoApp;
    double RhoMin, RhoMax;
    bool ContainsData;
    double InitialRho;  // 387.6 as the label rounds it, within the limits
  };
  const Case cases[] = {
      {"exact thirds", {45.0, 30.0, 90.0}, 10.0, 270.0, true, 270.0},
      {"rounded outwards", {10.5, 10.6}, 3.0, 32.0, true, 32.0},
      {"one point", {100.0}, 33.0, 300.0, true, 300.0},
      {"initial inside", {1000.0, 50000.0}, 333.0, 150000.0, true, 388.0},
      {"3 to 90 ohm.m: lower stays at 1", {3.2, 90.0}, 1.0, 270.0, true, 270.0},
      {"below 3 ohm.m: lower 1 still holds the data", {2.0, 5.0}, 1.0, 15.0, true, 15.0},
      {"below 1 ohm.m: no whole limit holds it", {0.2, 0.1}, 1.0, 2.0, false, 2.0},
      {"largest data", {1e12}, 333333333333.0, 3e12, true, 333333333333.0},
  };
  for (const Case &c : cases) {
    const auto limits = LimitsForRhoApp(c.RhoApp, 387.6);
    ASSERT_TRUE(limits) << c.Name;
    EXPECT_EQ(limits->RhoMin, c.RhoMin) << c.Name;
    EXPECT_EQ(limits->RhoMax, c.RhoMax) << c.Name;
    EXPECT_EQ(limits->ContainsData, c.ContainsData) << c.Name;
    EXPECT_EQ(limits->InitialRho, c.InitialRho) << c.Name;
  }
}

TEST(DataLimits, NothingForNoPointsOrValuesOutsideTheDomain) {
  EXPECT_FALSE(LimitsForRhoApp({}, 100.0));
  EXPECT_FALSE(LimitsForRhoApp({10.0, 0.0}, 100.0));
  EXPECT_FALSE(LimitsForRhoApp({10.0, NAN}, 100.0));
  EXPECT_FALSE(LimitsForRhoApp({10.0, 1e13}, 100.0));
}

// A sounding installed as a load installs it; the initial model is the
// window's: 0.9 of the way up from log10(min) - 0.3 to log10(max) + 0.3.
TWorkspace Loaded(const std::vector<double> &rhoApp, const std::vector<double> &error) {
  TSoundingData data;
  data.Count = static_cast<std::int32_t>(rhoApp.size());
  data.Period = {0.0};
  data.RhoApp = {0.0};
  data.Error = {0.0};
  for (std::size_t i = 0; i < rhoApp.size(); ++i) {
    data.Period.push_back(std::pow(10.0, static_cast<double>(i) - 2.0));
    data.RhoApp.push_back(rhoApp[i]);
    data.Error.push_back(error[i]);
  }
  TWorkspace ws;
  InstallSounding(ws, data);
  return ws;
}

// rho_NB = rho_a (90 / phase - 1): a phase of 45 degrees is a half-space's,
// above 45 the resistivity falls with depth, below it rises.
TEST(DataLimits, APointAsksForItsNiblettBostickResistivityWhereItHasAPhase) {
  struct Case {
    const char *Name;
    double RhoApp, Phase, Value;
  };
  const Case cases[] = {
      {"half-space", 100.0, 45.0, 100.0},
      {"rising: 30 degrees doubles it", 100.0, 30.0, 200.0},
      {"falling: 60 degrees halves it", 100.0, 60.0, 50.0},
      {"steep: 81 degrees a ninth", 90.0, 81.0, 10.0},
      {"no phase", 100.0, std::nan(""), 100.0},
      {"90 degrees: no resistivity", 100.0, 90.0, 100.0},
      {"0 degrees: no resistivity", 100.0, 0.0, 100.0},
      {"beyond the domain", 1e6, 1e-5, 1e6},
  };
  for (const Case &c : cases) EXPECT_DOUBLE_EQ(PointLimitValue(c.RhoApp, c.Phase), c.Value) << c.Name;
}

// Where the data have phases the range holds the Niblett-Bostick
// resistivities: 20 ohm.m at 45 degrees, 100 ohm.m at 30 degrees (200
// deep), 50 ohm.m at 75 degrees (10 deep): 3 .. 600, where the apparent
// resistivities alone give 6 .. 300.
TEST(DataLimits, FromThePhasesWhereThePointsHaveThem) {
  TWorkspace ws = Loaded({20.0, 100.0, 50.0}, {0.0, 0.0, 0.0});
  ws.SoundingPhase = {0.0, 45.0, 30.0, 75.0};
  const auto limits = LimitsFromData(ws);
  ASSERT_TRUE(limits);
  EXPECT_EQ(limits->RhoMin, 3.0);
  EXPECT_EQ(limits->RhoMax, 600.0);
  // A point without a phase asks for its apparent resistivity.
  ws.SoundingPhase = {0.0, 45.0, std::nan(""), 75.0};
  EXPECT_EQ(LimitsFromData(ws)->RhoMax, 300.0);
}

TEST(DataLimits, FromTheIncludedPointsWithTheWindowsInitialModel) {
  // Point 3 (error over the limit) starts excluded and takes no part.
  const TWorkspace ws = Loaded({10.0, 100.0, 5000.0}, {0.0, 0.0, 0.5});
  const auto limits = LimitsFromData(ws);
  ASSERT_TRUE(limits);
  EXPECT_EQ(limits->RhoMin, 3.0);
  EXPECT_EQ(limits->RhoMax, 300.0);
  // The window's, over the whole sounding, is 10^(0.7 + 0.9 * (3.699 +
  // 0.3 - 0.7)) = 4667: above the limits, so the upper limit.
  EXPECT_EQ(limits->InitialRho, 300.0);

  const TWorkspace all = Loaded({10.0, 100.0}, {0.0, 0.0});
  EXPECT_EQ(LimitsFromData(all)->InitialRho, 138.0);  // 10^2.14
  EXPECT_FALSE(LimitsFromData(Loaded({10.0, 100.0}, {0.5, 0.5})));
}

// The lower slider's positions 0..10 read 1 1 2 2 3 3 4 5 6 8 10 ohm.m, the
// upper's 20..40 read 100 126 158 200 251 316 398 501 631 794 1000 1259
// 1585 1995 2512 3162 3981 5012 6310 7943 10000.
TEST(DataLimits, SlidersTakeTheNearestPositionsHoldingTheRange) {
  struct Case {
    double RhoMin, RhoMax;
    int Lower, Upper;
    double SliderMin, SliderMax;
    bool Reached;
  };
  const Case cases[] = {
      {10.0, 270.0, 10, 25, 10.0, 316.0, true},   {3.0, 300.0, 5, 25, 3.0, 316.0, true},
      {1.0, 1000.0, 1, 30, 1.0, 1000.0, true},    {7.0, 10000.0, 8, 40, 6.0, 10000.0, true},
      {50.0, 40.0, 10, 20, 10.0, 100.0, true},    {333.0, 150000.0, 10, 40, 10.0, 10000.0, false},
      {1.0, 1001.0, 1, 31, 1.0, 1259.0, true},
  };
  for (const Case &c : cases) {
    const TLimitSliders s = LimitSlidersHolding(c.RhoMin, c.RhoMax);
    EXPECT_EQ(s.LowerPosition, c.Lower) << c.RhoMin;
    EXPECT_EQ(s.UpperPosition, c.Upper) << c.RhoMax;
    EXPECT_EQ(s.RhoMin, c.SliderMin) << c.RhoMin;
    EXPECT_EQ(s.RhoMax, c.SliderMax) << c.RhoMax;
    EXPECT_EQ(s.Reached, c.Reached) << c.RhoMax;
  }
}

TEST(DataLimits, WindowSaysWhenTheSlidersOrWholeLimitsFallShort) {
  const auto wide = WindowLimitsFromData(Loaded({1000.0, 50000.0}, {0.0, 0.0}));
  ASSERT_TRUE(wide);
  EXPECT_FALSE(wide->Sliders.Reached);
  EXPECT_EQ(texts::LimitsBeyondSlidersText(wide->Rule),
            "Data need 333 to 150000 ohm.m: past the limit sliders");
  EXPECT_EQ(texts::LimitsBeyondSlidersText(*LimitsForRhoApp({1e12}, 1.0)),
            "Data need 3.3E+011 to 3.0E+012 ohm.m: past the limit sliders");
  const auto low = WindowLimitsFromData(Loaded({0.5, 20.0}, {0.0, 0.0}));
  ASSERT_TRUE(low);
  EXPECT_EQ(low->Sliders.RhoMin, 1.0);
  EXPECT_EQ(low->Sliders.RhoMax, 100.0);
  EXPECT_FALSE(low->Sliders.Reached);
  EXPECT_EQ(texts::LimitsBeyondSlidersText(low->Rule), "Data below 1 ohm.m: past the limit sliders");
  // 10..270 ohm.m on the sliders is 10..316; the initial model, 10^2.1465
  // = 140 ohm.m, stays.
  const auto held = WindowLimitsFromData(Loaded({30.0, 90.0}, {0.0, 0.0}));
  ASSERT_TRUE(held);
  EXPECT_TRUE(held->Sliders.Reached);
  EXPECT_EQ(held->Sliders.RhoMax, 316.0);
  EXPECT_EQ(held->InitialRho, 140.0);
  // The window's initial model moves within the sliders' limits, not the
  // rule's: 10 .. 72 ohm.m included ask for 3 .. 216, the sliders give
  // 3 .. 251, and the initial model of all points (4667 ohm.m) comes to 251.
  const TWorkspace outlier = Loaded({10.0, 72.0, 5000.0}, {0.0, 0.0, 0.5});
  EXPECT_EQ(WindowLimitsFromData(outlier)->Rule.InitialRho, 216.0);
  EXPECT_EQ(WindowLimitsFromData(outlier)->InitialRho, 251.0);
}

}  // namespace
}  // namespace orvika
