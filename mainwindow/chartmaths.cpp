/*
 * Works out the numbers behind a chart's axes and lines. The value range and pixel length go
 * through TickInterval to give a mark spacing, and that spacing chooses the printf format in
 * LabelFormat. ClipSegment stands apart and cuts a line to the plot rectangle.
 */
#include "mainwindow/chartmaths.h"

#include <algorithm>
#include <cmath>

namespace orvika::chart {

namespace {

constexpr double kPixelsPerTick = 75.0;
constexpr int kMinTickIntervals = 2;
constexpr int kMaxTickIntervals = 10;
constexpr double kMinRelativeTick = 1e-9;
constexpr int kMaxFixedDecimals = 6;
constexpr double kMinExponentLabel = 1e9;

}  // namespace

// For 0 to 100 over 300 pixels, four intervals are wanted, so raw is 25, norm is 2.5 and the
// result is 20.
double TickInterval(double lo, double hi, int lengthPx) {
  const double range = hi - lo;
  if (!(range > 0.0) || !std::isfinite(range)) return 0.0;
  const int wanted = std::clamp(static_cast<int>(std::lround(lengthPx / kPixelsPerTick)),
                                kMinTickIntervals, kMaxTickIntervals);
  const double raw = range / wanted;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double norm = raw / magnitude;
  const double nice = norm < 1.5 ? 1.0 : norm < 3.0 ? 2.0 : norm < 7.0 ? 5.0 : 10.0;
  return std::max(nice * magnitude, std::max(std::abs(lo), std::abs(hi)) * kMinRelativeTick);
}

QString LabelFormat(double interval) {
  // The small addend keeps an exact power of ten such as 0.001 from rounding down to one decimal
  // too many; interval must be positive.
  const int decimals = static_cast<int>(-std::floor(std::log10(interval) + 1e-9));
  if (decimals > kMaxFixedDecimals || interval >= kMinExponentLabel)
    return QStringLiteral("%.6g");
  return QStringLiteral("%.%1f").arg(std::max(0, decimals));
}

// Drawing the clipped part keeps far-away points from reaching the painter.
bool ClipSegment(const QRectF &r, QPointF &a, QPointF &b) {
  const double dx = b.x() - a.x();
  const double dy = b.y() - a.y();
  if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
  double t0 = 0.0;
  double t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  // The b line still needs the old a after a is overwritten.
  const QPointF start = a;
  a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
  b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
  return true;
}

}  // namespace orvika::chart
