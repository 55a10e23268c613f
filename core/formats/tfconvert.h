// Conventions: docs/methods/readers.md
// From impedances or apparent resistivities to a sounding: the one
// conversion every transfer-function reader (EDI, J-file, Z-file, EMTF XML)
// goes through, so xy, yx and det, the phases, the errors, the dropped rows
// and the warnings are the same whatever the file's format.
#pragma once
#include <complex>
#include <functional>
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

// One frequency's impedance tensor in field units: a component that is
// missing is empty; a variance (of the complex value) that is missing or
// not positive is NaN.
struct TZRow {
  double Frequency = 0.0;
  std::optional<Cx> Z[ZComponentCount];
  double Var[ZComponentCount] = {NAN, NAN, NAN, NAN};
  std::string Problem;  // non-empty: the row cannot be used, and why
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

// A row on its way to a point: the file's row index, and either the point
// or why there is none.
struct TTfCandidate {
  std::size_t Index = 0;
  double Frequency = 0.0;
  std::optional<TTfPoint> Point;
  bool MissingError = false;
  std::string Why;
};

// The components a mode needs: xy, yx, or all four for det.
std::vector<TZComponent> ComponentsOf(TTfMode mode);

std::vector<TTfCandidate> CandidatesFromZ(const std::vector<TZRow> &rows, TTfMode mode);
// mode is xy or yx (apparent resistivities have no determinant).
std::vector<TTfCandidate> CandidatesFromRho(const std::vector<TRhoRow> &rows, TTfMode mode);

// Drops what the method cannot take (with the reason), floors and clamps
// the errors, sorts by period and adds the warnings; refuses when no point
// is left. isNoData tells a frequency that is the file's no-data value.
TTfImport FinishImport(TTfImport import, std::vector<TTfCandidate> candidates, TTfMode mode, double errorFloor,
                        const std::function<bool(double)> &isNoData);

// The floor to use: the option when it is a finite non-negative number.
double UsableErrorFloor(const TTfOptions &options);

TTfImport Refused(TTfImport import, std::string reason);

// Where a file holds impedances and apparent resistivities both: compares
// them (rows matched by frequency) and, when the impedances are off by the
// square of FieldUnitsPerOhm, the units were taken the wrong way round: the
// impedances are rescaled and a warning says so. A disagreement of any
// other size is a warning only.
void CheckImpedanceUnits(std::vector<TZRow> &z, const std::vector<TRhoRow> &xy, const std::vector<TRhoRow> &yx,
                         std::vector<std::string> &warnings);

// A transfer function as a reader other than EDI's gives it.
struct TTransferFunction {
  std::string Format;  // "J-file", "EMTF Z-file", ...
  std::string Station;
  std::optional<double> Latitude, Longitude, Elevation;
  std::vector<TZRow> Z;                      // empty without impedances
  bool HasComponent[ZComponentCount] = {};  // the file gives this component at all
  std::vector<TRhoRow> RhoXy, RhoYx;         // apparent resistivity blocks, where given
  std::optional<double> RotationAngle;
  std::vector<std::string> Notes;     // what was read around
  std::vector<std::string> Mended;    // what was repaired, as warnings
  std::string Refusal;                // non-empty: the file cannot be used, and why
};

// Takes the station and its position from a file's header (any header with
// Station, Latitude, Longitude and Elevation).
template <class THeader>
void TakeSite(TTransferFunction &tf, const THeader &header) {
  tf.Station = header.Station;
  tf.Latitude = header.Latitude;
  tf.Longitude = header.Longitude;
  tf.Elevation = header.Elevation;
}

// The sounding of a transfer function in the chosen mode: impedances when
// the file has them (checked against its apparent resistivities), else
// the apparent resistivities.
TTfImport ConvertTransferFunction(TTransferFunction tf, const TTfOptions &options);

// Numbers as the reports write them.
std::string ReportNumber(double v);

}  // namespace orvika
