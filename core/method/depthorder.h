// The depth order a start needs, made solvable: which included points to
// drop so that the layer depths 350 * sqrt(rhoA * T) rise strictly, and the
// include-flag changes that drop them or put every point back.
#pragma once
#include <cstdint>
#include <span>
#include <vector>
#include "core/method/workspace.h"

namespace orvika {

// One point as the depth order sees it.
struct TDepthOrderPoint {
  double Period = 0.0;
  double RhoApp = 0.0;
  double Error = 0.0;
};

// The points to drop so that the rest, in the given order, have strictly
// rising depths; 0-based positions into `points`, ascending.
//
// The kept points are a longest strictly rising run of depths (computed
// with exactly the arithmetic of the start, so "rising" means what the
// start checks). Among the runs of that length the one kept is chosen by,
// in turn:
//  1. the fewest kept points whose error is not a number or +infinity;
//  2. the smallest sum of the kept errors, added from the last kept point
//     to the first (a negative error counts as 0). For a fixed run length
//     this drops the largest sum of errors: the noisiest points go;
//  3. the earliest kept points: at the first position where two runs
//     differ, the one that keeps the earlier point wins (of a plateau of
//     equal depths and errors, the first point stays).
// The sums are floating-point sums; where errors are exact binary fractions
// (and so their sums are exact) the choice is the exact optimum.
// A point whose period or resistivity is not positive and finite has no
// depth and is always dropped. O(n log n) time, O(n) memory.
std::vector<std::size_t> DepthOrderDrops(std::span<const TDepthOrderPoint> points);

// The included points of the loaded sounding (in sounding order) that
// DepthOrderDrops would drop, as 1-based point numbers (the indices of
// PointIncluded), ascending. Empty when the included depths already rise.
std::vector<std::int32_t> PointsBreakingDepthOrder(const TWorkspace &ws);

// Excludes the given 1-based point numbers just as the On/Off button turns
// an included point off: only PointIncluded changes (the model stays until
// the next start). Numbers outside 1..SoundingCount are skipped. Returns
// how many points were included before and are excluded now.
std::int32_t ExcludePoints(TWorkspace &ws, std::span<const std::int32_t> points);

// Includes every point of the loaded sounding. Returns how many were
// excluded before.
std::int32_t IncludeAllPoints(TWorkspace &ws);

// The included points whose error is below the limit (error < limit, the
// comparison the sounding install makes).
std::int32_t CountIncludedBelowError(const TWorkspace &ws, double limit);

}  // namespace orvika
