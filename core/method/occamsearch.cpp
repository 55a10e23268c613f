/*
 * Picks a log multiplier by evaluating the caller's misfit function at chosen points. An even scan
 * of the range comes first and decides the rest: bisection above the highest scan point that meets
 * the target, or a golden-section search around the least misfit when none does. If that search
 * gets down to the target, bisection follows it. One TSearch object holds the target and records
 * the evaluations until the final choice hands them over.
 */
#include "core/method/occamsearch.h"

#include <algorithm>
#include <cmath>

namespace orvika {

namespace {

class TSearch {
 public:
  TSearch(const std::function<double(double)> &rmsAt, double target) : rmsAt_(rmsAt), target_(target) {}

  double At(double logMu) {
    double rms = rmsAt_(logMu);
    // A NaN would fail every comparison; as infinity it loses to any finite misfit.
    if (std::isnan(rms)) rms = INFINITY;
    choice_.Trials.push_back({logMu, rms});
    return rms;
  }
  bool Meets(double rms) const { return rms <= target_; }

  // Bisection between low (meets the target) and high (does not) down to
  // the tolerance; the side that meets is kept.
  TMultiplierChoice Boundary(TMultiplierTrial low, double high) {
    // Each round halves the bracket at the cost of one evaluation: one decade takes 10 rounds,
    // since 1/1024 is just under the tolerance.
    while (high - low.LogMultiplier > MultiplierTolerance) {
      const double mid = 0.5 * (low.LogMultiplier + high);
      const double rms = At(mid);
      if (Meets(rms)) {
        low = {mid, rms};
      } else {
        high = mid;
      }
    }
    return Chosen(low, true);
  }

  // Golden-section search of the least misfit in [a, b].
  TMultiplierTrial Least(double a, double b, TMultiplierTrial best) {
    // The ratio r, about 0.618, satisfies r^2 = 1 - r, so after a cut the surviving inner point
    // already stands where one of the new pair belongs and only the other is evaluated.
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double x1 = b - ratio * (b - a);
    double x2 = a + ratio * (b - a);
    double f1 = At(x1);
    double f2 = At(x2);
    while (b - a > MultiplierTolerance) {
      if (f1 <= f2) {
        b = x2;
        x2 = x1;
        f2 = f1;
        x1 = b - ratio * (b - a);
        f1 = At(x1);
      } else {
        a = x1;
        x1 = x2;
        f1 = f2;
        x2 = a + ratio * (b - a);
        f2 = At(x2);
      }
    }
    // Only a strictly smaller misfit replaces the scan's own best point.
    for (const TMultiplierTrial t : {TMultiplierTrial{x1, f1}, TMultiplierTrial{x2, f2}})
      if (t.Rms < best.Rms) best = t;
    return best;
  }

  TMultiplierChoice Chosen(TMultiplierTrial t, bool meets) {
    choice_.LogMultiplier = t.LogMultiplier;
    choice_.Rms = t.Rms;
    choice_.MeetsTarget = meets;
    // This moves the trial record out, so it has to be the last call on the object.
    return std::move(choice_);
  }

 private:
  const std::function<double(double)> &rmsAt_;
  double target_;
  TMultiplierChoice choice_;
};

}  // namespace

TMultiplierChoice SearchMultiplier(const std::function<double(double)> &rmsAt, double logLow, double logHigh,
                                   double target) {
  TSearch search(rmsAt, target);
  // Rounding up keeps the spacing within the scan step: a range of 2.5 decades gives 3 steps and 4
  // points. An empty or reversed range leaves the single point logLow.
  const int steps = logHigh > logLow ? static_cast<int>(std::ceil((logHigh - logLow) / MultiplierScanStep)) : 0;
  std::vector<TMultiplierTrial> scan;
  for (int i = 0; i <= steps; ++i) {
    const double logMu = steps > 0 ? logLow + (logHigh - logLow) * i / steps : logLow;
    scan.push_back({logMu, search.At(logMu)});
  }
  const auto last = static_cast<int>(scan.size()) - 1;
  // Going down from the top, the first point that meets the target has a failing neighbour above
  // it, which gives the bisection its bracket.
  for (int i = last; i >= 0; --i) {
    if (!search.Meets(scan[i].Rms)) continue;
    return i == last ? search.Chosen(scan[i], true) : search.Boundary(scan[i], scan[i + 1].LogMultiplier);
  }
  int best = 0;
  for (int i = 1; i <= last; ++i)
    if (scan[i].Rms < scan[best].Rms) best = i;
  if (last == 0) return search.Chosen(scan[0], false);
  const TMultiplierTrial least = search.Least(scan[std::max(best - 1, 0)].LogMultiplier,
                                              scan[std::min(best + 1, last)].LogMultiplier, scan[best]);
  if (!search.Meets(least.Rms)) return search.Chosen(least, false);
  // The least misfit dips below the target between two scan points.
  return search.Boundary(least, scan[std::min(best + 1, last)].LogMultiplier);
}

}  // namespace orvika
