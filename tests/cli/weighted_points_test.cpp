// The points the error-weighted methods (occam, dplus, ensemble) take: by
// default every point with an error, since each is weighed by it;
// --max-error only when given. With fewer data than a two-layer earth's
// parameters every method refuses, with the counts and the option that
// takes more in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/runcli.h"

namespace {

using namespace orvika::testing;

// 23 points of a resistive shield's response, relative errors from 0.10 to
// 1.98 in the shape of Cull's (1985) sounding: the teaching method's limit
// (0.1) would keep none of them.
const std::string Shield = std::string(ORVIKA_TEST_DATA_DIR) + "/sounding/shield_like.txt";

TEST(WeightedPoints, OccamAndDplusUseEveryPointByDefault) {
  const TRun dplus = RunCli({"dplus", Shield});
  ASSERT_EQ(dplus.Code, 0) << dplus.Err;
  EXPECT_NE(dplus.Out.find("data 46 (23 apparent resistivities, 23 phases)"), std::string::npos) << dplus.Out;

  const TRun occam = RunCli({"occam", Shield, "--layers", "30", "--json"});
  ASSERT_EQ(occam.Code, 0) << occam.Err;
  std::size_t points = 0;
  for (std::size_t at = occam.Out.find("\"period\""); at != std::string::npos; at = occam.Out.find("\"period\"", at + 1))
    ++points;
  // Each fitted point once in the data and once in the response.
  EXPECT_EQ(points, 46u) << occam.Out;

  const TRun ensemble = RunCli({"ensemble", Shield, "--iterations", "400", "--chains", "2", "--jobs", "1"});
  EXPECT_EQ(ensemble.Code, 0) << ensemble.Err;

  // A survey's smooth model takes them all too; its teaching inversion keeps its limit.
  const TRun survey = RunCli({"survey", Shield, "--method", "occam"});
  ASSERT_EQ(survey.Code, 0) << survey.Err;
  EXPECT_NE(survey.Out.find("shield_like.txt,,,23,0,0,"), std::string::npos) << survey.Out;
  const TRun teaching = RunCli({"survey", Shield});
  EXPECT_NE(teaching.Out.find("shield_like.txt,,,0,23,0,"), std::string::npos) << teaching.Out;
}

// --max-error stays: 0.5 keeps the five points with a smaller error.
TEST(WeightedPoints, MaxErrorIsStillAnOption) {
  const TRun dplus = RunCli({"dplus", Shield, "--max-error", "0.5"});
  ASSERT_EQ(dplus.Code, 0) << dplus.Err;
  EXPECT_NE(dplus.Out.find("data 10 (5 apparent resistivities, 5 phases)"), std::string::npos) << dplus.Out;
}

class TooFewPoints : public testing::TestWithParam<TExitCase> {};

TEST_P(TooFewPoints, RefusesWithTheCountsAndTheOption) {
  ExpectRefusal(GetParam(), [](const std::string &a) { return a == "SHIELD" ? Shield : a; });
}

// One point left (its rho_a and phase: two data) or three rho_a alone:
// a two-layer earth (three parameters) fits them exactly.
INSTANTIATE_TEST_SUITE_P(
    Methods, TooFewPoints,
    testing::Values(
        TExitCase{"OccamByTheLimit", {"occam", "SHIELD", "--max-error", "0.12"}, 4,
                  "2 data are too few to fit (rho_a and phase counted apart): at least 4 are needed, since a "
                  "two-layer earth fits any three exactly (1 of 23 points are used: 22 have an error at or above "
                  "the limit 1.200E-001; --max-error raises the limit)"},
        TExitCase{"DplusByTheLimit", {"dplus", "SHIELD", "--max-error", "0.12"}, 4,
                  "The best possible fit cannot be found: 2 data are too few to fit"},
        TExitCase{"DplusByTheLimitCounts", {"dplus", "SHIELD", "--max-error", "0.12"}, 4,
                  "(1 of 23 points are used: 22 have an error at or above the limit 1.200E-001; --max-error "
                  "raises the limit)"},
        TExitCase{"EnsembleByTheLimit", {"ensemble", "SHIELD", "--max-error", "0.12", "--iterations", "100"}, 4,
                  "The ensemble cannot be sampled: 2 data are too few to fit"},
        TExitCase{"OccamByHand",
                  {"occam", "SHIELD", "--exclude", "2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23"}, 4,
                  "(1 of 23 points are used: 22 are excluded; --include takes points back)"},
        TExitCase{"OccamRhoAlone", {"occam", "SHIELD", "--use", "rho", "--max-error", "0.3"}, 4,
                  "3 data are too few to fit"},
        // The teaching inversion keeps its own rule and its own minimum.
        TExitCase{"InvertByTheLimit", {"invert", "SHIELD"}, 4, "0 of 23 points are left, 5 are needed"}),
    CaseName);

}  // namespace
