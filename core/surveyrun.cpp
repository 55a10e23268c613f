/*
 * Runs a station function over many stations on a pool of threads, while the calling thread
 * reports progress and waits. Workers draw indexes from a shared counter and fill the result slot
 * of the same index, so results keep the input order whatever finishes first. Stopping is
 * cooperative: Ctrl-C sets a flag, workers then take no new station, and empty slots mark the run
 * as cancelled.
 */
#include "core/surveyrun.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

namespace orvika {

namespace {

// A lock-free atomic is safe to set from a signal handler.
std::atomic<bool> InterruptFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The first Ctrl-C asks for a clean stop; a second one, for a user who
// will not wait for the running stations, ends the program at once.
extern "C" void OnInterrupt(int signal) {
  if (InterruptFlag.exchange(true)) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
}

using SignalHandler = void (*)(int);
SignalHandler PreviousHandler = SIG_DFL;

// How often the starting thread looks at the count when no worker wakes it.
constexpr std::chrono::milliseconds ProgressPoll(50);

// An exception leaving a worker thread would end the whole program, so a failure becomes a refused
// result for this station alone.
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
                     int jobs, const std::atomic<bool> &cancel, const TProgressFunction &progress) {
  const std::size_t total = stations.size();
  TSurveyRun run;
  run.Results.resize(total);
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  std::mutex mutex;
  std::condition_variable finished;

  auto worker = [&] {
    for (;;) {
      if (cancel.load()) return;
      const std::size_t i = next.fetch_add(1);
      if (i >= total) return;
      run.Results[i] = RunOne(station, stations[i], cancel);
      {
        // Counting under the mutex keeps the change from falling between the waiting thread's test
        // and its sleep, where the wake-up would be missed until the next poll.
        std::lock_guard lock(mutex);
        done.fetch_add(1);
      }
      finished.notify_one();
    }
  };

  // Zero or negative jobs still give one thread; 8 jobs for 3 stations give 3.
  const std::size_t threadCount =
      std::clamp<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), 1, std::max<std::size_t>(total, 1));
  std::vector<std::thread> workers;
  workers.reserve(threadCount);
  for (std::size_t t = 0; t < threadCount; ++t) workers.emplace_back(worker);

  // The starting thread only reports progress; it never touches a result.
  std::size_t reported = 0;
  if (progress) progress(0, total);
  for (;;) {
    std::unique_lock lock(mutex);
    finished.wait_for(lock, ProgressPoll, [&] { return done.load() != reported || done.load() == total; });
    const std::size_t now = done.load();
    lock.unlock();
    if (now != reported) {
      reported = now;
      if (progress) progress(now, total);
    }
    // Cancelling notifies nobody, so the poll's timeout brings the loop here. Stations still
    // running are waited for in the join and reported after it.
    if (now == total || cancel.load()) break;
  }
  for (std::thread &w : workers) w.join();
  const std::size_t last = done.load();
  if (progress && last != reported) progress(last, total);
  // A stop that comes once every slot is filled does not count as cancelled.
  run.Cancelled = std::any_of(run.Results.begin(), run.Results.end(), [](const auto &r) { return !r; });
  return run;
}

std::vector<TStationResult> FinishedResults(const TSurveyRun &run) {
  std::vector<TStationResult> out;
  for (const auto &r : run.Results)
    if (r) out.push_back(*r);
  return out;
}

TInterruptGuard::TInterruptGuard() {
  // Cleared before the handler goes in, so an earlier stop does not carry over and a new Ctrl-C is
  // not erased. The flag and the saved handler are shared by the process, so guards must not
  // overlap.
  InterruptFlag.store(false);
  PreviousHandler = std::signal(SIGINT, OnInterrupt);
  if (PreviousHandler == SIG_ERR) PreviousHandler = SIG_DFL;
}

TInterruptGuard::~TInterruptGuard() { std::signal(SIGINT, PreviousHandler); }

const std::atomic<bool> &TInterruptGuard::Flag() const { return InterruptFlag; }

}  // namespace orvika
