// Conventions: docs/methods/forward-engines.md
// One sounding inverted from the command line, start to finish: read (a
// sounding file or a transfer-function file), take it in with the intake's choices
// (core/formats/intake.h), start and step. `orvika-cli invert` and every station of
// `orvika-cli survey` run through here, so a station of a survey gives
// exactly the numbers of its own invert run.
#pragma once
#include <atomic>
#include <functional>
#include <limits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "core/base/refusal.h"
#include "core/base/numtext.h"
#include "core/method/defaults.h"
#include "core/method/forwardengine.h"
#include "core/method/inversion.h"
#include "core/formats/intake.h"
#include "core/formats/soundingsource.h"
#include "core/batch/survey.h"
#include "core/method/workspace.h"

namespace orvika {

// Where a run's model limits come from: the built-in 10..1000 ohm.m, the
// options, or the data (the rule of core/method/datalimits.h carried to the
// window's sliders, exactly as the window sets them).
enum class TLimitsSource { Default, Options, Data };
// "default", "options", "data": the outputs' words.
const char *LimitsSourceName(TLimitsSource source);
// The limits of a run whose settings leave them at Default: a
// transfer-function file's from its data (as the window's import dialog
// sets them unless told otherwise), a sounding file's the built-in ones.
TLimitsSource LimitsSourceFor(TLimitsSource chosen, TSoundingKind kind);

// Whether a run leaves out the points that break the depth order: by the
// file's kind (ExcludesBreakersByDefault: a transfer-function file's are
// left out, a sounding file's and the example's kept), or as told.
enum class TBreakersChoice { Default, LeaveOut, Keep };
// The choice a run of this kind takes: LeaveOut or Keep, never Default.
TBreakersChoice BreakersFor(TBreakersChoice chosen, TSoundingKind kind);

// The intake's choices, then the inversion's.
struct TStationSettings : TIntakeChoices {
  // Decides the intake's ExcludeBreakers by the kind of what was read
  // (IntakeChoicesFor); that flag itself is hidden below, so that no front
  // end sets it past the one default.
  TBreakersChoice Breakers = TBreakersChoice::Default;
  std::int32_t Steps = MaxIterations;
  double StepLength = DefaultStepLength;
  std::optional<double> InitialRho;        // none: the one the window chooses for the sounding
  double RhoMin = DefaultRhoMin;
  double RhoMax = DefaultRhoMax;
  // Data: RhoMin and RhoMax from the included points at the start, and an
  // InitialRho left unset moved within them.
  TLimitsSource Limits = TLimitsSource::Default;
  TForwardEngine Engine = TForwardEngine::Exact;
  // More included points than this refuse the run (TooManyPoints) before the
  // method allocates for them; 0: no ceiling.
  std::int32_t MaxPoints = 0;

