// The survey's building blocks: which stations a run takes, the order of
// a profile and the table it writes. How threads share the stations is in
// surveyrun_test.cpp.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include "core/formats/atomicfile.h"
#include "core/formats/filebytes.h"
#include "core/formats/soundingfile.h"
#include "core/batch/survey.h"
#include "core/batch/surveycsv.h"
#include "core/batch/surveyinput.h"
#include "core/batch/surveyprofile.h"
#include "core/batch/surveyrun.h"
#include "tests/core/survey_testing.h"
#include "tests/fixtures.h"

namespace fs = std::filesystem;
using namespace orvika;
using namespace orvika::testing_survey;


TEST(ExpandSurveyInputs, FolderGivesItsSoundingFilesSortedAndSkipsSubfolders) {
  TempFolder t;
  t.Write("b.mtx", fixtures::NotesSample);
  t.Write("A.EDI", ">HEAD\n");
  t.Write("c.Mtx", "not a sounding at all\n");
  t.Write("readme.txt", "ignored\n");
  t.Write("mtx", "no extension, ignored\n");
  fs::create_directories(t.Path / "sub.mtx");
  t.Write("sub.mtx/inner.mtx", fixtures::NotesSample);
  fs::create_symlink(t.Path / "gone.mtx", t.Path / "d.mtx");  // a file that cannot be read

  const auto stations = ExpandSurveyInputs({t.Path.string()});
  EXPECT_EQ(Names(stations), (std::vector<std::string>{"A", "b", "c", "d"}));
  for (const auto &s : stations) {
    EXPECT_FALSE(s.Refusal) << s.Name;
    EXPECT_EQ(fs::path(s.Path).parent_path(), t.Path) << s.Name;
  }

  // Through a station function that reads the files, the survey goes on
  // past the files it cannot use, and each of them says why.
  const std::atomic<bool> never{false};
  const auto run = RunSurvey(stations, ReadingStation, 2, never);
  ASSERT_FALSE(run.Cancelled);
  std::map<std::string, std::string_view> status;
  for (const auto &r : run.Results) {
    ASSERT_TRUE(r);
    status[r->Name] = StatusText(*r);
    if (r->Refusal) {
      EXPECT_FALSE(r->Refusal.Reason.empty()) << r->Name;
    }
  }
  EXPECT_EQ(status["b"], "done");
  EXPECT_EQ(status["c"], "refused");
  EXPECT_EQ(status["d"], "refused");
}

