// The chart's own drawing items: its title and footer bands and the layer
// that draws every series. Only the chart's files include this.
#pragma once
#include <QChart>
#include <QFont>
#include <QFontMetrics>
#include <QGraphicsItem>
#include <QPainter>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>
#include "mainwindow/chartmaths.h"
#include "mainwindow/tachart.h"
#include "views/lclcolors.h"

namespace orvika::chart {

constexpr int kChartMargin = 10;      // between the chart's edge and its axes
constexpr int kBandGap = 4;           // between a title or footer and the chart's edge
constexpr int kBandPadding = 2;       // background around a title's or footer's text
constexpr int kLabelGap = 2;          // between a pointer and its label
constexpr int kLabelPixelSize = 10;
constexpr int kBandPixelSize = 13;
constexpr int kMinZoomDrag = 4;       // a smaller drag is a click, not a zoom
constexpr double kEdgeTolerance = 0.5;  // pixels: a pointer on the plot's edge still shows

}  // namespace orvika::chart

// A title or footer: centred lines of text on their own background, in a
// band along the top or bottom edge of the chart.
class TChart::TBand : public QGraphicsItem {
 public:
  TBand(QGraphicsItem *parent, bool atTop) : QGraphicsItem(parent), FAtTop(atTop) {
    Font.setPixelSize(orvika::chart::kBandPixelSize);
    setVisible(false);
  }

  void Show(bool v) {
    Shown = v;
    setVisible(v);
  }

  bool Shown = false;
  QString Text;
  QFont Font;
  // The platform writes titles and footers in blue unless told otherwise.
  QColor Colour = orvika::ToQColor(orvika::clBlue);
  QColor Background = orvika::ToQColor(orvika::clMoneyGreen);

  // Height the band needs, 0 when hidden or empty.
  int NeededHeight() const {
    if (!Shown || Text.isEmpty()) return 0;
    const int lines = static_cast<int>(Text.count(QLatin1Char('\n'))) + 1;
    return lines * QFontMetrics(Font).lineSpacing() + 2 * orvika::chart::kBandPadding;
  }

  void Place(const QSizeF &chartSize) {
    prepareGeometryChange();
    const int h = NeededHeight();
    const double top = FAtTop ? orvika::chart::kBandGap : chartSize.height() - orvika::chart::kBandGap - h;
    FRect = QRectF(0, top, chartSize.width(), h);
    update();
  }

  QRectF boundingRect() const override { return FRect; }

  void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override {
    if (Text.isEmpty()) return;
    painter->setFont(Font);
    const QRectF inner = FRect.adjusted(0, orvika::chart::kBandPadding, 0, -orvika::chart::kBandPadding);
    const QRectF used =
        painter->boundingRect(inner, Qt::AlignHCenter | Qt::AlignTop, Text);
    painter->fillRect(used.adjusted(-orvika::chart::kBandPadding, -orvika::chart::kBandPadding, orvika::chart::kBandPadding, orvika::chart::kBandPadding),
                      Background);
    painter->setPen(Colour);
    painter->drawText(inner, Qt::AlignHCenter | Qt::AlignTop, Text);
  }

 private:
  bool FAtTop;
  QRectF FRect;
};

// Draws every series of the chart from its stored points: lines in the
// series colour, pointers, and point labels, over the plot's frame. Qt's own
// series drawing is switched off, because it knows neither per-point labels
// nor these pointers.
class TChart::TSeriesLayer : public QGraphicsItem {
 public:
  TSeriesLayer(QChart *chart, TChart *owner) : QGraphicsItem(chart), FChart(chart), FOwner(owner) {
    FLabelFont.setPixelSize(orvika::chart::kLabelPixelSize);
  }

  void Resize() {
    prepareGeometryChange();
    update();
  }

  QRectF boundingRect() const override { return QRectF(QPointF(0, 0), FChart->size()); }

