#include "core/batch/surveyrun.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace orvika {

namespace {

// How often the starting thread looks at the count when no worker wakes it.
constexpr std::chrono::milliseconds ProgressPoll(50);

std::optional<TStationResult> RunOne(const TStationFunction &station, const TStationInput &input,
                                     const std::atomic<bool> &cancel) {
  if (!input.Refusal.empty()) return RefusedStation(input, input.Refusal);
  try {
    return station(input, cancel);
  } catch (const std::exception &e) {
    return RefusedStation(input, std::string("the inversion failed: ") + e.what());
  } catch (...) {
    return RefusedStation(input, "the inversion failed");
  }
}

}  // namespace

int DefaultJobs() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

TSurveyRun RunSurvey(const std::vector<TStationInput> &stations, const TStationFunction &station,
                     int jobs, const std::atomic<bool> &cancel, const TProgressFunction &progress,
                     const TResultSink &sink) {
  const std::size_t total = stations.size();
  TSurveyRun run;
  run.Results.resize(total);
  std::atomic<std::size_t> next{0};
  // Guarded by `mutex`: which slots a worker has let go of, and counts.
  std::vector<char> slotDone(total, 0);
  std::size_t done = 0;
  std::size_t withResult = 0;
  std::mutex mutex;
  std::condition_variable finished;

  // Set when this run must end early for its own reasons (the sink threw).
  std::atomic<bool> abandon{false};

  auto worker = [&] {
    for (;;) {
      if (cancel.load() || abandon.load()) return;
      const std::size_t i = next.fetch_add(1);
      if (i >= total) return;
      run.Results[i] = RunOne(station, stations[i], cancel);
      {
        std::lock_guard lock(mutex);
        slotDone[i] = 1;
        ++done;
        if (run.Results[i]) ++withResult;
      }
      finished.notify_one();
    }
  };

  const std::size_t threadCount =
      std::clamp<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), 1, std::max<std::size_t>(total, 1));
  std::vector<std::thread> workers;
  workers.reserve(threadCount);
  for (std::size_t t = 0; t < threadCount; ++t) {
    try {
      workers.emplace_back(worker);
    } catch (const std::system_error &) {
      if (workers.empty()) throw;
      break;  // the machine gave fewer threads: the ones running share the work
    }
  }

  // Hands the results from `from` up to `to` to the sink, in input order.
  // A slot a worker has let go of is never written again, so this needs
  // no lock.
  std::size_t emitted = 0;
  auto emitUpTo = [&](std::size_t to) {
    for (; emitted < to; ++emitted) {
      if (!run.Results[emitted]) continue;
      sink(emitted, std::move(*run.Results[emitted]));
      run.Results[emitted].reset();
    }
  };

  // The starting thread reports progress and feeds the sink; it never
  // touches a slot a worker still holds.
  // A callback that throws stops the workers before the error goes on, so
  // no thread outlives the run.
  std::size_t reported = 0;
  try {
    if (progress) progress(0, total);
    for (;;) {
      std::unique_lock lock(mutex);
      finished.wait_for(lock, ProgressPoll, [&] { return done != reported || done == total; });
      const std::size_t now = done;
      std::size_t ready = emitted;
      while (ready < total && slotDone[ready]) ++ready;
      lock.unlock();
      if (sink) emitUpTo(ready);
      if (now != reported) {
        reported = now;
        if (progress) progress(now, total);
      }
      if (now == total || cancel.load()) break;
    }
  } catch (...) {
    abandon.store(true);
    for (std::thread &w : workers) w.join();
    throw;
  }
  for (std::thread &w : workers) w.join();
  // After an interruption some slots stay empty: the sink gets the rest.
  if (sink) emitUpTo(total);
  if (progress && done != reported) progress(done, total);
  run.Cancelled = withResult != total;
  return run;
}

std::vector<TStationResult> FinishedResults(const TSurveyRun &run) {
  std::vector<TStationResult> out;
  for (const auto &r : run.Results)
    if (r) out.push_back(*r);
  return out;
}

}  // namespace orvika