TEST(ExpandSurveyInputs, DevicesAndPipesInAFolderAreRefusedUnopened) {
  // A pipe in a folder once held the survey for good; a link to /dev/zero
  // was read to the ceiling on every thread at once.
  TempFolder t;
  t.Write("b.mtx", fixtures::NotesSample);
  ASSERT_EQ(::mkfifo((t.Path / "a.mtx").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", t.Path / "c.mtx");
  fs::create_symlink(t.Path / "a.mtx", t.Path / "d.edi");

  const auto stations = ExpandSurveyInputs({t.Path.string()});
  ASSERT_EQ(Names(stations), (std::vector<std::string>{"a", "b", "c", "d"}));
  for (const std::size_t special : {0u, 2u, 3u}) EXPECT_EQ(stations[special].Refusal.Reason, NotARegularFile);
  EXPECT_FALSE(stations[1].Refusal);

  // Named one by one they reach the reader, which refuses them as well.
  const auto named = ExpandSurveyInputs({(t.Path / "a.mtx").string(), (t.Path / "c.mtx").string()});
  const std::atomic<bool> never{false};
  const auto run = RunSurvey(named, ReadingStation, 2, never);
  for (const auto &r : run.Results) {
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Refusal.Reason, NotARegularFile);
  }
}

TEST(ExpandSurveyInputs, FilesAndFoldersKeepTheirGivenOrderAndMissingPathsAreRefused) {
  TempFolder t;
  fs::create_directories(t.Path / "line");
  t.Write("line/s2.edi", "");
  t.Write("line/s1.mtx", "");
  const std::string named = t.Write("z.dat", "");  // named explicitly: taken whatever its extension
  const std::string missing = (t.Path / "nowhere.mtx").string();

  const auto stations = ExpandSurveyInputs({named, (t.Path / "line").string(), missing});
  ASSERT_EQ(Names(stations), (std::vector<std::string>{"z", "s1", "s2", "nowhere"}));
  EXPECT_FALSE(stations[0].Refusal);
  EXPECT_EQ(stations[3].Path, missing);
  EXPECT_TRUE(stations[3].Refusal);

  // A refused input reaches the table without the station function.
  std::atomic<int> calls{0};
  const TStationFunction counting = [&](const TStationInput &in, const std::atomic<bool> &) {
    ++calls;
    return std::optional<TStationResult>(RefusedStation(in, "read"));
  };
  const std::atomic<bool> never{false};
  const auto run = RunSurvey(stations, counting, 1, never);
  EXPECT_EQ(calls.load(), 3);
  EXPECT_EQ(run.Results[3]->Refusal.Reason, stations[3].Refusal.Reason);
}

TEST(IsSurveyFileName, ExtensionsInAnyCase) {
  for (const char *yes : {"a.mtx", "a.MTX", "a.Edi", "x.y.edi", "a.j", "a.DAT", "a.zmm", "a.zrr", "a.zss", "a.xml"}) EXPECT_TRUE(IsSurveyFileName(yes)) << yes;
  for (const char *no : {"mtx", ".mtx", "a.mtx.bak", "a.edix", "a.txt", "a.jpg", "a.zmmx", ""})
    EXPECT_FALSE(IsSurveyFileName(no)) << no;
}

// The refusal of a survey without stations lists what a folder is searched
// for, and a folder takes every extension it names.
TEST(NoStationFilesText, NamesTheExtensionsAFolderTakes) {
  const std::string text = NoStationFilesText("the INPUT");
  EXPECT_EQ(text, "no station files (.mtx, .edi, .j, .dat, .zmm, .zrr, .zss, .xml) in the INPUT given");
  const std::size_t open = text.find('('), close = text.find(')');
  std::string list = text.substr(open + 1, close - open - 1) + ", ";
  for (std::size_t at = 0, comma; (comma = list.find(", ", at)) != std::string::npos; at = comma + 2)
    EXPECT_TRUE(IsSurveyFileName(std::string(1, 'a').append(list, at, comma - at))) << list.substr(at, comma - at);
}

TEST(ParseShard, AcceptsOnlyIOverNWithIWithinN) {
  struct Case {
    const char *text;
    int index, count;  // 0: refused
  };
  const Case cases[] = {{"1/1", 1, 1}, {"2/3", 2, 3}, {"3/3", 3, 3}, {"12/100", 12, 100},
                        {"0/3", 0, 0}, {"4/3", 0, 0}, {"1/0", 0, 0}, {"-1/3", 0, 0},
                        {"+1/3", 0, 0}, {" 1/3", 0, 0}, {"1/3 ", 0, 0}, {"1/3/4", 0, 0},
                        {"1/", 0, 0}, {"/3", 0, 0}, {"13", 0, 0}, {"", 0, 0},
                        {"a/3", 0, 0}, {"1.5/3", 0, 0}, {"1/99999999999", 0, 0}};
  for (const Case &c : cases) {
    const TShardParse p = ParseShard(c.text);
    if (c.index == 0) {
      EXPECT_FALSE(p.Shard) << c.text;
      EXPECT_FALSE(p.Refusal.Reason.empty()) << c.text;
    } else {
      ASSERT_TRUE(p.Shard) << c.text;
      EXPECT_EQ(p.Shard->Index, c.index);
      EXPECT_EQ(p.Shard->Count, c.count);
    }
  }
}

TEST(SelectShard, ShardsPartitionTheSurveyAndTheirRowsMakeTheWholeRun) {
  const auto all = NamedStations(10);
  const std::atomic<bool> never{false};
  const std::string whole = SurveyCsv(FinishedResults(RunSurvey(all, SlowStation, 2, never)));

  // Shard i of n starts at the i-th station and takes every n-th from there: 1/3 of ten stations
  // is s0, s3, s6 and s9. Slow stretches of a survey are thereby spread over the shards.
  EXPECT_EQ(Names(SelectShard(all, {1, 3})), (std::vector<std::string>{"s0", "s3", "s6", "s9"}));
  EXPECT_EQ(Names(SelectShard(all, {3, 3})), (std::vector<std::string>{"s2", "s5", "s8"}));
  EXPECT_EQ(Names(SelectShard(all, {1, 1})), Names(all));
  // The twelfth shard would start at the twelfth station, which ten stations do not have; an empty
  // shard is valid and not an error.
  EXPECT_TRUE(SelectShard(all, {12, 12}).empty());

  // With 11 shards for ten stations the last one is empty, and its table must still have the
  // header row.
  for (int n : {1, 2, 3, 4, 11}) {
    std::multiset<std::string> joinedRows;
    std::string header;
    for (int i = 1; i <= n; ++i) {
      const std::string csv = SurveyCsv(FinishedResults(RunSurvey(SelectShard(all, {i, n}), SlowStation, 2, never)));
      const auto rows = ParseCsv(csv);
      ASSERT_FALSE(rows.empty());
      // Columns 0 and 9 are the station's name and its final rms. Multisets are compared because
      // joined shards come in another order than the whole run, while a row that is lost or
      // doubled still shows.
      for (std::size_t r = 1; r < rows.size(); ++r) joinedRows.insert(rows[r][0] + "|" + rows[r][9]);
      header = csv.substr(0, csv.find('\n'));
    }
    const auto wholeRows = ParseCsv(whole);
    std::multiset<std::string> expected;
    for (std::size_t r = 1; r < wholeRows.size(); ++r) expected.insert(wholeRows[r][0] + "|" + wholeRows[r][9]);
    EXPECT_EQ(joinedRows, expected) << n << " shards";
    EXPECT_EQ(header + "\n", SurveyCsvHeader());
  }
}

TEST(ProfileOrder, AlongTheBestFittingLine) {
  using P = std::optional<TCoordinates>;
  auto at = [](double lat, double lon) { return P(TCoordinates{lat, lon}); };
  // The order lists input indices in profile order. In the first case the longitudes are 10.2,
  // 10.0 and 10.1, so from west to east the stations are 1, 2 and 0.
  struct Case {
    const char *what;
    std::vector<P> positions;
    std::vector<std::size_t> order;
  };
  // A line that leans at all is walked from west to east, which is why the case at 70 degrees
  // starts with its northernmost station; an exact north-south line starts in the south. Across
  // the date line, -179.9 counts as 180.1 and comes after 179.95. One position that is missing or
  // not usable puts the whole profile back to input order, since a partial order would mislead.
  const Case cases[] = {
      {"east-west line, shuffled", {at(45, 10.2), at(45, 10.0), at(45, 10.1)}, {1, 2, 0}},
      {"the same line reversed", {at(45, 10.1), at(45, 10.0), at(45, 10.2)}, {1, 0, 2}},
      {"north-south line runs south to north", {at(-30.3, 20), at(-30.1, 20), at(-30.2, 20)}, {0, 2, 1}},
      {"diagonal line with scatter off it",
       {at(1.02, 1.0), at(0.0, 0.01), at(2.0, 1.98), at(0.49, 0.51)}, {1, 3, 0, 2}},
      // At 70 degrees north a degree of longitude is a third of one of
      // latitude: in degrees the middle two would swap.
      {"local metres, not degrees",
       {at(70.0, 0.3), at(70.1, 0.0), at(70.2, 0.25), at(70.3, 0.05)}, {3, 2, 1, 0}},
      {"across the date line", {at(0, 179.9), at(0, -179.9), at(0, 179.95)}, {0, 2, 1}},
      {"identical points keep input order", {at(5, 5), at(5, 5), at(5, 5)}, {0, 1, 2}},
      {"equal distances keep input order", {at(0, 1), at(1, 0), at(0, 1), at(1, 0)}, {1, 3, 0, 2}},
      {"one missing position: input order", {at(45, 10.2), P(), at(45, 10.0)}, {0, 1, 2}},
      {"a latitude beyond the pole: input order", {at(45, 10.2), at(95, 10.0)}, {0, 1}},
      {"not a number: input order", {at(45, 10.2), at(std::nan(""), 10.0)}, {0, 1}},
      {"one station", {at(45, 10)}, {0}},
      {"none", {}, {}},
  };
  for (const Case &c : cases) EXPECT_EQ(ProfileOrder(c.positions), c.order) << c.what;
}

TEST(SurveyCsv, HeaderRowsAndQuoting) {
  EXPECT_EQ(SurveyCsvHeader(),
            "station,file,latitude,longitude,points_used,excluded_by_error,excluded_automatically,"
            "steps,first_rms,final_rms,status,reason,layer,top_m,rho_ohm_m,rho_min_ohm_m,rho_max_ohm_m,limits_from\n");

  TStationResult done;
  done.Name = "s01";
  done.File = "line 1/s01.edi";
  done.Position = TCoordinates{-33.5, 151.25};
  done.PointsUsed = 28;
  done.ExcludedByError = 2;
  done.ExcludedAutomatically = 1;
  done.Steps = 50;
  done.FirstRms = 0.1;
  done.FinalRms = 1.0 / 3.0;
  done.Layers = {{0.0, 100.0}, {1234.5, 3e-5}};
  done.Limits = TStationLimits{3.0, 316.0, "data"};
  // The limits close every row of the station, after the layer columns.
  EXPECT_EQ(SurveyCsvRows(done),
            "s01,line 1/s01.edi,-33.5,151.25,28,2,1,50,0.1,0.3333333333333333,done,,1,0,100,3,316,data\n"
            "s01,line 1/s01.edi,-33.5,151.25,28,2,1,50,0.1,0.3333333333333333,done,,2,1234.5,3e-05,3,316,data\n");

  TStationResult refused;
  refused.Name = "odd, \"name\"";
  refused.File = "a,b.mtx";
  refused.Refusal = Refuse("line 3: \"x\" is not a number\nsecond line");
  EXPECT_EQ(SurveyCsvRows(refused),
            "\"odd, \"\"name\"\"\",\"a,b.mtx\",,,0,0,0,0,,,refused,"
            "\"line 3: \"\"x\"\" is not a number\nsecond line\",,,,,,\n");

  TStationResult unstepped = done;
  unstepped.Steps = 0;
  EXPECT_EQ(SurveyCsvRows(unstepped).substr(0, SurveyCsvRows(unstepped).find('\n')),
            "s01,line 1/s01.edi,-33.5,151.25,28,2,1,0,,,done,,1,0,100,3,316,data");

  // Whatever the names, a CSV reader gets the fields back.
  const auto rows = ParseCsv(SurveyCsv({refused, done}));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1][0], refused.Name);
  EXPECT_EQ(rows[1][11], refused.Refusal.Reason);
  EXPECT_EQ(rows[3][13], "1234.5");
}

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
  // Commas, quotes and both kinds of line break call for quoting, and so do blanks at either end,
  // which some readers would strip; a blank in the middle does not.
  const std::pair<const char *, const char *> cases[] = {
      {"plain", "plain"}, {"", ""}, {"a,b", "\"a,b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""}, {"cr\r", "\"cr\r\""}, {" lead", "\" lead\""},
      {"trail ", "\"trail \""}, {"in side", "in side"}};
  for (const auto &[in, out] : cases) EXPECT_EQ(CsvField(in), out) << in;
}