  void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override {
    const QRectF plot = FChart->plotArea();
    // The frame goes over the grid lines that fall on the plot's edges.
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(plot);
    const double x0 = FOwner->XGraphMin();
    const double x1 = FOwner->XGraphMax();
    const double y0 = FOwner->YGraphMin();
    const double y1 = FOwner->YGraphMax();
    if (!(x1 > x0) || !(y1 > y0) || !std::isfinite(x1 - x0) || !std::isfinite(y1 - y0) ||
        plot.isEmpty())
      return;
    const auto map = [&](double x, double y) {
      return QPointF(plot.left() + (x - x0) / (x1 - x0) * plot.width(),
                     plot.bottom() - (y - y0) / (y1 - y0) * plot.height());
    };
    const QRectF inside = plot.adjusted(-orvika::chart::kEdgeTolerance, -orvika::chart::kEdgeTolerance, orvika::chart::kEdgeTolerance,
                                        orvika::chart::kEdgeTolerance);
    for (TSerie *s : FOwner->Series()) {
      std::vector<QPointF> pos(static_cast<std::size_t>(s->Count()));
      std::vector<bool> shown(pos.size());
      int shownCount = 0;
      for (int i = 0; i < s->Count(); ++i) {
        pos[i] = map(s->XValue(i), s->YValue(i));
        shown[i] = std::isfinite(pos[i].x()) && std::isfinite(pos[i].y()) && inside.contains(pos[i]);
        shownCount += shown[i] ? 1 : 0;
      }
      const bool dense = shownCount > orvika::chart::kDensePoints;
      if (s->ShowLines()) DrawLines(painter, *s, pos, inside);
      if (s->ShowPoints()) DrawPointers(painter, *s, pos, shown, dense);
      if (!dense) DrawLabels(painter, *s, pos, shown);
    }
  }

 private:
  void DrawLines(QPainter *painter, const TSerie &s, const std::vector<QPointF> &pos,
                 const QRectF &inside) const {
    painter->setPen(QPen(s.SeriesColor(), 1));
    for (std::size_t i = 1; i < pos.size(); ++i) {
      QPointF a = pos[i - 1];
      QPointF b = pos[i];
      if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) ||
          !std::isfinite(b.y()))
        continue;
      if (orvika::chart::ClipSegment(inside, a, b)) painter->drawLine(a.toPoint(), b.toPoint());
    }
  }

  // A pointer of size s spans 2s+1 pixels around its point, as the
  // platform's series pointers do. As there, a point's own colour fills its
  // pointer (the series colour when it has none) inside the pointer pen, and
  // the lines between points keep the series colour.
  static void DrawPointers(QPainter *painter, const TSerie &s, const std::vector<QPointF> &pos,
                           const std::vector<bool> &shown, bool dense) {
    const int size = std::max(0, s.PointerSize());
    painter->setPen(QPen(s.PointerPenColor(), std::max(1, s.PointerPenWidth())));
    std::unordered_set<std::uint64_t> drawn;
    for (std::size_t i = 0; i < pos.size(); ++i) {
      if (!shown[i]) continue;
      const QPoint c = pos[i].toPoint();
      const QRect box(c.x() - size, c.y() - size, 2 * size, 2 * size);
      const QColor fill = s.PointColor(static_cast<int>(i));
      if (dense) {
        const std::uint64_t key = (std::uint64_t{static_cast<std::uint16_t>(c.x())} << 48) |
                                  (std::uint64_t{static_cast<std::uint16_t>(c.y())} << 32) | fill.rgba();
        if (!drawn.insert(key).second) continue;
      }
      painter->setBrush(fill.isValid() ? fill : s.SeriesColor());
      switch (s.PointerStyle()) {
        case psRectangle:
          painter->drawRect(box);
          break;
        case psCircle:
          painter->drawEllipse(box);
          break;
        case psStar:
          painter->drawLine(box.left(), c.y(), box.right() + 1, c.y());
          painter->drawLine(c.x(), box.top(), c.x(), box.bottom() + 1);
          painter->drawLine(box.topLeft(), box.bottomRight() + QPoint(1, 1));
          painter->drawLine(box.left(), box.bottom() + 1, box.right() + 1, box.top());
          break;
      }
    }
    painter->setBrush(Qt::NoBrush);
  }

  void DrawLabels(QPainter *painter, const TSerie &s, const std::vector<QPointF> &pos,
                  const std::vector<bool> &shown) const {
    painter->setFont(FLabelFont);
    painter->setPen(Qt::black);
    const QFontMetrics fm(FLabelFont);
    const int above = (s.ShowPoints() ? std::max(0, s.PointerSize()) : 0) + orvika::chart::kLabelGap;
    for (std::size_t i = 0; i < pos.size(); ++i) {
      if (!shown[i]) continue;
      const QString label = s.Label(static_cast<int>(i));
      if (label.isEmpty()) continue;
      const QPoint c = pos[i].toPoint();
      const int w = fm.horizontalAdvance(label);
      painter->drawText(QPoint(c.x() - w / 2, c.y() - above - fm.descent()), label);
    }
  }

  QChart *FChart;
  TChart *FOwner;
  QFont FLabelFont;
};
