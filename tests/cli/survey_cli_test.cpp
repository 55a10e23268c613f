// orvika-cli survey against single invert runs, and the run's table, its
// independence of the thread count and the shards, and its exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include "tests/cli/runcli.h"
#include "tests/casename.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "cli/cli.h"
#include "cli/stationoptions.h"
#include "core/batch/stationinversion.h"
#include "core/formats/ediwriter.h"
#include "core/formats/filebytes.h"
#include "core/formats/listings.h"
#include "core/base/numtext.h"

namespace {

namespace fs = std::filesystem;

using namespace orvika::testing;

// period rho error per point, 12 points a quarter decade apart.
std::string Sounding(const std::vector<double> &rho, const std::vector<double> &error) {
  std::string text = std::to_string(rho.size()) + "\n";
  // Periods run from 10^-2 s at i = 0 to 10^0.75 = 5.62 s at i = 11. The point numbers in messages
  // count from 1: point 6 is i = 5, with the period 10^-0.75 = 0.1778 s, printed as 1.778E-001.
  for (std::size_t i = 0; i < rho.size(); ++i)
    text += orvika::FormatFloat("%.6e", std::pow(10.0, -2.0 + 0.25 * static_cast<double>(i))) + " " +
            orvika::FormatFloat("%.6e", rho[i]) + " " + orvika::FormatFloat("%.3e", error[i]) + "\n";
  return text;
}

const std::vector<double> Smooth{100, 95, 85, 70, 55, 45, 40, 42, 50, 65, 85, 110};
const std::vector<double> Spiked{100, 95, 85, 70, 55, 0.01, 40, 42, 50, 65, 85, 110};
const std::vector<double> Small(12, 0.05);
const std::vector<double> Noisy{0.05, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.05};
// Two neighbouring spikes among the six points under the error limit: the
// depth-order rule leaves out two of the six, and four are left.
const std::vector<double> TwoSpikes{100, 95, 85, 70, 55, 0.01, 0.02, 42, 50, 65, 85, 110};
const std::vector<double> SixUnderLimit{0.05, 0.05, 0.2, 0.2, 0.2, 0.05, 0.05, 0.2, 0.2, 0.2, 0.05, 0.05};

// Six stations: two that invert, one whose depths do not rise (refused
// unless --auto-exclude), one with too few points under the error limit
// (refused unless --max-error is raised), one that is not a sounding and
// an EDI file.
// ctest runs the cases of a table at once: each gets its own folder.
fs::path MakeSurvey(const std::string &name) {
  std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(test.begin(), test.end(), '/', '_');
  const fs::path dir =
      fs::temp_directory_path() / ("orvika_survey_" + name + "_" + test);
  fs::remove_all(dir);
  fs::create_directories(dir);
  WriteText(dir / "s1.mtx", Sounding(Smooth, Small));
  WriteText(dir / "s2.mtx", Sounding(Spiked, Small));
  WriteText(dir / "s3.mtx", Sounding(Smooth, Noisy));
  WriteText(dir / "s4.mtx", "12\nnot a sounding\n");
  std::vector<double> other(Smooth.rbegin(), Smooth.rend());
  WriteText(dir / "s5.MTX", Sounding(other, Small));
  // An EDI station with its position, four points: too few to start.
  fs::copy_file(fs::path(ORVIKA_TEST_DATA_DIR) / "edi" / "basic.edi", dir / "s6.edi");
  return dir;
}

// Row 0 is the header, so data rows count from 1.
std::vector<std::vector<std::string>> Rows(const std::string &csv) {
  std::vector<std::vector<std::string>> rows;
  for (const auto &l : Lines(csv)) rows.push_back(CsvFields(l));
  return rows;
}

enum Col {
  Station, File, Lat, Lon, Used, ByError, Auto, Steps, FirstRms, FinalRms, Status, Reason, Layer, Top, Rho,
  RhoMin, RhoMax, LimitsFrom, P5, P95  // the band: --method ensemble only
};

class SurveyEqualsInvert : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(SurveyEqualsInvert, EveryStationAsItsOwnRun) {
  const fs::path dir = MakeSurvey("equal");
  std::vector<std::string> args{"survey", dir.string(), "--steps", "7", "--jobs", "2", "--quiet"};
  args.insert(args.end(), GetParam().begin(), GetParam().end());
  const TRun survey = RunCli(args);
  ASSERT_TRUE(survey.Code == 0 || survey.Code == 3) << survey.Err;
  const auto rows = Rows(survey.Out);
  ASSERT_GE(rows.size(), 6u);
  std::size_t refused = 0;
  for (const char *station : {"s1", "s2", "s3", "s4", "s5", "s6"}) {
    std::vector<std::vector<std::string>> mine;
    for (const auto &r : rows)
      if (r[Station] == station) mine.push_back(r);
    ASSERT_FALSE(mine.empty()) << station;
    std::vector<std::string> single{"invert", mine[0][File], "--steps", "7"};
    // survey takes the limits from the data unless told otherwise; invert of a
    // sounding file must be told.
    const bool limitsGiven = std::find(GetParam().begin(), GetParam().end(), "--limits") != GetParam().end();
    if (!limitsGiven) single.insert(single.end(), {"--limits", "data"});
    // invert refuses the EDI options for a sounding file, whose numbers they cannot change.
    const bool edi = mine[0][File].size() > 4 && mine[0][File].substr(mine[0][File].size() - 4) == ".edi";
    for (std::size_t i = 0; i < GetParam().size(); ++i) {
      const std::string &a = GetParam()[i];
      if (!edi && (a == "--mode" || a == "--error-floor")) {
        ++i;
        continue;
      }
      single.push_back(a);
    }
    const TRun invert = RunCli(single);
    if (mine[0][Status] == "refused") {
      ++refused;
      ASSERT_EQ(mine.size(), 1u);
      EXPECT_NE(invert.Code, 0) << station;
      EXPECT_NE(invert.Err.find("orvika-cli: " + mine[0][Reason]), std::string::npos)
          << station << "\n" << invert.Err << "\n" << mine[0][Reason];
      continue;
    }
    ASSERT_EQ(invert.Code, 0) << station << invert.Err;
    const auto lines = Lines(invert.Out);
    // RMS header, one line per step, blank, model header, one line per layer.
    const std::size_t steps = std::stoul(mine[0][Steps]);
    ASSERT_EQ(lines.size(), steps + 3 + mine.size()) << station;
    EXPECT_EQ(lines[steps], orvika::RmsLine(std::stod(mine[0][FinalRms]), '.')) << station;
    for (std::size_t k = 0; k < mine.size(); ++k) {
      const std::string bottom = k + 1 < mine.size() ? mine[k + 1][Top] : "";
      const std::string &line = lines[steps + 3 + k];
      EXPECT_EQ(line.substr(0, line.find(' ')), orvika::FormatFloat("%8.4e", std::stod(mine[k][Rho]))) << station;
      if (!bottom.empty()) {
        EXPECT_EQ(line.substr(line.find(' ') + 1, 10), orvika::FormatFloat("%8.4e", std::stod(bottom))) << station;
      }
    }
    EXPECT_EQ(std::to_string(mine.size()), mine[0][Used]);
    EXPECT_EQ(mine[0][LimitsFrom], limitsGiven ? "options" : "data") << station;
  }
  EXPECT_EQ(survey.Code, refused ? 3 : 0);
  EXPECT_NE(survey.Err.find(std::to_string(refused) + " refused"), std::string::npos) << survey.Err;
}

INSTANTIATE_TEST_SUITE_P(Options, SurveyEqualsInvert,
                         ::testing::Values(std::vector<std::string>{"--engine", "exact"},
                                           std::vector<std::string>{"--engine", "fast", "--auto-exclude"},
                                           std::vector<std::string>{"--engine", "fast", "--max-error", "0.3", "--mode", "xy", "--error-floor", "0.2",
                                                                    "--initial-rho", "50", "--step-length", "0.8"},
                                           std::vector<std::string>{"--engine", "fast", "--limits", "5,2000"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>> &i) {
                           return orvika::testing_names::CaseNameOf({i.param.begin(), i.param.end()});
                         });

TEST(Survey, RefusalsAndCountsAreInTheTable) {
  const fs::path dir = MakeSurvey("counts");
  const auto rows = Rows(RunCli({"survey", dir.string(), "--steps", "3", "--auto-exclude"}).Out);
  ASSERT_EQ(rows[0].size(), 18u);
  for (const auto &r : rows) EXPECT_EQ(r.size(), 18u);
  auto first = [&](const std::string &station) {
    return *std::find_if(rows.begin(), rows.end(), [&](const auto &r) { return r[Station] == station; });
  };
  EXPECT_EQ(first("s2")[Auto], "1");  // the spike
  EXPECT_EQ(first("s2")[Status], "done");
  EXPECT_EQ(first("s3")[ByError], "10");
  EXPECT_EQ(first("s3")[Status], "refused");
  EXPECT_NE(first("s3")[Reason].find("2 of 12 points are left, 5 are needed: 10 have an error at or above the limit"),
            std::string::npos);
  EXPECT_EQ(first("s4")[Status], "refused");
  EXPECT_EQ(first("s5")[Status], "done");
  EXPECT_EQ(first("s6")[Lat], "-12.51");
  EXPECT_EQ(first("s6")[Lon], "130.25");
  EXPECT_EQ(first("s1")[Lat], "");
  // Limits from the data: 40 .. 110 ohm.m ask for 13 .. 330, the sliders
  // hold them with 10 .. 398; a station refused at its start has them too,
  // one refused before has none.
  for (const char *station : {"s1", "s2", "s3"}) {
    EXPECT_EQ(first(station)[RhoMin], "10") << station;
    EXPECT_EQ(first(station)[RhoMax], "398") << station;
    EXPECT_EQ(first(station)[LimitsFrom], "data") << station;
  }
  EXPECT_EQ(first("s4")[RhoMin], "");
  EXPECT_EQ(first("s4")[LimitsFrom], "");
  const auto options = Rows(RunCli({"survey", (dir / "s1.mtx").string(), "--steps", "1", "--rho-min", "5"}).Out);
  EXPECT_EQ(options[1][RhoMin], "5");
  EXPECT_EQ(options[1][RhoMax], "1000");
  EXPECT_EQ(options[1][LimitsFrom], "options");
  const auto noAuto = Rows(RunCli({"survey", dir.string(), "--steps", "3"}).Out);
  const auto s2 = *std::find_if(noAuto.begin(), noAuto.end(), [](const auto &r) { return r[Station] == "s2"; });
  EXPECT_NE(s2[Reason].find("6 at 1.778E-001 s"), std::string::npos) << s2[Reason];
  EXPECT_NE(s2[Reason].find("--auto-exclude"), std::string::npos);
}

TEST(Survey, OutputsDoNotDependOnTheThreadCount) {
  const fs::path dir = MakeSurvey("jobs");
  std::vector<std::string> files;
  for (const char *jobs : {"1", "2"}) {
    const fs::path csv = dir / (std::string("out") + jobs + ".csv"), png = dir / (std::string("sec") + jobs + ".png");
    const TRun r = RunCli({"survey", dir.string(), "--jobs", jobs, "--steps", "5", "--out", csv.string(),
                           "--section", png.string()});
    EXPECT_EQ(r.Code, 3) << r.Err;
    EXPECT_TRUE(r.Out.empty());
    files.push_back(FileText(csv));
    files.push_back(FileText(png));
  }
  EXPECT_FALSE(files[0].empty());
  EXPECT_GT(files[1].size(), 100u);
  EXPECT_EQ(files[0], files[2]);
  EXPECT_EQ(files[1], files[3]);
}

// --method ensemble: each station's rows are its own ensemble run's grid,
// whatever the thread count; a refused station keeps its one row.
TEST(Survey, EnsembleRowsAreEachStationsOwnEnsemble) {
  const fs::path dir = MakeSurvey("ensemble");
  const std::vector<std::string> chains{"--iterations", "2000", "--chains", "2", "--seed", "3",
                                        "--thin", "10", "--max-layers", "6"};
  std::vector<std::string> outputs;
  for (const char *jobs : {"1", "2"}) {
    std::vector<std::string> args{"survey", (dir / "s1.mtx").string(), (dir / "s4.mtx").string(), "--method",
                                  "ensemble", "--jobs", jobs};
    args.insert(args.end(), chains.begin(), chains.end());
    const TRun r = RunCli(args);
    EXPECT_EQ(r.Code, 3) << r.Err;
    outputs.push_back(r.Out);
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  const auto rows = Rows(outputs[0]);
  ASSERT_EQ(rows.size(), 1u + 100u + 1u);
  EXPECT_EQ(rows[0].size(), 20u);
  EXPECT_EQ(rows[0][P5], "rho_p5_ohm_m");
  EXPECT_EQ(rows[0][P95], "rho_p95_ohm_m");
  EXPECT_EQ(rows.back()[Status], "refused");
  EXPECT_EQ(rows.back().size(), 20u);

  std::vector<std::string> own{"ensemble", (dir / "s1.mtx").string()};
  own.insert(own.end(), chains.begin(), chains.end());
  const TRun alone = RunCli(own);
  ASSERT_EQ(alone.Code, 0) << alone.Err;
  const auto grid = Rows(alone.Out);  // depth_m, p5, p50, p95, mean, interface_probability
  ASSERT_EQ(grid.size(), 101u);
  for (std::size_t c = 1; c <= 100; ++c) {
    const auto &row = rows[c];
    EXPECT_EQ(row[Status], "done");
    EXPECT_EQ(row[Steps], "2000");
    EXPECT_EQ(row[Layer], std::to_string(c));
    EXPECT_DOUBLE_EQ(std::log10(std::stod(row[Rho])), std::stod(grid[c][2]));
    EXPECT_DOUBLE_EQ(std::log10(std::stod(row[P5])), std::stod(grid[c][1]));
    EXPECT_DOUBLE_EQ(std::log10(std::stod(row[P95])), std::stod(grid[c][3]));
    // Each cell's top lies above the depth its values stand for.
    EXPECT_LT(std::stod(row[Top]), std::stod(grid[c][0]));
  }
  EXPECT_EQ(rows[1][Top], "0");
}

TEST(Survey, ShardsJoinIntoTheWholeRun) {
  const fs::path dir = MakeSurvey("shards");
  // Each shard prints its own header, so it is taken off before the rows are joined.
  auto body = [](const std::string &csv) {
    auto l = Lines(csv);
    l.erase(l.begin());
    return l;
  };
  const TRun whole = RunCli({"survey", dir.string(), "--steps", "4"});
  std::vector<std::string> joined;
  for (const char *shard : {"1/3", "2/3", "3/3"}) {
    const TRun part = RunCli({"survey", dir.string(), "--steps", "4", "--shard", shard});
    EXPECT_EQ(Lines(part.Out)[0], Lines(whole.Out)[0]);
    const auto rows = body(part.Out);
    joined.insert(joined.end(), rows.begin(), rows.end());
  }
  auto all = body(whole.Out);
  // The joined rows come in shard order and not in station order. Sorting both sides leaves the
  // question that matters: no row may be lost, doubled or changed.
  std::sort(all.begin(), all.end());
  std::sort(joined.begin(), joined.end());
  EXPECT_EQ(joined, all);
  // Shard 1/3 of s1..s5 holds s1 and s4.
  const auto first = Rows(RunCli({"survey", dir.string(), "--steps", "4", "--shard", "1/3"}).Out);
  EXPECT_EQ(first[1][Station], "s1");
  EXPECT_EQ(first.back()[Station], "s4");
}

TEST(Survey, FolderTakesItsSoundingsOnly) {
  const fs::path dir = MakeSurvey("folder");
  fs::create_directories(dir / "sub.mtx");
  WriteText(dir / "sub.mtx" / "inner.mtx", Sounding(Smooth, Small));
  WriteText(dir / "notes.txt", "field notes");
  fs::create_symlink(dir / "gone.mtx", dir / "broken.mtx");
  const TRun r = RunCli({"survey", dir.string(), "--steps", "1"});
  std::vector<std::string> stations;
  for (const auto &row : Rows(r.Out))
    if (stations.empty() || stations.back() != row[Station]) stations.push_back(row[Station]);
  EXPECT_EQ(stations, (std::vector<std::string>{"station", "broken", "s1", "s2", "s3", "s4", "s5", "s6"}));
  const auto rows = Rows(r.Out);
  EXPECT_NE(rows[1][Reason].find("cannot open"), std::string::npos) << rows[1][Reason];
}

// A pipe once held the survey for good and a link to /dev/zero was read to
// 256 MiB on every thread; found in a folder or named, each is now a
// refused row, and invert refuses them as a file it cannot open.
TEST(Survey, PipesAndDevicesAreRefusedRowsNeverWaitedOn) {
  const fs::path dir = MakeSurvey("special");
  ASSERT_EQ(::mkfifo((dir / "pipe.mtx").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "zero.edi");
  for (const std::vector<std::string> &inputs :
       {std::vector<std::string>{dir.string()},
        std::vector<std::string>{(dir / "pipe.mtx").string(), (dir / "zero.edi").string(), "/dev/zero"}}) {
    std::vector<std::string> args{"survey", "--steps", "1", "--jobs", "2"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const TRun r = RunCli(args);
    int refused = 0;
    for (const auto &row : Rows(r.Out))
      if (row[Station] == "pipe" || row[Station] == "zero") {
        EXPECT_EQ(row[Status], "refused");
        EXPECT_NE(row[Reason].find(orvika::NotARegularFile), std::string::npos) << row[Reason];
        ++refused;
      }
    EXPECT_GE(refused, 2) << r.Out;
  }
  for (const fs::path &named : {dir / "pipe.mtx", dir / "zero.edi"}) {
    for (const char *command : {"invert", "occam", "dplus", "convert"}) {
      const TRun r = RunCli({command, named.string()});
      EXPECT_EQ(r.Code, orvika::cli::ExitCannotOpen) << command << " " << r.Err;
      EXPECT_NE(r.Err.find(orvika::NotARegularFile), std::string::npos) << command << " " << r.Err;
    }
  }
}

// A folder whose files no reader takes gives no station at all: the
// refusal names every extension a folder is searched for.
TEST(Survey, FolderWithoutStationFilesIsRefused) {
  const fs::path dir = MakeSurvey("nostations") / "notes";
  fs::create_directories(dir / "inner");
  WriteText(dir / "notes.txt", "field notes");
  WriteText(dir / "inner" / "s1.mtx", Sounding(Smooth, Small));
  const TRun r = RunCli({"survey", dir.string()});
  EXPECT_EQ(r.Code, 1);
  EXPECT_NE(r.Err.find("no station files (.mtx, .edi, .j, .dat, .zmm, .zrr, .zss, .xml) in the INPUT given"),
            std::string::npos)
      << r.Err;
  EXPECT_TRUE(r.Out.empty());
}

class SurveyExit : public ::testing::TestWithParam<TExitCase> {};

TEST_P(SurveyExit, CodeAndMessage) {
  const fs::path dir = MakeSurvey("exit");
  std::vector<std::string> args = GetParam().Args;
  // The folder's name depends on the running test, so the table's rows hold DIR and it is filled
  // in here. For DIR/s1.mtx the four characters "DIR/" are cut off and the rest is joined to the
  // folder.
  for (auto &a : args) {
    if (a == "DIR") a = dir.string();
    if (a.rfind("DIR/", 0) == 0) a = (dir / a.substr(4)).string();
  }
  const TRun r = RunCli(args);
  EXPECT_EQ(r.Code, GetParam().Code) << r.Err;
  EXPECT_NE(r.Err.find(GetParam().Message), std::string::npos) << r.Err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SurveyExit,
    ::testing::Values(TExitCase{"AllDone", {"survey", "DIR/s1.mtx", "DIR/s5.MTX", "--steps", "2"}, 0, "2 done, 0 refused"},
                      TExitCase{"SomeRefused", {"survey", "DIR", "--steps", "2"}, 3, "2 done, 4 refused of 6"},
                      TExitCase{"NoInput", {"survey"}, 1, "at least one INPUT"},
                      TExitCase{"Jobs", {"survey", "DIR", "--jobs", "0"}, 1, "--jobs"},
                      TExitCase{"Shard", {"survey", "DIR", "--shard", "4/3"}, 1, "--shard"},
                      TExitCase{"Engine", {"survey", "DIR", "--engine", "quick"}, 1, "exact or fast"},
                      TExitCase{"Section", {"survey", "DIR", "--section", "x.gif"}, 1, ".png, .svg or .pdf"},
                      TExitCase{"InitialRho", {"survey", "DIR", "--initial-rho", "car"}, 1, "(nor auto)"},
                      TExitCase{"LimitRoundsToZero", {"survey", "DIR", "--rho-min", "0.3"}, 1, "positive"},
                      TExitCase{"NoExcludeHere", {"survey", "DIR", "--exclude", "1"}, 1, "unknown option"},
                      TExitCase{"MethodName", {"survey", "DIR", "--method", "bayes"}, 1, "teaching, occam, ensemble or layers"},
                      TExitCase{"ChainsNeedEnsemble", {"survey", "DIR", "--chains", "2"}, 1, "--chains applies to --method ensemble only"},
                      TExitCase{"StepsNeedTeaching",
                                {"survey", "DIR", "--method", "ensemble", "--steps", "2"}, 1, "--steps applies to --method teaching only"},
                      TExitCase{"EnsembleOptionChecked",
                                {"survey", "DIR", "--method", "ensemble", "--thin", "0"}, 1, "--thin"},
                      TExitCase{"NoBoundOfAnEnsemble",
                                {"survey", "DIR", "--method", "ensemble", "--bound"}, 1, "--bound does not apply"}),
    CaseName);

// invert's side of the same options.
struct TInvertCase {
  const char *Name;
  std::string Sounding;
  std::vector<std::string> Options;
  int Code;
  const char *Message;  // on stderr
};

// The rows share one test body: the sounding's text is written to a file, inverted for two steps,
// and the exit code and stderr are compared.
class InvertPoints : public ::testing::TestWithParam<TInvertCase> {};

TEST_P(InvertPoints, CodeAndReport) {
  const fs::path path =
      fs::temp_directory_path() / (std::string("orvika_points_") + GetParam().Name + ".mtx");
  WriteText(path, GetParam().Sounding);
  std::vector<std::string> args{"invert", path.string(), "--steps", "2"};
  args.insert(args.end(), GetParam().Options.begin(), GetParam().Options.end());
  const TRun r = RunCli(args);
  EXPECT_EQ(r.Code, GetParam().Code) << r.Err;
  EXPECT_NE(r.Err.find(GetParam().Message), std::string::npos) << r.Err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, InvertPoints,
    ::testing::Values(
        TInvertCase{"SpikeRefused", Sounding(Spiked, Small), {}, 4,
                    "(points that break the depth order: 6 at 1.778E-001 s; --auto-exclude leaves them out)"},
        TInvertCase{"SpikeLeftOut", Sounding(Spiked, Small), {"--auto-exclude"}, 0,
                    "point 6 (period 1.778E-001 s) left out: breaks the depth order"},
        TInvertCase{"IncludeWins", Sounding(Spiked, Small), {"--auto-exclude", "--include", "6"}, 4,
                    "6 at 1.778E-001 s"},
        TInvertCase{"ExcludeByHand", Sounding(Spiked, Small), {"--exclude", "6"}, 0, ""},
        TInvertCase{"TooFewUnderLimit", Sounding(Smooth, Noisy), {}, 4,
                    "(2 of 12 points are left, 5 are needed: 10 have an error at or above the limit 1.000E-001; "
                    "--max-error raises the limit)"},
        TInvertCase{"TooFewAfterTheDepthOrder", Sounding(TwoSpikes, SixUnderLimit), {"--auto-exclude"}, 4,
                    "(4 of 12 points are left, 5 are needed: 6 have an error at or above the limit 1.000E-001, "
                    "2 break the depth order; --max-error raises the limit, --include takes points back)"},
        TInvertCase{"TooFewByHand", Sounding(Smooth, Small), {"--exclude", "1,2,3,4,5,6,7,8"}, 4,
                    "(4 of 12 points are left, 5 are needed: 8 are excluded; --include takes points back)"},
        TInvertCase{"TooFewInTheFile", "3\n1 100 0.05\n10 90 0.05\n100 80 0.05\n", {}, 4,
                    "(3 of 3 points are left, 5 are needed)"},
        TInvertCase{"LimitRaised", Sounding(Smooth, Noisy), {"--max-error", "0.25"}, 0, ""},
        TInvertCase{"LimitAtTheErrors", Sounding(Smooth, Noisy), {"--max-error", "0.2"}, 4, "2 of 12"},
        TInvertCase{"BadLimit", Sounding(Smooth, Small), {"--max-error", "0"}, 1, "--max-error"},
        TInvertCase{"BadEngine", Sounding(Smooth, Small), {"--engine", "Fast"}, 1, "exact or fast"}),
    [](const auto &param) { return std::string(param.param.Name); });

// Core says what is wrong and what would help; only orvika-cli names its options.
TEST(StationRun, CoreGivesTheRemedyAndTheCliNamesTheOption) {
  struct TCase {
    const char *Name;
    std::string Sounding;
    std::vector<std::int32_t> Exclude, Include;
    orvika::TStationRemedy Remedy;
    const char *Text;  // what orvika-cli says
  };
  const TCase cases[] = {
      {"spike", Sounding(Spiked, Small), {}, {}, orvika::TStationRemedy::LeaveOutDepthOrderBreakers,
       "(points that break the depth order: 6 at 1.778E-001 s; --auto-exclude leaves them out)"},
      {"noisy", Sounding(Smooth, Noisy), {}, {}, orvika::TStationRemedy::RaiseErrorLimit,
       "10 have an error at or above the limit 1.000E-001; --max-error raises the limit)"},
      {"by_hand", Sounding(Smooth, Small), {1, 2, 3, 4, 5, 6, 7, 8}, {}, orvika::TStationRemedy::TakeIn,
       "8 are excluded; --include takes points back)"},
      {"exclude", Sounding(Smooth, Small), {13}, {}, orvika::TStationRemedy::None,
       "--exclude: \"13\" is not a point number from 1 to 12"},
      {"include", Sounding(Smooth, Small), {}, {0}, orvika::TStationRemedy::None,
       "--include: \"0\" is not a point number from 1 to 12"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path path =
        fs::temp_directory_path() / (std::string("orvika_remedy_") + c.Name + ".mtx");
    WriteText(path, c.Sounding);
    orvika::TStationSettings settings;
    settings.Exclude = c.Exclude;
    settings.Include = c.Include;
    orvika::TWorkspace ws;
    const orvika::TStationRun run = orvika::InvertStationFile(path.string(), settings, ws);
    fs::remove(path);
    EXPECT_NE(run.Failure, orvika::TStationFailure::None);
    EXPECT_EQ(run.Remedy, c.Remedy);
    EXPECT_EQ(run.Refusal.Reason.find("--"), std::string::npos) << run.Refusal.Reason;
    const std::string text = orvika::cli::StationFailureText(run);
    EXPECT_NE(text.find(c.Text), std::string::npos) << text;
  }
}

// The outputs are compared as text, so the engines have to agree in each printed digit and may
// differ beyond them. Four resistivities go with three thicknesses, as the last layer has no
// bottom.
TEST(Engines, FastAgreesWithExactAtThePrintedDigits) {
  const TRun exact = RunCli({"forward", "--rho", "100,10,300,3", "--thickness", "500,500,2000", "--engine", "exact"});
  const TRun fast = RunCli({"forward", "--rho", "100,10,300,3", "--thickness", "500,500,2000", "--engine", "fast"});
  ASSERT_EQ(exact.Code, 0) << exact.Err;
  EXPECT_EQ(exact.Out, fast.Out);
  EXPECT_EQ(exact.Out, RunCli({"forward", "--rho", "100,10,300,3", "--thickness", "500,500,2000"}).Out);
}

// survey --doi: each station's doi_m is the one its method's command writes
// with --json for the same file. Two stations of different models and
// period ranges, so that a station given the other's number shows.
struct TDoiCase {
  std::string Name;
  std::vector<std::string> Survey;   // the method's options to survey
  std::vector<std::string> Command;  // the same station alone, with --json
};

class SurveyDoi : public ::testing::TestWithParam<TDoiCase> {};

// The text of the number after "doi_m": in a JSON document, as written.
std::string DoiText(const std::string &json) {
  const std::size_t key = json.find("\"doi_m\":");
  if (key == std::string::npos) return "missing";
  std::size_t start = json.find_first_not_of(' ', key + 8);
  const std::size_t end = json.find_first_of(",}\n", start);
  return json.substr(start, end - start);
}

const fs::path &DoiStations() {
  static const fs::path dir = [] {
    const fs::path d = fs::temp_directory_path() / "orvika_survey_doi";
    fs::remove_all(d);
    fs::create_directories(d);
    struct TStation {
      const char *Name;
      double FirstLog10, LastLog10;
      orvika::DArray Rho, H;
    };
    const TStation stations[] = {{"a_shallow", -3.0, 0.0, {0, 100, 10, 1000}, {0, 300, 700, 0}},
                                 {"b_deep", -2.0, 2.5, {0, 30, 300, 5}, {0, 500, 2000, 0}}};
    std::int32_t seed = 5;
    for (const TStation &s : stations) {
      std::vector<double> periods;
      for (int i = 0; i < 16; ++i) periods.push_back(std::pow(10.0, s.FirstLog10 + (s.LastLog10 - s.FirstLog10) * i / 15.0));
      orvika::TEdiStationResponse station = orvika::ModelResponse(periods, 3, s.Rho, s.H);
      station.Noise = 0.02;
      station.Seed = seed++;
      WriteText(d / (std::string(s.Name) + ".edi"), orvika::WriteEdi(station));
    }
    return d;
  }();
  return dir;
}

TEST_P(SurveyDoi, EachStationsDoiIsItsCommands) {
  std::vector<std::string> args{"survey", DoiStations().string(), "--doi", "--quiet", "--jobs", "2"};
  args.insert(args.end(), GetParam().Survey.begin(), GetParam().Survey.end());
  const TRun survey = RunCli(args);
  ASSERT_EQ(survey.Code, 0) << survey.Err;
  const auto rows = Rows(survey.Out);
  ASSERT_GE(rows.size(), 3u);
  ASSERT_EQ(rows[0].back(), "doi_m");  // last of all
  std::set<std::string> seen;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), rows[0].size());
    const std::string &file = rows[r][File];
    if (!seen.insert(file).second) continue;
    std::vector<std::string> single = GetParam().Command;
    single.insert(single.begin() + 1, file);
    const TRun alone = RunCli(single);
    ASSERT_EQ(alone.Code, 0) << alone.Err;
    const std::string doi = DoiText(alone.Out);
    ASSERT_NE(doi, "null") << file;
    EXPECT_GT(std::stod(doi), 0.0) << file;
    // Every row of the station holds the same number, as written there.
    for (const auto &row : rows) {
      if (row[File] == file) {
        EXPECT_EQ(row.back(), doi) << rows[r][Station];
      }
    }
  }
  EXPECT_EQ(seen.size(), 2u);
  // Without --doi the table keeps its columns.
  args.erase(args.begin() + 2);
  EXPECT_EQ(RunCli(args).Out.find("doi_m"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Methods, SurveyDoi,
    ::testing::Values(TDoiCase{"teaching", {"--steps", "3"}, {"invert", "--steps", "3", "--json"}},
                      TDoiCase{"occam", {"--method", "occam", "--layers", "20"}, {"occam", "--layers", "20", "--json"}},
                      TDoiCase{"layers", {"--method", "layers", "--layers", "3"}, {"layers", "--layers", "3", "--json"}}),
    [](const ::testing::TestParamInfo<TDoiCase> &i) { return i.param.Name; });

}  // namespace
