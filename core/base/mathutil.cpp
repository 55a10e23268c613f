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
  // A tie moves up only from an odd floor: 2.5 stays 2, 3.5 becomes 4, and -2.5 goes from floor -3
  // to -2.
  if (fraction > 0.5L || (fraction == 0.5L && (result % 2 != 0))) ++result;
  return result;
}

double BesselJ1(double x) {
  if (!(x >= 0.0)) return x < 0.0 ? -BesselJ1(-x) : x;
  if (x == 0.0) return 0.0;
  if (x > 25.0) {
    // J1 = sqrt(2 / (pi x)) (P cos chi - Q sin chi), chi = x - 3 pi / 4, with
    // a_k = prod_{j<=k} (4 - (2j-1)^2) / (k! (8x)^k) alternating into P (k
    // even) and Q (k odd); at x > 25 the terms fall below 1e-17 before they
    // would grow.
    double p = 1.0, q = 0.0, term = 1.0;
    for (int k = 1; k < 30; ++k) {
      term *= (4.0 - (2.0 * k - 1.0) * (2.0 * k - 1.0)) / (k * 8.0 * x);
      const double signed_ = ((k / 2) % 2 == 0 ? 1.0 : -1.0) * term;
      if (k % 2 == 0) p += signed_; else q += signed_;
      if (std::abs(term) < 1e-17) break;
    }
    constexpr double pi = 3.14159265358979323846;
    const double chi = x - 0.75 * pi;
    return std::sqrt(2.0 / (pi * x)) * (p * std::cos(chi) - q * std::sin(chi));
  }
  // J_{n-1} = (2n / x) J_n - J_{n+1} from far above x down to 0, normalised
  // by J0 + 2 sum J_2k = 1; rescaled when the values grow large.
  const int top = 2 * (static_cast<int>(x) / 2) + 40;
  double above = 0.0, here = 1e-30, j1 = 0.0, sum = 0.0;
  for (int n = top; n >= 1; --n) {
    const double below = 2.0 * n / x * here - above;
    above = here;
    here = below;  // J_{n-1}
    if (n - 1 == 1) j1 = here;
    if ((n - 1) % 2 == 0 && n - 1 > 0) sum += 2.0 * here;
    if (std::abs(here) > 1e200) {
      here *= 1e-200;
      above *= 1e-200;
      j1 *= 1e-200;
      sum *= 1e-200;
    }
  }
  sum += here;  // J0
  return j1 / sum;
}

}  // namespace orvika
