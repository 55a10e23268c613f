#include "mainwindow/tachart.h"

#include <QChart>
#include <QFontMetrics>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "mainwindow/lclcolors.h"

namespace {

constexpr int kChartMargin = 10;      // between the chart's edge and its axes
constexpr int kBandGap = 4;           // between a title or footer and the chart's edge
constexpr int kBandPadding = 2;       // background around a title's or footer's text
constexpr int kLabelGap = 2;          // between a pointer and its label
constexpr int kLabelPixelSize = 10;
constexpr int kBandPixelSize = 13;
constexpr int kMinZoomDrag = 4;       // a smaller drag is a click, not a zoom
constexpr double kPixelsPerTick = 75.0;
constexpr int kMinTickIntervals = 2;
constexpr int kMaxTickIntervals = 10;
constexpr double kEdgeTolerance = 0.5;  // pixels: a pointer on the plot's edge still shows
constexpr double kMinRelativeTick = 1e-9;
constexpr int kMaxFixedDecimals = 6;
constexpr double kMinExponentLabel = 1e9;

// A round interval (1, 2 or 5 times a power of ten) giving about one mark
// per kPixelsPerTick over an axis of the given length; 0 where the range has
// no usable marks. The interval never falls below a billionth of the
// values' size, so stepping from mark to mark always moves.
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
  const int decimals = static_cast<int>(-std::floor(std::log10(interval) + 1e-9));
  if (decimals > kMaxFixedDecimals || interval >= kMinExponentLabel)
    return QStringLiteral("%.6g");
  return QStringLiteral("%.%1f").arg(std::max(0, decimals));
}

// Clips the segment a-b to the rectangle (Liang-Barsky); false when nothing is left.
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
  const QPointF start = a;
  a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
  b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
  return true;
}

}  // namespace

// A title or footer: centred lines of text on their own background, in a
// band along the top or bottom edge of the chart.
class TChart::TBand : public QGraphicsItem {
 public:
  TBand(QGraphicsItem *parent, bool atTop) : QGraphicsItem(parent), FAtTop(atTop) {
    Font.setPixelSize(kBandPixelSize);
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
    return lines * QFontMetrics(Font).lineSpacing() + 2 * kBandPadding;
  }

  void Place(const QSizeF &chartSize) {
    prepareGeometryChange();
    const int h = NeededHeight();
    const double top = FAtTop ? kBandGap : chartSize.height() - kBandGap - h;
    FRect = QRectF(0, top, chartSize.width(), h);
    update();
  }

  QRectF boundingRect() const override { return FRect; }

