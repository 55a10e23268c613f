// From an EDI file to a sounding: the mode, the errors, the import report,
// and the sounding as the rest of the program takes it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/edifile.h"
#include "core/method/defaults.h"
#include "core/formats/soundingfile.h"

namespace orvika {

enum class TEdiMode { Xy, Yx, Det };

inline constexpr double DefaultEdiErrorFloor = DefaultErrorFloor;
// Apparent resistivities outside this range (ohm.m) get a warning: a file
// in ohms instead of field units shows up this way.
inline constexpr double EdiPlausibleRhoMin = 1e-2;
inline constexpr double EdiPlausibleRhoMax = 1e6;

struct TEdiOptions {
  TEdiMode Mode = TEdiMode::Det;
  double ErrorFloor = DefaultEdiErrorFloor;  // every relative error is at least this
};

struct TEdiPoint {
  double Period = 0.0;      // s
  double RhoApp = 0.0;      // ohm.m
  double Error = 0.0;       // relative error of RhoApp
  double Phase = 0.0;       // degrees, 0..90; NaN where the file gives none
  double PhaseError = 0.0;  // degrees; NaN with the phase
};

struct TEdiReport {
  std::int32_t FrequencyCount = 0;     // rows in the file
  std::int32_t MissingErrorCount = 0;  // points that got the floor for want of an error
  std::optional<double> RotationAngle; // degrees, when the file's rotation is not zero
  std::vector<std::string> Dropped;    // one line per dropped row, with the reason
  std::vector<std::string> Warnings;
  std::vector<std::string> Notes;      // what was read around, and what was taken
};

// The import of any transfer-function file (EDI, J-file, Z-file, EMTF XML).
struct TEdiImport {
  bool Ok = false;
  std::string Format;  // the reader's name where it is not EDI
  std::string Reason;  // when refused: one line
  std::string Station;
  std::optional<double> Latitude;
  std::optional<double> Longitude;
  std::optional<double> Elevation;
  std::vector<TEdiPoint> Points;  // by period ascending
  TEdiReport Report;
};

std::string_view EdiModeName(TEdiMode mode);  // "xy", "yx", "det"
std::optional<TEdiMode> ParseEdiMode(std::string_view text);

// The sounding of a read EDI file in the chosen mode.
TEdiImport ConvertEdi(const TEdiFile &file, const TEdiOptions &options);

// Reads and converts the bytes of an EDI file (stem names an unnamed station).
TEdiImport ImportEdi(std::string_view bytes, std::string_view stem, const TEdiOptions &options);

// Opens the file (the path used whole) and imports it; a file that cannot
// be opened is refused with the system's message.
TEdiImport ReadEdiFile(const std::string &path, const TEdiOptions &options);

// The import as a sounding file's read result: Ok with the points and
// their phases, or Unreadable with the reason. Install it with InstallSounding.
TReadResult EdiReadResult(const TEdiImport &import);

// The sounding file's text: the count, then per point period, rho_a and
// error in the sounding file's formats, and, where a point has a phase,
// phase and phase error as a fourth and fifth column (which the sounding
// reader keeps).
std::vector<std::string> EdiSoundingLines(const TEdiImport &import, char decimalSeparator = '.');

// The import report as lines for a user: station, periods, rotation,
// dropped rows, warnings, notes.
std::vector<std::string> EdiReportLines(const TEdiImport &import);

}  // namespace orvika
