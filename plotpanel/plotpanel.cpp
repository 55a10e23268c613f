// TPlotPanel's properties, point store and widget events; the picture itself is drawn
// in plotdraw.cpp.
#include "plotpanel/plotpanel.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

#include "plotpanel/plotcanvas.h"

namespace {

// Size of a new panel in logical pixels until its owner or a layout resizes it.
constexpr int DefaultWidth = 300;
constexpr int DefaultHeight = 200;
// log10 of this is -50, so a zero or negative value lands far below an ordinary axis range instead
// of becoming minus infinity or NaN.
constexpr long double NonPositiveLogValue = 1e-50L;  // what log10 is taken of instead
const QColor DefaultGridColor(0xC0, 0xC0, 0xC0);      // silver

// The mask works because LayerCountMax is 8, a power of two: layer 8 wraps to 0, 9 to 1 and -1 to
// 7. Whatever number a caller passes, the index stays inside FLayers; a count that is not a power
// of two would break this.
int LayerIndex(int Layer) { return Layer & (TPlotPanel::LayerCountMax - 1); }

// Points are stored already converted, with the scale in force when AddPoint is called. On a log
// axis 1000 is stored as 3, and 0 or -5 as -50.
long double Stored(long double Value, bool Log) {
  if (!Log) return Value;
  return std::log10(Value <= 0 ? NonPositiveLogValue : Value);
}

// An end that reaches the other pushes it one unit away.
void PushMax(long double Min, long double &Max) {
  // The end just assigned wins and the other one gives way, so the axis span does not become zero
  // or reversed. With XMax at 10, SetXMin(12) gives 12 to 13; equal ends count as touching, so
  // SetXMin(10) gives 10 to 11.
  if (Min >= Max) Max = Min + 1;
}
// The mirror case for a new maximum: with XMin at 0, SetXMax(-3) gives -4 to -3.
void PushMin(long double &Min, long double Max) {
  if (Min >= Max) Min = Max - 1;
}

// A grid step has to be positive, so the sign is dropped and zero becomes 1: -0.5 is stored as
// 0.5.
long double IntervalValue(long double v) { return v == 0 ? 1.0L : std::fabs(v); }

// Finer pictures cost memory for no visible gain; below 1 lines would vanish.
constexpr qreal MinRatio = 1;
// Memory grows with the square of the ratio: at 4 the picture already holds 16 times the pixels it
// has at 1.
constexpr qreal MaxRatio = 4;

}  // namespace

TPlotPanel::TPlotPanel(QWidget *Owner)
    : QFrame(Owner), FGridColor(DefaultGridColor), FBackColor(Qt::white) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(FBevelWidth);
  resize(DefaultWidth, DefaultHeight);
  FNewLine = true;
  // changeEvent and event ignore font, palette and screen changes until this is set, so nothing
  // they receive during construction starts a drawing. The Redraw below makes the first picture.
  FCreated = true;
  Redraw();
}

TPlotPanel::~TPlotPanel() = default;

