// Pictures saved as PNG, SVG and PDF: the right format by the name, real
// vector drawings for SVG and PDF, and pixels at the asked ratio for PNG.
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineSeries>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "plotpanel/plotpanel.h"
#include "tests/cli/qtapp.h"
#include "views/logplot.h"
#include "views/pictureexport.h"

namespace orvika::views {
namespace {

using orvika::testing::App;

// A panel that uses every part of the drawing: title, value labels, both
// captions (the y one turned), log axes and a line of points.
void FillPanel(TPlotPanel &panel) {
  panel.resize(320, 240);
  panel.SetTitle("Apparent resistivity");
  panel.SetXScaleLog(true);
  panel.SetYScaleLog(true);
  // Both ranges start above zero because the axes are logarithmic. X spans six decades and Y
  // three.
  panel.SetXMin(0.001L);
  panel.SetXMax(1000.0L);
  panel.SetYMin(1.0L);
  panel.SetYMax(1000.0L);
  panel.SetXMarks(true);
  panel.SetYMarks(true);
  panel.SetXLabel("period, s");
  panel.SetYLabel("ohm.m");
  panel.SetPlotMode(pmLine);
  const double rho[] = {90, 120, 40, 30, 110, 210, 270};
  // Seven values with the period multiplied by 10 each time run from 0.001 to about 1000, so the
  // line crosses the whole X range. The values 30 to 270 stay within the Y range.
  double period = 0.001;
  for (double r : rho) {
    panel.AddPoint(Qt::red, 1, period, r);
    period *= 10;
  }
}

struct TSvgCount {
  // Counts path, polyline and rect elements together, since a shape may be written as any of them.
  int Paths = 0;
  int Texts = 0;
  int Images = 0;
};

// Walks the SVG once and counts start elements only, so an element with a closing tag is not
// counted twice. Malformed XML ends the loop, because atEnd() is also true after an error. The
// test is then marked as failed, but the counts up to that point are still returned.
TSvgCount ParseSvg(const QByteArray &svg) {
  TSvgCount count;
  QXmlStreamReader xml(svg);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("path") || xml.name() == QLatin1String("polyline") ||
        xml.name() == QLatin1String("rect"))
      ++count.Paths;
    if (xml.name() == QLatin1String("text")) ++count.Texts;
    if (xml.name() == QLatin1String("image")) ++count.Images;
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return count;
}

// Width and height of every image the PDF embeds.
std::vector<QSize> PdfImages(const QByteArray &pdf) {
  std::vector<QSize> images;
  static const QRegularExpression width(QStringLiteral("/Width (\\d+)"));
  static const QRegularExpression height(QStringLiteral("/Height (\\d+)"));
  for (qsizetype at = pdf.indexOf("/Subtype /Image"); at >= 0;
       at = pdf.indexOf("/Subtype /Image", at + 1)) {
    // The dictionary is cut out from the object's own header, the nearest "obj" before the match,
    // to the "stream" that follows. Width and Height are found whether they stand before or after
    // the subtype.
    const qsizetype begin = pdf.lastIndexOf("obj", at);
    const qsizetype end = pdf.indexOf("stream", at);
    const QString dict = QString::fromLatin1(pdf.mid(begin, end - begin));
    // An entry that is not found reads as 0, so the image still takes its place in the list and
    // the tests for an empty list notice it.
    images.emplace_back(width.match(dict).captured(1).toInt(),
                        height.match(dict).captured(1).toInt());
  }
  return images;
}

// An error marks the test as failed but does not stop it; the caller still gets whatever bytes
// came back.
QByteArray Bytes(const TPicture &picture, TPictureFormat format, qreal ratio = 1.0) {
  QString error;
  const QByteArray bytes = PictureBytes(picture, format, ratio, "test", error);
  EXPECT_EQ(error, QString());
  return bytes;
}

// Checks that a picture of size Size is a vector drawing in both formats:
// no bitmap of half its size or more anywhere.
void ExpectVector(const TPicture &picture, int minTexts) {
  const TSvgCount svg = ParseSvg(Bytes(picture, TPictureFormat::Svg));
  EXPECT_GT(svg.Paths, 0);
  EXPECT_GE(svg.Texts, minTexts);
  const QByteArray pdf = Bytes(picture, TPictureFormat::Pdf);
  // ASSERT leaves only this helper, not the test that called it, so the caller's later checks
  // still run.
  ASSERT_TRUE(pdf.startsWith("%PDF"));
  for (const QSize &image : PdfImages(pdf)) {
    // Small bitmaps are tolerated here. For a 320 by 240 panel an image must be narrower than 160
    // and lower than 120. Tests that allow no image at all check for that themselves.
    EXPECT_LT(image.width(), picture.Size.width() / 2) << image.width() << "x" << image.height();
    EXPECT_LT(image.height(), picture.Size.height() / 2) << image.width() << "x" << image.height();
  }
  EXPECT_TRUE(pdf.contains("/Font")) << "texts are not text";
}

TEST(PictureFormatForPath, ChoosesByTheExtensionInAnyCase) {
  struct TCase {
    const char *Path;
    std::optional<TPictureFormat> Format;
  };
  // Only the last extension of the file name counts: "fit.png.txt" is not a PNG, and the dot in
  // "pictures.svg/fit" belongs to a folder. A bare dot at the end chooses nothing.
  const TCase cases[] = {
      {"fit.png", TPictureFormat::Png},   {"FIT.PNG", TPictureFormat::Png},
      {"a/b/fit.Svg", TPictureFormat::Svg}, {"model.pdf", TPictureFormat::Pdf},
      {"fit.jpg", std::nullopt},          {"fit.bmpx", std::nullopt},
      {"fit", std::nullopt},              {"fit.png.txt", std::nullopt},
      {"pictures.svg/fit", std::nullopt}, {"fit.", std::nullopt},
  };
  for (const TCase &c : cases) EXPECT_EQ(PictureFormatForPath(c.Path), c.Format) << c.Path;
}

TEST(SavePicture, RefusesAnUnknownExtensionAndWritesNothing) {
  // Comes before the panel, as a widget may only be built once the application object exists.
  App();
  TPlotPanel panel;
  QTemporaryDir dir;
  for (const char *name : {"fit.jpg", "fit.bmpx", "fit"}) {
    const QString message = SavePicture(WidgetPicture(panel), dir.filePath(name));
    // The refusal has to list all three supported extensions, so that the user learns what to type
    // instead.
    for (const char *ext : {".png", ".svg", ".pdf"})
      EXPECT_TRUE(message.contains(ext)) << message.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(name)));
  }
}

