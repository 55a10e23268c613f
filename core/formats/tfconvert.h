// Conventions: docs/methods/readers.md
// From impedances or apparent resistivities to a sounding: the one
// conversion every transfer-function reader (EDI, J-file, Z-file, EMTF XML)
// goes through, so xy, yx and det, the phases, the errors, the dropped rows
// and the warnings are the same whatever the file's format.
#pragma once
#include <array>
#include <complex>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/formats/tfimport.h"

namespace orvika {

using Cx = std::complex<double>;

enum TZComponent { ZXx, ZXy, ZYx, ZYy, ZComponentCount };
inline constexpr const char *ZComponentName[ZComponentCount] = {"XX", "XY", "YX", "YY"};

// rho_a = FieldUnitFactor * T * |Z|^2 with Z in field units (mV/km/nT).
inline constexpr double FieldUnitFactor = 0.2;
// Z in field units per Z in ohm: 1e-3 / mu0. Its square (about 6.3e5) is
// how far rho_a lands off when a writer's units are taken the wrong way.
inline constexpr double FieldUnitsPerOhm = 1e-3 / (4e-7 * 3.14159265358979323846);

// The covariance of the four elements, in the order of TZComponent:
// Cov[a][b] = E[dZ_a conj(dZ_b)] (Hermitian; its diagonal is Var).
using TZCovariance = std::array<std::array<Cx, ZComponentCount>, ZComponentCount>;

// One frequency's impedance tensor in field units: a component that is
// missing is empty; a variance (of the complex value) that is missing or
// not positive is NaN.
struct TZRow {
  double Frequency = 0.0;
  std::optional<Cx> Z[ZComponentCount];
  double Var[ZComponentCount] = {NAN, NAN, NAN, NAN};
  // The whole covariance where the file gives it (an EMTF Z-file's or XML's
  // residual and signal power); without it the errors are independent.
  std::optional<TZCovariance> Cov;
  TRefusal Refusal;  // the row cannot be used, and why
};

// One frequency's tipper (Hz = Tx Hx + Ty Hy), dimensionless: a component
// that is missing is empty, a variance missing or not positive is NaN.
struct TTipperRow {
  double Frequency = 0.0;
  std::optional<Cx> T[2];  // Tx, Ty
  double Var[2] = {NAN, NAN};
};

// One frequency's apparent resistivity (ohm.m) and phase (degrees), with
// their errors (absolute), each only where the file gives it.
struct TRhoRow {
  double Frequency = 0.0;
  std::optional<double> Rho, RhoErr, Phase, PhaseErr;
};

// Rows by frequency, found within a relative tolerance in logarithmic
// time (a file may hold millions of rows). Only positive finite
// frequencies are kept; others never match.
class TFrequencyIndex {
 public:
  explicit TFrequencyIndex(double tolerance) : tolerance_(tolerance) {}
  void Add(double frequency, std::size_t row);
  std::optional<std::size_t> Find(double frequency) const;

 private:
  double tolerance_;
  std::map<double, std::size_t> rows_;
};

// The components a mode needs: xy, yx, or all four for det.
std::vector<TZComponent> ComponentsOf(TTfMode mode);

TTfImport Refused(TTfImport import, std::string reason);

// Where a file holds impedances and apparent resistivities both: compares
// them (rows matched by frequency) and, when the impedances are off by the
// square of FieldUnitsPerOhm, the units were taken the wrong way round: the
// impedances are rescaled and a warning says so. A disagreement of any
// other size is a warning only. The pair the mode uses is compared first
// (xy for det), the other where that pair gives no ratio.
void CheckImpedanceUnits(std::vector<TZRow> &z, const std::vector<TRhoRow> &xy, const std::vector<TRhoRow> &yx,
                         std::vector<std::string> &warnings, TTfMode mode = TTfMode::Det);

// A transfer function as every reader gives it: the one thing a format's
// reader fills and ConvertTransferFunction turns into a sounding.
struct TTransferFunction {
  std::string Format;  // "EDI", "J-file", "EMTF Z-file", ...
  std::string Station;
  std::optional<double> Latitude, Longitude, Elevation;
  std::vector<TZRow> Z;                      // empty without impedances
  bool HasComponent[ZComponentCount] = {};  // the file gives this component at all
  std::vector<TRhoRow> RhoXy, RhoYx;         // apparent resistivity blocks, where given
  // The tipper where the file gives one (empty otherwise), and why one it
  // gives cannot be taken. No sounding is made of it: a file with a tipper
  // alone is refused for inversion, and the tensor analysis shows it.
  std::vector<TTipperRow> Tipper;
  TRefusal TipperRefusal;
  // Why a component, or a pair's apparent resistivities, that the file
  // gives cannot be taken, in the file's own terms ("Block >ZXYI holds 3
  // values for 4 frequencies"): the refusal only when the mode needs it, so
  // a broken block the mode does not use costs nothing. Empty where the
  // file simply lacks it. A pair with a reason counts as given.
  TRefusal ZRefusal[ZComponentCount];
  TRefusal RhoRefusal[2];  // xy, yx
  // A frequency at least this large is the file's no-data sentinel, no
  // frequency (the row is dropped as such, not as out of range). A no-data
  // value (EDI's EMPTY=) marks data values only, never a frequency.
  double NoDataMagnitude = std::numeric_limits<double>::infinity();
  std::optional<double> RotationAngle;
  std::vector<std::string> Notes;     // what was read around
  std::vector<std::string> Mended;    // what was repaired, as warnings
  TRefusal Refusal;                   // the file cannot be used, and why
};

// Degrees beyond which a latitude or a longitude (of either sign) is no
// place on Earth: a reader reads no position there.
inline constexpr double LatitudeLimit = 90.0;
inline constexpr double LongitudeLimit = 360.0;

// Drops a latitude or longitude beyond its limit (or not finite).
void DropImpossiblePosition(TTransferFunction &tf);

// Takes the station and its position from a file's header (any header with
// Station, Latitude, Longitude and Elevation).
template <class THeader>
void TakeSite(TTransferFunction &tf, const THeader &header) {
  tf.Station = header.Station;
  tf.Latitude = header.Latitude;
  tf.Longitude = header.Longitude;
  tf.Elevation = header.Elevation;
}

// The error floor an import uses: the option when it is a finite
// non-negative number, else the default.
double UsableErrorFloor(const TTfOptions &options);

// The sounding of a transfer function in the chosen mode, for every
// format: impedances when the file has them (checked against its apparent
// resistivities), else the apparent resistivities.
TTfImport ConvertTransferFunction(TTransferFunction tf, const TTfOptions &options);

// Why a file with a tipper alone makes no sounding.
inline constexpr const char *TipperOnlyText = "The file holds no impedance (a tipper only)";

// Numbers as the reports write them.
std::string ReportNumber(double v);

}  // namespace orvika
