// Conventions: docs/methods/forward-engines.md
// The 1-D magnetotelluric forward response of a layered earth.
#pragma once
#include <cstdint>
#include "core/base/arrays.h"
#include "core/base/complex.h"

namespace orvika {

// Computes the apparent resistivity (ohm.m) at periods[1..n] (s) of the
// model resistivities[1..L] (ohm.m) and thicknesses[1..L-1] (m); layer L is
// the half-space and thicknesses[L] is ignored. appRho is resized to n+2
// (existing elements kept) and elements 1..n are overwritten.
// Requires: every period and every resistivity used is positive and
// finite. A zero there divides by zero and the results are inf or NaN;
// callers check their inputs first. Inputs shorter than n+1 / L+1 read as
// 0 beyond their end.
void MTForward1D(std::int32_t n, std::int32_t L, DArray &appRho, DArray periods,
                 DArray resistivities, DArray thicknesses);

// MTForward1D (appRho the same bits) and the impedance phase in degrees at
// periods[1..n], resized like appRho: arg Z under e^{+i omega t}, Z = E_x /
// H_y, in 0..90 for any layered earth and 45 for a half-space.
void MTForward1DWithPhase(std::int32_t n, std::int32_t L, DArray &appRho, DArray &phase, DArray periods,
                          DArray resistivities, DArray thicknesses);

struct TSurfaceImpedance {
  double RhoApp = 0.0;        // ohm.m, the same bits as MTForward1D's
  complex Impedance;          // Zxy in field units (mV/km/nT), e^{+i omega t}
  double PhaseDegrees = 0.0;  // arg of Impedance, as MTForward1DWithPhase gives it
};

// The complex surface impedance of the model at one period (s); the model
// as for MTForward1D. 0.2 * T * |Impedance|^2 equals RhoApp to within a few
// units in the last place of a long double.
TSurfaceImpedance SurfaceImpedance(double period, std::int32_t L, DArray resistivities, DArray thicknesses);

}  // namespace orvika