  void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override {
    if (Text.isEmpty()) return;
    painter->setFont(Font);
    const QRectF inner = FRect.adjusted(0, kBandPadding, 0, -kBandPadding);
    const QRectF used =
        painter->boundingRect(inner, Qt::AlignHCenter | Qt::AlignTop, Text);
    painter->fillRect(used.adjusted(-kBandPadding, -kBandPadding, kBandPadding, kBandPadding),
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
    FLabelFont.setPixelSize(kLabelPixelSize);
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
    const QRectF inside = plot.adjusted(-kEdgeTolerance, -kEdgeTolerance, kEdgeTolerance,
                                        kEdgeTolerance);
    for (TSerie *s : FOwner->Series()) {
      std::vector<QPointF> pos(static_cast<std::size_t>(s->Count()));
      std::vector<bool> shown(pos.size());
      for (int i = 0; i < s->Count(); ++i) {
        pos[i] = map(s->XValue(i), s->YValue(i));
        shown[i] = std::isfinite(pos[i].x()) && std::isfinite(pos[i].y()) && inside.contains(pos[i]);
      }
      if (s->ShowLines()) DrawLines(painter, *s, pos, inside);
      if (s->ShowPoints()) DrawPointers(painter, *s, pos, shown);
      DrawLabels(painter, *s, pos, shown);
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
      if (ClipSegment(inside, a, b)) painter->drawLine(a.toPoint(), b.toPoint());
    }
  }

  // A pointer of size s spans 2s+1 pixels around its point, as the
  // platform's series pointers do. As there, a point's own colour fills its
  // pointer (the series colour when it has none) inside the pointer pen, and
  // the lines between points keep the series colour.
  static void DrawPointers(QPainter *painter, const TSerie &s, const std::vector<QPointF> &pos,
                           const std::vector<bool> &shown) {
    const int size = std::max(0, s.PointerSize());
    painter->setPen(QPen(s.PointerPenColor(), std::max(1, s.PointerPenWidth())));
    for (std::size_t i = 0; i < pos.size(); ++i) {
      if (!shown[i]) continue;
      const QPoint c = pos[i].toPoint();
      const QRect box(c.x() - size, c.y() - size, 2 * size, 2 * size);
      const QColor fill = s.PointColor(static_cast<int>(i));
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
    const int above = (s.ShowPoints() ? std::max(0, s.PointerSize()) : 0) + kLabelGap;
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

// ---------------------------------------------------------------------------
// TSerie

TSerie::TSerie(TChart *owner, const QString &name) : QLineSeries(nullptr), FOwner(owner) {
  setObjectName(name);
  setPen(Qt::NoPen);
  setPointsVisible(false);
  if (!owner) return;
  QChart *chart = owner->chart();
  // Attaching an axis may fit it to the series; the program's ranges must stay.
  const double x0 = owner->XGraphMin(), x1 = owner->XGraphMax();
  const double y0 = owner->YGraphMin(), y1 = owner->YGraphMax();
  chart->addSeries(this);
  attachAxis(owner->FAxisX);
  attachAxis(owner->FAxisY);
  owner->SetAxisRange(owner->FAxisX, x0, x1);
  owner->SetAxisRange(owner->FAxisY, y0, y1);
  // The chart took the series as a child of its data set, which is not a
  // widget; under the chart view the window's findChild reaches it.
  setParent(owner);
  owner->SeriesChanged();
}

TSerie::~TSerie() {
  // A series still in its chart must leave it before it dies.
  if (QChart *c = chart()) c->removeSeries(this);
  if (FOwner) FOwner->SeriesChanged();
}

void TSerie::Changed() {
  if (FOwner) FOwner->SeriesChanged();
}

void TSerie::SetShowLines(bool v) {
  FShowLines = v;
  Changed();
}
bool TSerie::ShowLines() const { return FShowLines; }

void TSerie::SetShowPoints(bool v) {
  FShowPoints = v;
  Changed();
}
bool TSerie::ShowPoints() const { return FShowPoints; }

void TSerie::SetPointerStyle(TSeriesPointerStyle v) {
  FPointerStyle = v;
  Changed();
}
TSeriesPointerStyle TSerie::PointerStyle() const { return FPointerStyle; }

void TSerie::SetPointerSize(int v) {
  FPointerSize = std::max(0, v);
  Changed();
}
int TSerie::PointerSize() const { return FPointerSize; }

void TSerie::SetPointerPenColor(const QColor &c) {
  FPointerPenColor = c;
  Changed();
}
QColor TSerie::PointerPenColor() const { return FPointerPenColor; }

void TSerie::SetPointerPenWidth(int w) {
  FPointerPenWidth = std::max(1, w);
  Changed();
}
int TSerie::PointerPenWidth() const { return FPointerPenWidth; }

void TSerie::SetSeriesColor(const QColor &c) {
  FSeriesColor = c;
  Changed();
}
QColor TSerie::SeriesColor() const { return FSeriesColor; }

void TSerie::SetTitle(const QString &t) { setName(t); }
QString TSerie::Title() const { return name(); }

void TSerie::AddXY(double x, double y, const QString &label, const QColor &colour) {
  FPoints.push_back({x, y, label, colour});
  Changed();
}

void TSerie::AddY(double y, const QString &label, const QColor &colour) {
  // nearbyint rounds halves to even in the default rounding mode.
  const double x = FPoints.empty() ? 1.0 : 1.0 + std::nearbyint(FPoints.back().x);
  AddXY(x, y, label, colour);
}

void TSerie::Clear() {
  FPoints.clear();
  Changed();
}

int TSerie::Count() const { return static_cast<int>(FPoints.size()); }

double TSerie::XValue(int i) const { return i >= 0 && i < Count() ? FPoints[i].x : 0.0; }
double TSerie::YValue(int i) const { return i >= 0 && i < Count() ? FPoints[i].y : 0.0; }
QString TSerie::Label(int i) const { return i >= 0 && i < Count() ? FPoints[i].label : QString(); }
QColor TSerie::PointColor(int i) const {
  return i >= 0 && i < Count() ? FPoints[i].colour : QColor();
}

// ---------------------------------------------------------------------------
// TChart

TChart::TChart(QWidget *parent) : QChartView(parent) {
  setFrameShape(QFrame::NoFrame);
  setRubberBand(QChartView::NoRubberBand);
  const QColor around = orvika::ToQColor(orvika::clMoneyGreen);
  setBackgroundBrush(around);

  QChart *c = chart();
  c->legend()->hide();
  c->setBackgroundRoundness(0);
  c->setDropShadowEnabled(false);
  c->setBackgroundBrush(around);
  c->setBackgroundPen(Qt::NoPen);
  c->layout()->setContentsMargins(0, 0, 0, 0);
  c->setPlotAreaBackgroundVisible(true);
  c->setPlotAreaBackgroundBrush(Qt::white);
  c->setPlotAreaBackgroundPen(Qt::NoPen);

  const QPen grid(orvika::ToQColor(orvika::clSilver), 1, Qt::DotLine);
  FAxisX = new QValueAxis(c);
  FAxisY = new QValueAxis(c);
  for (QValueAxis *a : {FAxisX, FAxisY}) {
    a->setRange(0.0, 1.0);
    a->setGridLinePen(grid);
    a->setMinorGridLineVisible(false);
    a->setShadesVisible(false);
    a->setLinePen(QPen(Qt::black, 1));
    a->setLabelsBrush(Qt::black);
    a->setTitleBrush(Qt::black);
    a->setTickInterval(1.0);
    a->setTickType(QValueAxis::TicksDynamic);
    a->setTickAnchor(0.0);
    connect(a, &QValueAxis::rangeChanged, this, [this] {
      UpdateTicks();
      SeriesChanged();
    });
  }
  c->addAxis(FAxisX, Qt::AlignBottom);
  c->addAxis(FAxisY, Qt::AlignLeft);

  FTitle = new TBand(c, true);
  FFoot = new TBand(c, false);
  FLayer = new TSeriesLayer(c, this);
  // Above Qt's own series and axes, so the pointers cover the grid.
  FLayer->setZValue(1000);
  FRubberBand = new QRubberBand(QRubberBand::Rectangle, viewport());
  FRubberBand->hide();

  connect(c, &QChart::plotAreaChanged, this, [this] { SeriesChanged(); });
  connect(c, &QGraphicsWidget::geometryChanged, this, [this] { UpdateLayout(); });
  UpdateLayout();
  UpdateTicks();
}

TChart::~TChart() {
  // Series first, while the chart they belong to is still whole.
  for (TSerie *s : Series()) delete s;
}

// A minimum above the maximum (or the reverse) takes the other end along,
// as the axis itself would.
double TChart::XGraphMin() const { return FAxisX->min(); }
void TChart::SetXGraphMin(double v) { SetAxisRange(FAxisX, v, std::max(v, FAxisX->max())); }
double TChart::XGraphMax() const { return FAxisX->max(); }
void TChart::SetXGraphMax(double v) { SetAxisRange(FAxisX, std::min(FAxisX->min(), v), v); }
double TChart::YGraphMin() const { return FAxisY->min(); }
void TChart::SetYGraphMin(double v) { SetAxisRange(FAxisY, v, std::max(v, FAxisY->max())); }
double TChart::YGraphMax() const { return FAxisY->max(); }
void TChart::SetYGraphMax(double v) { SetAxisRange(FAxisY, std::min(FAxisY->min(), v), v); }

int TChart::AxisLength(const QValueAxis *axis) const {
  return axis == FAxisX ? width() : height();
}

void TChart::SetAxisRange(QValueAxis *axis, double lo, double hi) {
  // A range that is not a pair of finite numbers cannot be drawn; keep the last one.
  if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(hi - lo)) return;
  // Qt lays the marks out the moment either the range or the interval
  // changes, so the pair must never meet as a huge range with a small
  // interval: a coarser interval goes first, a finer one after the range.
  const double interval = TickInterval(lo, hi, AxisLength(axis));
  const bool coarser = interval > axis->tickInterval();
  if (coarser) axis->setTickInterval(interval);
  axis->setRange(lo, hi);
  if (!coarser && interval > 0.0) axis->setTickInterval(interval);
  if (interval > 0.0) axis->setLabelFormat(LabelFormat(interval));
}

void TChart::SetTitleText(const QString &t) {
  FTitle->Text = t;
  UpdateLayout();
}
QString TChart::TitleText() const { return FTitle->Text; }
void TChart::SetTitleFont(const QFont &f) {
  FTitle->Font = f;
  UpdateLayout();
}
void TChart::SetTitleColor(const QColor &c) {
  FTitle->Colour = c;
  FTitle->update();
}
void TChart::SetTitleBackground(const QColor &c) {
  FTitle->Background = c;
  FTitle->update();
}
void TChart::SetTitleVisible(bool v) {
  FTitle->Show(v);
  UpdateLayout();
}
bool TChart::TitleVisible() const { return FTitle->Shown; }

void TChart::SetFootText(const QString &t) {
  FFoot->Text = t;
  UpdateLayout();
}
QString TChart::FootText() const { return FFoot->Text; }
void TChart::SetFootFont(const QFont &f) {
  FFoot->Font = f;
  UpdateLayout();
}
void TChart::SetFootColor(const QColor &c) {
  FFoot->Colour = c;
  FFoot->update();
}
void TChart::SetFootBackground(const QColor &c) {
  FFoot->Background = c;
  FFoot->update();
}
void TChart::SetFootVisible(bool v) {
  FFoot->Show(v);
  UpdateLayout();
}
bool TChart::FootVisible() const { return FFoot->Shown; }

void TChart::SetBottomAxisTitle(const QString &t) { FAxisX->setTitleText(t); }
QString TChart::BottomAxisTitle() const { return FAxisX->titleText(); }
void TChart::SetBottomAxisVisible(bool v) { FAxisX->setVisible(v); }
void TChart::SetLeftAxisTitle(const QString &t) { FAxisY->setTitleText(t); }
QString TChart::LeftAxisTitle() const { return FAxisY->titleText(); }
void TChart::SetLeftAxisVisible(bool v) { FAxisY->setVisible(v); }

void TChart::SetBackColor(const QColor &c) { chart()->setPlotAreaBackgroundBrush(c); }
void TChart::SetChartColor(const QColor &c) {
  chart()->setBackgroundBrush(c);
  setBackgroundBrush(c);
}

void TChart::SetZoomEnabled(bool v) {
  FZoomEnabled = v;
  if (!v) FRubberBand->hide();
}
bool TChart::ZoomEnabled() const { return FZoomEnabled; }

std::vector<TSerie *> TChart::Series() const {
  std::vector<TSerie *> out;
  for (QAbstractSeries *s : chart()->series())
    if (auto *t = qobject_cast<TSerie *>(s)) out.push_back(t);
  return out;
}

void TChart::SeriesChanged() {
  if (FLayer) FLayer->update();
}

void TChart::UpdateLayout() {
  QChart *c = chart();
  const QSizeF size = c->size();
  FTitle->Place(size);
  FFoot->Place(size);
  const int top = FTitle->NeededHeight();
  const int bottom = FFoot->NeededHeight();
  c->setMargins(QMargins(kChartMargin, kChartMargin + (top ? top + kBandGap : 0), kChartMargin,
                         kChartMargin + (bottom ? bottom + kBandGap : 0)));
  FLayer->Resize();
}

void TChart::UpdateTicks() {
  for (QValueAxis *axis : {FAxisX, FAxisY}) {
    const double interval = TickInterval(axis->min(), axis->max(), AxisLength(axis));
    if (interval <= 0.0) continue;
    if (axis->tickInterval() != interval) axis->setTickInterval(interval);
    const QString format = LabelFormat(interval);
    if (axis->labelFormat() != format) axis->setLabelFormat(format);
  }
}

void TChart::resizeEvent(QResizeEvent *event) {
  QChartView::resizeEvent(event);
  UpdateTicks();
}

void TChart::mouseDoubleClickEvent(QMouseEvent *event) {
  event->accept();
  emit DoubleClicked();
}

QRectF TChart::ZoomRect(const QPoint &to) const {
  const QRectF dragged = QRectF(mapToScene(FZoomOrigin), mapToScene(to)).normalized();
  return chart()->mapFromScene(dragged).boundingRect().intersected(chart()->plotArea());
}

void TChart::mousePressEvent(QMouseEvent *event) {
  const QPoint at = event->position().toPoint();
  if (FZoomEnabled && event->button() == Qt::LeftButton &&
      chart()->plotArea().contains(chart()->mapFromScene(mapToScene(at)))) {
    FZoomOrigin = at;
    FRubberBand->setGeometry(QRect(at, QSize()));
    FRubberBand->show();
    event->accept();
    return;
  }
  QChartView::mousePressEvent(event);
}

void TChart::mouseMoveEvent(QMouseEvent *event) {
  if (FRubberBand->isVisible()) {
    FRubberBand->setGeometry(QRect(FZoomOrigin, event->position().toPoint()).normalized());
    event->accept();
    return;
  }
  QChartView::mouseMoveEvent(event);
}

void TChart::mouseReleaseEvent(QMouseEvent *event) {
  if (FRubberBand->isVisible() && event->button() == Qt::LeftButton) {
    FRubberBand->hide();
    const QRectF r = ZoomRect(event->position().toPoint());
    if (FZoomEnabled && r.width() >= kMinZoomDrag && r.height() >= kMinZoomDrag)
      chart()->zoomIn(r);
    event->accept();
    return;
  }
  QChartView::mouseReleaseEvent(event);
}
