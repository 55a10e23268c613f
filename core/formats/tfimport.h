// The import of a transfer-function file of any format (EDI, J-file, Z-file,
// EMTF XML): the mode, the errors, the import report, and the sounding as
// the rest of the program takes it.
#pragma once
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/refusal.h"
#include "core/formats/soundingfile.h"
#include "core/method/defaults.h"
#include "core/method/tensor.h"

namespace orvika {

// The curve a sounding is made of: one element (xy, yx), or an invariant
// of the whole tensor that no rotation changes (the determinant's root,
// Berdichevsky's (Zxy - Zyx) / 2, ssq); docs/methods/tensor.md.
enum class TTfMode { Xy, Yx, Det, Berdichevsky, Ssq };
inline constexpr TTfMode AllTfModes[] = {TTfMode::Xy, TTfMode::Yx, TTfMode::Det, TTfMode::Berdichevsky, TTfMode::Ssq};
// True for the modes that take all four elements and do not change with a rotation.
inline constexpr bool IsInvariantMode(TTfMode mode) { return mode != TTfMode::Xy && mode != TTfMode::Yx; }

// The axes a file's tensor is read in: its own (no rotation), an angle in
// degrees clockwise from north, or the station's strike. The file's own
// rotation angle is undone first; only impedances can be turned.
struct TTfRotation {
  enum class TKind { None, Angle, Strike } Kind = TKind::None;
  double AngleDeg = 0.0;  // with Angle
  bool Any() const { return Kind != TKind::None; }
};
inline constexpr double TfRotationLimit = 360.0;
// "strike" or an angle within +-TfRotationLimit; empty on anything else.
std::optional<TTfRotation> ParseTfRotation(std::string_view text);
// What a refused rotation text is told, after the option's name and ": ".
std::string_view TfRotationChoicesText();  // "give an angle in degrees from -360 to 360, or strike"

inline constexpr double DefaultTfErrorFloor = DefaultErrorFloor;
// An error floor is a relative error: from 0 (the file's errors as they
// are) to 1 (every point's error at least its value).
inline constexpr double TfErrorFloorMax = 1.0;
inline bool TfErrorFloorInRange(double floor) { return floor >= 0.0 && floor <= TfErrorFloorMax; }
// Apparent resistivities outside this range (ohm.m) get a warning: a file
// in ohms instead of field units shows up this way.
inline constexpr double TfPlausibleRhoMin = 1e-2;
inline constexpr double TfPlausibleRhoMax = 1e6;

// A static shift set by hand (docs/methods/static-shift.md): every point's
// rho_a times this factor, the phase and the relative errors untouched.
// It applies to a sounding of any kind, a sounding file included.
inline constexpr double StaticShiftMin = 1e-3;
inline constexpr double StaticShiftMax = 1e3;
inline bool StaticShiftInRange(double factor) { return factor >= StaticShiftMin && factor <= StaticShiftMax; }
// Why a factor was refused, after the name of the option or field that
// took it: "give a factor from 0.001 to 1000".
std::string StaticShiftRangeText();

struct TTfOptions {
  TTfMode Mode = TTfMode::Det;
  double ErrorFloor = DefaultTfErrorFloor;  // every relative error is at least this
  double StaticShift = 1.0;                 // rho_a times this, for every kind of file (see above)
  TTfRotation Rotation = {};                // impedances turned before the mode is taken
};

struct TTfPoint {
  double Period = 0.0;      // s
  double RhoApp = 0.0;      // ohm.m
  double Error = 0.0;       // relative error of RhoApp
  double Phase = 0.0;       // degrees, 0..90; NaN where the file gives none
  double PhaseError = 0.0;  // degrees; NaN with the phase
  // The whole tensor's verdict at this period (docs/methods/tensor.md);
  // Undefined where the file gives no whole tensor here.
  TVerdict Verdict = TVerdict::Undefined;
};

struct TTfReport {
  std::int32_t FrequencyCount = 0;     // rows in the file
  std::int32_t MissingErrorCount = 0;  // points that got the floor for want of an error
  std::optional<double> RotationAngle; // degrees, when the file's rotation is not zero; after a rotation the angle turned to
  std::vector<std::string> Dropped;    // one line per dropped row, with the reason
  std::vector<std::string> Warnings;
  std::vector<std::string> Notes;      // what was read around, and what was taken
};

// A station's dimensionality at a glance, from its whole tensor
// (docs/methods/tensor.md): the share of its periods that are 1-D, its
// worst verdict (3-D over 2-D over 1-D), its largest |beta| and its
// phase-tensor strike from north (modulo 90; NaN where every period is 1-D).
struct TTfDimensionality {
  std::int32_t OneDCount = 0, VerdictCount = 0;
  TVerdict Worst = TVerdict::Undefined;
  double MaxAbsBetaDeg = NAN;
  double StrikeDeg = NAN, StrikeConcentration = NAN;
  double OneDShare() const { return VerdictCount > 0 ? static_cast<double>(OneDCount) / VerdictCount : NAN; }
};

// The import of any transfer-function file (EDI, J-file, Z-file, EMTF XML).
struct TTfImport {
  TRefusal Refusal;    // one line
  std::string Format;  // the reader's name where it is not EDI
  std::string Station;
  std::optional<double> Latitude;
  std::optional<double> Longitude;
  std::optional<double> Elevation;
  std::vector<TTfPoint> Points;  // by period ascending
  TTfReport Report;
  std::optional<TTfDimensionality> Dimensionality;  // where the file gives a whole tensor
};

std::string_view TfModeName(TTfMode mode);  // "xy", "yx", "det", "berdichevsky", "ssq"
std::optional<TTfMode> ParseTfMode(std::string_view text);
// The mode with what it is, for a list to choose from ("det (the determinant, ...)").
std::string_view TfModeTitle(TTfMode mode);
std::string TfModeList();         // "xy|yx|det|berdichevsky|ssq", for a usage line
std::string TfModeChoicesText();  // "give xy, yx, det, berdichevsky or ssq"


// The import as a sounding file's read result, at full precision: Ok with
// the points and their phases, or Unreadable with the reason, by the same
// rules as ParseSounding, so it equals the read of TfSoundingLines' text
// (inverting a transfer-function file gives what converting it and
// inverting the converted file gives). Install it with InstallSounding.
TReadResult TfReadResult(const TTfImport &import);

// The sounding file's text: the count, then per point period, rho_a and
// error with every digit (RoundTripNumber), and, where a point has a phase,
// phase and phase error as a fourth and fifth column (which the sounding
// reader keeps).
std::vector<std::string> TfSoundingLines(const TTfImport &import, char decimalSeparator = '.');

// The import report as lines for a user: station, periods, rotation,
// dropped rows, warnings, notes.
std::vector<std::string> TfReportLines(const TTfImport &import);

}  // namespace orvika
