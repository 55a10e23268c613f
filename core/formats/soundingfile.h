// Conventions: docs/methods/phase.md
// The sounding file: its reader, the checks a sounding must pass, and the
// installation of a sounding into the workspace.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include "core/base/arrays.h"
#include "core/base/refusal.h"
#include "core/method/defaults.h"
#include "core/method/mtdata.h"
#include "core/method/slopes.h"
#include "core/method/workspace.h"

namespace orvika {

inline constexpr double IncludeErrorLimit = DefaultErrorLimit;  // error < limit: included on load
inline constexpr double RangeMargin = 0.3;        // Chart5 range beyond the data, log10 units
inline constexpr double InitialRhoFraction = 0.9; // initial model at 0.9 of the range
inline constexpr double LogMinSeed = 999.0;
inline constexpr double LogMaxSeed = 0.0;

struct TSoundingData {
  std::int32_t Count = 0;
  DArray Period;  // 1..Count
  DArray RhoApp;
  DArray Error;
  // Phase and its error, degrees, 1..Count; NaN where a point has none.
  // Either may be shorter (empty for a sounding without phases).
  DArray Phase;
  DArray PhaseError;
};

// Which refusal: a front end tells a file it cannot open from one it
// cannot use (orvika-cli's exit statuses 2 and 3).
enum class TReadStatus { Ok, CannotOpen, Unreadable };

struct TReadResult {
  TReadStatus Status = TReadStatus::Unreadable;
  TSoundingData Data;   // only with TReadStatus::Ok
  TRefusal Refusal;     // one short line: why it was refused (system message for CannotOpen)
};

// Parses the bytes of a sounding file, then checks what the later steps
// need (at least one point; periods and resistivities positive and finite;
// no two consecutive equal periods). Never allocates from the count.
TReadResult ParseSounding(std::string_view bytes);

// The checks ParseSounding makes of what it read, for soundings that reach
// the program as numbers: a phase is kept only with its error, both within
// their ranges (PhaseRange, PhaseErrorRange); and why the values cannot be
// used (periods and resistivities positive and finite, no two consecutive
// equal periods), or no refusal.
bool PhaseInDomain(double phase, double error);
TRefusal SoundingValuesRefusal(const TSoundingData &data);

// Opens the file (the path used whole), reads it and parses it.
TReadResult ReadSoundingFile(const std::string &path);

// The error limit's rule: a point starts included when its error is below
// the limit (a NaN limit or error includes none).
inline bool IncludedByError(double error, double limit) { return error < limit; }

struct TInstallResult {
  double LogMin = LogMinSeed;
  double LogMax = LogMaxSeed;
  double YMin = 0.0;  // LogMin - 0.3
  double YMax = 0.0;  // LogMax + 0.3
  double V = 0.0;     // log10 of InitialRho
  bool Invertible = false;  // depths rise strictly from each point to the next
  TSlopeRange Slopes;       // over the whole sounding
};

// A method's data as a sounding (points 1..n in their order, with phases).
TSoundingData SoundingFromMtData(const TMtData &data);

// Replaces the loaded sounding: arrays, include flags, logs, Depth and
// Slope over the whole sounding, InitialRho; clears StepReady. A point
// starts included when its error is below errorLimit (error < errorLimit;
// a NaN limit includes none).
TInstallResult InstallSounding(TWorkspace &ws, const TSoundingData &data,
                               double errorLimit = IncludeErrorLimit);

}  // namespace orvika
