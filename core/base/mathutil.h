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

}  // namespace orvika