TEST(CsvNumber, ReadsBackToTheSameDoubleWithAPeriod) {
  // Exact equality is asked for, so the text must carry enough digits for values such as 1.0 / 3.0
  // and the very small and large ones.
  for (double v : {0.0, 0.1, 1.0 / 3.0, 123456.789, 1e-300, 6.02214076e23, -2.5, 1e21})
    EXPECT_EQ(std::stod(CsvNumber(v)), v) << CsvNumber(v);
  EXPECT_EQ(CsvNumber(2.5), "2.5");
  EXPECT_EQ(CsvNumber(100.0), "100");
}

TEST(WriteFileAtomically, ReplacesWholeAndLeavesNothingBehindOnFailure) {
  TempFolder t;
  const std::string path = (t.Path / "out.csv").string();
  t.Write("out.csv", "an older, longer text\n");
  ASSERT_FALSE(WriteFileAtomically(path, "new\n"));
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new\n");

  EXPECT_TRUE(WriteFileAtomically((t.Path / "no" / "out.csv").string(), "x"));
  EXPECT_TRUE(WriteFileAtomically(t.Path.string(), "x")) << "a folder is not replaced by a file";
  auto files = [&] {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto &e : fs::directory_iterator(t.Path)) ++n;
    return n;
  };
  EXPECT_EQ(files(), 1u);

  // Rows written as a survey goes: the target keeps its old text until
  // the commit, and a file never committed leaves no trace.
  {
    TAtomicFile streamed(path);
    streamed.Append(SurveyCsvHeader());
    streamed.Append("row\n");
    std::ifstream before(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(before), {}), "new\n");
    ASSERT_FALSE(streamed.Commit());
  }
  std::ifstream after(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), SurveyCsvHeader() + "row\n");
  {
    TAtomicFile abandoned((t.Path / "other.csv").string());
    abandoned.Append("half");
  }
  EXPECT_EQ(files(), 1u);
}

