/*
 * Builds fonts by family and size: FontOf sets pixels, which do not change with the screen's
 * resolution, while ChartFont takes points, which do.
 */
#include "views/fonts.h"

namespace orvika::views {

QFont FontOf(const char *family, int pixelSize) {
  QFont f(QString::fromLatin1(family));
  f.setPixelSize(pixelSize);
  return f;
}

QFont TimesFont(int pixelSize) { return FontOf("Times New Roman", pixelSize); }

QFont CourierFont(int pixelSize) { return FontOf("Courier New", pixelSize); }

QFont WindowFont() { return TimesFont(WindowFontPixels); }

QFont ChartFont(int pointSize) { return QFont(QStringLiteral("Times new roman"), pointSize); }

}  // namespace orvika::views
