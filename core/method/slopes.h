// Slope analysis: dlog(rho)/dlog(T) between neighbouring points.
#pragma once
#include <cstdint>
#include "core/base/arrays.h"

namespace orvika {

inline constexpr double SlopeSmallestSeed = 9999.0;
inline constexpr double SlopeLargestSeed = -9999.0;
inline constexpr double SlopeLargestSeedAfterRead = -999.0;

struct TSlopeRange {
  std::int32_t Count = 0;  // slopes computed: max(n - 1, 0)
  double Smallest = SlopeSmallestSeed;
  double Largest = SlopeLargestSeed;
};

// Writes slope[1..n-1] (slope must already be long enough, at least n
// elements) from x[1..n], y[1..n]. Two consecutive equal x values give a
// slope of 0 instead of a division by zero.
TSlopeRange ComputeSlopes(const DArray &x, const DArray &y, std::int32_t n, DArray &slope,
                          double largestSeed = SlopeLargestSeed);

}  // namespace orvika
