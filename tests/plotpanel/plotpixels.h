// Small helpers for looking at the plot panel's pictures in tests.
#pragma once
#include <QColor>
#include <QImage>
#include <QRect>

namespace plottest {

// The smallest rectangle holding every pixel of the colour; empty when there is none.
inline QRect BoundingBox(const QImage &Image, const QColor &Colour) {
  QRect box;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x)
      if (Image.pixel(x, y) == Colour.rgb()) box |= QRect(x, y, 1, 1);
  return box;
}

// Number of pixels that differ between two pictures of one size, outside (or inside) Rect.
inline int ChangedPixels(const QImage &A, const QImage &B, const QRect &Rect, bool Outside) {
  int n = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x)
      if (Rect.contains(x, y) != Outside && A.pixel(x, y) != B.pixel(x, y)) ++n;
  return n;
}

inline bool Is(const QImage &Image, int X, int Y, const QColor &Colour) {
  return Image.pixel(X, Y) == Colour.rgb();
}

}  // namespace plottest
