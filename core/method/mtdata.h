// What the methods beyond the teaching one fit: the included points of a
// sounding with their apparent resistivity, phase and errors, and the one
// misfit every such method reports, so that their numbers compare.
//
// Conventions:
// - RhoError is relative (0.05 = 5 %), as a sounding file's error column.
// - Phase is in degrees, 0..90 for a layered earth (45 for a half-space),
//   and NaN where a point has none.
// - A rho_a datum is log10(rho_a) with the standard deviation
//   max(RhoError, floor) / ln 10 (a relative error e moves log10 rho_a by
//   e / ln 10 to first order). A phase datum is the phase with the standard
//   deviation max(PhaseError, phase floor) in degrees. Errors that are
//   missing, zero, negative or not finite get the floor, so no weight is
//   ever a division by zero.
// - The default phase floor is the phase error that matches the relative
//   rho_a floor: rho_a ~ |Z|^2, so a relative error e of rho_a is e/2 of
//   |Z|, which turns the phase by e/2 radians: (floor / 2) * 180 / pi.
// - chi^2 is the sum of squared normalised residuals over every datum used;
//   RMS = sqrt(chi^2 / N) with rho_a and phase values counted apart.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "core/base/refusal.h"
#include "core/method/defaults.h"

namespace orvika {

struct TWorkspace;

struct TMtData {
  std::vector<double> Period;      // s, ascending
  std::vector<double> RhoApp;      // ohm.m
  std::vector<double> RhoError;    // relative
  std::vector<double> Phase;       // degrees, NaN where missing
  std::vector<double> PhaseError;  // degrees

  std::size_t Size() const { return Period.size(); }
  // Points whose phase is a finite number, and those without one: every
  // method that uses phase says how many points lack it.
  std::size_t PhaseCount() const;
  std::size_t MissingPhaseCount() const { return Size() - PhaseCount(); }
};

// The fewest data (rho_a and phase counted apart) an error-weighted fit
// (the smooth model, the best possible fit, the ensemble) takes: a
// two-layer earth has three parameters (two resistivities and a depth) and
// fits any three numbers exactly, so a misfit of three data or fewer is met
// by any data and says nothing. With phases that is two points, without
// them four.
inline constexpr std::size_t MinFitData = 4;
// With fewer: "2 data are too few to fit (rho_a and phase counted apart):
// at least 4 are needed, since a two-layer earth fits any three exactly".
TRefusal TooFewDataRefusal(std::size_t count);

// The included points of the workspace's sounding (PointIncluded == 1), by
// period ascending, with their phases where the sounding has them.
TMtData IncludedMtData(const TWorkspace &ws);

// The same points bit for bit, a missing phase (NaN) equal to a missing
// phase: a result computed from a, and kept, still belongs to b.
bool SamePoints(const TMtData &a, const TMtData &b);

enum class TDataUse { Rho, Phase, Both };
std::string_view DataUseName(TDataUse use);  // "rho", "phase", "both"
std::optional<TDataUse> DataUseFromName(std::string_view name);

inline constexpr double DefaultRhoFloor = DefaultErrorFloor;
// (rhoFloor / 2) * 180 / pi degrees: about 1.43 at 5 %.
double PhaseFloorFor(double rhoFloor);

// The largest floors the front ends take: a relative error of 10 (1000 %)
// and a phase error of 90 degrees already make a datum weightless.
inline constexpr double MaxRhoFloor = 10.0;
inline constexpr double MaxPhaseFloor = 90.0;  // degrees

struct TErrorFloors {
  double Rho = DefaultRhoFloor;  // relative
  double Phase = -1.0;           // degrees; negative: PhaseFloorFor(Rho)
  double PhaseDegrees() const { return Phase < 0.0 ? PhaseFloorFor(Rho) : Phase; }
};

// One datum of the fit.
struct TDatum {
  std::size_t Point = 0;  // index into TMtData
  bool IsPhase = false;
  double Value = 0.0;  // log10 rho_a, or phase in degrees
  double Sigma = 0.0;  // its standard deviation, > 0
};

// The data a fit uses, in point order, the rho_a datum of a point before its
// phase. Points without a finite phase give no phase datum.
std::vector<TDatum> WeighData(const TMtData &data, TDataUse use, const TErrorFloors &floors);

struct TMisfit {
  double Chi2 = 0.0;
  std::size_t Count = 0;  // data used
  std::size_t RhoCount = 0;
  std::size_t PhaseCount = 0;
  double Rms = 0.0;       // sqrt(Chi2 / Count), 0 without data
  double RmsRho = 0.0;    // over the rho_a data alone
  double RmsPhase = 0.0;  // over the phase data alone
};

// The misfit of a response (rho_a in ohm.m and phase in degrees per point
// of the data, same order) against the weighed data.
TMisfit Misfit(const std::vector<TDatum> &data, const std::vector<double> &rhoApp, const std::vector<double> &phase);
// The same chi^2 point by point: element i sums the squared normalised
// residuals of point i's data (0 for a point without any); pointCount points.
std::vector<double> Chi2ByPoint(const std::vector<TDatum> &data, const std::vector<double> &rhoApp,
                                const std::vector<double> &phase, std::size_t pointCount);

}  // namespace orvika
