// The layer depths of the start model: one interface per point, at the
// depth the point's period and apparent resistivity reach.
#pragma once
#include <cstdint>
#include "core/base/arrays.h"

namespace orvika {

inline constexpr double DepthFactor = 350.0;  // m per sqrt(ohm.m * s)

// 350 * sqrt(rhoApp * period) in metres, the product taken in long double.
double LayerDepth(double rhoApp, double period);

// True when Depth[1..n] rise strictly: the model can be stepped.
bool DepthsRiseStrictly(const DArray &depth, std::int32_t n);

}  // namespace orvika
