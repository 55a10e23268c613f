/*
 * Computes base-ten logarithms and powers and rounds to whole numbers, narrowing the
 * extended-precision result only at the end.
 */
#include "core/base/mathutil.h"

#include <cmath>
#include <limits>

namespace orvika {

double Log10(long double x) { return static_cast<double>(std::log(x) / Ln10); }

double Power10(long double x) { return static_cast<double>(std::exp(x * Ln10)); }

std::int64_t RoundHalfEven(long double x) {
  // Out-of-range inputs clamp instead of overflowing the conversion.
  constexpr long double limit = 9.2e18L;
  if (std::isnan(x)) return 0;
  if (x >= limit) return std::numeric_limits<std::int64_t>::max();
  if (x <= -limit) return std::numeric_limits<std::int64_t>::min();
  const long double below = std::floor(x);
  const long double fraction = x - below;
  auto result = static_cast<std::int64_t>(below);
  // A tie moves up only from an odd floor: 2.5 stays 2, 3.5 becomes 4, and -2.5 goes from floor -3
  // to -2.
  if (fraction > 0.5L || (fraction == 0.5L && (result % 2 != 0))) ++result;
  return result;
}

}  // namespace orvika
