#include "core/method/depthrule.h"

#include <cmath>

namespace orvika {

double LayerDepth(double rhoApp, double period) {
  return static_cast<double>(std::sqrt(static_cast<long double>(rhoApp) * period) *
                             static_cast<long double>(DepthFactor));
}

bool DepthsRiseStrictly(const DArray &depth, std::int32_t n) {
  // Counted over every pair, so a NaN depth (never greater) stops stepping too.
  const std::int32_t held = HeldCount(n, depth);
  std::int32_t rising = 0;
  for (std::int32_t i = 2; i <= held; ++i)
    if (depth[i] > depth[i - 1]) ++rising;
  return rising >= n - 1;
}

}  // namespace orvika
