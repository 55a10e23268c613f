#include "core/batch/stationcheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace orvika {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// orvika-cli's names with the limits given one by one, and the Python module's.
constexpr TStationSettingNames OptionNames{"--steps", "--step-length", "--initial-rho", "--rho-min",
                                           "--rho-max", nullptr,        "--max-error"};
constexpr TStationSettingNames KeywordNames{"steps",  "step_length", "initial_rho", "limits",
                                            "limits", "limits",      "max_error"};

struct TCase {
  const char *Name;
  std::function<void(TStationSettings &)> Change;
  const char *OptionText;   // empty: usable
  const char *KeywordText;
};

class StationCheck : public ::testing::TestWithParam<TCase> {};

TEST_P(StationCheck, OneRefusalInEachFrontEndsWords) {
  TStationSettings s;
  GetParam().Change(s);
  const auto refusal = CheckStationSettings(s);
  if (std::string(GetParam().OptionText).empty()) {
    EXPECT_FALSE(refusal) << StationSettingText(refusal, OptionNames);
    return;
  }
  ASSERT_TRUE(refusal);
  EXPECT_EQ(StationSettingText(refusal, OptionNames), GetParam().OptionText);
  EXPECT_EQ(StationSettingText(refusal, KeywordNames), GetParam().KeywordText);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StationCheck,
    ::testing::Values(
        TCase{"Defaults", [](TStationSettings &) {}, "", ""},
        TCase{"NoSteps", [](TStationSettings &s) { s.Steps = 0; }, "", ""},
        TCase{"TooManySteps", [](TStationSettings &s) { s.Steps = MaxIterations + 1; },
              "--steps: give a whole number from 0 to 50", "steps: give a whole number from 0 to 50"},
        TCase{"NegativeSteps", [](TStationSettings &s) { s.Steps = -1; },
              "--steps: give a whole number from 0 to 50", "steps: give a whole number from 0 to 50"},
        TCase{"StepLengthBetweenTenths", [](TStationSettings &s) { s.StepLength = 0.25; },
              "--step-length: give 0.1, 0.2, ... or 1.0", "step_length: give 0.1, 0.2, ... or 1.0"},
        TCase{"StepLengthZero", [](TStationSettings &s) { s.StepLength = 0.0; },
              "--step-length: give 0.1, 0.2, ... or 1.0", "step_length: give 0.1, 0.2, ... or 1.0"},
        TCase{"StepLengthAboveOne", [](TStationSettings &s) { s.StepLength = 1.1; },
              "--step-length: give 0.1, 0.2, ... or 1.0", "step_length: give 0.1, 0.2, ... or 1.0"},
        TCase{"StepLengthNotANumber", [](TStationSettings &s) { s.StepLength = NaN; },
              "--step-length: give 0.1, 0.2, ... or 1.0", "step_length: give 0.1, 0.2, ... or 1.0"},
        TCase{"InitialRhoNegative", [](TStationSettings &s) { s.InitialRho = -388.0; },
              "--initial-rho: the resistivity -388 is outside the range from 1E-9 to 1E13 ohm.m",
              "initial_rho: the resistivity -388 is outside the range from 1E-9 to 1E13 ohm.m"},
        TCase{"UpperLimitHuge", [](TStationSettings &s) { s.RhoMax = 1.7e308; },
              "--rho-max: the resistivity 1.7E308 is outside the range from 1E-9 to 1E13 ohm.m",
              "limits: the resistivity 1.7E308 is outside the range from 1E-9 to 1E13 ohm.m"},
        TCase{"LimitsOutOfOrder", [](TStationSettings &s) { s.RhoMin = 1000.0, s.RhoMax = 10.0; },
              "--rho-min 1000 must lie below --rho-max 10 (after rounding to whole ohm.m)",
              "limits: 1000 must lie below 10 (after rounding to whole ohm.m)"},
        // 100.2 takes effect as its label's 100: equal limits.
        TCase{"LimitsEqualAfterRounding", [](TStationSettings &s) { s.RhoMin = 100.0, s.RhoMax = 100.2; },
              "--rho-min 100 must lie below --rho-max 100 (after rounding to whole ohm.m)",
              "limits: 100 must lie below 100 (after rounding to whole ohm.m)"},
        // The data's limits replace these at the start: their order is not the user's.
        TCase{"LimitsFromTheData",
              [](TStationSettings &s) { s.RhoMin = 1000.0, s.RhoMax = 10.0, s.Limits = TLimitsSource::Data; }, "",
              ""},
        TCase{"ErrorLimitZero", [](TStationSettings &s) { s.ErrorLimit = 0.0; },
              "--max-error: give a positive number", "max_error: give a positive number"},
        TCase{"ErrorLimitNotANumber", [](TStationSettings &s) { s.ErrorLimit = std::numeric_limits<double>::quiet_NaN(); },
              "--max-error: give a positive number", "max_error: give a positive number"},
        // No limit: the error-weighted methods' default, every point with an error.
        TCase{"ErrorLimitInfinite", [](TStationSettings &s) { s.ErrorLimit = std::numeric_limits<double>::infinity(); },
              "", ""},
        TCase{"PointInBothLists", [](TStationSettings &s) { s.Exclude = {2, 3}, s.Include = {3}; },
              "point 3 is both excluded and included", "point 3 is both excluded and included"}),
    [](const ::testing::TestParamInfo<TCase> &c) { return std::string(c.param.Name); });

TEST(StationCheck, TheLimitsGivenAsAPairAreRefusedAsThePair) {
  TStationSettingNames pair = OptionNames;
  pair.Limits = "--limits";
  TStationSettings s;
  s.RhoMin = 0.0;
  EXPECT_EQ(StationSettingText(CheckStationSettings(s), pair),
            "--limits: the resistivity 0 is outside the range from 1E-9 to 1E13 ohm.m");
  s.RhoMin = 1000.0;
  s.RhoMax = 10.0;
  EXPECT_EQ(StationSettingText(CheckStationSettings(s), pair),
            "--limits: 1000 must lie below 10 (after rounding to whole ohm.m)");
}

TEST(StationCheck, AStepLengthBecomesTheSliderStepItNames) {
  for (int tenths = 1; tenths <= 10; ++tenths) {
    TStationSettings s;
    s.StepLength = tenths * 0.1;  // 0.30000000000000004, 0.7000000000000001, ...
    ASSERT_FALSE(CheckStationSettings(s)) << tenths;
    EXPECT_EQ(s.StepLength, tenths / 10.0) << tenths;
  }
}

}  // namespace
}  // namespace orvika
