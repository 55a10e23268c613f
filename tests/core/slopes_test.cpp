/*
 * Checks how ComputeSlopes turns two curves, whose points count from element 1, into the slope
 * from each point to the next, and how it reports their number and extremes. The arrays are small
 * enough to work by hand.
 */
#include "core/method/slopes.h"

#include <gtest/gtest.h>

namespace orvika {
namespace {

TEST(ComputeSlopes, ForwardDifferencesWithRangeAndCount) {
  const DArray x = {0, 0, 1, 2, 4};
  const DArray y = {0, 1, 3, 2, 2};
  DArray slope(4, -7.0);
  // Points 1 and 2 give (3 - 1) / (1 - 0) = 2, points 3 and 4 give (2 - 2) / (4 - 2) = 0.
  const TSlopeRange range = ComputeSlopes(x, y, 4, slope);
  EXPECT_EQ(range.Count, 3);
  EXPECT_EQ(slope, (DArray{-7.0, 2.0, -1.0, 0.0}));  // element 0 untouched
  EXPECT_EQ(range.Smallest, -1.0);
  EXPECT_EQ(range.Largest, 2.0);
}

TEST(ComputeSlopes, ConstantCurveGivesZeroSlopes) {
  DArray slope(5);
  const TSlopeRange range = ComputeSlopes({0, -1, 0, 1, 2, 3}, {0, 2, 2, 2, 2, 2}, 5, slope);
  EXPECT_EQ(range.Count, 4);
  EXPECT_EQ(range.Smallest, 0.0);
  EXPECT_EQ(range.Largest, 0.0);
}

TEST(ComputeSlopes, EqualPeriodsGiveZeroInsteadOfInfinity) {
  DArray slope(3);
  const TSlopeRange range = ComputeSlopes({0, 1, 1, 2}, {0, 1, 5, 6}, 3, slope);
  EXPECT_EQ(slope[1], 0.0);
  EXPECT_EQ(slope[2], 1.0);
  EXPECT_EQ(range.Largest, 1.0);
}

TEST(ComputeSlopes, FewerThanTwoPointsLeaveTheSeeds) {
  for (const double seed : {SlopeLargestSeed, SlopeLargestSeedAfterRead}) {
    for (const std::int32_t n : {0, 1}) {
      DArray slope(1, 3.0);
      const TSlopeRange range = ComputeSlopes({0, 1}, {0, 1}, n, slope, seed);
      EXPECT_EQ(range.Count, 0);
      EXPECT_EQ(range.Smallest, SlopeSmallestSeed);
      EXPECT_EQ(range.Largest, seed);
      EXPECT_EQ(slope, DArray{3.0});
    }
  }
}

TEST(ComputeSlopes, CountBeyondTheInputIsCutToIt) {
  DArray slope;
  // Two points give one slope, (3 - 1) / (2 - 1) = 2, and the call itself must size the empty
  // array.
  const TSlopeRange range = ComputeSlopes({0, 1, 2}, {0, 1, 3}, 40, slope);
  EXPECT_EQ(range.Count, 1);
  EXPECT_EQ(slope[1], 2.0);
}

}  // namespace
}  // namespace orvika
