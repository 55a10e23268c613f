// Pixel-exact drawing on the plot panel's pictures: rectangles cover left..right-1 and
// top..bottom-1, thin lines leave their end point uncoloured, copies are plain pixels.
// Coordinates are logical pixels; a picture with a device pixel ratio above 1 (a
// high-density screen) holds ratio x ratio picture pixels for each, and everything is
// drawn at that finer resolution without antialiasing, so no colour is ever blended.
#pragma once
#include <QLineF>
#include <QRectF>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>

namespace plotpanel {

// Nothing for an empty or inverted rectangle.
void FillRect(QPainter &Painter, int Left, int Top, int Right, int Bottom, const QColor &Colour);
// A filled rectangle framed by a one-pixel line on its outermost pixels.
void FrameRect(QPainter &Painter, const QRect &Rect, const QColor &Fill, const QColor &Frame);
void VerticalLine(QPainter &Painter, int X, int Top, int Bottom, const QColor &Colour);
void HorizontalLine(QPainter &Painter, int Y, int Left, int Right, const QColor &Colour);
// From (X1, Y1) towards (X2, Y2) with the pen; a one-pixel pen leaves (X2, Y2) alone.
// On a finer picture a slanted one-pixel line runs from pixel centre to pixel centre at the
// picture's resolution, one logical pixel wide, with square ends so that the segments of a
// polyline join without notches.
void DrawSegment(QPainter &Painter, int X1, int Y1, int X2, int Y2, const QPen &Pen);

// Cuts the segment to the part inside Clip; false when none of it is inside.
bool ClipLine(QLineF &Line, const QRectF &Clip);
// The picture pixels of a logical rectangle at the given device pixel ratio.
QRect DeviceRect(const QRect &Logical, qreal Ratio);
// Copies Rect (logical) from Source into Target at the same place, clipped to both pictures.
// Both pictures have the same device pixel ratio.
void CopyRect(QImage &Target, const QImage &Source, const QRect &Rect);
// Width and height of a text as placed by DrawText.
QSize TextSize(const QString &Text, const QFont &Font);
// Text whose top-left corner is at TopLeft, on an opaque ground.
void DrawText(QPainter &Painter, QPoint TopLeft, const QString &Text, const QFont &Font,
              const QColor &Ground);
// Text turned to read upwards: the upright text's pixel (i, j) lands on
// (Origin.x + j, Origin.y + TextWidth - i).
void DrawTextUpwards(QPainter &Painter, QPoint Origin, const QString &Text, const QFont &Font,
                     const QColor &Ground);
// The same text at the same place, turned by the painter: text, not pixels, on a vector
// device. Pictures keep DrawTextUpwards, whose pixels do not depend on the font engine's
// rotated drawing.
void DrawTextUpwardsTurned(QPainter &Painter, QPoint Origin, const QString &Text,
                           const QFont &Font, const QColor &Ground);

}  // namespace plotpanel
