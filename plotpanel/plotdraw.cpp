// How TPlotPanel turns its properties and stored points into PlotBMP: margins, scales,
// frame, grids, value labels, captions and the points drawn through PointBMP.
#include <QPaintEngine>
#include <QPainter>
#include <array>
#include <cmath>
#include <utility>

#include "plotpanel/plotaxes.h"
#include "plotpanel/plotcanvas.h"
#include "plotpanel/plotlayout.h"
#include "plotpanel/plotpanel.h"

using namespace plotpanel;

namespace {

const QString YMarkSample = QStringLiteral("0.000");
const QString XMarkSample = QStringLiteral("0.00");

// Reuses the picture when its size is unchanged; a picture still shown elsewhere is
// left alone by the painter's copy-on-write. Width and Height are logical pixels.
void Resize(QImage &Image, int Width, int Height, qreal Ratio) {
  if (Width <= 0 || Height <= 0) {
    Image = QImage();
    return;
  }
  const QSize fine = DeviceRect(QRect(0, 0, Width, Height), Ratio).size();
  // The ratio is compared too, because the painter scales logical coordinates by it. A reused
  // picture keeps its old pixels, so the caller must fill it.
  if (Image.size() != fine || Image.devicePixelRatio() != Ratio) {
    Image = QImage(fine, QImage::Format_RGB32);
    Image.setDevicePixelRatio(Ratio);
  }
}

}  // namespace

// Works in dependency order: margins, scales and maps, both pictures, then the stored points.
// FRedrawing turns away nested calls, since DrawMarks runs event handlers while the drawing is
// still incomplete.
void TPlotPanel::Redraw() {
  if (!FCreated || FRedrawing) return;
  FRedrawing = true;
  EndHeldPainter();  // the picture below may be replaced
  const int w = width();
  const int h = height();
  const int bw = FBevelWidth;
  const QFont &own = font();

  TMarginTexts t;
  t.HasTitle = !FTitle.isEmpty();
  t.TitleHeight = TextSize(FTitle, own).height();
  t.XMarks = FXMarks;
  t.XMarkSampleHeight = TextSize(XMarkSample, own).height();
  t.HasXLabel = !FXLabel.isEmpty();
  t.XLabelHeight = TextSize(FXLabel, own).height();
  t.YMarks = FYMarks;
  t.YMarkSampleWidth = TextSize(YMarkSample, own).width();
  t.HasYLabel = !FYLabel.isEmpty();
  t.YLabelHeight = TextSize(FYLabel, own).height();
  const TMargins m = ComputeMargins(FMargin, t);
  FTopMargin = m.Top;
  FLeftMargin = m.Left;
  FRightMargin = m.Right;
  FBottomMargin = m.Bottom;

  FPlotWidth = w - (FLeftMargin + FRightMargin);
  FPlotHeight = h - (FTopMargin + FBottomMargin);
  // AxisScale may change the limits in place, for example a logarithmic minimum of 0 becomes 0.1,
  // so it has to run before MakeAxisMap and the grids read them.
  const long double xScale = AxisScale(FXMin, FXMax, FXScaleLog, FPlotWidth, XEqualNudge);
  const long double yScale = AxisScale(FYMin, FYMax, FYScaleLog, FPlotHeight, YEqualNudge);
  FXMap = MakeAxisMap(FLeftMargin, 1, FXMin, FXScaleLog, xScale);
  // Rows count downwards, so the y axis starts at the bottom edge and runs with direction -1: h =
  // 300 and a bottom margin of 40 put FYMin at row 260.
  FYMap = MakeAxisMap(h - FBottomMargin, -1, FYMin, FYScaleLog, yScale);

  const qreal ratio = PictureRatio();
  // Both pictures share one coordinate origin, so FPlotRect names the same pixels in each. With w
  // = 400 and bw = 2 the plot picture is 396 wide, the point picture 400.
  Resize(FPlotBMP, w - 2 * bw, h - 2 * bw, ratio);
  Resize(FPointBMP, w, h, ratio);
  FInnerRect = QRect(2 * bw, 2 * bw, w - 4 * bw, h - 4 * bw);
  FPlotRect = QRect(FLeftMargin, FTopMargin, FPlotWidth, FPlotHeight);

  if (!FPlotBMP.isNull()) {
    FPlotBMP.fill(Color());
    QPainter p(&FPlotBMP);
    FrameRect(p, FPlotRect, FBackColor, FGridColor);
    // DrawGrids must come before DrawTexts: linear labels sit at the grid values it returns, and
    // inverted y labels count with the interval it may have widened.
    std::vector<long double> xGrid;
    std::vector<long double> yGrid;
    DrawGrids(p, xGrid, yGrid);
    DrawTexts(p, xGrid, yGrid);
  }
  if (!FPointBMP.isNull()) {
    FPointBMP.fill(Color());
    // Points are drawn over a copy of the frame and grid, so copying the plot rectangle back later
    // keeps the grid behind them.
    CopyRect(FPointBMP, FPlotBMP, FPlotRect);
  }
  // Runs even without a picture: in line mode the stored ends must still move to the new maps for
  // the next point to join correctly.
  ReplayLayers();
  CopyPointsToPicture();
  FRedrawing = false;
  ShowPicture();
}

