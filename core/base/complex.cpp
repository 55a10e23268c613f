/*
 * Gives the polar form, exponential, logarithm and power of extended-precision complex numbers.
 * The power is exp(ln(base) * exponent), and the logarithm takes its radius and angle from
 * ComplexPolar, so both follow the principal branch.
 */
#include "core/base/complex.h"

#include <cmath>
#include <numbers>

namespace orvika {

namespace {
constexpr long double Pi = std::numbers::pi_v<long double>;
}

long double ComplexAbs(const complex &a) { return std::sqrt(a.re * a.re + a.im * a.im); }

complex ComplexExp(const complex &a) {
  const long double e = std::exp(a.re);
  return {e * std::cos(a.im), e * std::sin(a.im)};
}

complex ComplexPolar(const complex &a) {
  long double re = a.re;
  long double im = a.im;
  if (std::fabs(re) < PolarZeroThreshold) re = 0.0L;
  if (std::fabs(im) < PolarZeroThreshold) im = 0.0L;
  const long double r = std::sqrt(re * re + im * im);
  long double phi = 0.0L;
  if (std::fabs(re) + std::fabs(im) == 0.0L) {
    phi = 0.0L;
  } else if (re * im == 0.0L) {
    if (im > 0.0L) {
      phi = Pi / 2.0L;
    } else if (im < 0.0L) {
      phi = -Pi / 2.0L;
    } else if (re > 0.0L) {
      phi = 0.0L;
    } else {
      phi = Pi;
    }
  } else {
    // The arctangent covers only the right half plane, so the left half is shifted by pi: -1 + i
    // gives -pi/4 + pi = 3pi/4, and -1 - i gives pi/4 - pi = -3pi/4.
    const long double t = std::atan(im / re);
    if (re > 0.0L) {
      phi = t;
    } else if (im > 0.0L) {
      phi = t + Pi;
    } else {
      phi = t - Pi;
    }
  }
  return {r, phi};
}

complex ComplexLn(const complex &a) {
  const complex polar = ComplexPolar(a);
  return {std::log(polar.re), polar.im};
}

complex ComplexPower(const complex &base, const complex &exponent) {
  return ComplexExp(ComplexMul(ComplexLn(base), exponent));
}

}  // namespace orvika
