// The forward response's constants and the two quantities both engines
// derive from them, so that the exact and the fast engine start from the
// same bits.
#pragma once

namespace orvika {

// The method's own constants; their exact values shape the last digits.
inline constexpr double ForwardPi = 3.141592654;
inline constexpr long double MagneticFactor = 4e-7L;
inline constexpr double PermittivityTerm = 8.8534e-11;
inline constexpr double AngularFactor = 2.0;

// mu0 = pi * 4e-7, with the method's pi.
inline double ForwardMagneticConstant() { return static_cast<double>(ForwardPi * MagneticFactor); }

// omega = 2 pi / T, with the method's pi, rounded once from extended precision.
inline double ForwardAngularFrequency(double period) {
  return static_cast<double>(static_cast<long double>(ForwardPi) * AngularFactor / period);
}

}  // namespace orvika
