// Conventions: docs/methods/domain.md
// The domain of validity: the values the method takes in. Inside it the
// forward recursion of both engines, the depth rule 350*sqrt(rho*T), the
// logarithms and the squares stay finite and normal with decades to spare;
// it holds every real sounding (periods 1e-6..1e6 s, resistivities
// 1e-4..1e8 ohm.m) with two decades of margin on each side. Every entry
// (files, the window's controls, orvika-cli options) checks it; see
// docs/methods/domain.md for the reasons behind each bound.
#pragma once
#include <optional>
#include <string>
#include "core/base/refusal.h"

namespace orvika {

struct TDomainRange {
  const char *Name;  // what the value is, as a message names it
  double Low;        // both bounds belong to the range
  double High;
  const char *Unit;
};

// Periods of a sounding, s.
inline constexpr TDomainRange PeriodRange{"period", 1e-8, 1e8, "s"};
// Apparent resistivities of a sounding, ohm.m.
inline constexpr TDomainRange ApparentRhoRange{"apparent resistivity", 1e-8, 1e12, "ohm.m"};
// Errors of a sounding (only compared with the include limit).
inline constexpr TDomainRange ErrorRange{"error", -1e12, 1e12, ""};
// Model resistivities, the limits and the initial resistivity, ohm.m: a
// decade wider than the data on each side, since the initial resistivity
// a sounding gives lies up to 0.3 decades beyond its data.
inline constexpr TDomainRange ModelRhoRange{"resistivity", 1e-9, 1e13, "ohm.m"};
// Layer thicknesses of a model typed in, m (the bottom layer's is never used).
inline constexpr TDomainRange ThicknessRange{"thickness", 0.0, 1e9, "m"};
// Impedance phases of a sounding, degrees. A phase is an angle: any writer's
// value, whatever its time convention or the quadrant it puts the yx phase
// in, lies within one turn around zero. A layered earth gives 0..90 here.
inline constexpr TDomainRange PhaseRange{"phase", -180.0, 180.0, "degrees"};
// A phase no layered earth gives (outside 0..90 degrees): a file's sign
// convention is applied on import, so what is left is the earth's (a 3-D
// effect), kept as data and flagged where it is shown. NaN (no phase) is not.
constexpr bool PhaseOutsideQuadrant(double phase) { return phase < 0.0 || phase > 90.0; }
// Their errors, degrees: an error of half a turn already admits every angle.
inline constexpr TDomainRange PhaseErrorRange{"phase error", 0.0, 180.0, "degrees"};

// True for a finite value within the range.
bool InDomain(double value, const TDomainRange &range);

// "from 1E-8 to 1E8 s": the range as a message gives it, locale-independent.
std::string DomainRangeText(const TDomainRange &range);

// Not refused inside the range; else "the period 1E-300 is outside the
// range from 1E-8 to 1E8 s".
TRefusal OutsideDomain(double value, const TDomainRange &range);

// Lower limit below upper limit: the inversion clips between them.
bool LimitsOrdered(double rhoMin, double rhoMax);

}  // namespace orvika