QColor TPlotPanel::GridColor() const { return FGridColor; }
void TPlotPanel::SetGridColor(const QColor &v) {
  FGridColor = v;
  Redraw();
}
QColor TPlotPanel::BackColor() const { return FBackColor; }
void TPlotPanel::SetBackColor(const QColor &v) {
  FBackColor = v;
  Redraw();
}
int TPlotPanel::Margin() const { return FMargin; }
void TPlotPanel::SetMargin(int v) {
  FMargin = v;
  Redraw();
}
TPlotMode TPlotPanel::PlotMode() const { return FPlotMode; }
void TPlotPanel::SetPlotMode(TPlotMode v) {
  FPlotMode = v;
  Redraw();
}
QPen TPlotPanel::PlotPen() const { return FPlotPen; }
void TPlotPanel::SetPlotPen(const QPen &v) {
  FPlotPen = v;
  Redraw();
}
// PlotPen() hands out a copy, and changing that copy does not reach the panel. This setter and
// SetPlotPenColor alter the panel's own pen in place.
void TPlotPanel::SetPlotPenWidth(int w) {
  FPlotPen.setWidth(w);
  Redraw();
}
void TPlotPanel::SetPlotPenColor(const QColor &c) {
  FPlotPen.setColor(c);
  Redraw();
}
QString TPlotPanel::Title() const { return FTitle; }
void TPlotPanel::SetTitle(const QString &v) {
  FTitle = v;
  Redraw();
}
bool TPlotPanel::LayerOption() const { return FLayerOption; }
void TPlotPanel::SetLayerOption(bool v) {
  // Only switching it off takes effect: the per-layer modes have no way in.
  if (!v) FLayerOption = false;
}
long double TPlotPanel::XMin() const { return FXMin; }
void TPlotPanel::SetXMin(long double v) {
  FXMin = v;
  PushMax(FXMin, FXMax);
  Redraw();
}
long double TPlotPanel::XMax() const { return FXMax; }
void TPlotPanel::SetXMax(long double v) {
  FXMax = v;
  PushMin(FXMin, FXMax);
  Redraw();
}
bool TPlotPanel::XScaleLog() const { return FXScaleLog; }
void TPlotPanel::SetXScaleLog(bool v) {
  FXScaleLog = v;
  Redraw();
}
bool TPlotPanel::XMarks() const { return FXMarks; }
void TPlotPanel::SetXMarks(bool v) {
  FXMarks = v;
  Redraw();
}
QFont TPlotPanel::XMarksFont() const { return FXMarksFont; }
void TPlotPanel::SetXMarksFont(const QFont &v) {
  FXMarksFont = v;
  Redraw();
}
long double TPlotPanel::XInterval() const { return FXInterval; }
void TPlotPanel::SetXInterval(long double v) {
  FXInterval = IntervalValue(v);
  Redraw();
}
QString TPlotPanel::XLabel() const { return FXLabel; }
void TPlotPanel::SetXLabel(const QString &v) {
  FXLabel = v;
  Redraw();
}
long double TPlotPanel::YMin() const { return FYMin; }
void TPlotPanel::SetYMin(long double v) {
  FYMin = v;
  PushMax(FYMin, FYMax);
  Redraw();
}
long double TPlotPanel::YMax() const { return FYMax; }
void TPlotPanel::SetYMax(long double v) {
  FYMax = v;
  PushMin(FYMin, FYMax);
  Redraw();
}
bool TPlotPanel::YScaleLog() const { return FYScaleLog; }
void TPlotPanel::SetYScaleLog(bool v) {
  FYScaleLog = v;
  Redraw();
}
bool TPlotPanel::YInverted() const { return FYInverted; }
void TPlotPanel::SetYInverted(bool v) {
  FYInverted = v;
  Redraw();
}
bool TPlotPanel::YMarks() const { return FYMarks; }
void TPlotPanel::SetYMarks(bool v) {
  FYMarks = v;
  Redraw();
}
QFont TPlotPanel::YMarksFont() const { return FYMarksFont; }
void TPlotPanel::SetYMarksFont(const QFont &v) {
  FYMarksFont = v;
  Redraw();
}
long double TPlotPanel::YInterval() const { return FYInterval; }
void TPlotPanel::SetYInterval(long double v) {
  FYInterval = IntervalValue(v);
  Redraw();
}
QString TPlotPanel::YLabel() const { return FYLabel; }
void TPlotPanel::SetYLabel(const QString &v) {
  FYLabel = v;
  Redraw();
}
TWriteAxisEvt TPlotPanel::OnXMarksWrite() const { return FOnXMarksWrite; }
void TPlotPanel::SetOnXMarksWrite(TWriteAxisEvt v) {
  FOnXMarksWrite = std::move(v);
  Redraw();
}
TWriteAxisEvt TPlotPanel::OnYMarksWrite() const { return FOnYMarksWrite; }
void TPlotPanel::SetOnYMarksWrite(TWriteAxisEvt v) {
  FOnYMarksWrite = std::move(v);
  Redraw();
}
int TPlotPanel::BevelWidth() const { return FBevelWidth; }
// A negative width stays in FBevelWidth as given, while the frame that Qt draws gets 0.
void TPlotPanel::SetBevelWidth(int v) {
  FBevelWidth = v;
  setLineWidth(qMax(0, v));
  Redraw();
}
QChar TPlotPanel::DecimalSeparator() const { return FDecimalSeparator; }
void TPlotPanel::SetDecimalSeparator(QChar v) {
  FDecimalSeparator = v;
  Redraw();
}
// The colour has no field of its own: it lives in the widget's palette, so a palette set from
// outside changes it too.
QColor TPlotPanel::Color() const { return palette().color(QPalette::Window); }
void TPlotPanel::SetColor(const QColor &v) {
  QPalette p = palette();
  p.setColor(QPalette::Window, v);
  setPalette(p);  // redraws through changeEvent
}

// Returns the ratio in effect, not the value set: after SetDevicePixelRatio(0) this is the
// screen's ratio.
qreal TPlotPanel::DevicePixelRatio() const { return PictureRatio(); }
void TPlotPanel::SetDevicePixelRatio(qreal v) {
  // Zero, a negative value and NaN all fail the test and mean "follow the screen". Positive values
  // are clamped, so 0.5 becomes 1 and 8 becomes 4.
  FDevicePixelRatio = v > 0 ? std::clamp(v, MinRatio, MaxRatio) : 0;
  Redraw();
}
qreal TPlotPanel::PictureRatio() const {
  if (FDevicePixelRatio > 0) return FDevicePixelRatio;
  return std::clamp(devicePixelRatioF(), MinRatio, MaxRatio);
}

