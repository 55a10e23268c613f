/*
 * Sets up a chart view with two value axes and keeps its marks, margins and drawn series in step
 * with the ranges, the texts and the widget's size. Every range the program sets goes through
 * SetAxisRange, while a mouse zoom changes the axes directly; both end in rangeChanged, which
 * renews the marks and repaints the series layer. Title and footer changes that can alter the
 * space needed go through UpdateLayout.
 */
#include "mainwindow/tachart.h"

#include <QChart>
#include <QLocale>
#include <QGraphicsLayout>
#include <QMouseEvent>
#include <QRubberBand>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include "mainwindow/chartitems.h"

using namespace orvika::chart;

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
  // Axis labels follow the user's decimal separator, as every number text of
  // the window does; no group separators, as the window's other numbers.
  QLocale numbers;
  numbers.setNumberOptions(QLocale::OmitGroupSeparator);
  c->setLocale(numbers);
  c->setLocalizeNumbers(true);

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
    // Dynamic ticks sit at the anchor plus whole multiples of the interval, wherever the range
    // begins: with interval 1, a range of 0.3 to 3.2 gets marks at 1, 2 and 3.
    a->setTickType(QValueAxis::TicksDynamic);
    a->setTickAnchor(0.0);
    // Zooming with the mouse does not pass through SetAxisRange, so the interval and label format
    // are renewed from this signal too.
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
// Both ends can be set in either order. Going from 0..1 to 5..10, the minimum first gives 5..5 and
// then 5..10; the maximum first gives 0..10 and then 5..10.
void TChart::SetXGraphMin(double v) { SetAxisRange(FAxisX, v, std::max(v, FAxisX->max())); }
double TChart::XGraphMax() const { return FAxisX->max(); }
void TChart::SetXGraphMax(double v) { SetAxisRange(FAxisX, std::min(FAxisX->min(), v), v); }
double TChart::YGraphMin() const { return FAxisY->min(); }
void TChart::SetYGraphMin(double v) { SetAxisRange(FAxisY, v, std::max(v, FAxisY->max())); }
double TChart::YGraphMax() const { return FAxisY->max(); }
void TChart::SetYGraphMax(double v) { SetAxisRange(FAxisY, std::min(FAxisY->min(), v), v); }

// The length is that of the whole widget in pixels, margins included, not of the plot area.
int TChart::AxisLength(const QValueAxis *axis) const {
  return axis == FAxisX ? width() : height();
}

// The difference is tested as well as the ends, because two finite ends can lie further apart than
// a double can hold: -1e308 and 1e308 differ by infinity.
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
  // An interval that is not positive leaves the previous interval and label format in place.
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
  // A colour does not change the space the band needs, so a repaint is enough; text, font and
  // visibility go through UpdateLayout.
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

void TChart::SetZoomEnabled(bool v) {
  FZoomEnabled = v;
  // The visible rubber band is what marks a drag under way, so hiding it also ends that drag
  // without a zoom.
  if (!v) FRubberBand->hide();
}
bool TChart::ZoomEnabled() const { return FZoomEnabled; }

// The list is a copy, so the destructor can delete the series while walking it, although each one
// removes itself from the chart as it dies.
std::vector<TSerie *> TChart::Series() const {
  std::vector<TSerie *> out;
  for (QAbstractSeries *s : chart()->series())
    if (auto *t = qobject_cast<TSerie *>(s)) out.push_back(t);
  return out;
}

void TChart::SeriesChanged() {
  // The axis signals are connected before the layer is created, so it can still be null here.
  if (FLayer) FLayer->update();
}

void TChart::UpdateLayout() {
  QChart *c = chart();
  const QSizeF size = c->size();
  FTitle->Place(size);
  FFoot->Place(size);
  const int top = FTitle->NeededHeight();
  const int bottom = FFoot->NeededHeight();
  // A band that needs no height adds no gap either: a title 20 pixels high makes the top margin
  // kChartMargin + 20 + kBandGap, a hidden or empty one that needs 0 just kChartMargin.
  c->setMargins(QMargins(kChartMargin, kChartMargin + (top ? top + kBandGap : 0), kChartMargin,
                         kChartMargin + (bottom ? bottom + kBandGap : 0)));
  FLayer->Resize();
}

void TChart::UpdateTicks() {
  for (QValueAxis *axis : {FAxisX, FAxisY}) {
    const double interval = TickInterval(axis->min(), axis->max(), AxisLength(axis));
    if (interval <= 0.0) continue;
    // Setting the interval makes Qt lay the marks out again, so it is set only when it differs.
    if (axis->tickInterval() != interval) axis->setTickInterval(interval);
    const QString format = LabelFormat(interval);
    if (axis->labelFormat() != format) axis->setLabelFormat(format);
  }
}

void TChart::resizeEvent(QResizeEvent *event) {
  QChartView::resizeEvent(event);
  // The interval depends on the widget's length in pixels, so a new size can call for another one.
  UpdateTicks();
}

void TChart::mouseDoubleClickEvent(QMouseEvent *event) {
  event->accept();
  emit DoubleClicked();
}

// Takes the drag from view to scene to chart coordinates. Normalizing allows a drag in any
// direction, and the intersection cuts off what was dragged beyond the plot area.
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
  // A visible band means a drag is under way; the chart's own items see no moves until it ends.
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
    // A plain click or a tiny drag gives a rectangle below the minimum and leaves the ranges
    // alone.
    if (FZoomEnabled && r.width() >= kMinZoomDrag && r.height() >= kMinZoomDrag)
      chart()->zoomIn(r);
    event->accept();
    return;
  }
  QChartView::mouseReleaseEvent(event);
}
