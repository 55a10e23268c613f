// Pictures of what the window shows, for reports and slides: PNG at a
// chosen device pixel ratio, and SVG and PDF as real vector drawings
// (lines, paths and text, not a bitmap wrapped in a vector file). The
// clipboard gets a bitmap at the screen's device pixel ratio.
#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QPainter;
class QWidget;

namespace orvika::views {

enum class TPictureFormat { Png, Svg, Pdf };

// By the file name's extension, in any case: .png, .svg, .pdf.
std::optional<TPictureFormat> PictureFormatForPath(const QString &path);
// Why a path was refused, naming the three extensions.
QString UnknownPictureFormatMessage(const QString &path);
// The file dialog's filter: the three formats.
QString PictureFileFilter();

// A picture: its size in logical pixels and how to draw it in logical
// coordinates on any painter.
struct TPicture {
  QSize Size;
  std::function<void(QPainter &)> Draw;
};

// Draws the widget and the widgets it holds in widget coordinates. Plot
// panels and charts are drawn as vector drawings; other widgets paint
// themselves as on the screen.
void PaintWidget(QWidget &widget, QPainter &painter);
// The widget's picture, at its current size.
TPicture WidgetPicture(QWidget &widget);

// The picture as pixels, Size x ratio large, with that device pixel ratio.
QImage PictureImage(const TPicture &picture, qreal devicePixelRatio);
// The file's bytes in the format: "" in error when made.
QByteArray PictureBytes(const TPicture &picture, TPictureFormat format, qreal devicePixelRatio,
                        const QString &title, QString &error);

// Saves by the file name's extension (PNG at the given ratio), through the
// atomic writer. "" when saved, otherwise the message to show.
QString SavePicture(const TPicture &picture, const QString &path, qreal devicePixelRatio = 1.0);

// Puts the widget's picture on the clipboard at its screen's device pixel ratio.
void CopyPictureToClipboard(QWidget &widget);

}  // namespace orvika::views
