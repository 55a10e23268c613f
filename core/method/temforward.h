// Conventions: docs/methods/tem.md
// The central-loop (in-loop) transient response of a layered earth: the
// vertical field at the centre of a horizontal loop on the surface after its
// current is switched off, for a teaching TEM sounding beside an MT station.
// Quasi-static (no displacement currents), mu0 everywhere, SI units.
#pragma once
#include <complex>
#include <cstdint>
#include "core/base/arrays.h"

namespace orvika {

// mu0 of the TEM forward, 4 pi 1e-7 H/m with the full pi: the transient has
// no stored numbers of an older program to agree with.
inline constexpr double TemMu0 = 4e-7 * 3.14159265358979323846;

// The radius of the circle of the same area as a square loop of side L: the
// central-loop response of a square loop is taken as that of this circle
// (docs/methods/tem.md says how close that is).
double SquareLoopEquivalentRadius(double side);

// The TE reflection coefficient r = (lambda - u^_1) / (lambda + u^_1) of the
// layered earth at wavenumber lambda (1/m) and Laplace variable s (1/s;
// s = i omega under e^{+i omega t}); the model as for MTForward1D:
// resistivities[1..L] (ohm.m), thicknesses[1..L-1] (m), layer L the
// half-space.
std::complex<double> TemReflectionTE(double lambda, std::complex<double> s, std::int32_t L, const DArray &resistivities,
                                     const DArray &thicknesses);

// The quasi-static MT surface impedance E_x / H_y (ohm, SI) of the model at
// this period (s) under e^{+i omega t}: the same recursion at lambda = 0,
// Z = i omega mu0 / u^_1. Its rho_a = |Z|^2 / (omega mu0) and phase arg Z
// are the MT forward's without its small permittivity term; a model with
// every resistivity times g^2 and every thickness times g gives rho_a times
// g^2 and the same phase, exactly.
std::complex<double> QuasiStaticImpedance(double period, std::int32_t L, const DArray &resistivities,
                                          const DArray &thicknesses);

// The secondary vertical field at the centre of a loop of this radius (m),
// per ampere of loop current (1/m), at the Laplace variable s: the Hankel
// transform (radius / 2) * int_0^inf r(lambda, s) lambda J1(lambda radius)
// dlambda. The top layer's half-space part is summed in closed form, the
// rest (which dies away as exp(-2 lambda h1)) by Gauss-Legendre panels.
std::complex<double> CentralLoopSecondaryField(std::complex<double> s, double radius, std::int32_t L,
                                               const DArray &resistivities, const DArray &thicknesses);

// The step-off response dB_z/dt (z up) at the loop's centre, normalised by
// the loop current, in V/(A m^2), at times[0..n-1] (s, positive): negative,
// since the field decays. The Laplace-domain field is brought to time by the
// fixed Talbot contour (Abate & Valko 2004).
DArray CentralLoopStepOff(const DArray &times, double radius, std::int32_t L, const DArray &resistivities,
                          const DArray &thicknesses);

// The late-time apparent resistivity (ohm.m) of dB_z/dt (V/(A m^2)) at time t
// (s) for a loop of this radius: the half-space whose late-time asymptote
// -mu0^{5/2} a^2 sigma^{3/2} / (20 sqrt(pi) t^{5/2}) passes through it.
double TemLateTimeResistivity(double time, double dBdt, double radius);

}  // namespace orvika
