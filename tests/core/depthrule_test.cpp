#include "core/method/depthrule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvika {
namespace {

TEST(LayerDepth, IsThreeHundredFiftyTimesTheRootOfRhoTimesPeriod) {
  EXPECT_EQ(LayerDepth(100.0, 1.0), 3500.0);
  EXPECT_EQ(LayerDepth(1.0, 0.0001), 3.5);
  EXPECT_NEAR(LayerDepth(43.87, 1.0), 2318.2051246600245, 1e-9);
  EXPECT_EQ(LayerDepth(0.0, 10.0), 0.0);
}

TEST(DepthsRiseStrictly, EveryPairMustRise) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *Name;
    DArray Depth;
    std::int32_t N;
    bool Rise;
  };
  // Too few layers to form a pair count as rising, while a count larger than the array is refused
  // instead of being cut down.
  const Case cases[] = {
      {"rising", {0, 10, 20, 30}, 3, true},
      {"one equal pair", {0, 10, 10, 30}, 3, false},
      {"one falling pair", {0, 10, 30, 20}, 3, false},
      {"a single layer", {0, 10}, 1, true},
      {"no layers", {0}, 0, true},
      {"a NaN depth", {0, 10, nan, 30}, 3, false},
      {"a count beyond the array", {0, 10, 20}, 4, false},
      {"only the counted layers", {0, 10, 20, 5}, 2, true},
  };
  for (const Case &c : cases) EXPECT_EQ(DepthsRiseStrictly(c.Depth, c.N), c.Rise) << c.Name;
}

TEST(HeldCount, ClampsToTheShortestArray) {
  const DArray four(4), two(2);
  const IArray three(3);
  const DArray none;
  EXPECT_EQ(HeldCount(3, four), 3);
  EXPECT_EQ(HeldCount(9, four), 3);
  EXPECT_EQ(HeldCount(9, four, three), 2);
  EXPECT_EQ(HeldCount(9, four, three, two), 1);
  EXPECT_EQ(HeldCount(-5, four), 0);
  EXPECT_EQ(HeldCount(3, none), 0);
  // The low 32 bits of 2^40 are all zero, so narrowing the count before clamping it would give 0
  // instead of 3.
  EXPECT_EQ(HeldCount(std::int64_t{1} << 40, four), 3);
}

TEST(AtOrNaN, GivesTheElementOrNaNOutsideTheArray) {
  const DArray a{1.5, -2.0};
  EXPECT_EQ(AtOrNaN(a, 0), 1.5);
  EXPECT_EQ(AtOrNaN(a, std::size_t{1}), -2.0);
  for (std::int64_t outside : {std::int64_t{2}, std::int64_t{-1}, std::int64_t{1} << 40})
    EXPECT_TRUE(std::isnan(AtOrNaN(a, outside))) << outside;
  EXPECT_TRUE(std::isnan(AtOrNaN(DArray{}, 0)));
}

}  // namespace
}  // namespace orvika
