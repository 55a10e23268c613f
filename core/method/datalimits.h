// Conventions: docs/methods/data-limits.md
// Model limits taken from the data: the range the model resistivities may
// take, chosen so that it holds the apparent resistivities with room on
// both sides, and where the window's limit sliders can carry it.
//
// The rule, for the included points: each point asks for its
// Niblett-Bostick resistivity where it has a phase (the phase form,
// rho_a (90 / phase - 1): a resistivity at depth, which the model must be
// able to take), else its apparent resistivity; lower = the smallest / 3
// rounded down, upper = the largest x 3 rounded up, both whole ohm.m (the
// window keeps limits as whole numbers, so the range rounded outwards
// still holds the values with the full margin). On public soundings this
// ends 50 steps lower than the apparent resistivities alone (the figures
// are in docs/methods/data-limits.md).
// Below 3 ohm.m the lower limit stays at 1 ohm.m, the smallest whole limit
// (0 is no limit): the data from 1 ohm.m up are still inside the range,
// with less room below; data under 1 ohm.m lie below any whole limit, and
// ContainsData says so. The upper limit lies at least 1 ohm.m above the
// lower. Both lie within the domain of validity (ModelRhoRange), since the
// data lie within ApparentRhoRange.
#pragma once
#include <optional>
#include <vector>
#include "core/method/workspace.h"

namespace orvika {

inline constexpr double DataLimitFactor = 3.0;
inline constexpr double SmallestWholeLimit = 1.0;  // ohm.m

struct TDataLimits {
  double RhoMin = 0.0;      // whole ohm.m, at least 1
  double RhoMax = 0.0;      // whole ohm.m, above RhoMin
  double InitialRho = 0.0;  // the window's initial model, whole ohm.m, moved into the limits
  bool ContainsData = true; // false when data lie below 1 ohm.m
};

// What one point asks the range to hold, ohm.m: its Niblett-Bostick
// resistivity from the phase (degrees) where that is a resistivity within
// ApparentRhoRange, else its apparent resistivity (no phase, or a phase
// of 0 or 90 degrees and beyond, or one so small that the value leaves
// the domain).
double PointLimitValue(double rhoApp, double phaseDegrees);

// The limits for these values (ohm.m, PointLimitValue's), with initialRho the
// initial model chosen for the sounding (InstallSounding's, over all its
// points), rounded as the window's label rounds it and moved to the nearer
// limit when it lies outside them (it can, when excluded points reach
// beyond the included ones). Nothing for no values or a value outside
// ApparentRhoRange.
std::optional<TDataLimits> LimitsForRhoApp(const std::vector<double> &rhoApp, double initialRho);

// The limits for the included points of the loaded sounding (their
// PointLimitValue) and its initial model ws.InitialRho.
std::optional<TDataLimits> LimitsFromData(const TWorkspace &ws);

// The window's two limit sliders: the lower one from LowerLimitSlider*,
// the upper one from UpperLimitSlider* (viewrules.h), position p meaning
// LimitFromSlider(p) as the label rounds it to whole ohm.m.
struct TLimitSliders {
  int LowerPosition = 0;
  int UpperPosition = 0;
  double RhoMin = 0.0;   // the limits the positions give, whole ohm.m
  double RhoMax = 0.0;
  bool Reached = true;   // false when the sliders cannot hold rhoMin..rhoMax
};

// The nearest slider positions whose limits hold rhoMin..rhoMax: the
// highest lower position at or below rhoMin, the lowest upper position at
// or above rhoMax; an end of a slider where none does (and Reached false).
TLimitSliders LimitSlidersHolding(double rhoMin, double rhoMax);

// What the window sets from the data: the rule's range carried to the
// sliders, and the window's initial model (ws.InitialRho as its label
// rounds it) moved within the sliders' limits.
// Reached is false too when the rule cannot hold the data.
struct TWindowDataLimits {
  TDataLimits Rule;
  TLimitSliders Sliders;
  double InitialRho = 0.0;
};
std::optional<TWindowDataLimits> WindowLimitsFromData(const TWorkspace &ws);

}  // namespace orvika
