// The order in which a section shows its stations: along the profile.
#pragma once
#include <cstddef>
#include <optional>
#include <vector>
#include "core/batch/survey.h"

namespace orvika {

// Indices into `positions`, in profile order. When every station has a
// usable position (finite, latitude within +-90), the positions are put on
// local flat metres (equirectangular about their mean), the straight line
// that best fits them is found (total least squares: their principal
// axis), and stations are ordered by distance along it, running west to
// east (south to north for a line straight north-south); equal distances
// keep input order. Otherwise, or with fewer than two stations, the input
// order is kept, since a partial set of positions defines no profile.
std::vector<std::size_t> ProfileOrder(const std::vector<std::optional<TCoordinates>> &positions);

}  // namespace orvika
