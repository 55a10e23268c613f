/*
 * Paints an ensemble result in two boxes side by side: the percentile band and median against
 * depth, and bars for the layer counts. SetResult stores a pointer and asks for a repaint;
 * paintEvent then lays out the boxes from the widget's current size and hands each to its drawing
 * function. Nothing is cached between paints, so the result is read afresh each time.
 */
#include "views/ensembleplot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace orvika::views {

namespace {

constexpr int Margin = 48;
constexpr int HistogramWidth = 180;  // of the layer-count panel, px

// The decades that hold every finite value of the band, at least one wide.
std::pair<double, double> RhoAxis(const TEnsembleResult &r) {
  // The infinities give way to the first finite value; if none turns up, low stays above high and
  // the test below sees it.
  double low = INFINITY, high = -INFINITY;
  for (std::size_t c = 0; c < r.DepthM.size(); ++c) {
    if (std::isfinite(r.P5[c])) low = std::min(low, r.P5[c]);
    if (std::isfinite(r.P95[c])) high = std::max(high, r.P95[c]);
  }
  if (!(low <= high)) return {r.Prior.LogRhoMin, r.Prior.LogRhoMax};
  // Values from 0.3 to 2.6 give the axis 0 to 3. If all are exactly 2, floor and ceil are both 2
  // and the axis becomes 2 to 3, which keeps DrawBand from dividing by zero.
  return {std::floor(low), std::max(std::ceil(high), std::floor(low) + 1.0)};
}

void DrawBand(QPainter &p, const QRectF &box, const TEnsembleResult &r) {
  const auto [rhoLow, rhoHigh] = RhoAxis(r);
  const double zLow = r.Prior.LogDepthMin, zHigh = r.Prior.LogDepthMax;
  const auto x = [&](double v) { return box.left() + (v - rhoLow) / (rhoHigh - rhoLow) * box.width(); };
  // Depth comes in metres and needs its log10 here, while the percentiles are log10 values
  // already. Adding to box.top() makes depth grow downwards.
  const auto y = [&](double depth) { return box.top() + (std::log10(depth) - zLow) / (zHigh - zLow) * box.height(); };
  for (double d = std::ceil(rhoLow); d <= rhoHigh; d += 1.0) {
    p.setPen(QPen(Qt::lightGray, 1));
    p.drawLine(QPointF(x(d), box.top()), QPointF(x(d), box.bottom()));
    p.setPen(Qt::black);
    p.drawText(QRectF(x(d) - 30, box.bottom() + 2, 60, 16), Qt::AlignHCenter, QStringLiteral("1E%1").arg(d, 0, 'f', 0));
  }
  for (double e = std::ceil(zLow); e <= zHigh; e += 1.0) {
    const double at = box.top() + (e - zLow) / (zHigh - zLow) * box.height();
    p.setPen(QPen(Qt::lightGray, 1));
    p.drawLine(QPointF(box.left(), at), QPointF(box.right(), at));
    p.setPen(Qt::black);
    p.drawText(QRectF(0, at - 8, Margin - 4, 16), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("1E%1").arg(e, 0, 'f', 0));
  }
  // One closed outline: down the P5 side, then back up the P95 side. Taking both sides downwards
  // would make the polygon cross itself.
  QPolygonF band;
  QPainterPath median;
  for (std::size_t c = 0; c < r.DepthM.size(); ++c)
    if (std::isfinite(r.P5[c])) band << QPointF(x(r.P5[c]), y(r.DepthM[c]));
  // The index is tested before it is decreased, so the unsigned counter ends at 0 without wrapping
  // and an empty result runs no pass.
  for (std::size_t c = r.DepthM.size(); c-- > 0;)
    if (std::isfinite(r.P95[c])) band << QPointF(x(r.P95[c]), y(r.DepthM[c]));
  for (std::size_t c = 0; c < r.DepthM.size(); ++c) {
    // A depth without a finite median is left out, and the line joins its neighbours straight
    // across the gap.
    if (!std::isfinite(r.P50[c])) continue;
    const QPointF at(x(r.P50[c]), y(r.DepthM[c]));
    median.elementCount() == 0 ? median.moveTo(at) : median.lineTo(at);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(100, 149, 237, 110));
  p.drawPolygon(band);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 0, 139), 2));
  p.drawPath(median);
  p.setPen(Qt::black);
  p.drawRect(box);
  p.drawText(QRectF(box.left(), box.bottom() + 18, box.width(), 16), Qt::AlignHCenter,
             QStringLiteral("Resistivity (ohm.m): P5-P95 and P50"));
  p.save();
  p.translate(10, box.center().y());
  p.rotate(-90);
  p.drawText(QRectF(-80, -8, 160, 16), Qt::AlignHCenter, QStringLiteral("Depth (m)"));
  p.restore();
}

void DrawLayerCounts(QPainter &p, const QRectF &box, const TEnsembleResult &r) {
  const std::int64_t most = r.LayerCountHistogram.empty()
                                ? 0
                                : *std::max_element(r.LayerCountHistogram.begin(), r.LayerCountHistogram.end());
  const double bar = box.height() / static_cast<double>(std::max<std::size_t>(1, r.LayerCountHistogram.size()));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(70, 130, 180));
  // The longest bar fills the box: counts {10, 40} in a box 164 px wide give 41 and 164 px. With
  // all counts zero no bar is drawn, which also avoids dividing by zero.
  for (std::size_t k = 0; k < r.LayerCountHistogram.size() && most > 0; ++k) {
    const double w = box.width() * static_cast<double>(r.LayerCountHistogram[k]) / static_cast<double>(most);
    p.drawRect(QRectF(box.left(), box.top() + bar * static_cast<double>(k), w, bar * 0.85));
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(Qt::black);
  p.drawRect(box);
  // Labels are thinned: 35 entries are labelled 1, 4, 7 and so on. The lower limit of 1 keeps the
  // loop moving when there are fewer than ten.
  for (std::size_t k = 0; k < r.LayerCountHistogram.size(); k += std::max<std::size_t>(1, r.LayerCountHistogram.size() / 10))
    p.drawText(QRectF(box.left() - 30, box.top() + bar * static_cast<double>(k), 26, bar), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(k + 1));
  p.drawText(QRectF(box.left(), box.bottom() + 18, box.width(), 16), Qt::AlignHCenter, QStringLiteral("Layers (kept models)"));
}

}  // namespace

TEnsemblePlot::TEnsemblePlot(QWidget *parent) : QWidget(parent) {
  setMinimumSize(480, 360);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
}

// Only the pointer is kept, so the caller must pass nullptr or another result before freeing this
// one.
void TEnsemblePlot::SetResult(const TEnsembleResult *result) {
  Result = result;
  update();
}

void TEnsemblePlot::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (!Result || Result->DepthM.empty()) return;
  const double bottom = height() - Margin;
  // At the minimum width of 480 the band runs from x = 48 to 252 and the histogram from 292 to
  // 456; the gap holds the histogram's labels, which start 30 px left of its box.
  const QRectF band(Margin, 16, width() - 2.0 * Margin - HistogramWidth, bottom - 16);
  const QRectF counts(width() - HistogramWidth - 8.0, 16, HistogramWidth - 16.0, bottom - 16);
  DrawBand(p, band, *Result);
  DrawLayerCounts(p, counts, *Result);
}

}  // namespace orvika::views
