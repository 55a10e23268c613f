// A survey run on several threads: the same rows whatever the thread
// count, each station once, results and progress on the calling thread,
// and a clean end when cancelled or when a callback throws.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include "core/batch/survey.h"
#include "core/batch/surveycsv.h"
#include "core/batch/surveyrun.h"
#include "tests/core/survey_testing.h"

using namespace orvika;
using namespace orvika::testing_survey;

// One thread gives the reference CSV. SlowStation takes its numbers from the name alone, so a
// difference in the text can only come from how the stations were shared out or put back in order.
// The list of thread counts includes 100, more than the 40 stations, so having threads with
// nothing to do is covered too.
TEST(RunSurvey, OutputIsTheSameWhateverTheThreadCount) {
  const auto stations = NamedStations(40);
  const std::atomic<bool> never{false};
  const std::string one = SurveyCsv(FinishedResults(RunSurvey(stations, SlowStation, 1, never)));
  for (int jobs : {2, 3, 8, 100}) {
    const auto run = RunSurvey(stations, SlowStation, jobs, never);
    EXPECT_FALSE(run.Cancelled);
    EXPECT_EQ(SurveyCsv(FinishedResults(run)), one) << jobs << " threads";
  }
  // No stations must give no results, even with four threads asked for.
  EXPECT_TRUE(RunSurvey({}, SlowStation, 4, never).Results.empty());
}

TEST(RunSurvey, ASinkGetsEveryResultInInputOrderOnTheCallingThread) {
  const auto stations = NamedStations(40);
  const std::atomic<bool> never{false};
  const std::string expected = SurveyCsv(FinishedResults(RunSurvey(stations, SlowStation, 1, never)));
  const auto caller = std::this_thread::get_id();
  for (int jobs : {1, 3}) {
    // SurveyCsv puts the header in front of the rows, so the streamed text has to start with it to
    // be comparable. Rows are appended as they arrive, which makes the equality below a check of
    // order as well as content.
    std::string csv = SurveyCsvHeader();
    std::vector<std::size_t> indices;
    bool otherThread = false;
    const auto run = RunSurvey(stations, SlowStation, jobs, never, {}, [&](std::size_t i, TStationResult &&r) {
      // These captured variables are plain and unlocked. That holds only as long as the sink runs
      // on the calling thread, which this line checks.
      otherThread |= std::this_thread::get_id() != caller;
      indices.push_back(i);
      csv += SurveyCsvRows(r);
    });
    EXPECT_EQ(csv, expected) << jobs << " threads";
    EXPECT_EQ(indices.size(), stations.size());
    // is_sorted lets equal neighbours pass, so a station delivered twice is caught by the size and
    // the CSV comparison, not here.
    EXPECT_TRUE(std::is_sorted(indices.begin(), indices.end()));
    EXPECT_FALSE(otherThread);
    EXPECT_FALSE(run.Cancelled);
    EXPECT_TRUE(FinishedResults(run).empty()) << "results kept after going to the sink";
  }
}

TEST(RunSurvey, EachStationRunsOnceAndProgressIsReportedOnTheCallingThread) {
  const auto stations = NamedStations(25);
  // Atomics because the station function runs on several threads. The vector gets its full size at
  // once, since atomics can be neither copied nor moved. The counter index comes from the name:
  // "s12" counts in calls[12].
  std::vector<std::atomic<int>> calls(stations.size());
  const TStationFunction counting = [&](const TStationInput &in, const std::atomic<bool> &cancel) {
    ++calls[std::stoul(in.Name.substr(1))];
    return SlowStation(in, cancel);
  };
  std::vector<std::size_t> seen;
  bool otherThread = false;
  const auto caller = std::this_thread::get_id();
  const std::atomic<bool> never{false};
  RunSurvey(stations, counting, 3, never, [&](std::size_t done, std::size_t total) {
    otherThread |= std::this_thread::get_id() != caller;
    EXPECT_EQ(total, stations.size());
    seen.push_back(done);
  });
  for (const auto &c : calls) EXPECT_EQ(c.load(), 1);
  EXPECT_FALSE(otherThread);
  ASSERT_FALSE(seen.empty());
  // The counts must not go backwards, though a repeated count would pass. The last one must equal
  // the total.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), stations.size());
}

