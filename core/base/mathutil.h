// The logarithm, power and rounding helpers every numeric rule uses, so
// that the same value always comes out the same way.
#pragma once
#include <cstdint>

namespace orvika {

// ln 10 in extended precision.
inline constexpr long double Ln10 = 2.302585092994045684017991454684364208L;

// log10(x) as ln(x) / ln 10 in extended precision, rounded to double.
double Log10(long double x);

// 10^x as exp(x * ln 10) in extended precision, rounded to double.
double Power10(long double x);

// Nearest integer, halves to even.
std::int64_t RoundHalfEven(long double x);

// The Bessel function J1(x), to about 1e-15 + 2e-16 x absolute (the
// rounding of a large argument): Miller's
// backward recurrence up to x = 25, the Hankel asymptotic series beyond.
// Written out because not every standard library has std::cyl_bessel_j (the
// browser's does not).
double BesselJ1(double x);

}  // namespace orvika
