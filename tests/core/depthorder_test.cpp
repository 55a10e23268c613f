/*
 * Tests the rule that leaves out as few points as possible so that the depths of the rest rise
 * strictly. The rule is tried first on bare point lists, against a table and against a slow
 * exhaustive search, then through a workspace, where a refused start names the points to exclude
 * and a second start has to agree. Bare lists use indexes from 0, while workspace points are
 * numbered from 1 with an unused slot 0. A sounding is installed before any start, and excluding
 * or including points only sets flags that the next start reads.
 */
#include "core/method/depthorder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "core/method/inversion.h"
#include "core/formats/soundingfile.h"

namespace orvika {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

using Drops = std::vector<std::size_t>;

// Points of period 1 s, so the depths follow the resistivities.
std::vector<TDepthOrderPoint> ByRho(std::initializer_list<double> rho, std::initializer_list<double> error = {}) {
  // The error list may be shorter than the resistivities, and the points left over keep an error
  // of 0. It must not be longer, since points[i++] is not bounds-checked.
  std::vector<TDepthOrderPoint> points;
  for (const double r : rho) points.push_back({1.0, r, 0.0});
  std::size_t i = 0;
  for (const double e : error) points[i++].Error = e;
  return points;
}

// Expected lists the indexes to drop, counted from 0 and ascending, because the comparison is of
// whole vectors and order counts.
struct TDropCase {
  const char *Name;
  std::vector<TDepthOrderPoint> Points;
  Drops Expected;
};

TEST(DepthOrderDrops, TableOfSoundings) {
  // In the case on the sum of errors, both 1, 4, 5, 6 and 1, 2, 3, 6 keep four points. Dropping 4
  // and 5 removes 0.06 + 0.06 = 0.12, dropping 2 and 3 removes only 0.1, so indexes 1 and 2 go
  // although the largest single error is at index 3.
  const TDropCase cases[] = {
      {"empty", {}, {}},
      {"single point", ByRho({5}), {}},
      {"already rising", ByRho({1, 2, 3, 4, 5}), {}},
      {"one spike", ByRho({1, 2, 9, 3, 4, 5}), {2}},
      {"one dip", ByRho({1, 2, 3, 0.5, 4, 5}), {3}},
      {"plateau keeps its first point", ByRho({1, 2, 2, 2, 3}), {2, 3}},
      {"plateau keeps its most precise point", ByRho({1, 2, 2, 2, 3}, {0, 0.05, 0.01, 0.03, 0}), {1, 3}},
      {"falling tail", ByRho({1, 2, 3, 4, 3.5, 3, 2}), {4, 5, 6}},
      {"all falling keeps the first", ByRho({5, 4, 3, 2, 1}), {1, 2, 3, 4}},
      {"all falling keeps the most precise", ByRho({5, 4, 3, 2, 1}, {0.05, 0.04, 0.01, 0.02, 0.03}), {0, 1, 3, 4}},
      {"tie broken by error: the noisier goes", ByRho({1, 3, 2, 4}, {0, 0.02, 0.05, 0}), {2}},
      {"tie broken by error, other way", ByRho({1, 3, 2, 4}, {0, 0.05, 0.02, 0}), {1}},
      {"tie broken by position: the earlier stays", ByRho({1, 3, 2, 4}), {2}},
      {"length wins over error", ByRho({1, 5, 2, 3, 6}, {0, 0, 0.09, 0.09, 0}), {1}},
      {"sum of errors decides, not the largest one", ByRho({1, 4, 5, 2, 3, 6}, {0, 0.06, 0.06, 0.1, 0, 0}), {1, 2}},
      {"negative error counts as zero", ByRho({1, 3, 2, 4}, {0, -5, 0, 0}), {2}},
      {"unknown error goes first", ByRho({1, 3, 2, 4}, {0, NaN, 0.5, 0}), {1}},
      {"infinite error goes first", ByRho({1, 3, 2, 4}, {0, 0.5, Inf, 0}), {2}},
      {"no depth: never kept", ByRho({1, 0, 2, NaN, 3, -1, Inf, 4}), {1, 3, 5, 6}},
      {"only points without depth", ByRho({0, -2, NaN}), {0, 1, 2}},
      {"zero or infinite period", {{0, 5, 0}, {1, 2, 0}, {Inf, 5, 0}, {NaN, 5, 0}}, {0, 2, 3}},
      // rho * T equal: the same depth, so not rising.
      {"equal depth from different periods", {{1, 4, 0}, {4, 1, 0.01}, {16, 1, 0}}, {1}},
  };
  for (const TDropCase &c : cases) EXPECT_EQ(DepthOrderDrops(c.Points), c.Expected) << c.Name;
}

// Exhaustive search over every kept set, written from the documented rule:
// longest strictly rising set of depths, then fewest unknown errors kept,
// then the largest sum of dropped errors, then the earliest kept points.
Drops BruteForceDrops(const std::vector<TDepthOrderPoint> &points) {
  // Each bit of a 32-bit mask stands for one point, so n must stay below 32, and the work doubles
  // with every point added.
  const std::size_t n = points.size();
  auto valid = [](const TDepthOrderPoint &p) {
    return std::isfinite(p.Period) && p.Period > 0 && std::isfinite(p.RhoApp) && p.RhoApp > 0;
  };
  // Only NaN and plus infinity are unknown. A negative error is known and later adds nothing to
  // the dropped sum.
  auto unknown = [](double e) { return std::isnan(e) || e == Inf; };
  std::uint32_t bestMask = 0;
  // Starting at -1 lets the empty mask, the first one tried, become the best so far. Empty input
  // and input without a single valid depth therefore both end with a result, the latter with every
  // index dropped.
  int bestSize = -1;
  int bestUnknown = 0;
  double bestDropped = 0.0;
  std::vector<std::size_t> bestKept;
  for (std::uint32_t mask = 0; mask < (1u << n); ++mask) {
    std::vector<std::size_t> kept;
    bool rising = true;
    // Comparing each point with the last kept one is enough, since a strict rise from neighbour to
    // neighbour is a strict rise over the whole set. The first failure ends the loop, so a
    // rejected kept list may be incomplete and is never used.
    for (std::size_t i = 0; i < n && rising; ++i) {
      if (!(mask >> i & 1u)) continue;
      if (!valid(points[i])) rising = false;
      // Small whole products: their order is the order of the depths.
      if (!kept.empty() && !(points[i].RhoApp * points[i].Period >
                             points[kept.back()].RhoApp * points[kept.back()].Period))
        rising = false;
      kept.push_back(i);
    }
    if (!rising) continue;
    const int size = std::popcount(mask);
    int unknownKept = 0;
    double dropped = 0.0;
    // Unknown errors are counted on the kept side and left out of the dropped sum, where a single
    // NaN would spoil every later comparison.
    for (std::size_t i = 0; i < n; ++i) {
      const double e = points[i].Error;
      if (mask >> i & 1u) {
        if (unknown(e)) ++unknownKept;
      } else if (!unknown(e) && e > 0) {
        dropped += e;
      }
    }
    // The criteria apply in turn, each only when those before it tie. The last compares the index
    // lists element by element: for 1, 3, 2, 4 without errors, {0, 1, 3} comes before {0, 2, 3},
    // so index 2 is dropped.
    bool better = size > bestSize;
    if (size == bestSize) {
      if (unknownKept != bestUnknown) better = unknownKept < bestUnknown;
      else if (dropped != bestDropped) better = dropped > bestDropped;
      else better = kept < bestKept;
    }
    if (better) {
      bestMask = mask;
      bestSize = size;
      bestUnknown = unknownKept;
      bestDropped = dropped;
      bestKept = kept;
    }
  }
  Drops drops;
  for (std::size_t i = 0; i < n; ++i)
    if (!(bestMask >> i & 1u)) drops.push_back(i);
  return drops;
}

// Few distinct depths and errors (eighths, whose sums are exact) make many
// ties, so every rule of the choice is exercised.
TEST(DepthOrderDrops, MatchesAnExhaustiveSearchOnRandomSoundings) {
  // The fixed seed makes a failing round repeatable with the same standard library. At most 16
  // points means at most 65536 masks a round.
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> size(0, 16), rho(0, 8), period(1, 3), eighths(0, 7), rare(0, 19);
  for (int round = 0; round < 400; ++round) {
    std::vector<TDepthOrderPoint> points(static_cast<std::size_t>(size(random)));
    for (TDepthOrderPoint &p : points) {
      // Periods are 1, 2 or 4 and resistivities whole numbers up to 8, so the products are exact
      // and often equal: 8 * 1 and 2 * 4 tie.
      p.Period = static_cast<double>(1 << (period(random) - 1));
      p.RhoApp = rho(random);  // 0 now and then: a point without depth
      p.Error = eighths(random) / 8.0;
      if (rare(random) == 0) p.Error = NaN;
    }
    ASSERT_EQ(DepthOrderDrops(points), BruteForceDrops(points)) << "round " << round;
  }
}

// The lists need one error for each resistivity, as the count is taken from the resistivities
// alone.
TSoundingData Sounding(std::initializer_list<double> rho, std::initializer_list<double> error) {
  TSoundingData data;
  data.Count = static_cast<std::int32_t>(rho.size());
  data.Period = {0};
  data.RhoApp = {0};
  data.Error = {0};
  double period = 0.001;
  for (const double r : rho) {
    data.Period.push_back(period);
    // Dividing by the period cancels it in rho * T, leaving r up to rounding. The second point
    // with r = 2 has period 0.01 and resistivity 200.
    data.RhoApp.push_back(r / period);  // depth grows with r
    period *= 10;
  }
  for (const double e : error) data.Error.push_back(e);
  return data;
}

// The values are the step length, the lower and upper resistivity limits and the initial
// resistivity.
const TStartSettings Settings{0.5, 10.0, 1000.0, 388.0};

TEST(StartInversion, RefusalForTheDepthOrderNamesThePointsThatBreakIt) {
  TWorkspace ws;
  // Point 3 starts excluded by its error, so point 7 is the sixth included.
  InstallSounding(ws, Sounding({1, 2, 0.5, 3, 4, 5, 9, 6, 7}, {0.01, 0.01, 0.2, 0.01, 0.01, 0.01, 0.05, 0.01, 0.01}));
  const TStartResult refused = StartInversion(ws, Settings);
  ASSERT_EQ(refused.Outcome, TStartOutcome::NotInvertible);
  // The answer is the point's number in the sounding, 7, and not its place among the included
  // points, 6. ExcludePoints takes the same numbering, so the list can be passed straight on.
  EXPECT_EQ(refused.BreakingPoints, (std::vector<std::int32_t>{7}));
  EXPECT_EQ(PointsBreakingDepthOrder(ws), refused.BreakingPoints);

  EXPECT_EQ(ExcludePoints(ws, refused.BreakingPoints), 1);
  const TStartResult ready = StartInversion(ws, Settings);
  EXPECT_EQ(ready.Outcome, TStartOutcome::Ready);
  EXPECT_TRUE(ready.BreakingPoints.empty());
  EXPECT_EQ(ws.SubsetCount, 7);
  EXPECT_TRUE(PointsBreakingDepthOrder(ws).empty());

  // Two flags come back, those of points 3 and 7. Point 3 now takes part with its depth value 0.5
  // after 2, so the next start names it as well.
  EXPECT_EQ(IncludeAllPoints(ws), 2);
  EXPECT_EQ(StartInversion(ws, Settings).BreakingPoints, (std::vector<std::int32_t>{3, 7}));
}

TEST(StartInversion, AllFallingLeavesOnePointAndTooSmallASubset) {
  TWorkspace ws;
  InstallSounding(ws, Sounding({6, 5, 4, 3, 2, 1}, {0.05, 0.04, 0.01, 0.02, 0.03, 0.06}));
  const TStartResult refused = StartInversion(ws, Settings);
  ASSERT_EQ(refused.Outcome, TStartOutcome::NotInvertible);
  // Any single point is a longest rising set here, so the smallest error decides and point 3 with
  // 0.01 stays. Excluding the others leaves too few points to start.
  EXPECT_EQ(refused.BreakingPoints, (std::vector<std::int32_t>{1, 2, 4, 5, 6}));
  ExcludePoints(ws, refused.BreakingPoints);
  EXPECT_EQ(StartInversion(ws, Settings).Outcome, TStartOutcome::SubsetTooSmall);
}

// Depths equal in exact arithmetic (rho * T the same) differ in the last
// bits or not, depending on the values: whatever the start decides, the
// points named must be exactly what makes it pass.
TEST(StartInversion, BreakingPointsAgreeWithTheStartToTheLastBit) {
  std::mt19937 random(350);
  std::uniform_int_distribution<int> size(5, 12), product(1, 4), decade(-3, 3), step(1, 9);
  int refusals = 0;
  for (int round = 0; round < 300; ++round) {
    TSoundingData data;
    data.Count = size(random);
    data.Period = {0};
    data.RhoApp = {0};
    data.Error = {0};
    // Errors run from 0.01 to 0.09, below the limit at which points start excluded. All points are
    // therefore included, which the count of kept points below relies on.
    for (std::int32_t i = 1; i <= data.Count; ++i) {
      const double period = step(random) * std::pow(10.0, decade(random));
      data.Period.push_back(period);
      data.RhoApp.push_back(product(random) * 0.1 / period);
      data.Error.push_back(0.01 * step(random));
    }
    TWorkspace ws;
    InstallSounding(ws, data);
    const TStartResult start = StartInversion(ws, Settings);
    if (start.Outcome != TStartOutcome::NotInvertible) {
      EXPECT_TRUE(start.BreakingPoints.empty()) << "round " << round;
      EXPECT_TRUE(PointsBreakingDepthOrder(ws).empty()) << "round " << round;
      continue;
    }
    ++refusals;
    ASSERT_FALSE(start.BreakingPoints.empty()) << "round " << round;
    const std::int32_t kept = data.Count - static_cast<std::int32_t>(start.BreakingPoints.size());
    ExcludePoints(ws, start.BreakingPoints);
    EXPECT_EQ(StartInversion(ws, Settings).Outcome,
              kept >= MinSubsetCount ? TStartOutcome::Ready : TStartOutcome::SubsetTooSmall)
        << "round " << round;
  }
  // Guards against a test that passes idly: without enough refusals, the branch that excludes
  // points and starts again would hardly run.
  EXPECT_GT(refusals, 100);
}

TEST(IncludeFlags, ExcludeAndIncludeAllChangeOnlyTheFlags) {
  TWorkspace ws;
  InstallSounding(ws, Sounding({1, 2, 3, 4, 5}, {0.01, 0.5, 0.01, 0.01, 0.01}));
  // Comparing whole workspaces with this copy shows that excluding touches nothing but the flags.
  // Point 2 is already out because of its error 0.5, so only points 4 and 5 count as changed.
  const TWorkspace loaded = ws;
  // Out of range, repeated and already excluded numbers count nothing.
  const std::int32_t list[] = {0, 6, -1, 2, 4, 4, 5};
  EXPECT_EQ(ExcludePoints(ws, list), 2);
  EXPECT_EQ(ws.PointIncluded, (IArray{0, 1, 0, 1, 0, 0}));
  TWorkspace toggled = loaded;
  toggled.PointIncluded[4] = 0;
  toggled.PointIncluded[5] = 0;
  EXPECT_EQ(ws, toggled);

  EXPECT_EQ(IncludeAllPoints(ws), 3);
  EXPECT_EQ(ws.PointIncluded, (IArray{0, 1, 1, 1, 1, 1}));
  EXPECT_EQ(IncludeAllPoints(ws), 0);

  TWorkspace empty;
  EXPECT_EQ(ExcludePoints(empty, list), 0);
  EXPECT_EQ(IncludeAllPoints(empty), 0);
}

TEST(IncludeFlags, CountIncludedBelowError) {
  TWorkspace ws;
  // A limit of 1.0 lets in every point but the one with a NaN error. Point 1 is then taken out by
  // hand to show that excluded points are not counted.
  InstallSounding(ws, Sounding({1, 2, 3, 4, 5, 6}, {0.01, 0.05, 0.09, 0.1, NaN, 0.3}), 1.0);
  ws.PointIncluded[1] = 0;
  const struct {
    double Limit;
    std::int32_t Count;
  } cases[] = {{0.0, 0}, {0.05, 0}, {0.0500001, 1}, {0.1, 2}, {0.2, 3}, {Inf, 4}, {NaN, 0}};
  for (const auto &c : cases) EXPECT_EQ(CountIncludedBelowError(ws, c.Limit), c.Count) << c.Limit;
}

TEST(InstallSounding, ErrorLimitDecidesWhichPointsStartIncluded) {
  // The limit itself is outside: an error of 0.5 stays out at limit 0.5 and comes in at 0.6. For
  // the same reason a limit of 0 admits not even an error of 0, and a NaN limit admits nothing.
  const TSoundingData data = Sounding({1, 2, 3, 4, 5}, {0.0, 0.0999, 0.1, 0.5, NaN});
  const struct {
    double Limit;
    IArray Included;
  } cases[] = {{IncludeErrorLimit, {0, 1, 1, 0, 0, 0}}, {0.5, {0, 1, 1, 1, 0, 0}},
               {0.6, {0, 1, 1, 1, 1, 0}}, {0.0, {0, 0, 0, 0, 0, 0}}, {NaN, {0, 0, 0, 0, 0, 0}}};
  for (const auto &c : cases) {
    TWorkspace ws;
    InstallSounding(ws, data, c.Limit);
    EXPECT_EQ(ws.PointIncluded, c.Included) << c.Limit;
  }
  TWorkspace byDefault;
  InstallSounding(byDefault, data);
  EXPECT_EQ(byDefault.PointIncluded, cases[0].Included);
}

}  // namespace
}  // namespace orvika