namespace orvika {
namespace {

TEST(SurveyCsv, DimensionalityColumnsCloseTheRowWhenAskedFor) {
  const TSurveyColumns columns{.Bound = true, .Dimensionality = true};
  const std::string header = SurveyCsvHeader(columns);
  EXPECT_EQ(header.substr(header.size() - 68),
            "rms_over_best,strike_deg,one_d_share,worst_verdict,max_abs_beta_deg\n");
  TStationResult s;
  s.Name = "s";
  s.Refusal = Refuse("no");
  TTfDimensionality d;
  d.OneDCount = 3;
  d.VerdictCount = 4;
  d.Worst = TVerdict::ThreeD;
  d.MaxAbsBetaDeg = 7.5;
  d.StrikeDeg = 35.0;
  s.Dimensionality = d;
  const std::string row = SurveyCsvRows(s, columns);
  EXPECT_EQ(row.substr(row.size() - 17), ",35,0.75,3-D,7.5\n") << row;
  s.Dimensionality.reset();  // a sounding file: empty cells, the same count
  const std::string empty = SurveyCsvRows(s, columns);
  EXPECT_EQ(empty.substr(empty.size() - 5), ",,,,\n") << empty;
  EXPECT_EQ(SurveyCsvHeader().find("strike_deg"), std::string::npos);
}

TEST(SurveyCsv, DoiClosesEveryRowOfTheStationWhenAskedFor) {
  const TSurveyColumns columns{.Bound = true, .Dimensionality = true, .Doi = true};
  const std::string header = SurveyCsvHeader(columns);
  EXPECT_EQ(header.substr(header.size() - 24), ",max_abs_beta_deg,doi_m\n");
  TStationResult s;
  s.Name = "s";
  s.Steps = 3;
  s.Layers = {{0.0, 100.0}, {500.0, 10.0}};
  s.DoiM = 1234.5;
  const auto rows = ParseCsv(SurveyCsvHeader(columns) + SurveyCsvRows(s, columns));
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), rows[0].size());
    EXPECT_EQ(rows[r].back(), "1234.5");
  }
  s.DoiM = std::nan("");  // a method without one: empty, the same count
  EXPECT_EQ(ParseCsv(SurveyCsvRows(s, columns))[0].back(), "");
  s.DoiM = 50.0;
  s.Refusal = Refuse("no");
  const auto refused = ParseCsv(SurveyCsvRows(s, columns));
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].size(), rows[0].size());
  EXPECT_EQ(refused[0].back(), "");
  EXPECT_EQ(SurveyCsvHeader(TSurveyColumns{.Bound = true}).find("doi_m"), std::string::npos);
}

}  // namespace
}  // namespace orvika
