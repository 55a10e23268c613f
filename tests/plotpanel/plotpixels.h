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

// One picture pixel per logical pixel (its top-left one), at ratio 1 the picture itself.
inline QImage Logical(const QImage &Image) {
  const int r = qRound(Image.devicePixelRatio());
  QImage out(Image.width() / r, Image.height() / r, Image.format());
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) out.setPixel(x, y, Image.pixel(x * r, y * r));
  return out;
}

// Number of logical pixels whose picture pixels are not all of one colour: zero for a
// picture that was only scaled up.
inline int MixedBlocks(const QImage &Image, const QRect &Logical) {
  const int r = qRound(Image.devicePixelRatio());
  int n = 0;
  for (int y = Logical.top(); y <= Logical.bottom(); ++y)
    for (int x = Logical.left(); x <= Logical.right(); ++x) {
      const QRgb first = Image.pixel(x * r, y * r);
      bool same = true;
      for (int j = 0; j < r; ++j)
        for (int i = 0; i < r; ++i) same = same && Image.pixel(x * r + i, y * r + j) == first;
      if (!same) ++n;
    }
  return n;
}

inline bool Is(const QImage &Image, int X, int Y, const QColor &Colour) {
  return Image.pixel(X, Y) == Colour.rgb();
}

}  // namespace plottest
