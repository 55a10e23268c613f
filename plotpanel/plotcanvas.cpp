#include "plotpanel/plotcanvas.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace plotpanel {

namespace {

// Vector devices (SVG in particular) may drop the painter's clipping, so
// what is drawn there is clipped by hand; the raster engine clips itself.
bool ClipsByHand(const QPainter &Painter) {
  return Painter.hasClipping() && Painter.paintEngine() &&
         Painter.paintEngine()->type() != QPaintEngine::Raster;
}

}  // namespace

void FillRect(QPainter &Painter, int Left, int Top, int Right, int Bottom,
              const QColor &Colour) {
  if (Right <= Left || Bottom <= Top) return;
  QRect r(Left, Top, Right - Left, Bottom - Top);
  if (ClipsByHand(Painter)) r = r.intersected(Painter.clipBoundingRect().toAlignedRect());
  if (r.isEmpty()) return;
  Painter.fillRect(r, Colour);
}

bool ClipLine(QLineF &Line, const QRectF &Clip) {
  // Liang-Barsky: the part of the segment with t in [t0, t1] lies inside.
  const double dx = Line.dx();
  const double dy = Line.dy();
  double t0 = 0.0;
  double t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {Line.x1() - Clip.left(), Clip.right() - Line.x1(), Line.y1() - Clip.top(),
                       Clip.bottom() - Line.y1()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const QPointF a = Line.pointAt(t0);
  const QPointF b = Line.pointAt(t1);
  Line = QLineF(a, b);
  return true;
}

void FrameRect(QPainter &Painter, const QRect &Rect, const QColor &Fill, const QColor &Frame) {
  const int l = Rect.left();
  const int t = Rect.top();
  const int r = l + Rect.width();
  const int b = t + Rect.height();
  if (r <= l || b <= t) return;
  FillRect(Painter, l, t, r, b, Fill);
  FillRect(Painter, l, t, r, t + 1, Frame);
  FillRect(Painter, l, b - 1, r, b, Frame);
  FillRect(Painter, l, t, l + 1, b, Frame);
  FillRect(Painter, r - 1, t, r, b, Frame);
}

void VerticalLine(QPainter &Painter, int X, int Top, int Bottom, const QColor &Colour) {
  FillRect(Painter, X, Top, X + 1, Bottom, Colour);
}

void HorizontalLine(QPainter &Painter, int Y, int Left, int Right, const QColor &Colour) {
  FillRect(Painter, Left, Y, Right, Y + 1, Colour);
}

namespace {

qreal PainterRatio(const QPainter &Painter) {
  return Painter.device() ? Painter.device()->devicePixelRatioF() : 1.0;
}

}  // namespace

QRect DeviceRect(const QRect &Logical, qreal Ratio) {
  const int l = qRound(Logical.left() * Ratio);
  const int t = qRound(Logical.top() * Ratio);
  const int r = qRound((Logical.left() + Logical.width()) * Ratio);
  const int b = qRound((Logical.top() + Logical.height()) * Ratio);
  return {l, t, r - l, b - t};
}

void DrawSegment(QPainter &Painter, int X1, int Y1, int X2, int Y2, const QPen &Pen) {
  // A vector drawing gets a line, not the pixel runs below.
  const bool pixels =
      Painter.paintEngine() && Painter.paintEngine()->type() == QPaintEngine::Raster;
  const bool slanted = X1 != X2 && Y1 != Y2;
  if (pixels && Pen.width() <= 1 && slanted && PainterRatio(Painter) > 1) {
    QPen fine(Pen);
    fine.setWidth(1);
    fine.setCosmetic(false);  // one logical pixel: ratio picture pixels
    fine.setCapStyle(Qt::SquareCap);
    Painter.setPen(fine);
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.drawLine(QPointF(X1 + 0.5, Y1 + 0.5), QPointF(X2 + 0.5, Y2 + 0.5));
    return;
  }
  if (Pen.width() > 1 || !pixels) {
    QPen wide(Pen);
    wide.setCapStyle(Qt::RoundCap);
    wide.setJoinStyle(Qt::RoundJoin);
    Painter.setPen(wide);
    QLineF line(X1, Y1, X2, Y2);
    if (ClipsByHand(Painter) && !ClipLine(line, Painter.clipBoundingRect())) return;
    Painter.drawLine(line);
    return;
  }
  // Qt drops whichever end it likes; the picture wants the far end dropped so that the
  // corners of a staircase join. Pixels are filled in runs along a row.
  const QColor colour = Pen.color();
  const int dx = std::abs(X2 - X1);
  const int dy = -std::abs(Y2 - Y1);
  const int sx = X1 < X2 ? 1 : -1;
  const int sy = Y1 < Y2 ? 1 : -1;
  int err = dx + dy;
  int x = X1;
  int y = Y1;
  int runStart = x;
  while (x != X2 || y != Y2) {
    const int e2 = 2 * err;
    const int rowX = x;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      const int left = std::min(runStart, rowX);
      FillRect(Painter, left, y, left + std::abs(rowX - runStart) + 1, y + 1, colour);
      y += sy;
      runStart = x;
    }
  }
  if (x != runStart) {
    const int last = x - sx;  // the end point itself stays clear
    const int left = std::min(runStart, last);
    FillRect(Painter, left, y, left + std::abs(last - runStart) + 1, y + 1, colour);
  }
}