 private:
  using TIntakeChoices::ExcludeBreakers;
};

// The intake's choices of a station whose sounding is of this kind.
TIntakeChoices IntakeChoicesFor(const TStationSettings &settings, TSoundingKind kind);

enum class TStationFailure {
  None,
  CannotOpen,       // the file cannot be opened
  Unreadable,       // the file is refused
  BadPointNumber,   // an explicit exclude/include names a point the sounding lacks
  BadSettings,      // initial resistivity or a limit not positive after rounding
  CannotStart,      // the start refuses these data
  NotFinite,        // a step gave a value that is not finite: undone, nothing to print
  TooManyPoints     // more included points than MaxPoints
};

// What the user can do about a refusal. Core names no option or control:
// each front end turns this into its own hint.
enum class TStationRemedy {
  None,
  LeaveOutDepthOrderBreakers,  // leave out the points the message lists
  RaiseErrorLimit,             // let points with larger errors start included
  TakeIn,                      // take back points left out by hand or by the depth order
  RaiseErrorLimitOrTakeIn,     // either of the two
  RaisePointCeiling            // let the run take more points
};

// The list of point numbers a BadPointNumber failure comes from.
enum class TPointList { Exclude, Include };

struct TStationRun {
  TStationFailure Failure = TStationFailure::None;
  TRefusal Refusal;                         // with a failure: why, one line for the user
  TStationRemedy Remedy = TStationRemedy::None;
  TPointList BadList = TPointList::Exclude;  // with BadPointNumber: the list that named it
  TSoundingSource Source;                   // what was read (empty for a loaded workspace)
  std::int32_t ExcludedByError = 0;         // points the error limit left out (and no --include put back)
  std::vector<TAutoExcludedPoint> AutoExcluded;  // the points the depth-order rule left out
  std::vector<TNonOneDPoint> NonOneDExcluded;    // the points ExcludeNonOneD left out (not 1-D)
  TStartSettings Applied;                   // the settings the start took (resistivities rounded)
  bool SettingsApplied = false;             // the run came as far as its start
  TLimitsSource LimitsFrom = TLimitsSource::Default;
  std::string LimitsNote;                   // when the data ask for more than the sliders reach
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

// The intake every method shares: installs what was read from path (named
// in messages) through InstallIntake with all the settings' choices, and
// takes its counts into run; false with run's failure and message when
// refused. The source stays with the caller.
bool InstallStationSource(TSoundingSource &source, const std::string &path, const TStationSettings &settings,
                          TWorkspace &ws, TStationRun &run);
// The settings' point choices and depth-order rule on the sounding already
// loaded (its include flags as they stand; Breakers Default as a sounding
// file's: the example's points are kept); false with run's failure when a
// point number is not the sounding's, ws then unchanged.
bool ApplyStationChoices(TWorkspace &ws, const TStationSettings &settings, TStationRun &run);

// Inverts a sounding already read from path (named in messages) into ws;
// limits left at Default follow LimitsSourceFor the source's kind.
TStationRun InvertStationSource(TSoundingSource source, const std::string &path, const TStationSettings &settings,
                                TWorkspace &ws, const std::atomic<bool> *cancel = nullptr,
                                const TStationProgress *progress = nullptr);

// The intake alone: installs a sounding already read and applies the point
// choices (error limit, --exclude, --include, --auto-exclude) without
// starting, for the methods that need no start (the best possible fit). A
// run with a failure when the file was refused or a point number is not
// the sounding's.
TStationRun LoadStationSource(TSoundingSource source, const std::string &path, const TStationSettings &settings,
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
// points left out and, for a transfer-function file that gives both, the
// position.
TStationResult StationResultOf(const TStationInput &in, const TStationRun &run, const TWorkspace &ws);

// How a front end names, in a refusal, the point lists and what helps.
struct TStationWords {
  const char *Exclude;         // the list of points left out
  const char *Include;         // the list of points taken in
  const char *LeaveOutHint;    // for LeaveOutDepthOrderBreakers
  const char *RaiseLimitHint;  // for RaiseErrorLimit
  const char *TakeInHint;      // for TakeIn
  const char *RaisePointsHint = nullptr;  // for RaisePointCeiling; none: no hint
};

// A method's refusal of the included points (too few to fit, ...):
// Failure CannotStart, the message with the points the intake left out and
// why ("(1 of 23 points are used: 22 have an error at or above the limit
// ...)"), and the remedy that takes more in.
void RefuseMethod(const TWorkspace &ws, const TStationSettings &s, std::string message, TStationRun &run);

// The error-weighted methods (the smooth model, the best possible fit, the
// ensemble) weigh every point by its error, so by default they take every
// point whose error is a number; a limit is theirs only when asked for.
inline constexpr double WeightedMethodErrorLimit = std::numeric_limits<double>::infinity();

// A failed run's message for the user: a bad point number after the name
// of its list; a remedy's hint joined into the message's parenthesis,
// "(...; hint)", or added as one.
std::string StationFailureMessage(const TStationRun &run, const TStationWords &words);

// The numbers of the points the depth-order rule left out.
std::vector<std::int32_t> AutoExcludedNumbers(const TStationRun &run);

// "reason" text of one auto-excluded point.
inline constexpr const char *DepthOrderReason = "breaks the depth order";
// "point 7 (period 1.2589e-03 s) left out: breaks the depth order", as
// orvika-cli's stderr and the page's import report list each one.
std::string AutoExcludedLine(const TAutoExcludedPoint &point);

}  // namespace orvika
