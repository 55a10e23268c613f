// TSerie: the stored points of one chart series and how they are drawn.
#include "mainwindow/chartitems.h"

using namespace orvika::chart;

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