void CopyRect(QImage &Target, const QImage &Source, const QRect &Rect) {
  const QRect r = DeviceRect(Rect, Target.devicePixelRatio())
                      .intersected(Target.rect())
                      .intersected(Source.rect());
  if (r.isEmpty() || Target.format() != Source.format()) return;
  const int bytes = r.width() * Source.depth() / 8;
  const int offset = r.left() * Source.depth() / 8;
  for (int y = r.top(); y <= r.bottom(); ++y)
    std::memcpy(Target.scanLine(y) + offset, Source.constScanLine(y) + offset, bytes);
}

QSize TextSize(const QString &Text, const QFont &Font) {
  const QFontMetrics fm(Font);
  return {fm.horizontalAdvance(Text), fm.height()};
}

void DrawText(QPainter &Painter, QPoint TopLeft, const QString &Text, const QFont &Font,
              const QColor &Ground) {
  const QFontMetrics fm(Font);
  Painter.fillRect(QRect(TopLeft, TextSize(Text, Font)), Ground);
  Painter.setFont(Font);
  Painter.setPen(Qt::black);
  Painter.drawText(TopLeft.x(), TopLeft.y() + fm.ascent(), Text);
}

void DrawTextUpwards(QPainter &Painter, QPoint Origin, const QString &Text, const QFont &Font,
                     const QColor &Ground) {
  const QSize size = TextSize(Text, Font);
  if (size.isEmpty()) return;
  // Turned at the picture's resolution, so the text stays as sharp as upright text.
  const qreal ratio = PainterRatio(Painter);
  const QSize fine = DeviceRect(QRect(QPoint(0, 0), size), ratio).size();
  QImage upright(fine, QImage::Format_RGB32);
  upright.setDevicePixelRatio(ratio);
  upright.fill(Ground);
  {
    QPainter p(&upright);
    DrawText(p, QPoint(0, 0), Text, Font, Ground);
  }
  const int tw = fine.width();
  const int th = fine.height();
  QImage turned(th, tw, QImage::Format_RGB32);
  turned.setDevicePixelRatio(ratio);
  for (int i = 0; i < tw; ++i)
    for (int j = 0; j < th; ++j) turned.setPixel(j, tw - 1 - i, upright.pixel(i, j));
  // Row tw - 1 - i of the turned text is row y + tw - i of the picture.
  Painter.drawImage(QPoint(Origin.x(), Origin.y() + 1), turned);
}

void DrawTextUpwardsTurned(QPainter &Painter, QPoint Origin, const QString &Text,
                           const QFont &Font, const QColor &Ground) {
  const QSize size = TextSize(Text, Font);
  if (size.isEmpty()) return;
  // Upright (i, j) goes to (Origin.x + j, Origin.y + TextWidth - i), as in DrawTextUpwards.
  Painter.save();
  Painter.translate(Origin.x(), Origin.y() + size.width());
  Painter.rotate(-90);
  DrawText(Painter, QPoint(0, 0), Text, Font, Ground);
  Painter.restore();
}

}  // namespace plotpanel
