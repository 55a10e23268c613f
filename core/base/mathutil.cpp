#include "core/base/mathutil.h"

#include <cmath>
#include <limits>

namespace orvika {

#if defined(__wasm__)
// WebAssembly has no extended precision: long double is a quad computed in
// software, whose logarithm and exponential the C library takes in double
// anyway. In double the two give the same digits but for the last bit, in
// a quarter of an inversion step's time (the browser page).
double Log10(long double x) { return std::log(static_cast<double>(x)) / static_cast<double>(Ln10); }

double Power10(long double x) { return std::exp(static_cast<double>(x * Ln10)); }
#else
double Log10(long double x) { return static_cast<double>(std::log(x) / Ln10); }

double Power10(long double x) { return static_cast<double>(std::exp(x * Ln10)); }
#endif

std::int64_t RoundHalfEven(long double x) {
  // Out-of-range inputs clamp instead of overflowing the conversion.
  constexpr long double limit = 9.2e18L;
  if (std::isnan(x)) return 0;
  if (x >= limit) return std::numeric_limits<std::int64_t>::max();
  if (x <= -limit) return std::numeric_limits<std::int64_t>::min();
  const long double below = std::floor(x);
  const long double fraction = x - below;
  auto result = static_cast<std::int64_t>(below);
  if (fraction > 0.5L || (fraction == 0.5L && (result % 2 != 0))) ++result;
  return result;
}

}  // namespace orvika
