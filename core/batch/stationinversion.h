// One sounding inverted from the command line, start to finish: read (a
// sounding file or an EDI file), install with the error limit, leave out
// the points that break the depth order on request, apply the explicit
// point choices, start and step. `orvika-cli invert` and every station of
// `orvika-cli survey` run through here, so a station of a survey gives
// exactly the numbers of its own invert run.
#pragma once
#include <atomic>
#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "core/method/forwardengine.h"
#include "core/method/inversion.h"
#include "core/formats/soundingsource.h"
#include "core/batch/survey.h"
#include "core/method/workspace.h"

namespace orvika {

struct TStationSettings {
  TEdiOptions Edi;                         // how an EDI file becomes a sounding
  double ErrorLimit = IncludeErrorLimit;   // points start included when error < limit
  bool AutoExclude = false;                // leave out the points that break the depth order
  std::vector<std::int32_t> Exclude;       // 1-based point numbers; these win over both rules above
  std::vector<std::int32_t> Include;
  std::int32_t Steps = MaxIterations;
  double StepLength = 0.5;
  std::optional<double> InitialRho;        // none: the one the window chooses for the sounding
  double RhoMin = 10.0;
  double RhoMax = 1000.0;
  TForwardEngine Engine = TForwardEngine::Exact;
};

enum class TStationFailure {
  None,
  CannotOpen,       // the file cannot be opened
  Unreadable,       // the file is refused
  BadPointNumber,   // an explicit exclude/include names a point the sounding lacks
  BadSettings,      // initial resistivity or a limit not positive after rounding
  CannotStart,      // the start refuses these data
  NotFinite         // a step gave a value that is not finite: undone, nothing to print
};

// What the user can do about a refusal. Core names no option or control:
// each front end turns this into its own hint.
enum class TStationRemedy {
  None,
  LeaveOutDepthOrderBreakers,  // leave out the points the message lists
  RaiseErrorLimit              // let points with larger errors start included
};

// The list of point numbers a BadPointNumber failure comes from.
enum class TPointList { Exclude, Include };

// A point the depth-order rule left out.
struct TAutoExcludedPoint {
  std::int32_t Number = 0;  // 1-based
  double Period = 0.0;      // s
};

struct TStationRun {
  TStationFailure Failure = TStationFailure::None;
  std::string Message;                      // with a failure: one line for the user
  TStationRemedy Remedy = TStationRemedy::None;
  TPointList BadList = TPointList::Exclude;  // with BadPointNumber: the list that named it
  TSoundingSource Source;                   // what was read (empty for a loaded workspace)
  std::int32_t ExcludedByError = 0;         // points the error limit left out (and no --include put back)
  std::vector<TAutoExcludedPoint> AutoExcluded;
  TStartSettings Applied;                   // the settings the start took (resistivities rounded)
  TStartResult Start;
  std::vector<double> Rms;                  // after each step made
  bool Cancelled = false;                   // stopped between steps on request
};

// Tells a front end when a start or a step begins and ends, for a progress
// line on long soundings; either may be empty.
struct TStationProgress {
  std::function<void(const std::string &)> Begin;
  std::function<void()> End;
};

// The window keeps a resistivity as the "%5.0f" text of its label and reads
// that text back, so only the rounded value ever takes effect.
double LabelRounded(double value);

// The intake every method shares. Installs what was read from path (named
// in messages) with the error limit, counting the points it leaves out in
// run.ExcludedByError; false with run's failure, message and source when
// the file cannot be read.
bool InstallStationSource(TSoundingSource &source, const std::string &path, const TStationSettings &settings,
                          TWorkspace &ws, TStationRun &run);
// Applies --exclude, --include and --auto-exclude to the loaded sounding;
// false with run's failure when a point number is not the sounding's.
bool ApplyPointChoices(TWorkspace &ws, const TStationSettings &settings, TStationRun &run);

// Inverts a sounding already read from path (named in messages) into ws.
TStationRun InvertStationSource(TSoundingSource source, const std::string &path, const TStationSettings &settings,
                                TWorkspace &ws, const std::atomic<bool> *cancel = nullptr,
                                const TStationProgress *progress = nullptr);

// Installs a sounding already read from path into ws as InvertStationSource
// does (error limit, point choices, depth-order rule) but starts nothing:
// for a method that fits the included points itself. Failure is None,
// CannotOpen, Unreadable or BadPointNumber.
TStationRun PrepareStationSource(TSoundingSource source, const std::string &path, const TStationSettings &settings,
                                 TWorkspace &ws);

// Reads the file and inverts it into ws.
TStationRun InvertStationFile(const std::string &path, const TStationSettings &settings, TWorkspace &ws,
                              const std::atomic<bool> *cancel = nullptr);

// Inverts the sounding already loaded into ws (its include flags as the
// load left them); InitialRho unset takes ws.InitialRho.
TStationRun InvertLoadedStation(TWorkspace &ws, const TStationSettings &settings,
                                const std::atomic<bool> *cancel = nullptr,
                                const TStationProgress *progress = nullptr);

// A survey row's part every method shares: refused with the run's message,
// the position and the points left out.
TStationResult StationRowOf(const TStationInput &in, const TStationRun &run);

// A survey's row for a station whose run ended (not cancelled): refused with
// the run's message, or done with the model and misfits ws holds; with the
// points left out and, for an EDI file that gives both, the position.
TStationResult StationResultOf(const TStationInput &in, const TStationRun &run, const TWorkspace &ws);

// "reason" text of one auto-excluded point.
inline constexpr const char *DepthOrderReason = "breaks the depth order";

}  // namespace orvika
