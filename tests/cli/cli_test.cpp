#include "cli/cli.h"

#include <gtest/gtest.h>
#include "tests/cli/runcli.h"
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "core/method/defaults.h"
#include "core/method/texts.h"
#include "tests/fixtures.h"

namespace {

using namespace orvika::testing;

// The stream is a temporary that closes at the end of its statement, so the bytes are on disk
// before the path is returned and the tool can open the file at once. Binary mode keeps line ends
// as given. A file of the same name is overwritten, so two tests must not share a name.
std::string WriteTemp(const std::string &name, const std::string &bytes) {
  const auto path = std::filesystem::temp_directory_path() / ("orvika_cli_" + name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

TEST(Cli, ExampleIsTheSoundingListing) {
  const TRun r = RunCli({"example"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  const auto lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[0], "31");
  EXPECT_EQ(lines[1], "1.000E-003 9.961E+001 5.0E-002");
  EXPECT_EQ(lines[16], "1.000E+000 4.387E+001 2.0E-001");
  EXPECT_EQ(lines[31], "1.000E+003 2.682E+002 5.0E-002");
}

// Zero steps keep the test to reading the listing and setting up the start, so a failure points at
// the file format and not at the fit.
TEST(Cli, ExampleOutputIsReadBackAsTheSameSounding) {
  const TRun example = RunCli({"example"});
  const std::string path = WriteTemp("example.mtx", example.Out);
  const TRun r = RunCli({"invert", path, "--steps", "0"});
  EXPECT_EQ(r.Code, 0) << r.Err;
}

TEST(Cli, ForwardMatchesTheToolsTable) {
  const TRun r = RunCli({"forward", "--rho", "100,10,300", "--thickness", "500,500"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  const auto lines = Lines(r.Out);
  // A heading and 41 rows: eight decades from 1E-4 to 1E4 at the default five per decade, plus the
  // first point. Row 6 is therefore one decade in and row 21 four decades in. The rows end in a
  // space, which the exact comparison includes.
  ASSERT_EQ(lines.size(), 42u);
  EXPECT_EQ(lines[0], "period,sec.; app resist.,ohm.m");
  EXPECT_EQ(lines[1], "1.00E-004 1.00E+002 ");
  EXPECT_EQ(lines[6], "1.00E-003 9.96E+001 ");
  EXPECT_EQ(lines[21], "1.00E+000 3.39E+001 ");
  EXPECT_EQ(lines[41], "1.00E+004 2.90E+002 ");
  // Ten per decade give 8 x 10 + 1 rows and the heading, 82 lines. The third thickness shows that
  // a value for the bottom layer is accepted and is not an error.
  const TRun dense = RunCli({"forward", "--rho", "100,10,300", "--thickness", "500,500,7",
                             "--per-decade", "10"});
  ASSERT_EQ(dense.Code, 0) << dense.Err;
  EXPECT_EQ(Lines(dense.Out).size(), 82u);
}

TEST(Cli, InvertExamplePrintsRmsPerStepAndTheModel) {
  const TRun r = RunCli({"invert", "--example", "--steps", "3"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  const auto lines = Lines(r.Out);
  // "RMS", 3 values, a blank line, the heading, 30 layers.
  ASSERT_EQ(lines.size(), 1u + 3u + 1u + 1u + 30u);
  // The model has one layer per included point. The example leaves point 16 out unless told
  // otherwise, hence 30 layers from 31 points.
  EXPECT_EQ(lines[0], "RMS");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], " rho,ohm.m       depth,m        thickness,m");
  // The RMS falls from step to step on the example.
  EXPECT_GT(std::stod(lines[1]), std::stod(lines[2]));
  EXPECT_GT(std::stod(lines[2]), std::stod(lines[3]));
}

TEST(Cli, InvertSaysOnStderrWhereAStepRaisedTheRms) {
  const std::string path = WriteTemp("overshoot.mtx", orvika::fixtures::SoundingFileText(orvika::fixtures::OvershootingSounding()));
  const std::vector<std::string> args{"invert", path, "--steps", "10", "--step-length", "1.0"};
  const TRun r = RunCli(args);
  ASSERT_EQ(r.Code, 0) << r.Err;
  // The RMS list on stdout stays the list; the note is the one text, after the program's name.
  std::vector<std::string> args2 = args;
  args2.push_back("--json");
  const TRun json = RunCli(args2);
  ASSERT_EQ(json.Code, 0) << json.Err;
  const std::size_t at = json.Out.find("\"rms\": [");
  ASSERT_NE(at, std::string::npos);
  std::vector<double> rms;
  std::istringstream list(json.Out.substr(at + 8, json.Out.find(']', at) - at - 8));
  for (std::string item; std::getline(list, item, ',');) rms.push_back(std::stod(item));
  ASSERT_EQ(rms.size(), 10u);
  const std::string note = orvika::texts::RmsRiseNote(rms);
  ASSERT_FALSE(note.empty());
  EXPECT_NE(r.Err.find("orvika-cli: " + note + "\n"), std::string::npos) << r.Err;
  EXPECT_EQ(Lines(r.Out).size(), 1u + 10u + 1u + 1u + 8u);
  // A run whose RMS only falls says nothing of it.
  const TRun example = RunCli({"invert", "--example", "--steps", "5"});
  EXPECT_EQ(example.Err.find("RMS rose"), std::string::npos) << example.Err;
}

// Resistivities given as options are rounded to whole ohm.m before use: 387.6 becomes 388 and
// 999.7 becomes 1000. Equal output from both runs shows that the fraction does not reach the
// inversion.
TEST(Cli, RoundsResistivitiesAsTheWindowLabelsDo) {
  const TRun rounded = RunCli({"invert", "--example", "--steps", "2", "--initial-rho", "387.6",
                               "--rho-max", "999.7"});
  const TRun whole = RunCli({"invert", "--example", "--steps", "2", "--initial-rho", "388",
                             "--rho-max", "1000"});
  ASSERT_EQ(rounded.Code, 0) << rounded.Err;
  EXPECT_EQ(rounded.Out, whole.Out);
}

TEST(Cli, ExcludingPointsChangesTheSubset) {
  const TRun r = RunCli({"invert", "--example", "--steps", "1", "--exclude", "1,2",
                         "--include", "16"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  // 31 points, two excluded and point 16 back in: 29 layers.
  EXPECT_EQ(Lines(r.Out).size(), 1u + 1u + 1u + 1u + 29u);
}

// Each row of the table below becomes a test of its own, so one failing refusal does not hide the
// others.
class CliFailure : public ::testing::TestWithParam<TExitCase> {};

TEST_P(CliFailure, ReportsOnStderrWithItsExitCode) {
  ExpectRefusal(GetParam());
}

// Several rows sit right at an edge. A lower limit of 0.4 is inside the permitted range as typed
// but rounds to 0, so it is refused by the later check that mentions rounding. 100 and 100.2 both
// round to 100 and so leave no room between the limits. TooFew skips 16 in its list because that
// point is already out, which leaves only points 28 to 31. CaseName supplies the test names, which
// googletest requires to be unique.
INSTANTIATE_TEST_SUITE_P(
    Table, CliFailure,
    ::testing::Values(
        TExitCase{"NoCommand", {}, 1, "no command"},
        TExitCase{"Unknown", {"frobnicate"}, 1, "unknown command frobnicate"},
        TExitCase{"TwoLayers", {"forward", "--rho", "100,10", "--thickness", "500"}, 1,
                     "3 to 7"},
        TExitCase{"EightLayers", {"forward", "--rho", "1,2,3,4,5,6,7,8"}, 1, "3 to 7"},
        TExitCase{"PerDecade", {"forward", "--rho", "1,2,3", "--thickness", "1,1",
                                   "--per-decade", "11"}, 1, "5 to 10"},
        TExitCase{"BadRho", {"forward", "--rho", "100,abc,300", "--thickness", "500,500"}, 1,
                     "Error reading rho at row : 2"},
        TExitCase{"ZeroRho", {"forward", "--rho", "100,0,300", "--thickness", "500,500"}, 1,
                     "--rho: the resistivity 0 is outside the range from 1E-9 to 1E13 ohm.m"},
        TExitCase{"BadThickness", {"forward", "--rho", "1,2,3", "--thickness", "1,x"}, 1,
                     "Error reading thickness at row : 2"},
        TExitCase{"Missing", {"invert", "/nonexistent/orvika/file.mtx"}, 2, "cannot open"},
        TExitCase{"Steps", {"invert", "--example", "--steps", "51"}, 1, "0 to 50"},
        TExitCase{"StepLength", {"invert", "--example", "--step-length", "0.25"}, 1,
                     "--step-length"},
        TExitCase{"LimitRoundedToZero", {"invert", "--example", "--rho-min", "0.4"}, 1,
                     "Initial model and limits must lie from 1E-9 to 1E13 ohm.m (after rounding to whole ohm.m)"},
        TExitCase{"NegativeInitialRho", {"invert", "--example", "--initial-rho", "-388"}, 1,
                     "--initial-rho: the resistivity -388 is outside the range from 1E-9 to 1E13 ohm.m"},
        TExitCase{"PointRange", {"invert", "--example", "--exclude", "32"}, 1, "1 to 31"},
        TExitCase{"RhoLimitsOutOfOrder", {"invert", "--example", "--rho-min", "1000", "--rho-max", "10"}, 1,
                     "--rho-min 1000 must lie below --rho-max 10 (after rounding to whole ohm.m)"},
        TExitCase{"LimitsEqual", {"invert", "--example", "--rho-min", "100", "--rho-max", "100.2"}, 1,
                     "--rho-min 100 must lie below --rho-max 100"},
        TExitCase{"LimitsWithRhoMin", {"invert", "--example", "--limits", "data", "--rho-min", "5"}, 1,
                     "--limits and --rho-min/--rho-max both set the limits: give one or the other"},
        TExitCase{"LimitsWithRhoMax", {"invert", "--example", "--limits", "5,50", "--rho-max", "50"}, 1,
                     "give one or the other"},
        TExitCase{"LimitsOneNumber", {"invert", "--example", "--limits", "5"}, 1,
                     "--limits: \"5\" is neither data nor two resistivities A,B in ohm.m"},
        TExitCase{"LimitsThreeNumbers", {"invert", "--example", "--limits", "5,50,500"}, 1, "is neither data"},
        TExitCase{"LimitsWord", {"invert", "--example", "--limits", "Data"}, 1, "is neither data"},
        TExitCase{"LimitsEmptyPart", {"invert", "--example", "--limits", "5,"}, 1, "is neither data"},
        TExitCase{"LimitsOutsideTheDomain", {"invert", "--example", "--limits", "0,1000"}, 1,
                     "--limits: the resistivity 0 is outside the range from 1E-9 to 1E13 ohm.m"},
        TExitCase{"LimitsOutOfOrder", {"invert", "--example", "--limits", "1000,10"}, 1,
                     "--limits: 1000 must lie below 10 (after rounding to whole ohm.m)"},
        TExitCase{"HugeInitialRho", {"invert", "--example", "--initial-rho", "1e20"}, 1,
                     "--initial-rho: the resistivity 1E20 is outside the range from 1E-9 to 1E13 ohm.m"},
        TExitCase{"HugeUpperLimit", {"invert", "--example", "--rho-max", "1.7e308"}, 1,
                     "--rho-max: the resistivity 1.7E308 is outside the range from 1E-9 to 1E13 ohm.m"},
        TExitCase{"DenormalRho", {"forward", "--rho", "4.9e-324,10,300", "--thickness", "500,500"}, 1,
                     "--rho: the resistivity 5E-324 is outside the range from 1E-9 to 1E13 ohm.m"},
        TExitCase{"TinyMiddleRho", {"forward", "--rho", "100,3e-310,300", "--thickness", "500,500"}, 1,
                     "--rho: the resistivity 3E-310 is outside"},
        TExitCase{"HugeThickness", {"forward", "--rho", "100,10,300", "--thickness", "500,1e10"}, 1,
                     "--thickness: the thickness 1E10 is outside the range from 0 to 1E9 m"},
        TExitCase{"ScaleZero", {"invert", "--example", "--plot", "p.png", "--scale", "0"}, 1,
                     "1 to 4"},
        TExitCase{"ScaleFive", {"forward", "--rho", "1,2,3", "--thickness", "1,1", "--plot",
                                   "p.png", "--scale", "5"}, 1, "1 to 4"},
        TExitCase{"ScaleFraction", {"invert", "--example", "--plot", "p.png", "--scale", "1.5"},
                     1, "1 to 4"},
        TExitCase{"ScaleWithoutPlot", {"invert", "--example", "--scale", "2"}, 1,
                     "--scale needs --plot"},
        TExitCase{"TooFew", {"invert", "--example", "--exclude",
                                "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,17,18,19,20,21,22,23,24,25,26,27"},
                     4, "subset too small"}),
    CaseName);

// The writer passed to RunCli stands in for real drawing; a non-empty string from it is the reason
// for failure. The table must still be complete, 42 lines, because the numbers are valid even when
// the picture is not.
TEST(Cli, PictureFailureIsReportedAfterTheTable) {
  const TRun r = RunCli({"forward", "--rho", "1,2,3", "--thickness", "1,1", "--plot", "x.png"},
                        [](const orvika::cli::TPictureRequest &) { return std::string("disk full"); });
  EXPECT_EQ(r.Code, 5);
  EXPECT_EQ(Lines(r.Out).size(), 42u);
  EXPECT_NE(r.Err.find("disk full"), std::string::npos) << r.Err;
}

// The count line promises three points but only one follows. The file opens, so the code is 3 and
// not the 2 of a missing file.
TEST(Cli, UnreadableFileGivesItsReason) {
  const std::string path = WriteTemp("short.mtx", "3\n0.1 10 0.05\n");
  const TRun r = RunCli({"invert", path});
  EXPECT_EQ(r.Code, 3);
  EXPECT_NE(r.Err.find("Unable to read file"), std::string::npos) << r.Err;
}

TEST(Cli, PictureRequestCarriesTheResult) {
  // Captured by reference, so the count carries over from the first run to the second. It selects
  // the expected scale, 1 by default and then the 3 given, and its final value shows that each run
  // asked for one picture.
  int calls = 0;
  auto writer = [&](const orvika::cli::TPictureRequest &request) {
    ++calls;
    EXPECT_EQ(request.Path, "out.png");
    EXPECT_NE(request.Workspace, nullptr);
    EXPECT_EQ(request.Workspace->IterationCount, 2);
    EXPECT_EQ(request.Scale, calls == 1 ? 1 : 3);
    // An empty string reports success, which is why both runs are expected to exit with 0.
    return std::string();
  };
  const TRun r = RunCli({"invert", "--example", "--steps", "2", "--plot", "out.png"}, writer);
  EXPECT_EQ(r.Code, 0) << r.Err;
  const TRun scaled = RunCli(
      {"invert", "--example", "--steps", "2", "--plot", "out.png", "--scale", "3"}, writer);
  EXPECT_EQ(scaled.Code, 0) << scaled.Err;
  EXPECT_EQ(calls, 2);
}

// Two kinds of bad data are kept apart: values outside the permitted range are refused on reading
// with 3, while values that are fine one by one but give no starting model end with 4.
TEST(Cli, DataOutsideTheDomainAreRefusedAndDataThatCannotStartAreExitFour) {
  const std::string tiny = WriteTemp("tiny_periods.txt",
                                     "6\n1e-300 10 0\n2e-300 10 0\n3e-300 10 0\n4e-300 10 0\n5e-300 10 0\n6e-300 10 0\n");
  TRun r = RunCli({"invert", tiny});
  EXPECT_EQ(r.Code, 3);
  EXPECT_NE(r.Err.find("Line 2: the period 1E-300 is outside the range from 1E-8 to 1E8 s"), std::string::npos) << r.Err;
  EXPECT_EQ(r.Out, "");
  // Depths fall from point to point: the data, not an option, stop the start.
  const std::string falling = WriteTemp("falling.txt", "5\n1 1000 0\n2 100 0\n3 10 0\n4 1 0\n5 0.1 0\n");
  r = RunCli({"invert", falling});
  EXPECT_EQ(r.Code, 4);
  EXPECT_NE(r.Err.find("un-invertable"), std::string::npos) << r.Err;
  // The checks above are EXPECTs, which do not leave the test on failure, so the files are removed
  // either way.
  std::remove(tiny.c_str());
  std::remove(falling.c_str());
}

// --example is the example's sounding file with its excluded point left
// out, for every command that takes a sounding: the same document but for
// its source. (invert's start keeps the example's own initial model, so it
// is compared by its points.)
struct TExampleCase {
  const char *Name;
  std::vector<std::string> Args;
};

class ExampleOption : public ::testing::TestWithParam<TExampleCase> {};

TEST_P(ExampleOption, IsTheExamplesFileWithItsExcludedPoint) {
  const std::string file = WriteTemp("example_option.mtx", RunCli({"example"}).Out);
  std::vector<std::string> example = GetParam().Args, read = GetParam().Args;
  example.insert(example.begin() + 1, "--example");
  read.insert(read.begin() + 1, {file, "--exclude", "16"});
  const TRun a = RunCli(example), b = RunCli(read);
  ASSERT_EQ(a.Code, 0) << a.Err;
  ASSERT_EQ(b.Code, 0) << b.Err;
  std::string expected = b.Out;
  const std::string quoted = "\"" + file + "\"";
  for (std::size_t at = expected.find(quoted); at != std::string::npos; at = expected.find(quoted))
    expected.replace(at, quoted.size(), "\"example\"");
  EXPECT_EQ(a.Out, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ExampleOption,
    ::testing::Values(TExampleCase{"occam", {"occam", "--json"}},
                      TExampleCase{"ensemble", {"ensemble", "--iterations", "2000", "--chains", "2", "--json"}},
                      TExampleCase{"ensembleTable", {"ensemble", "--iterations", "2000", "--chains", "2"}}),
    [](const ::testing::TestParamInfo<TExampleCase> &c) { return std::string(c.param.Name); });

// The options of how the points are taken and how a file is read, refused
// alike by every command that takes them.
INSTANTIATE_TEST_SUITE_P(
    Choices, CliFailure,
    ::testing::Values(
        TExitCase{"BothDepthOrderOptions", {"invert", "--example", "--auto-exclude", "--no-auto-exclude"}, 1,
                  "--auto-exclude and --no-auto-exclude: give one or the other"},
        TExitCase{"OccamExampleAndFile", {"occam", "--example", "x.mtx"}, 1, "give either a FILE or --example"},
        TExitCase{"EnsembleExampleWithMode", {"ensemble", "--example", "--mode", "xy"}, 1,
                  "--mode, --error-floor and --rotate apply to transfer-function files only"},
        TExitCase{"OccamExampleWithFloor", {"occam", "--example", "--error-floor", "0.1"}, 1,
                  "apply to transfer-function files only"}),
    CaseName);

}  // namespace

namespace {

// n points of a smooth curve with phases, as a sounding file.
std::string SmoothSounding(int n) {
  std::ostringstream text;
  text.precision(17);
  text << n << "\n";
  for (int i = 0; i < n; ++i) {
    const double period = std::pow(10.0, -3.0 + 6.0 * i / (n - 1));
    text << period << " " << 100.0 * (1.0 + 0.2 * std::sin(std::log10(period))) << " 0.05 45 1\n";
  }
  return text.str();
}

}  // namespace

// Each method's ceiling of included points refuses a larger sounding with
// status 3 before any work, names the option that raises it, and the
// option lets the same sounding through.
TEST(Cli, EachMethodRefusesMorePointsThanItsCeilingUnlessRaised) {
  struct TCeiling {
    const char *Command;
    std::int32_t Ceiling;
  };
  for (const TCeiling c : {TCeiling{"invert", orvika::InvertPointCeiling}, TCeiling{"occam", orvika::OccamPointCeiling},
                           TCeiling{"dplus", orvika::DplusPointCeiling},
                           TCeiling{"ensemble", orvika::EnsemblePointCeiling}}) {
    const std::string path = WriteTemp(std::string("over_") + c.Command + ".mtx", SmoothSounding(c.Ceiling + 1));
    const TRun refused = RunCli({c.Command, path});
    EXPECT_EQ(refused.Code, orvika::cli::ExitUnreadable) << c.Command << ": " << refused.Err;
    EXPECT_NE(refused.Err.find(std::to_string(c.Ceiling + 1) + " points are more than the " +
                               std::to_string(c.Ceiling) + " this method serves in seconds"),
              std::string::npos)
        << refused.Err;
    EXPECT_NE(refused.Err.find("--max-points raises the ceiling"), std::string::npos) << refused.Err;
    EXPECT_TRUE(refused.Out.empty());
  }
  // Raised, the same sounding goes through (a start without steps: quick).
  const std::string path = WriteTemp("over_raised.mtx", SmoothSounding(orvika::InvertPointCeiling + 1));
  const TRun raised = RunCli({"invert", path, "--steps", "0", "--max-points", "2000"});
  EXPECT_EQ(raised.Code, 0) << raised.Err;
  for (const char *bad : {"0", "-1", "many"}) {
    const TRun r = RunCli({"invert", path, "--max-points", bad});
    EXPECT_EQ(r.Code, orvika::cli::ExitUsage) << bad;
    EXPECT_NE(r.Err.find("--max-points: give a whole number from 1"), std::string::npos) << r.Err;
  }
}
