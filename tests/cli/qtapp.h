// GoogleTest programs that draw or build windows need one QApplication,
// made on first use and kept for the whole run.
#pragma once
#include <QApplication>
#include <QImage>

namespace orvika::testing {

inline QApplication &App() {
  static int argc = 1;
  static char name[] = "orvika_cli_tests";
  static char *argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// Pixels of exactly that colour (alpha aside).
inline int CountPixels(const QImage &image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
  return n;
}

}  // namespace orvika::testing