TEST(PlotPanelPicture, DrawsTheSamePixelsAsThePanel) {
  App();
  TPlotPanel panel;
  FillPanel(panel);
  // A ratio of 1.0 gives one image pixel per panel pixel, which makes the comparison below
  // possible.
  const QImage image = PictureImage(WidgetPicture(panel), 1.0);
  // ASSERT rather than EXPECT, because the loop reads pixels by the panel's size and a smaller
  // image would be read out of range.
  ASSERT_EQ(image.size(), panel.size());
  // For 320 by 240 this leaves x from 2 to 317 and y from 2 to 237.
  const QRect inner = QRect(QPoint(), panel.size()).adjusted(2, 2, -2, -2);  // inside the bevel
  for (int y = inner.top(); y <= inner.bottom(); ++y)
    for (int x = inner.left(); x <= inner.right(); ++x)
      ASSERT_EQ(image.pixel(x, y), panel.PlotBMP().pixel(x, y)) << "pixel " << x << "," << y;
}

TEST(PlotPanelPicture, LeavesTheLineToBeContinuedWhereItWas) {
  App();
  TPlotPanel painted;
  // Filled exactly like the other panel but never exported, so any difference at the end comes
  // from the export.
  TPlotPanel untouched;
  FillPanel(painted);
  FillPanel(untouched);
  // The bytes are not needed; the call is made for what painting might do to the panel's state. If
  // it moved the point where the line goes on, the next segment would start elsewhere and the two
  // bitmaps would differ.
  Bytes(WidgetPicture(painted), TPictureFormat::Svg);
  painted.AddPoint(Qt::red, 1, 1e4, 500);
  untouched.AddPoint(Qt::red, 1, 1e4, 500);
  EXPECT_EQ(painted.PlotBMP(), untouched.PlotBMP());
}

TEST(PlotPanelPicture, IsAVectorDrawingAndPixelsAtTheRatio) {
  App();
  TPlotPanel panel;
  FillPanel(panel);
  const TPicture picture = WidgetPicture(panel);
  // Title, marks and both captions are text, the turned one too.
  ExpectVector(picture, 5);
  // Stricter than ExpectVector, which lets small bitmaps pass.
  EXPECT_EQ(ParseSvg(Bytes(picture, TPictureFormat::Svg)).Images, 0);
  EXPECT_TRUE(PdfImages(Bytes(picture, TPictureFormat::Pdf)).empty());
  QImage png;
  ASSERT_TRUE(png.loadFromData(Bytes(picture, TPictureFormat::Png, 2.0), "PNG"));
  // At ratio 2.0 the 320 by 240 panel becomes 640 by 480 pixels.
  EXPECT_EQ(png.size(), panel.size() * 2);
}

