#include "core/method/bostick.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "core/base/forwardconstants.h"
#include "core/method/mtdata.h"

namespace orvika {

namespace {
constexpr double NotDefined = std::numeric_limits<double>::quiet_NaN();
}  // namespace

double BostickDepth(double period, double rhoApp) {
  // rho_a T / (2 pi mu0) = rho_a / (omega mu0), with the forward engines' constants.
  return std::sqrt(rhoApp / (ForwardAngularFrequency(period) * ForwardMagneticConstant()));
}

TBostickDepthRange BostickDepthRange(const std::vector<double> &period, const std::vector<double> &rhoApp) {
  TBostickDepthRange range;
  for (std::size_t i = 0; i < period.size() && i < rhoApp.size(); ++i) {
    const double depth = BostickDepth(period[i], rhoApp[i]);
    if (i == 0 || depth < range.Shallowest) range.Shallowest = depth;
    if (i == 0 || depth > range.Deepest) range.Deepest = depth;
  }
  return range;
}

double NiblettBostickFromPhase(double rhoApp, double phaseDegrees) {
  // The negated test also catches NaN. A phase of 45 degrees returns rhoApp itself, 30 doubles it
  // and 60 halves it.
  if (!(phaseDegrees > 0.0 && phaseDegrees < 90.0)) return NotDefined;
  // pi / (2 phi) with phi in radians is 90 / phi with phi in degrees.
  return rhoApp * (90.0 / phaseDegrees - 1.0);
}

double NiblettBostickFromSlope(double rhoApp, double slope) {
  // Both ends are excluded: 1 would divide by zero and -1 would give zero resistivity. A slope of
  // 0.5 triples rhoApp.
  if (!(slope > -1.0 && slope < 1.0)) return NotDefined;
  return rhoApp * (1.0 + slope) / (1.0 - slope);
}

std::vector<double> LogSlopes(const std::vector<double> &periods, const std::vector<double> &rhoApp) {
  const std::size_t n = std::min(periods.size(), rhoApp.size());
  std::vector<double> slopes(n, 0.0);
  if (n < 2) return slopes;
  std::vector<double> x(n), y(n);
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = std::log(periods[i]);
    y[i] = std::log(rhoApp[i]);
  }
  const auto chord = [&](std::size_t i) { return (y[i + 1] - y[i]) / (x[i + 1] - x[i]); };
  slopes[0] = chord(0);
  slopes[n - 1] = chord(n - 2);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    // Each neighbouring chord weighed by the other one's width: exact for a
    // parabola in log-log on any spacing.
    const double left = x[i] - x[i - 1];
    const double right = x[i + 1] - x[i];
    slopes[i] = (right * chord(i - 1) + left * chord(i)) / (left + right);
  }
  return slopes;
}

std::vector<TBostickPoint> NiblettBostick(const TMtData &data) {
  const std::size_t n = std::min(data.Period.size(), data.RhoApp.size());
  const std::vector<double> slopes = LogSlopes(data.Period, data.RhoApp);
  std::vector<TBostickPoint> points(n);
  for (std::size_t i = 0; i < n; ++i) {
    TBostickPoint &p = points[i];
    const double phase = i < data.Phase.size() ? data.Phase[i] : NotDefined;
    p.Period = data.Period[i];
    p.Depth = BostickDepth(data.Period[i], data.RhoApp[i]);
    // The choice rests on the phase being finite, not in range: 95 degrees stays with the phase
    // form and gives NaN, with no fallback to the slope.
    p.Source = std::isfinite(phase) ? TBostickSource::Phase : TBostickSource::Slope;
    p.Rho = p.Source == TBostickSource::Phase ? NiblettBostickFromPhase(data.RhoApp[i], phase)
                                              : NiblettBostickFromSlope(data.RhoApp[i], slopes[i]);
  }
  return points;
}

}  // namespace orvika