void TPlotPanel::DrawGrids(QPainter &Painter, std::vector<long double> &XGrid,
                           std::vector<long double> &YGrid) {
  // An axis whose ends could not be pulled apart has no place for any line.
  if (std::isfinite(FYMap.Scale)) {
    // The stored interval itself is widened when lines would crowd: a panel 400 pixels high allows
    // about 400 / 8 = 50 of them. The panel's full height counts, not FPlotHeight.
    YGrid = FYScaleLog ? LogYGridValues(FYMin, FYMax)
                       : LinearGridValues(FYMin, FYMax, FYInterval, height());
    for (const long double v : YGrid)
      HorizontalLine(Painter, FYMap.ValuePixel(v), FLeftMargin - GridOverhang,
                     width() - FRightMargin + GridOverhang, FGridColor);
  }
  if (std::isfinite(FXMap.Scale)) {
    XGrid = FXScaleLog ? LogXGridValues(FXMin, FXMax)
                       : LinearGridValues(FXMin, FXMax, FXInterval, width());
    for (const long double v : XGrid)
      VerticalLine(Painter, FXMap.ValuePixel(v), FTopMargin - GridOverhang,
                   height() - FBottomMargin + GridOverhang, FGridColor);
  }
}

void TPlotPanel::DrawTexts(QPainter &Painter, const std::vector<long double> &XGrid,
                           const std::vector<long double> &YGrid) {
  const int w = width();
  const int h = height();
  const QColor ground = Color();
  if (!FTitle.isEmpty()) {
    const QSize size = TextSize(FTitle, font());
    DrawText(Painter, TitleTopLeft(w, size.width(), FBevelWidth, FMargin), FTitle, font(),
             ground);
  }
  if (FXMarks && std::isfinite(FXMap.Scale)) DrawMarks(Painter, true, XGrid);
  if (!FXLabel.isEmpty()) {
    const QSize size = TextSize(FXLabel, FXMarksFont);
    DrawText(Painter,
             XCaptionTopLeft(w, h, size.width(), size.height(), FBevelWidth, FMargin),
             FXLabel, FXMarksFont, ground);
  }
  if (FYMarks && std::isfinite(FYMap.Scale)) DrawMarks(Painter, false, YGrid);
  if (!FYLabel.isEmpty()) {
    const QSize size = TextSize(FYLabel, FYMarksFont);
    const QPoint origin = YCaptionOrigin(h, size.width(), FBevelWidth, FMargin);
    if (Painter.paintEngine() && Painter.paintEngine()->type() == QPaintEngine::Raster)
      DrawTextUpwards(Painter, origin, FYLabel, FYMarksFont, ground);
    else
      DrawTextUpwardsTurned(Painter, origin, FYLabel, FYMarksFont, ground);
  }
}

void TPlotPanel::DrawMarks(QPainter &Painter, bool XAxis, const std::vector<long double> &Grid) {
  // Linear labels follow Grid; logarithmic ones are computed from the limits and ignore it.
  const std::vector<TMarkValue> marks =
      XAxis ? (FXScaleLog ? LogXMarks(FXMin, FXMax, FDecimalSeparator)
                          : LinearXMarks(Grid, FDecimalSeparator))
            : (FYScaleLog ? LogYMarks(FYMin, FYMax, FDecimalSeparator)
                          : LinearYMarks(Grid, FYMax, FYInterval, FYInverted, FDecimalSeparator));
  const TWriteAxisEvt &event = XAxis ? FOnXMarksWrite : FOnYMarksWrite;
  const TAxisMap &map = XAxis ? FXMap : FYMap;
  // The handler may change the font; the change holds for the rest of this axis.
  QFont font = XAxis ? FXMarksFont : FYMarksFont;
  // Declared outside the loop, so the handler is entered with the previous label's text, empty for
  // the first; an unhandled label then overwrites it with its own.
  QString text;
  for (const TMarkValue &mark : marks) {
    bool handled = false;
    if (event) event(this, mark.Value, text, font, handled);
    const QString widthText = handled ? text : mark.WidthText;
    if (!handled) text = mark.Text;
    if (!mark.Drawn) continue;
    const QSize size = TextSize(widthText, font);
    const int at = map.ValuePixel(mark.Value);
    const QPoint topLeft =
        XAxis ? XMarkTopLeft(at, size.width(), height() - FBottomMargin)
              : YMarkTopLeft(at, size.width(), size.height(), FLeftMargin);
    DrawText(Painter, topLeft, text, font, Color());
  }
}