// SVG drops the painter's clipping, so a line that leaves the plot must be
// cut by hand: rendered back, nothing of it shows outside the plot.
TEST(PlotPanelPicture, SvgKeepsLinesInsideThePlot) {
  App();
  TPlotPanel panel;
  FillPanel(panel);
  // Down past the bottom and out past the right-hand end.
  panel.AddPoint(Qt::red, 1, 1e5, 0.01);
  const QRect plot = panel.PlotRect();
  QSvgRenderer svg(Bytes(WidgetPicture(panel), TPictureFormat::Svg));
  ASSERT_TRUE(svg.isValid());
  QImage back(panel.size(), QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so it is filled first; otherwise leftover memory could be
  // counted as red.
  back.fill(Qt::white);
  QPainter painter(&back);
  svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(panel.size())));
  // Ends painting before the pixels are read.
  painter.end();
  int outside = 0;
  for (int y = 0; y < back.height(); ++y)
    for (int x = 0; x < back.width(); ++x) {
      // One pixel around the plot is let through, for line width and smoothing at the edge.
      if (plot.adjusted(-1, -1, 1, 1).contains(x, y)) continue;
      const QColor c = back.pixelColor(x, y);
      // Takes clearly red pixels only. Pure red (255, 0, 0) counts, while red blended half with
      // white, about (255, 127, 127), does not, and neither do grey or black.
      if (c.red() > 150 && c.green() < 100 && c.blue() < 100) ++outside;
    }
  EXPECT_EQ(outside, 0);
}

// The texts a plot draws into an area of the given size, read back from
// its SVG.
QStringList PlotTexts(const TPlotContent &content, QSize size) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  QPainter painter(&svg);
  DrawPlot(painter, QRectF(QPointF(0, 0), QSizeF(size)), content);
  painter.end();
  QStringList texts;
  QXmlStreamReader xml(buffer.data());
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
      texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
  return texts;
}

// A caption longer than its side of the plot ends in an ellipsis; a title
// too long wraps over lines that hold all its words; one that fits is
// drawn whole.
TEST(PlotCaptions, TooLongForTheirRoomEndInAnEllipsis) {
  App();
  const QString longCaption = QStringLiteral("RMS of the apparent resistivity and the phase together");
  const QString longTitle = QStringLiteral("A title far too long for a plot only two hundred pixels wide");
  TPlotContent content;
  content.Title = longTitle;
  content.X.Caption = QStringLiteral("roughness");
  content.Y.Caption = longCaption;
  const QStringList small = PlotTexts(content, QSize(200, 140));
  EXPECT_TRUE(small.contains(QStringLiteral("roughness"))) << small.join('|').toStdString();
  EXPECT_FALSE(small.contains(longCaption)) << small.join('|').toStdString();
  EXPECT_FALSE(small.contains(longTitle)) << small.join('|').toStdString();
  int elided = 0;
  for (const QString &t : small)
    if (t.endsWith(QChar(0x2026))) ++elided;
  EXPECT_EQ(elided, 1) << small.join('|').toStdString();
  QStringList titleLines;
  for (const QString &t : small)
    if (longTitle.contains(t) && t.contains(QLatin1Char(' '))) titleLines << t;
  EXPECT_GE(titleLines.size(), 2) << small.join('|').toStdString();
  EXPECT_EQ(titleLines.join(QLatin1Char(' ')), longTitle) << small.join('|').toStdString();
  const QStringList large = PlotTexts(content, QSize(1200, 900));
  EXPECT_TRUE(large.contains(longCaption)) << large.join('|').toStdString();
  EXPECT_TRUE(large.contains(longTitle)) << large.join('|').toStdString();
}

