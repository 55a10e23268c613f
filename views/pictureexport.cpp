#include "views/pictureexport.h"

#include <QBuffer>
#include <QChartView>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QSvgGenerator>
#include <QWidget>

#include "plotpanel/plotpanel.h"
#include "views/savefile.h"

namespace orvika::views {

namespace {

constexpr qreal PointsPerInch = 72.0;
constexpr qreal FallbackDpi = 96.0;
const QString Creator = QStringLiteral("Orvika");

// Vector devices get the screen's logical resolution, so a font given in
// points takes as many logical pixels as on the screen and texts keep the
// places the layout computed for them.
qreal LogicalDpi() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInch() : FallbackDpi;
}

void PaintChartView(QChartView &view, QPainter &painter) {
  // A view never shown has not had its resize events yet, so its chart still
  // has the size it was made with. QWidget::render delivers them; one pixel
  // of output is enough.
  if (!view.isVisible()) {
    QImage scratch(1, 1, QImage::Format_RGB32);
    view.QWidget::render(&scratch, QPoint(), QRegion(0, 0, 1, 1));
  }
  painter.fillRect(view.rect(), view.palette().window());
  QWidget *viewport = view.viewport();
  // The scene is drawn item by item: paths and text on a vector device.
  view.render(&painter, QRectF(QRect(viewport->pos(), viewport->size())), viewport->rect());
}

QByteArray SvgBytes(const TPicture &picture, const QString &title) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(picture.Size);
  generator.setViewBox(QRect(QPoint(), picture.Size));
  generator.setResolution(qRound(LogicalDpi()));
  generator.setTitle(title);
  generator.setDescription(Creator);
  QPainter painter;
  if (!painter.begin(&generator)) return {};
  picture.Draw(painter);
  painter.end();
  return buffer.data();
}

QByteArray PdfBytes(const TPicture &picture, const QString &title) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    const qreal dpi = LogicalDpi();
    // One logical pixel is one device unit; the page is exactly the picture.
    writer.setResolution(qRound(dpi));
    writer.setPageSize(QPageSize(QSizeF(picture.Size) * (PointsPerInch / dpi), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(title);
    writer.setCreator(Creator);
    QPainter painter;
    if (!painter.begin(&writer)) return {};
    picture.Draw(painter);
    painter.end();
  }
  return buffer.data();
}

}  // namespace

std::optional<TPictureFormat> PictureFormatForPath(const QString &path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("png")) return TPictureFormat::Png;
  if (suffix == QLatin1String("svg")) return TPictureFormat::Svg;
  if (suffix == QLatin1String("pdf")) return TPictureFormat::Pdf;
  return std::nullopt;
}

QString UnknownPictureFormatMessage(const QString &path) {
  return QStringLiteral("%1: a picture is saved as .png, .svg or .pdf").arg(path);
}

QString PictureFileFilter() {
  return QStringLiteral("PNG picture (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)");
}

void PaintWidget(QWidget &widget, QPainter &painter) {
  if (auto *panel = qobject_cast<TPlotPanel *>(&widget)) {
    panel->PaintPicture(painter);
    return;
  }
  if (auto *view = qobject_cast<QChartView *>(&widget)) {
    PaintChartView(*view, painter);
    return;
  }
  // The widget itself, then each child on top at its place, so that the
  // children above are drawn by the rules above.
  widget.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  for (QObject *object : widget.children()) {
    auto *child = qobject_cast<QWidget *>(object);
    if (!child || child->isWindow() || child->isHidden()) continue;
    painter.save();
    painter.translate(child->pos());
    painter.setClipRect(QRect(QPoint(), child->size()), Qt::IntersectClip);
    PaintWidget(*child, painter);
    painter.restore();
  }
}

TPicture WidgetPicture(QWidget &widget) {
  return {widget.size(), [&widget](QPainter &painter) { PaintWidget(widget, painter); }};
}

QImage PictureImage(const TPicture &picture, qreal devicePixelRatio) {
  const QSize pixels(qRound(picture.Size.width() * devicePixelRatio),
                     qRound(picture.Size.height() * devicePixelRatio));
  if (pixels.isEmpty()) return {};
  QImage image(pixels, QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setDevicePixelRatio(devicePixelRatio);
  QPainter painter(&image);
  picture.Draw(painter);
  return image;
}

QByteArray PictureBytes(const TPicture &picture, TPictureFormat format, qreal devicePixelRatio,
                        const QString &title, QString &error) {
  error.clear();
  if (picture.Size.isEmpty()) {
    error = QStringLiteral("the picture is empty");
    return {};
  }
  QByteArray bytes;
  switch (format) {
    case TPictureFormat::Png: {
      const QImage image = PictureImage(picture, devicePixelRatio);
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      if (image.isNull() || !image.save(&buffer, "PNG")) bytes.clear();
      break;
    }
    case TPictureFormat::Svg:
      bytes = SvgBytes(picture, title);
      break;
    case TPictureFormat::Pdf:
      bytes = PdfBytes(picture, title);
      break;
  }
  if (bytes.isEmpty()) error = QStringLiteral("the picture could not be drawn");
  return bytes;
}

QString SavePicture(const TPicture &picture, const QString &path, qreal devicePixelRatio) {
  const std::optional<TPictureFormat> format = PictureFormatForPath(path);
  if (!format) return UnknownPictureFormatMessage(path);
  QString error;
  // Drawn before the file is touched: a picture that cannot be made changes nothing.
  const QByteArray bytes =
      PictureBytes(picture, *format, devicePixelRatio, QFileInfo(path).completeBaseName(), error);
  if (!error.isEmpty()) return QStringLiteral("Cannot save %1: %2").arg(path, error);
  return SaveFileAtomically(path, bytes);
}

void CopyPictureToClipboard(QWidget &widget) {
  QClipboard *clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  clipboard->setImage(PictureImage(WidgetPicture(widget), widget.devicePixelRatioF()));
}

}  // namespace orvika::views
