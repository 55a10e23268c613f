// Runs a station function over all stations of a survey on several
// threads, keeps the results in input order, and stops early on request.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>
#include "core/batch/survey.h"

namespace orvika {

// Called on the thread that started the run (never on a worker), whenever
// the count of finished stations changed, and once at the end.
using TProgressFunction = std::function<void(std::size_t done, std::size_t total)>;

// Takes each result in input order, on the thread that started the run,
// as soon as every station before it is finished: a long survey can be
// written as it goes, and only the results still waiting for an earlier
// station are held in memory.
using TResultSink = std::function<void(std::size_t index, TStationResult &&result)>;

struct TSurveyRun {
  // Results[i] belongs to stations[i]; empty where the station was not
  // finished because the run was cancelled, and (with a sink) wherever
  // the result went to the sink.
  std::vector<std::optional<TStationResult>> Results;
  bool Cancelled = false;  // some station has no result
};

// The thread count a run uses when none is asked for: the machine's cores.
int DefaultJobs();

// The most threads a survey takes.
inline constexpr std::int32_t MaxSurveyJobs = 1024;

// Inverts every station with `station` on `jobs` threads (at least one, at
// most one per station). Workers take the next station from a shared
// counter, so the work spreads evenly whatever each station costs; each
// writes only its own result slot. `cancel` is checked before each station
// and handed to the station function; once it is set no new station starts.
// A station function that throws gives a refused station with the reason.
// With a sink, every result goes to it (those finished after an
// interruption too, still in order) and Results keeps none of them. An
// exception from the sink or the progress function ends the run: the
// workers finish their current station and it is rethrown.
TSurveyRun RunSurvey(const std::vector<TStationInput> &stations, const TStationFunction &station,
                     int jobs, const std::atomic<bool> &cancel, const TProgressFunction &progress = {},
                     const TResultSink &sink = {});

// The finished results in input order: what a cancelled run still writes.
std::vector<TStationResult> FinishedResults(const TSurveyRun &run);

}  // namespace orvika