// Draws the same content straight onto the given painter instead of the two pictures. It relies on
// the maps, margins and rectangles left by the last Redraw, and it calls the mark handlers again.
void TPlotPanel::PaintPicture(QPainter &Painter) {
  if (!FCreated || FRedrawing) return;
  // The replay moves the line state on; a later AddPoint must continue from where it was.
  const bool newLine = FNewLine;
  std::array<std::pair<long double, long double>, LayerCountMax> lastEnds;
  for (int i = 0; i < LayerCountMax; ++i) lastEnds[i] = {FLayers[i].LastX, FLayers[i].LastY};

  Painter.save();
  Painter.fillRect(rect(), Color());
  const QRect picture(0, 0, width() - 2 * FBevelWidth, height() - 2 * FBevelWidth);
  Painter.setClipRect(FInnerRect.intersected(picture), Qt::IntersectClip);
  FrameRect(Painter, FPlotRect, FBackColor, FGridColor);
  std::vector<long double> xGrid;
  std::vector<long double> yGrid;
  DrawGrids(Painter, xGrid, yGrid);
  DrawTexts(Painter, xGrid, yGrid);
  // Points show only inside the plot rectangle, as CopyPointsToPicture copies them.
  Painter.setClipRect(FPlotRect, Qt::IntersectClip);
  ReplayLayers(&Painter);
  Painter.restore();

  FNewLine = newLine;
  for (int i = 0; i < LayerCountMax; ++i) {
    FLayers[i].LastX = lastEnds[i].first;
    FLayers[i].LastY = lastEnds[i].second;
  }
}

void TPlotPanel::ReplayLayers(QPainter *Target) {
  // One painter for the whole replay: opening one per point costs more than the points.
  QPainter own;
  if (!Target && !FPointBMP.isNull() && own.begin(&FPointBMP)) Target = &own;
  for (int i = 0; i < LayerCountMax; ++i) {
    const std::vector<Txyc> &points = FLayers[i].Points;
    // Index 0 of a layer is never drawn, so a layer with a single entry has nothing to replay.
    if (points.size() <= 1) continue;
    // One flag serves all layers, so it is set again for each; otherwise a layer's first point
    // would be joined to that layer's stale end.
    FNewLine = true;
    for (std::size_t k = 1; k < points.size(); ++k)
      PaintPoint(Target, points[k].c, i, points[k].x, points[k].y);
  }
}

void TPlotPanel::DrawPoint(const QColor &Colour, int Layer, long double X, long double Y) {
  // A held point reaches only FPointBMP; it is not copied to FPlotBMP here.
  if (FHold) {
    // Held points share one painter until the hold ends.
    if (!FHeldPainter && !FPointBMP.isNull()) {
      FHeldPainter = std::make_unique<QPainter>();
      if (!FHeldPainter->begin(&FPointBMP)) FHeldPainter.reset();
    }
    PaintPoint(FHeldPainter.get(), Colour, Layer, X, Y);
    return;
  }
  QPainter p;
  const bool paint = !FPointBMP.isNull() && p.begin(&FPointBMP);
  PaintPoint(paint ? &p : nullptr, Colour, Layer, X, Y);
  if (paint) p.end();
  CopyPointsToPicture();
}

void TPlotPanel::EndHeldPainter() { FHeldPainter.reset(); }

// X and Y are stored values, already log10 on a logarithmic axis, hence Pixel and Exact where the
// grid uses ValuePixel. A null Painter draws nothing but still advances the line state.
void TPlotPanel::PaintPoint(QPainter *Painter, const QColor &Colour, int Layer, long double X,
                            long double Y) {
  if (FYInverted) Y = FYMax - Y;
  const int xc = FXMap.Pixel(X);
  const int yc = FYMap.Pixel(Y);
  QPen pen(FPlotPen);
  pen.setColor(Colour);
  const int w = FPlotPen.width();
  const int half = w / 2;
  switch (FPlotMode) {
    // A w x w square: w = 4 covers columns xc - 2 to xc + 1 and rows yc - 2 to yc + 1. Layer 2
    // loses a pixel on each side, leaving 2 x 2.
    case pmDot: {
      // The calculated curve's dots sit inside the observed ones.
      const int shrink = Layer == 2 ? 1 : 0;
      if (Painter)
        FillRect(*Painter, xc - half + shrink, yc + half - w + shrink, xc - half + w - shrink,
                 yc + half - shrink, Colour);
      break;
    }
    case pmLine: {
      TLayer &layer = FLayers[Layer];
      // The first point of a line only records its position. Ends are kept per layer and
      // unrounded.
      if (FNewLine)
        FNewLine = false;
      else if (Painter)
        DrawSegment(*Painter, RoundToPixel(layer.LastX), RoundToPixel(layer.LastY), xc, yc, pen);
      layer.LastX = FXMap.Exact(X);
      layer.LastY = FYMap.Exact(Y);
      break;
    }
    // The bar starts at stored value 0, which stands for 1 on a logarithmic axis. On a raster
    // picture a one-pixel pen leaves the pixel at the point itself uncoloured.
    case pmBar:
      if (Painter) DrawSegment(*Painter, xc, FYMap.Pixel(0), xc, yc, pen);
      break;
  }
}

// DrawPoint and Redraw set no clip on FPointBMP, so a dot at the edge spills over there; copying
// only FPlotRect keeps it off the margins and labels.
void TPlotPanel::CopyPointsToPicture() { CopyRect(FPlotBMP, FPointBMP, FPlotRect); }
