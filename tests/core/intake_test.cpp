// The one intake of a sounding: the error limit, the explicit point choices
// and the depth-order rule, counted without a workspace exactly as they are
// installed; point numbers the sounding lacks refused with the workspace
// untouched; phases carried through.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>
#include "core/formats/filebytes.h"
#include "core/formats/intake.h"
#include "tests/fixtures.h"

namespace orvika {
namespace {

constexpr int Points = 8;
constexpr int Spike = 5;  // far too low: its depth breaks the order

// Eight points at 100 ohm.m but the spike; points 2 and 7 have large errors.
TSoundingData Station() {
  // Periods run from 0.001 s at point 1 to 10000 s at point 8. Depth grows with the square root of
  // resistivity times period: that product is 100 at point 4 but only 0.01 * 10 = 0.1 at the
  // spike, so the spike comes out shallower than the point before it.
  TSoundingData d = fixtures::SoundingOf(
      Points, [](int i) { return std::pow(10.0, i - 4.0); }, [](int i) { return i == Spike ? 0.01 : 100.0; });
  d.Error[2] = 0.5;
  d.Error[7] = 0.2;
  return d;
}

std::set<std::int32_t> Excluded(const TWorkspace &ws) {
  // A set lets the cases list the expected points without regard to order.
  std::set<std::int32_t> out;
  for (std::int32_t k = 1; k <= ws.SoundingCount; ++k)
    if (ws.PointIncluded[k] != 1) out.insert(k);
  return out;
}

std::vector<std::int32_t> Numbers(const std::vector<TAutoExcludedPoint> &points) {
  std::vector<std::int32_t> out;
  for (const auto &p : points) out.push_back(p.Number);
  return out;
}

// One row of the table: the choices that go in, then what must come out. Breaking lists the points
// reported as out of depth order, whether or not they are then excluded; ExcludedAfter is the
// final state of the flags.
struct TCase {
  const char *Name;
  double Limit;
  bool ExcludeBreakers;
  std::vector<std::int32_t> Exclude, Include;
  std::int32_t ByError;
  std::vector<std::int32_t> Breaking;
  std::set<std::int32_t> ExcludedAfter;
};

class IntakeChoices : public ::testing::TestWithParam<TCase> {};

TEST_P(IntakeChoices, CountsWithoutInstallingWhatTheInstallDoes) {
  const TCase &c = GetParam();
  TIntakeChoices choices;
  choices.ErrorLimit = c.Limit;
  choices.ExcludeBreakers = c.ExcludeBreakers;
  choices.Exclude = c.Exclude;
  choices.Include = c.Include;

  TWorkspace ws;
  // The same data and choices go through both ways. CountIntake gets no workspace, so its figures
  // can be compared with an installation that really set the flags.
  const TIntake installed = InstallIntake(ws, Station(), choices);
  const TIntake counted = CountIntake(Station(), choices);
  ASSERT_EQ(installed.Failure, TIntakeFailure::None);
  EXPECT_EQ(installed.ExcludedByError, c.ByError);
  EXPECT_EQ(Numbers(installed.Breaking), c.Breaking);
  EXPECT_EQ(Excluded(ws), c.ExcludedAfter);
  EXPECT_EQ(counted.ExcludedByError, installed.ExcludedByError);
  EXPECT_EQ(Numbers(counted.Breaking), Numbers(installed.Breaking));
  for (const auto &p : installed.Breaking) EXPECT_EQ(p.Period, ws.SoundingPeriod[p.Number]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntakeChoices,
    ::testing::Values(
        TCase{"LimitOnly", 0.1, false, {}, {}, 2, {Spike}, {2, 7}},
        TCase{"BreakersToo", 0.1, true, {}, {}, 2, {Spike}, {2, Spike, 7}},
        TCase{"IncludedBreakerStays", 0.1, true, {}, {Spike}, 2, {}, {2, 7}},
        TCase{"IncludePutsBackAnErrorPoint", 0.1, true, {}, {2}, 1, {Spike}, {Spike, 7}},
        TCase{"ExcludeWinsOverTheLimit", 0.1, true, {1}, {}, 2, {Spike}, {1, 2, Spike, 7}},
        TCase{"HigherLimit", 0.3, false, {}, {}, 1, {Spike}, {2}},
        TCase{"NanLimitIncludesNone", NAN, true, {}, {}, Points, {}, {1, 2, 3, 4, 5, 6, 7, 8}}),
    [](const ::testing::TestParamInfo<TCase> &c) { return std::string(c.param.Name); });

TEST(Intake, RefusesAPointNumberTheSoundingLacksAndLeavesTheWorkspace) {
  struct {
    std::vector<std::int32_t> Exclude, Include;
    TIntakeFailure Failure;
    std::int32_t Bad;
  } const cases[] = {
      {{0}, {}, TIntakeFailure::BadExclude, 0},
      {{3}, {Points + 1}, TIntakeFailure::BadInclude, Points + 1},
      {{-2}, {1}, TIntakeFailure::BadExclude, -2},
  };
  TWorkspace ws;
  // A different sounding of three points is loaded first, so that even a partial installation of
  // the eight-point station would show in the comparison.
  InstallSounding(ws, fixtures::Sounding({1, 10, 100}, {50, 60, 70}));
  const TWorkspace before = ws;
  for (const auto &c : cases) {
    TIntakeChoices choices;
    choices.Exclude = c.Exclude;
    choices.Include = c.Include;
    // A refusal still reports how many points the offered sounding has. In the second case the
    // valid exclusion of point 3 must not take effect either, because one bad number refuses the
    // whole set.
    for (const TIntake &intake : {InstallIntake(ws, Station(), choices), CountIntake(Station(), choices)}) {
      EXPECT_EQ(intake.Failure, c.Failure);
      EXPECT_EQ(intake.BadPoint, c.Bad);
      EXPECT_EQ(intake.PointCount, Points);
    }
    EXPECT_TRUE(ws == before);
  }
  TIntakeChoices beyondLoaded;
  // Point 4 exists in the station but not in the three points loaded here, and the loaded sounding
  // is what counts.
  beyondLoaded.Include = {4};
  EXPECT_EQ(ApplyPointChoices(ws, beyondLoaded).Failure, TIntakeFailure::BadInclude);
  EXPECT_TRUE(ws == before);
}

TEST(Intake, ChoicesOnALoadedSoundingStartFromItsFlags) {
  TWorkspace ws;
  // The limit 1.0 lets even the error 0.5 of point 2 pass, so any point found excluded later comes
  // from the flag set by hand or from the choices.
  InstallSounding(ws, Station(), 1.0);  // every point included
  ws.PointIncluded[3] = 0;              // and one turned off by hand
  TIntakeChoices choices;               // the error limit plays no part here
  choices.ExcludeBreakers = true;
  choices.Exclude = {8};
  const TIntake intake = ApplyPointChoices(ws, choices);
  EXPECT_EQ(intake.ExcludedByError, 0);
  EXPECT_EQ(Numbers(intake.Breaking), std::vector<std::int32_t>{Spike});
  EXPECT_EQ(Excluded(ws), (std::set<std::int32_t>{3, Spike, 8}));
}

TEST(Intake, CarriesThePhasesThrough) {
  TSoundingData d = Station();
  // Holds phases for points 1 to 3 only. The installed array must still have a slot for each of
  // the eight points, with NaN where no phase was given.
  d.Phase = {0.0, 40.0, 41.0, 42.0};  // shorter than the sounding
  d.PhaseError = {0.0, 1.0, NAN, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0};
  TWorkspace ws;
  InstallIntake(ws, d, {});
  ASSERT_EQ(ws.SoundingPhase.size(), static_cast<std::size_t>(Points) + 1);
  EXPECT_EQ(ws.SoundingPhase[3], 42.0);
  EXPECT_TRUE(std::isnan(ws.SoundingPhase[4]));
  EXPECT_TRUE(std::isnan(ws.SoundingPhaseError[2]));
  EXPECT_EQ(ws.SoundingPhaseError[8], 8.0);
}

TEST(Intake, AnEdiFileGivesWhatItsConvertedFileHoldsWithThePhases) {
  const TFileBytes file = ReadRegularFileBytes(ORVIKA_TEST_DATA_DIR "/edi/basic.edi");
  ASSERT_FALSE(file.Refusal) << file.Refusal.Reason;
  const TSoundingSource source = ParseSoundingSource(file.Bytes, "basic", {});
  ASSERT_FALSE(source.Import.Refusal) << source.Import.Refusal.Reason;
  std::string text;
  for (const std::string &line : TfSoundingLines(source.Import)) text += line + '\n';
  const TReadResult converted = ParseSounding(text);
  const TReadResult read = IntakeRead(source);
  ASSERT_EQ(read.Status, TReadStatus::Ok);
  ASSERT_EQ(read.Data.Count, converted.Data.Count);
  EXPECT_EQ(read.Data.Period, converted.Data.Period);
  EXPECT_EQ(read.Data.RhoApp, converted.Data.RhoApp);
  EXPECT_EQ(read.Data.Error, converted.Data.Error);
  ASSERT_EQ(read.Data.Phase.size(), static_cast<std::size_t>(read.Data.Count) + 1);
  for (std::int32_t i = 1; i <= read.Data.Count; ++i) {
    const TTfPoint &p = source.Import.Points[static_cast<std::size_t>(i - 1)];
    // The import's own numbers, which the converted text holds to the last bit.
    EXPECT_EQ(read.Data.Phase[i], p.Phase) << i;
    EXPECT_EQ(read.Data.PhaseError[i], p.PhaseError) << i;
    EXPECT_EQ(converted.Data.Phase[i], p.Phase) << i;
    EXPECT_EQ(converted.Data.PhaseError[i], p.PhaseError) << i;
  }
  // A sounding file is taken as read.
  const TSoundingSource plain = ParseSoundingSource(fixtures::NotesSample, "notes", {});
  EXPECT_EQ(IntakeRead(plain).Data.RhoApp, plain.Read.Data.RhoApp);
}

}  // namespace
}  // namespace orvika
