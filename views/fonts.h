// The fonts the window and the pictures draw with.
#pragma once
#include <QFont>

namespace orvika::views {

inline constexpr int WindowFontPixels = 17;

// A font of the given family at a pixel size.
QFont FontOf(const char *family, int pixelSize);
QFont TimesFont(int pixelSize);
QFont CourierFont(int pixelSize);
// The window's own font, which the plot panels take over.
QFont WindowFont();
// Titles and feet of the charts, in points.
QFont ChartFont(int pointSize);

}  // namespace orvika::views