TEST(RunSurvey, CancellingStopsNewStationsAndKeepsOnlyCompleteRows) {
  for (int jobs : {1, 2, 4}) {
    const auto stations = NamedStations(30);
    std::atomic<bool> cancel{false};
    std::atomic<int> started{0};
    const TStationFunction station = [&](const TStationInput &in, const std::atomic<bool> &flag) {
      ++started;
      if (in.Name == "s7") {
        // Ctrl-C arrives while this station is half done: it gives up.
        cancel.store(true);
        // The flag handed to the station has to show the store made to the caller's own `cancel`,
        // so a long station can notice the interruption. Returning an empty optional leaves
        // Results[7] empty.
        EXPECT_TRUE(flag.load());
        return std::optional<TStationResult>();
      }
      return SlowStation(in, flag);
    };
    const auto run = RunSurvey(stations, station, jobs, cancel);
    EXPECT_TRUE(run.Cancelled);
    EXPECT_FALSE(run.Results[7]);

    // Through a sink: the same finished stations, in order.
    cancel.store(false);
    // Both runs count in the same variable, so the starts of the first run would otherwise count
    // against the bound checked below.
    started.store(0);
    std::vector<std::string> sunk;
    const auto streamed = RunSurvey(stations, station, jobs, cancel, {},
                                    [&](std::size_t, TStationResult &&r) { sunk.push_back(r.Name); });
    EXPECT_TRUE(streamed.Cancelled);
    EXPECT_EQ(std::count(sunk.begin(), sunk.end(), "s7"), 0);
    // The numbers are compared rather than the names, since "s10" sorts before "s9" as text. Gaps
    // are allowed, because an interrupted station leaves one.
    for (std::size_t k = 1; k < sunk.size(); ++k)
      EXPECT_LT(std::stoi(sunk[k - 1].substr(1)), std::stoi(sunk[k].substr(1)));
    EXPECT_GE(sunk.size(), 7u) << "the stations before the interrupted one";
    // s0 to s7 are eight starts, and the bound allows one more for each thread: at most 12 of the
    // 30 with four threads.
    EXPECT_LE(started.load(), 8 + jobs);
    EXPECT_LE(started.load(), 8 + jobs) << "stations went on starting after the interruption";
    const auto finished = FinishedResults(run);
    EXPECT_EQ(finished.size(), static_cast<std::size_t>(std::count_if(
                                   run.Results.begin(), run.Results.end(), [](const auto &r) { return r.has_value(); })));
    const auto rows = ParseCsv(SurveyCsv(finished));
    ASSERT_EQ(rows.size(), finished.size() + 1);  // one layer each, header once
    // A row as wide as the header has not been cut short by the interruption.
    for (const auto &row : rows) EXPECT_EQ(row.size(), rows[0].size());
    for (std::size_t r = 1; r < rows.size(); ++r) EXPECT_NE(rows[r][0], "s7");
  }
}

TEST(RunSurvey, AStationThatThrowsIsRefusedAndTheOthersGoOn) {
  const TStationFunction station = [](const TStationInput &in, const std::atomic<bool> &cancel) {
    if (in.Name == "s1") throw std::runtime_error("out of memory");
    return SlowStation(in, cancel);
  };
  const std::atomic<bool> never{false};
  const auto run = RunSurvey(NamedStations(3), station, 2, never);
  ASSERT_TRUE(run.Results[1]);
  EXPECT_TRUE(run.Results[1]->Refusal);
  EXPECT_NE(run.Results[1]->Refusal.Reason.find("out of memory"), std::string::npos);
  EXPECT_FALSE(run.Results[2]->Refusal);
}

TEST(RunSurvey, ASinkThatThrowsEndsTheRunWithoutLeavingThreadsBehind) {
  const std::atomic<bool> never{false};
  std::atomic<int> started{0};
  std::atomic<bool> sinkThrew{false};
  // After the first station every station waits for the sink's error, so the
  // workers cannot finish the survey before the error stops them, however
  // busy the machine is.
  const TStationFunction station = [&](const TStationInput &in, const std::atomic<bool> &cancel) {
    if (++started > 1) {
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!sinkThrew.load() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return SlowStation(in, cancel);
  };
  EXPECT_THROW(RunSurvey(NamedStations(200), station, 2, never, {},
                         [&](std::size_t, TStationResult &&) {
                           sinkThrew.store(true);
                           throw std::runtime_error("disk full");
                         }),
               std::runtime_error);
  // The first station, and the one each of the two workers had taken.
  EXPECT_LE(started.load(), 3);
}