// Draws just the new point onto the existing picture instead of replaying the layers, which keeps
// adding many points cheap.
void TPlotPanel::AddPoint(const QColor &Colour, int Layer, long double X, long double Y) {
  X = Stored(X, FXScaleLog);
  Y = Stored(Y, FYScaleLog);
  TLayer &layer = FLayers[LayerIndex(Layer)];
  // Size 1 means the layer holds nothing but its placeholder, so this is its first real point and
  // has no predecessor to be joined to. The test has to come before push_back.
  if (layer.Points.size() == 1) FNewLine = true;
  layer.Points.push_back(Txyc{X, Y, Colour});
  DrawPoint(Colour, LayerIndex(Layer), X, Y);
  ShowPicture();
}

void TPlotPanel::ClearLayer(int Layer) {
  FNewLine = true;
  // Entry 0 must survive: AddPoint recognises an empty layer by size 1, and real points are
  // counted from index 1.
  FLayers[LayerIndex(Layer)].Points.resize(1);
  Redraw();
}

void TPlotPanel::ClearAll() {
  FNewLine = true;
  for (TLayer &layer : FLayers) layer.Points.resize(1);
  Redraw();
}

// All layers share one picture, so a single layer cannot be refreshed alone and the number is
// ignored.
void TPlotPanel::RefreshLayer(int) { Redraw(); }

// Holding freezes what the screen shows while points go on being added. Calls are not counted: a
// second true keeps the first snapshot, and one false ends the hold.
void TPlotPanel::HoldUpdates(bool Value) {
  if (Value) {
    if (!FHold) FHeldPicture = FPlotBMP;
    FHold = true;
    return;
  }
  // The flag is cleared first because ShowPicture does nothing while it is set. The held painter
  // must end before the point picture it paints on is copied, and the copy must be done before the
  // repaint is requested.
  FHold = false;
  FHeldPicture = QImage();
  EndHeldPainter();
  CopyPointsToPicture();
  ShowPicture();
}

int TPlotPanel::LayerPointCount(int Layer) const {
  return static_cast<int>(FLayers[LayerIndex(Layer)].Points.size());
}

Txyc TPlotPanel::LayerPoint(int Layer, int Index) const {
  const std::vector<Txyc> &points = FLayers[LayerIndex(Layer)].Points;
  // Index 0 returns the placeholder. An index out of range returns zeros and an invalid colour
  // instead of reading past the vector.
  if (Index < 0 || Index >= static_cast<int>(points.size())) return Txyc{};
  return points[Index];
}

const QImage &TPlotPanel::PlotBMP() const { return FPlotBMP; }

QRect TPlotPanel::PlotRect() const { return FPlotRect; }

// update() only schedules a paint event, so many AddPoint calls in a row merge into one repaint.
void TPlotPanel::ShowPicture() {
  if (!FHold) update();
}

void TPlotPanel::paintEvent(QPaintEvent *) {
  // A screen whose ratio changed without the panel moving to another one is seen here.
  if (!FHold && !FPlotBMP.isNull() && FPlotBMP.devicePixelRatio() != PictureRatio()) Redraw();
  QPainter p(this);
  p.fillRect(rect(), Color());
  const QImage &picture = FHold ? FHeldPicture : FPlotBMP;
  const qreal ratio = picture.devicePixelRatio();
  // The picture's size in panel units: 596 x 396 picture pixels at ratio 2 are 298 x 198 logical
  // ones.
  const QRect logical(QPoint(0, 0), (QSizeF(picture.size()) / ratio).toSize());
  // Keeps the source rectangle inside the picture even when a held one has another size than
  // FInnerRect. A null picture gives an empty rectangle and nothing is copied.
  const QRect shown = FInnerRect.intersected(logical);
  if (!shown.isEmpty())
    p.drawImage(QRectF(shown), picture, QRectF(plotpanel::DeviceRect(shown, ratio)));
  // Drawn last so that the bevel lies on top of the picture.
  drawFrame(&p);
}

void TPlotPanel::resizeEvent(QResizeEvent *event) {
  QFrame::resizeEvent(event);
  Redraw();
}

void TPlotPanel::changeEvent(QEvent *event) {
  // The base class handles the change first, so Redraw already measures and paints with the new
  // font or palette.
  QFrame::changeEvent(event);
  if (FCreated && (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange))
    Redraw();
}

bool TPlotPanel::event(QEvent *event) {
  const bool done = QFrame::event(event);
  // Moved to a screen of another density: draw again at its ratio.
  if (FCreated && event->type() == QEvent::ScreenChangeInternal && FDevicePixelRatio <= 0 &&
      FPlotBMP.devicePixelRatio() != PictureRatio())
    Redraw();
  return done;
}
