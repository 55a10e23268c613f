#include "core/method/viewrules.h"

#include <algorithm>
#include <cmath>
#include "core/base/mathutil.h"
#include "core/method/domain.h"

namespace orvika {

namespace {

constexpr long double LimitStepsPerDecade = 10.0L;
constexpr long double LogRhoStepsPerDecade = 20.0L;
constexpr long double StartPositionShare = 0.1L;
constexpr double RangeHeadroom = 1.2;

}  // namespace

std::vector<double> DrawnPeriods(const std::vector<double> &periods) {
  double lo = INFINITY, hi = -INFINITY;
  for (const double t : periods)
    if (std::isfinite(t) && t > 0.0) {
      lo = std::min(lo, t);
      hi = std::max(hi, t);
    }
  if (!(lo <= hi)) return {};
  const double span = std::log10(hi) - std::log10(lo);
  const auto steps = static_cast<std::size_t>(std::ceil(span * DrawnPeriodsPerDecade));
  std::vector<double> out{lo};
  for (std::size_t k = 1; k <= steps; ++k)
    out.push_back(std::pow(10.0, std::log10(lo) + span * static_cast<double>(k) / static_cast<double>(steps)));
  // The last period is the last point's own, not its rounded power.
  if (steps > 0) out.back() = hi;
  return out;
}

double StepLengthFromSlider(int position) {
  return static_cast<double>(static_cast<long double>(position) / StepLengthDivisor);
}

double LimitFromSlider(int position) {
  // The quotient is stored as a double before the power is taken.
  return Power10(static_cast<double>(static_cast<long double>(position) / LimitStepsPerDecade));
}

int SliderForStepLength(double stepLength) {
  return static_cast<int>(std::lround(stepLength * StepLengthDivisor));
}

// Inverse of LimitFromSlider: 1000 ohm.m has log10 3 and gives position 30. The resistivity must
// be above zero, and the result is not clamped to a slider's ends.
int SliderForLimit(double rhoOhmM) {
  return static_cast<int>(std::lround(std::log10(rhoOhmM) * static_cast<double>(LimitStepsPerDecade)));
}

int LogRhoSliderStep(double logRho) {
  return static_cast<int>(RoundHalfEven(static_cast<long double>(logRho) * LogRhoStepsPerDecade));
}

int InitialLogRhoSliderPosition(int lo, int hi) {
  return lo + static_cast<int>(RoundHalfEven((hi - lo) * StartPositionShare));
}

double InitialLogRhoFromSlider(int position, int lo, int hi, double chartMin, double chartMax) {
  // The position is mirrored, so lo gives the highest value. chartMin is not added, because hi +
  // lo - position still carries lo: with lo 20, hi 60, chart 1 to 3 and position 24, 56 / 40 * 2
  // gives 2.8.
  const long double share = hi != lo ? static_cast<long double>(hi + lo - position) / (hi - lo) : 0.0L;
  const long double span = static_cast<long double>(chartMax) - static_cast<long double>(chartMin);
  return static_cast<double>(share * span);
}

double DepthRangeForPosition(int position, double currentKm) {
  if (position < 1 || position > static_cast<int>(DepthRangesKm.size())) return currentKm;
  return DepthRangesKm[static_cast<std::size_t>(position - 1)];
}

double DepthRangeShowing(double lastKm) {
  // An interface at 1.8 km needs 2.16 km, so 2 is passed over for 3; one at 8 km needs 9.6, which
  // no range exceeds.
  for (double candidate : DepthRangesKm)
    if (candidate > lastKm * RangeHeadroom) return candidate;
  return DepthRangesKm.back();
}

double DepthIntervalForRange(double rangeKm) {
  constexpr double wideRangeKm = 6.0;
  constexpr double narrowRangeKm = 1.1;
  if (rangeKm > wideRangeKm) return 1.0;
  if (rangeKm <= narrowRangeKm) return 0.25;
  return 0.5;
}

double ResistivityMaxForPosition(int position) {
  constexpr double maxima[] = {10.0, 100.0, 1000.0, 10000.0};
  if (position < 1 || position > 4) return 0.0;
  return maxima[position - 1];
}

TPhaseAxis PhaseAxisFor(const std::vector<double> &phases) {
  TPhaseAxis axis;
  for (double p : phases) {
    if (!std::isfinite(p) || !PhaseOutsideQuadrant(p)) continue;
    ++axis.Outside;
    axis.Min = std::min(axis.Min, 45.0 * std::floor(p / 45.0));
    axis.Max = std::max(axis.Max, 45.0 * std::ceil(p / 45.0));
  }
  return axis;
}

}  // namespace orvika
