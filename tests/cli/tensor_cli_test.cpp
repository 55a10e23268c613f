// orvika-cli tensor: a 2-D station striking at 35 degrees (written for the
// test from Zxy = a e^{i60}, Zyx = -b e^{i30} turned by -35 degrees) and a
// file of tippers alone, through the table, the JSON and --rotate.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "tests/cli/runcli.h"

namespace {

using namespace orvika::testing;

const std::string TwoD = std::string(ORVIKA_TEST_DATA_DIR) + "/edi/twod_strike35_tipper.edi";
const std::string TipperOnly = std::string(ORVIKA_TEST_DATA_DIR) + "/edi/tipper_only.edi";

double NumberAfter(const std::string &text, const std::string &key, std::size_t from = 0) {
  const std::size_t at = text.find(key, from);
  EXPECT_NE(at, std::string::npos) << key << " in\n" << text;
  return at == std::string::npos ? NAN : std::stod(text.substr(at + key.size()));
}

std::size_t Count(const std::string &text, const std::string &what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(CliTensor, TwoDStationStrikesAt35AndIsTwoDEverywhere) {
  const TRun r = RunCli({"tensor", TwoD, "--json"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(Count(r.Out, "\"verdict\": \"2-D\""), 4u) << r.Out;
  EXPECT_NEAR(NumberAfter(r.Out, "\"ellipticity\": "), 0.5, 1e-6);
  EXPECT_NEAR(NumberAfter(r.Out, "\"phi_max_deg\": "), 60.0, 1e-6);
  EXPECT_NEAR(NumberAfter(r.Out, "\"phi_min_deg\": "), 30.0, 1e-6);
  EXPECT_NEAR(NumberAfter(r.Out, "\"beta_deg\": "), 0.0, 1e-6);
  EXPECT_NE(r.Out.find("\"beta_deg_err\": "), std::string::npos);
  // The station's strike is the last strike_deg, outside the periods.
  EXPECT_NEAR(NumberAfter(r.Out, "\"strike_deg\": ", r.Out.find("\n  ],")), 35.0, 1e-6);
  EXPECT_NEAR(NumberAfter(r.Out, "\"strike_concentration\": "), 1.0, 1e-9);
  EXPECT_NEAR(NumberAfter(r.Out, "\"tipper\": "), std::hypot(std::abs(std::complex<double>(-0.2, 0.05)),
                                                             std::abs(std::complex<double>(0.1, -0.02))), 1e-6);
}

// Angles are read from north whatever the axes: turning them moves the
// frame, not the strike; the table names the axes.
TEST(CliTensor, RotationMovesTheAxesNotTheStrike) {
  for (const std::string rotate : {"0", "20", "-70", "strike"}) {
    const TRun r = RunCli({"tensor", TwoD, "--json", "--rotate", rotate});
    ASSERT_EQ(r.Code, 0) << rotate << r.Err;
    EXPECT_NEAR(NumberAfter(r.Out, "\"frame_deg\": "), rotate == "strike" ? 35.0 : std::stod(rotate), 1e-6) << rotate;
    EXPECT_NEAR(NumberAfter(r.Out, "\"strike_deg\": ", r.Out.find("\n  ],")), 35.0, 1e-6) << rotate;
    EXPECT_EQ(Count(r.Out, "\"verdict\": \"2-D\""), 4u) << rotate;
  }
  const TRun text = RunCli({"tensor", TwoD, "--rotate", "strike"});
  ASSERT_EQ(text.Code, 0) << text.Err;
  EXPECT_NE(text.Out.find("axes at 35.00 deg clockwise from north"), std::string::npos) << text.Out;
  EXPECT_NE(text.Out.find("Station strike (phase tensor): 35.0 or 125.0 deg"), std::string::npos) << text.Out;
}

TEST(CliTensor, TipperAloneIsShownButNotInverted) {
  const TRun r = RunCli({"tensor", TipperOnly, "--csv"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(Count(r.Out, "\n"), 5u) << r.Out;  // header and four periods
  EXPECT_NE(r.Out.find("0.23"), std::string::npos) << r.Out;
  const TRun inv = RunCli({"invert", TipperOnly});
  EXPECT_NE(inv.Code, 0);
}

TEST(CliTensor, RefusesWhatItCannotUse) {
  EXPECT_EQ(RunCli({"tensor"}).Code, 1);
  EXPECT_EQ(RunCli({"tensor", TwoD, "--rotate", "north"}).Code, 1);
  EXPECT_EQ(RunCli({"tensor", TwoD, "--csv", "--json"}).Code, 1);
  EXPECT_NE(RunCli({"tensor", "/nonexistent/file.edi"}).Code, 0);
  // A 1-D file has no strike to turn to.
  const TRun oneD = RunCli({"tensor", std::string(ORVIKA_TEST_DATA_DIR) + "/edi/basic.edi", "--rotate", "strike"});
  EXPECT_EQ(oneD.Code, 3);
  EXPECT_NE(oneD.Err.find("no strike"), std::string::npos) << oneD.Err;
}

}  // namespace
