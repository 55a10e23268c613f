#include "core/method/depthorder.h"

#include <algorithm>
#include <cmath>

#include "core/method/depthrule.h"
#include "core/method/inversion.h"

namespace orvika {

namespace {

bool IsPositiveFinite(double value) { return std::isfinite(value) && value > 0.0; }


// The best rising run that starts at a point: how it ranks against others.
struct TRun {
  std::int32_t Length = 0;
  std::int32_t Unknown = 0;  // kept errors that are NaN or +infinity
  double ErrorSum = 0.0;     // kept errors, added from the last point back
  std::size_t First = 0;     // position of the run's first point
};

// Longer, then fewer unknown errors, then smaller error sum, then earlier.
bool Better(const TRun &a, const TRun &b) {
  if (a.Length != b.Length) return a.Length > b.Length;
  if (a.Unknown != b.Unknown) return a.Unknown < b.Unknown;
  if (a.ErrorSum != b.ErrorSum) return a.ErrorSum < b.ErrorSum;
  return a.First < b.First;
}

// Best run over a prefix of depth ranks (Fenwick tree of maxima; entries
// only ever improve, which is all a prefix maximum tree needs).
class TBestRunTree {
 public:
  explicit TBestRunTree(std::size_t size) : nodes_(size + 1) {}

  void Offer(std::size_t rank, const TRun &run) {
    for (std::size_t i = rank; i < nodes_.size(); i += i & (~i + 1))
      if (Better(run, nodes_[i])) nodes_[i] = run;
  }

  // Best over ranks 1..rank; Length 0 when there is none.
  TRun Best(std::size_t rank) const {
    TRun best;
    for (std::size_t i = rank; i > 0; i -= i & (~i + 1))
      if (Better(nodes_[i], best)) best = nodes_[i];
    return best;
  }

 private:
  std::vector<TRun> nodes_;
};

}  // namespace

std::vector<std::size_t> DepthOrderDrops(std::span<const TDepthOrderPoint> points) {
  const std::size_t n = points.size();
  std::vector<double> depth(n, 0.0);
  std::vector<bool> hasDepth(n, false);
  std::vector<double> distinct;
  for (std::size_t i = 0; i < n; ++i) {
    hasDepth[i] = IsPositiveFinite(points[i].Period) && IsPositiveFinite(points[i].RhoApp);
    if (!hasDepth[i]) continue;
    depth[i] = LayerDepth(points[i].RhoApp, points[i].Period);
    distinct.push_back(depth[i]);
  }
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());

  // Ranks run from the deepest (1) down, so "deeper than d" is a prefix.
  auto rankOf = [&](double d) {
    const auto at = std::lower_bound(distinct.begin(), distinct.end(), d);
    return static_cast<std::size_t>(distinct.end() - at);
  };

  // From the last point back: the best run that starts at each point.
  constexpr std::size_t NoNext = static_cast<std::size_t>(-1);
  std::vector<std::size_t> next(n, NoNext);
  TBestRunTree tree(distinct.size());
  TRun best;
  for (std::size_t i = n; i-- > 0;) {
    if (!hasDepth[i]) continue;
    const std::size_t rank = rankOf(depth[i]);
    const TRun after = tree.Best(rank - 1);
    const double error = points[i].Error;
    const bool unknown = std::isnan(error) || error == HUGE_VAL;
    const double weight = unknown || !(error > 0.0) ? 0.0 : error;
    TRun run;
    run.Length = after.Length + 1;
    run.Unknown = after.Unknown + (unknown ? 1 : 0);
    run.ErrorSum = weight + after.ErrorSum;
    run.First = i;
    if (after.Length > 0) next[i] = after.First;
    tree.Offer(rank, run);
    if (Better(run, best)) best = run;
  }

  std::vector<bool> kept(n, false);
  if (best.Length > 0)
    for (std::size_t i = best.First; i != NoNext; i = next[i]) kept[i] = true;
  std::vector<std::size_t> drops;
  for (std::size_t i = 0; i < n; ++i)
    if (!kept[i]) drops.push_back(i);
  return drops;
}

std::vector<std::int32_t> PointsBreakingDepthOrder(const TWorkspace &ws) {
  // The points the start reads: those all three arrays really hold.
  const std::int32_t stored = HeldCount(ws.SoundingCount, ws.SoundingPeriod, ws.SoundingRhoApp, ws.PointIncluded);
  std::vector<TDepthOrderPoint> points;
  std::vector<std::int32_t> numbers;
  for (std::int32_t i = 1; i <= stored; ++i) {
    if (ws.PointIncluded[i] != 1) continue;
    const auto at = static_cast<std::size_t>(i);
    const double error = at < ws.SoundingError.size() ? ws.SoundingError[at] : 0.0;
    points.push_back({ws.SoundingPeriod[at], ws.SoundingRhoApp[at], error});
    numbers.push_back(i);
  }
  std::vector<std::int32_t> breaking;
  for (const std::size_t k : DepthOrderDrops(points)) breaking.push_back(numbers[k]);
  return breaking;
}

std::int32_t ExcludePoints(TWorkspace &ws, std::span<const std::int32_t> points) {
  const std::int32_t held = HeldCount(ws.SoundingCount, ws.PointIncluded);
  std::int32_t changed = 0;
  for (const std::int32_t k : points) {
    if (k < 1 || k > held) continue;
    if (ws.PointIncluded[k] == 1) ++changed;
    ws.PointIncluded[k] = 0;
  }
  return changed;
}

std::int32_t IncludeAllPoints(TWorkspace &ws) {
  const std::int32_t n = HeldCount(ws.SoundingCount, ws.PointIncluded);
  std::int32_t changed = 0;
  for (std::int32_t k = 1; k <= n; ++k) {
    if (ws.PointIncluded[k] != 1) ++changed;
    ws.PointIncluded[k] = 1;
  }
  return changed;
}

std::int32_t CountIncludedBelowError(const TWorkspace &ws, double limit) {
  const std::int32_t n = HeldCount(ws.SoundingCount, ws.PointIncluded, ws.SoundingError);
  std::int32_t count = 0;
  for (std::int32_t k = 1; k <= n; ++k)
    if (ws.PointIncluded[k] == 1 && ws.SoundingError[k] < limit) ++count;
  return count;
}

}  // namespace orvika
