// Conventions: docs/methods/forward-engines.md
// The one way a sounding enters the workspace, whoever read it and whoever
// asked: the window (a sounding file, or a transfer-function file through
// its import dialog), orvika-cli invert and every station of a survey. The
// choices are the same everywhere: the mode and error floor a
// transfer-function reader takes, the error
// limit under which points start included, the explicit point choices, and
// whether the points that break the depth order start excluded.
#pragma once
#include <cstdint>
#include <vector>
#include "core/formats/tfimport.h"
#include "core/formats/soundingfile.h"
#include "core/formats/soundingsource.h"
#include "core/method/defaults.h"
#include "core/method/workspace.h"

namespace orvika {

struct TIntakeChoices {
  TTfOptions Tf;                          // how a transfer-function file becomes a sounding (read before the intake)
  double ErrorLimit = IncludeErrorLimit;  // points start included when error < limit
  bool ExcludeBreakers = false;           // then leave out the included points that break the depth order
  std::vector<std::int32_t> Exclude;      // 1-based point numbers; these win over both rules above
  std::vector<std::int32_t> Include;      // (an included one is never left out for the depth order)
  // Leave out the included points whose tensor is not 1-D (before the
  // depth order is looked at), by the verdicts below; Include wins here too.
  bool ExcludeNonOneD = false;
  // The verdict of each point of the sounding, 1-based as its arrays (index
  // 0 unused), from its source (PointVerdicts); empty: none known.
  std::vector<TVerdict> Verdicts;
};

// The verdicts of a source's points for TIntakeChoices::Verdicts: a
// transfer-function file's, from its whole tensor; empty for a sounding file.
std::vector<TVerdict> PointVerdicts(const TSoundingSource &source);

// A point the dimensionality rule left out.
struct TNonOneDPoint {
  std::int32_t Number = 0;  // 1-based
  double Period = 0.0;      // s
  TVerdict Verdict = TVerdict::Undefined;
};

// Whether a sounding of this kind leaves out its depth-order breakers when
// nobody said (core/method/defaults.h): every front end's one default.
bool ExcludesBreakersByDefault(TSoundingKind kind);

// A point the depth-order rule found.
struct TAutoExcludedPoint {
  std::int32_t Number = 0;  // 1-based
  double Period = 0.0;      // s
};

enum class TIntakeFailure {
  None,
  BadExclude,  // Exclude names a point the sounding lacks (BadPoint)
  BadInclude   // Include likewise
};

struct TIntake {
  TIntakeFailure Failure = TIntakeFailure::None;
  std::int32_t BadPoint = 0;       // with a failure: the number named
  std::int32_t PointCount = 0;     // points of the sounding
  std::int32_t ExcludedByError = 0;  // error >= limit, and not put back by Include
  // The included points (after the limit and the explicit choices) that
  // break the depth order, Include's excepted: excluded only with
  // ExcludeBreakers, listed either way.
  std::vector<TAutoExcludedPoint> Breaking;
  // With ExcludeNonOneD: the included points it left out, Include's excepted.
  std::vector<TNonOneDPoint> NotOneD;
  TInstallResult Installed;        // InstallIntake only
};

// The sounding a source gives the intake: a sounding file's as read, an
// transfer-function file's at full precision (TfReadResult: inverting the
// file gives what converting and opening it gives).
TReadResult IntakeRead(const TSoundingSource &source);

// What InstallIntake would exclude, without a workspace: the EDI dialog's
// counts while the user chooses.
TIntake CountIntake(const TSoundingData &data, const TIntakeChoices &choices);

// Installs the sounding with the choices (InstallSounding, then the point
// choices). A list naming a point the sounding lacks refuses the intake
// and leaves ws as it was.
TIntake InstallIntake(TWorkspace &ws, const TSoundingData &data, const TIntakeChoices &choices);

// The explicit choices and the depth-order rule on the sounding already
// loaded, its include flags as they stand (the error limit plays no part;
// ExcludedByError stays 0). Refused as above, ws unchanged.
TIntake ApplyPointChoices(TWorkspace &ws, const TIntakeChoices &choices);

}  // namespace orvika
