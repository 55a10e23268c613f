#include "core/batch/surveyrun.h"

#include "core/method/texts.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>

namespace orvika {

namespace {

// How often the starting thread looks at the count when no worker wakes it.
constexpr std::chrono::milliseconds ProgressPoll(50);

std::optional<TStationResult> RunOne(const TStationFunction &station, const TStationInput &input,
                                     const std::atomic<bool> &cancel) {
  if (input.Refusal) return RefusedStation(input, input.Refusal.Reason);
  try {
    return station(input, cancel);
  } catch (const std::bad_alloc &) {
    // The others go on: this station's memory is free again.
    return RefusedStation(input, texts::OutOfMemoryText);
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

namespace {

// One run's shared state: the workers take stations by number and fill
// their slots; the starting thread watches, reports and feeds the sink.
class TSurveyPool {
 public:
  TSurveyPool(const std::vector<TStationInput> &stations, const TStationFunction &station,
              const std::atomic<bool> &cancel)
      : Stations(stations), Station(station), Cancel(cancel), Total(stations.size()), SlotDone(Total, 0) {
    Run.Results.resize(Total);
  }

  // Starts up to `jobs` workers (at least one, at most one per station).
  void StartWorkers(int jobs) {
    const std::size_t threadCount =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), 1, std::max<std::size_t>(Total, 1));
    Workers.reserve(threadCount);
    for (std::size_t t = 0; t < threadCount; ++t) {
      try {
        Workers.emplace_back([this] { Work(); });
      } catch (const std::system_error &) {
        if (Workers.empty()) throw;
        break;  // the machine gave fewer threads: the ones running share the work
      }
    }
  }

  // Reports progress and feeds the sink until every station is done or the
  // run is cancelled; never touches a slot a worker still holds. A callback
  // that throws stops the workers before the error goes on, so no thread
  // outlives the run.
  void Watch(const TProgressFunction &progress, const TResultSink &sink) {
    try {
      if (progress) progress(0, Total);
      for (;;) {
        std::unique_lock lock(Mutex);
        Finished.wait_for(lock, ProgressPoll, [&] { return Done != Reported || Done == Total; });
        const std::size_t now = Done;
        std::size_t ready = Emitted;
        while (ready < Total && SlotDone[ready]) ++ready;
        lock.unlock();
        if (sink) EmitUpTo(ready, sink);
        if (now != Reported) {
          Reported = now;
          if (progress) progress(now, Total);
        }
        if (now == Total || Cancel.load()) break;
      }
    } catch (...) {
      Abandon.store(true);
      JoinWorkers();
      throw;
    }
  }

  // Waits for the workers, hands the sink what is left and tells whether
  // every station gave a result.
  TSurveyRun Finish(const TProgressFunction &progress, const TResultSink &sink) {
    JoinWorkers();
    // After an interruption some slots stay empty: the sink gets the rest.
    if (sink) EmitUpTo(Total, sink);
    if (progress && Done != Reported) progress(Done, Total);
    Run.Cancelled = WithResult != Total;
    return std::move(Run);
  }

 private:
  void Work() {
    for (;;) {
      if (Cancel.load() || Abandon.load()) return;
      const std::size_t i = Next.fetch_add(1);
      if (i >= Total) return;
      Run.Results[i] = RunOne(Station, Stations[i], Cancel);
      {
        std::lock_guard lock(Mutex);
        SlotDone[i] = 1;
        ++Done;
        if (Run.Results[i]) ++WithResult;
      }
      Finished.notify_one();
    }
  }

  // Hands the results from Emitted up to `to` to the sink, in input order.
  // A slot a worker has let go of is never written again, so this needs
  // no lock.
  void EmitUpTo(std::size_t to, const TResultSink &sink) {
    for (; Emitted < to; ++Emitted) {
      if (!Run.Results[Emitted]) continue;
      sink(Emitted, std::move(*Run.Results[Emitted]));
      Run.Results[Emitted].reset();
    }
  }

  void JoinWorkers() {
    for (std::thread &w : Workers) w.join();
    Workers.clear();
  }

  const std::vector<TStationInput> &Stations;
  const TStationFunction &Station;
  const std::atomic<bool> &Cancel;
  const std::size_t Total;
  TSurveyRun Run;
  std::atomic<std::size_t> Next{0};
  // Set when this run must end early for its own reasons (the sink threw).
  std::atomic<bool> Abandon{false};
  // Guarded by Mutex: which slots a worker has let go of, and counts.
  std::vector<char> SlotDone;
  std::size_t Done = 0;
  std::size_t WithResult = 0;
  std::mutex Mutex;
  std::condition_variable Finished;
  std::vector<std::thread> Workers;
  // The starting thread's own: what it has emitted and reported.
  std::size_t Emitted = 0;
  std::size_t Reported = 0;
};

}  // namespace

TSurveyRun RunSurvey(const std::vector<TStationInput> &stations, const TStationFunction &station,
                     int jobs, const std::atomic<bool> &cancel, const TProgressFunction &progress,
                     const TResultSink &sink) {
  TSurveyPool pool(stations, station, cancel);
  pool.StartWorkers(jobs);
  pool.Watch(progress, sink);
  return pool.Finish(progress, sink);
}

std::vector<TStationResult> FinishedResults(const TSurveyRun &run) {
  std::vector<TStationResult> out;
  for (const auto &r : run.Results)
    if (r) out.push_back(*r);
  return out;
}

}  // namespace orvika
