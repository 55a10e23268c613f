// Conventions: docs/methods/static-shift.md
// The static factor estimated from the data, offered and never applied
// unasked: from the two modes of one station (xy and yx brought together at
// the shortest periods where the earth is 1-D and their phases agree) and
// from the neighbours (the median of their apparent resistivity over a band
// of periods). A factor F is the one `--static-shift F` takes: what the
// station's rho_a is multiplied by to correct it.
#pragma once
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>
#include "core/base/refusal.h"
#include "core/method/mtdata.h"

namespace orvika {

// Two phases agree where they differ by at most this plus their combined
// standard error: at short periods a 1-D earth gives both modes the same
// phase, and galvanic distortion never moves a phase.
inline constexpr double DefaultModePhaseToleranceDeg = 2.0;
// The fewest periods a modes' estimate rests on: one period's ratio cannot
// show its own scatter.
inline constexpr std::size_t MinModeShiftPeriods = 2;
// Without the tensor's verdicts the periods are the shortest decade.
inline constexpr double ShiftBandDecades = 1.0;

// A period's tensor verdict as the modes' estimate takes it.
struct TPeriodVerdict {
  double Period = 0.0;  // s
  bool OneD = false;
};

struct TModeShiftSettings {
  double PhaseToleranceDeg = DefaultModePhaseToleranceDeg;
};

struct TModeShift {
  TRefusal Refusal;  // no estimate, and why
  // The periods the estimate rests on (s), and what chose them: "the
  // tensor's 1-D periods" or "the shortest decade".
  std::vector<double> Periods;
  std::string Chosen;
  std::size_t Candidates = 0;  // periods in that choice before the phase test
  // log10(rho_xy / rho_yx), the error-weighted mean over Periods, and its
  // standard error: the larger of the one the data errors give and the
  // scatter's.
  double Log10Ratio = 0.0;
  double Log10RatioSd = 0.0;
  // The factors that bring each mode to the geometric mean of the two
  // (neither mode is known to be undistorted): Xy = 10^(-ratio / 2),
  // Yx = 10^(ratio / 2); the standard error of log10 of each is half the
  // ratio's.
  double FactorXy = 1.0;
  double FactorYx = 1.0;
  double Log10FactorSd = 0.0;
};

// The modes' estimate. verdicts: the tensor's verdict per period where the
// analysis ran (empty: none), matched to the modes' periods to a part in
// 1e-6. Refused: no period common to both modes, no period the tensor
// calls 1-D, fewer than MinModeShiftPeriods periods of the choice where the
// phases agree (or the modes have no phase).
TModeShift EstimateShiftFromModes(const TMtData &xy, const TMtData &yx, const std::vector<TPeriodVerdict> &verdicts,
                                  const TModeShiftSettings &settings = {});

// MTpy's defaults: neighbours within 1 km, a factor within 15 % of 1 taken
// as 1 (no shift worth correcting).
inline constexpr double DefaultNeighbourRadiusM = 1000.0;
inline constexpr double DefaultShiftTolerance = 0.15;
// The fewest of the station's periods in the band that a neighbour must
// cover for an estimate.
inline constexpr std::size_t MinNeighbourShiftPeriods = 2;

struct TNeighbourShiftSettings {
  double RadiusM = DefaultNeighbourRadiusM;
  // The band (s); NaN: the station's own shortest decade.
  double BandMin = std::numeric_limits<double>::quiet_NaN();
  double BandMax = std::numeric_limits<double>::quiet_NaN();
  double Tolerance = DefaultShiftTolerance;
};

// A station of a survey as the neighbours' estimate takes it.
struct TShiftStation {
  std::string Name;
  std::optional<double> Latitude, Longitude;  // degrees
  TMtData Curve;
};

struct TNeighbourShift {
  TRefusal Refusal;
  double BandMin = 0.0, BandMax = 0.0;  // s, the band used
  std::vector<double> Periods;          // the station's periods in the band that neighbours cover
  std::vector<std::string> Neighbours;  // those within the radius that cover them
  // log10 of the factor: the median over Periods of (the median of the
  // neighbours' log10 rho_a, interpolated in log-log at the period) minus
  // the station's log10 rho_a; its spread, 1.4826 times the median absolute
  // deviation of those differences over sqrt(count).
  double Log10Factor = 0.0;
  double Log10FactorSd = 0.0;
  double RawFactor = 1.0;  // 10^Log10Factor
  double Factor = 1.0;     // RawFactor, or 1 where within the tolerance of 1
  bool Snapped = false;
};

// Great-circle distance (m) on the mean Earth sphere.
double SurfaceDistanceM(double lat1, double lon1, double lat2, double lon2);

// The estimate of stations[index] from the others. Refused: the station has
// no position, no other station with a position lies within the radius, the
// band holds fewer than MinNeighbourShiftPeriods of the station's periods,
// or no neighbour covers that many of them.
TNeighbourShift EstimateShiftFromNeighbours(const std::vector<TShiftStation> &stations, std::size_t index,
                                            const TNeighbourShiftSettings &settings = {});

// The settings alone: a radius not positive, a band not positive or
// reversed, a tolerance outside [0, 1).
TRefusal NeighbourShiftSettingsRefusal(const TNeighbourShiftSettings &settings);

}  // namespace orvika
