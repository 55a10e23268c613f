// Complex arithmetic in extended precision for the forward response.
#pragma once
#include <vector>

namespace orvika {

struct complex {
  long double re = 0.0L;
  long double im = 0.0L;
};

using CArray = std::vector<complex>;

// Parts smaller than this in magnitude count as zero in the polar form.
inline constexpr long double PolarZeroThreshold = 1e-300L;

// The arithmetic is defined here so that the forward response's inner loop
// can inline it; a call per operation costs about a tenth of that loop.
inline complex ComplexOf(long double re, long double im) { return {re, im}; }

inline complex ComplexAdd(const complex &a, const complex &b) { return {a.re + b.re, a.im + b.im}; }

inline complex ComplexSub(const complex &a, const complex &b) { return {a.re - b.re, a.im - b.im}; }

inline complex ComplexMul(const complex &a, const complex &b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

inline complex ComplexDiv(const complex &a, const complex &b) {
  const long double d = b.re * b.re + b.im * b.im;
  return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}

long double ComplexAbs(const complex &a);
complex ComplexExp(const complex &a);
// (r, phi) with r >= 0 and -pi < phi <= pi, held as (re, im).
complex ComplexPolar(const complex &a);
complex ComplexLn(const complex &a);
complex ComplexPower(const complex &base, const complex &exponent);

}  // namespace orvika
