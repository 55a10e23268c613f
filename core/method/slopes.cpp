/*
 * Walks the points once, storing the slope between points i - 1 and i at index i - 1 while
 * widening the extremes from their seeds.
 */
#include "core/method/slopes.h"

#include <algorithm>

namespace orvika {

TSlopeRange ComputeSlopes(const DArray &x, const DArray &y, std::int32_t n, DArray &slope,
                          double largestSeed) {
  TSlopeRange range;
  range.Largest = largestSeed;
  const std::int32_t count = HeldCount(n, x, y);
  // With fewer than two points slope is left untouched and the seeds come back with a Count of 0.
  if (count < 2) return range;
  // The array grows when short but never shrinks, so old entries past index count - 1 stay.
  if (slope.size() < static_cast<std::size_t>(count)) slope.resize(static_cast<std::size_t>(count));
  for (std::int32_t i = 2; i <= count; ++i) {
    const long double run = static_cast<long double>(x[i]) - x[i - 1];
    // Equal periods have no slope between them; 0 keeps the chart drawable.
    const double value =
        run == 0.0L ? 0.0 : static_cast<double>((static_cast<long double>(y[i]) - y[i - 1]) / run);
    slope[i - 1] = value;
    range.Smallest = std::min(range.Smallest, value);
    range.Largest = std::max(range.Largest, value);
  }
  range.Count = count - 1;
  return range;
}

}  // namespace orvika