TEST(ChartPicture, IsAVectorDrawing) {
  App();
  auto *series = new QLineSeries;
  for (int i = 0; i < 20; ++i) series->append(i, (i * 7) % 11);
  // The chart takes over the series and the view takes over the chart, so neither is deleted here.
  auto *chart = new QChart;
  chart->addSeries(series);
  chart->setTitle("RMS");
  // Has to follow addSeries, as the default axes are made for the series already in the chart.
  chart->createDefaultAxes();
  chart->setBackgroundBrush(Qt::yellow);
  QChartView view(chart);
  // A colour different from the chart's own, so that any part of the view the chart does not cover
  // can be told apart.
  view.setBackgroundBrush(Qt::blue);
  view.resize(400, 300);  // never shown: the chart learns its size only from the export
  const TPicture picture = WidgetPicture(view);
  const QImage image = PictureImage(picture, 1.0);
  // One point near each edge of the 400 by 300 view. A chart still at its unlaid size would leave
  // some of them blue.
  for (const QPoint at : {QPoint(20, 150), QPoint(200, 20), QPoint(380, 150), QPoint(200, 280)})
    EXPECT_EQ(QColor(image.pixel(at)), QColor(Qt::yellow)) << "chart background at " << at.x()
                                                           << "," << at.y();
  ExpectVector(picture, 3);
  EXPECT_EQ(ParseSvg(Bytes(picture, TPictureFormat::Svg)).Images, 0);
  EXPECT_TRUE(PdfImages(Bytes(picture, TPictureFormat::Pdf)).empty());
  QImage png;
  ASSERT_TRUE(png.loadFromData(Bytes(picture, TPictureFormat::Png, 2.0), "PNG"));
  EXPECT_EQ(png.size(), QSize(800, 600));
}

TEST(WidgetPicture, DrawsEachPanelOfAHostAtItsPlace) {
  App();
  QWidget host;
  host.setAttribute(Qt::WA_DontShowOnScreen);
  host.resize(700, 280);
  // Declared after the host, so the panels are destroyed first and the host does not try to delete
  // these stack objects as its children.
  TPlotPanel left(&host);
  TPlotPanel right(&host);
  FillPanel(left);
  FillPanel(right);
  // Different titles make the panels distinguishable, so drawing one of them twice would be
  // noticed.
  right.SetTitle("Model");
  left.move(10, 20);
  // The panels cover x from 10 to 329 and from 360 to 679, so they do not overlap and both fit in
  // the 700 by 280 host.
  right.move(360, 20);
  const TPicture picture = WidgetPicture(host);
  ExpectVector(picture, 8);
  const QImage image = PictureImage(picture, 1.0);
  for (const TPlotPanel *panel : {&left, &right}) {
    const QRect inner = QRect(QPoint(), panel->size()).adjusted(2, 2, -2, -2);
    // The same inner part is cut from both images, in the host at the panel's position and in the
    // panel at its own origin, leaving out the bevel.
    EXPECT_EQ(image.copy(inner.translated(panel->pos())), panel->PlotBMP().copy(inner));
  }
}

TEST(SavePicture, WritesEachFormatUnderItsName) {
  App();
  TPlotPanel panel;
  FillPanel(panel);
  QTemporaryDir dir;
  struct TCase {
    const char *Name;
    QByteArray Start;
  };
  // The first bytes identify the format, so a file with the right name but another format's
  // content fails. The mixed case shows that saving ignores case too.
  const TCase cases[] = {{"fit.PNG", "\x89PNG"}, {"fit.svg", "<?xml"}, {"fit.Pdf", "%PDF"}};
  for (const TCase &c : cases) {
    EXPECT_EQ(SavePicture(WidgetPicture(panel), dir.filePath(c.Name), 2.0), QString());
    QFile f(dir.filePath(c.Name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.Name;
    EXPECT_TRUE(f.readAll().startsWith(c.Start)) << c.Name;
  }
  // The extension is fine here; only the folder is absent, so the message must speak of that.
  const QString message = SavePicture(WidgetPicture(panel), dir.filePath("missing/fit.png"));
  EXPECT_TRUE(message.contains("does not exist")) << message.toStdString();
}

TEST(CopyPictureToClipboard, PutsThePictureAtTheScreensRatio) {
  App();
  TPlotPanel panel;
  FillPanel(panel);
  CopyPictureToClipboard(panel);
  const QImage copied = QGuiApplication::clipboard()->image();
  // The size follows the screen: at a ratio of 1.5, 320 by 240 would become 480 by 360.
  EXPECT_EQ(copied.size(), panel.size() * panel.devicePixelRatioF());
  // QImage comparison also compares the pixel format, and the clipboard may hand the image back in
  // another one, hence the conversion.
  EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
            PictureImage(WidgetPicture(panel), panel.devicePixelRatioF()));
}

}  // namespace
}  // namespace orvika::views
