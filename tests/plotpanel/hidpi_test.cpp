// The plot panel on a high-density screen: run with a scale factor of 2, the picture holds
// twice as many pixels each way, drawn at that resolution, while every logical number stays
// what a ratio of 1 gives.
#include <QtTest>
#include <QtWidgets>
#include <functional>
#include <set>

#include "plotpanel/plotpanel.h"
#include "plotpixels.h"

using namespace plottest;

namespace {

const QColor Silver(0xC0, 0xC0, 0xC0);
const QColor Blue(Qt::blue);
const QColor Black(Qt::black);
const QColor White(Qt::white);

using Setup = std::function<void(TPlotPanel &)>;

// The same panel drawn at ratio 1 and at ratio 2.
struct Pair {
  TPlotPanel Coarse;
  TPlotPanel Fine;
  explicit Pair(const Setup &Apply) {
    Coarse.SetDevicePixelRatio(1);
    Fine.SetDevicePixelRatio(2);
    Apply(Coarse);
    Apply(Fine);
  }
};

std::set<QRgb> Colours(const QImage &Image, const QRect &Area) {
  std::set<QRgb> seen;
  for (int y = Area.top(); y <= Area.bottom(); ++y)
    for (int x = Area.left(); x <= Area.right(); ++x) seen.insert(Image.pixel(x, y));
  return seen;
}

QRect Scaled(const QRect &R, int Ratio) {
  return {R.left() * Ratio, R.top() * Ratio, R.width() * Ratio, R.height() * Ratio};
}

}  // namespace

class HiDpiTest : public QObject {
  Q_OBJECT
 private slots:
  void RatioFollowsScreenUnlessSet() {
    TPlotPanel panel;
    QCOMPARE(panel.devicePixelRatioF(), 2.0);
    QCOMPARE(panel.DevicePixelRatio(), 2.0);
    QCOMPARE(panel.PlotBMP().size(), QSize(596, 396));
    QCOMPARE(panel.PlotBMP().devicePixelRatio(), 2.0);
    QCOMPARE(panel.PlotBMP().deviceIndependentSize(), QSizeF(298, 198));
    QCOMPARE(panel.PlotRect(), QRect(15, 15, 270, 170));
    panel.SetDevicePixelRatio(1);
    QCOMPARE(panel.PlotBMP().size(), QSize(298, 198));
    panel.SetDevicePixelRatio(3);
    QCOMPARE(panel.PlotBMP().size(), QSize(894, 594));
    panel.SetDevicePixelRatio(100);  // limited to 4
    QCOMPARE(panel.DevicePixelRatio(), 4.0);
    panel.SetDevicePixelRatio(0);  // the screen's again
    QCOMPARE(panel.DevicePixelRatio(), 2.0);
    QCOMPARE(panel.PlotBMP().size(), QSize(596, 396));
  }

  // Without text, each logical pixel at ratio 2 is a 2 x 2 block of the colour it has at
  // ratio 1: frame, grid, dots, bars and straight lines land on the same logical pixels.
  void SameLogicalPicture_data() {
    QTest::addColumn<Setup>("apply");
    QTest::newRow("new panel") << Setup([](TPlotPanel &) {});
    QTest::newRow("log axes, dots") << Setup([](TPlotPanel &p) {
      p.SetXScaleLog(true);
      p.SetYScaleLog(true);
      p.SetXMin(0.01L);
      p.SetXMax(1000);
      p.SetYMin(1);
      p.SetYMax(10000);
      p.SetPlotMode(pmDot);
      p.SetPlotPenWidth(6);
      for (const long double x : {0.1L, 1.0L, 10.0L, 100.0L}) p.AddPoint(Blue, 1, x, 10 * x + 5);
    });
    QTest::newRow("bars") << Setup([](TPlotPanel &p) {
      p.SetPlotMode(pmBar);
      for (int x = 1; x <= 9; x += 2) p.AddPoint(Blue, 1, x, x % 3 - 0.5L);
    });
    QTest::newRow("staircase, inverted y") << Setup([](TPlotPanel &p) {
      p.SetYInverted(true);
      p.SetYMin(0);
      p.SetYMax(3);
      const long double steps[][2] = {{2, 0}, {2, 1}, {7, 1}, {7, 2.5L}, {4, 2.5L}, {4, 3}};
      for (const auto &s : steps) p.AddPoint(Black, 1, s[0], s[1]);
    });
  }
  void SameLogicalPicture() {
    QFETCH(Setup, apply);
    Pair pair(apply);
    QCOMPARE(pair.Fine.PlotRect(), pair.Coarse.PlotRect());
    for (int layer = 0; layer < TPlotPanel::LayerCountMax; ++layer) {
      QCOMPARE(pair.Fine.LayerPointCount(layer), pair.Coarse.LayerPointCount(layer));
      for (int k = 0; k < pair.Fine.LayerPointCount(layer); ++k) {
        QVERIFY(pair.Fine.LayerPoint(layer, k).x == pair.Coarse.LayerPoint(layer, k).x);
        QVERIFY(pair.Fine.LayerPoint(layer, k).y == pair.Coarse.LayerPoint(layer, k).y);
      }
    }
    const QImage &fine = pair.Fine.PlotBMP();
    QCOMPARE(Logical(fine), pair.Coarse.PlotBMP());
    QCOMPARE(MixedBlocks(fine, QRect(0, 0, 298, 198)), 0);
  }

  void GridLineAtFineResolution() {
    TPlotPanel panel;
    const QImage &bmp = panel.PlotBMP();
    // The vertical grid line at x = 5 is logical column 15 + 5 * 27 = 150: picture columns
    // 300 and 301, with plain background on both sides.
    const int y = 2 * 120;
    QVERIFY(bmp.pixel(299, y) == White.rgb());
    QVERIFY(bmp.pixel(300, y) == Silver.rgb());
    QVERIFY(bmp.pixel(301, y) == Silver.rgb());
    QVERIFY(bmp.pixel(302, y) == White.rgb());
    // Nowhere in the plot a colour between the grid's and the background's.
    const std::set<QRgb> seen = Colours(bmp, Scaled(panel.PlotRect(), 2));
    QCOMPARE(seen, (std::set<QRgb>{Silver.rgb(), White.rgb()}));
  }

  void SlantedLineAtFineResolution() {
    Pair pair([](TPlotPanel &p) {
      p.AddPoint(Black, 1, 0, -1);
      p.AddPoint(Black, 1, 10, 1);
    });
    const QImage &fine = pair.Fine.PlotBMP();
    const QRect plot = pair.Fine.PlotRect();
    // Only the line's, the grid's and the background's colours: no blending.
    const std::set<QRgb> seen = Colours(fine, Scaled(plot, 2));
    QCOMPARE(seen, (std::set<QRgb>{Silver.rgb(), White.rgb(), Black.rgb()}));
    // It covers the same span as at ratio 1, but its steps are finer than whole logical pixels.
    const QRect coarse = BoundingBox(pair.Coarse.PlotBMP(), Black);
    const QRect box = BoundingBox(fine, Black);
    QVERIFY2(qAbs(box.left() - 2 * coarse.left()) <= 2 && qAbs(box.right() - 2 * coarse.right()) <= 3,
             qPrintable(QStringLiteral("%1 %2").arg(box.left()).arg(box.right())));
    QVERIFY(qAbs(box.top() - 2 * coarse.top()) <= 3 && qAbs(box.bottom() - 2 * coarse.bottom()) <= 3);
    QVERIFY(MixedBlocks(fine, plot.adjusted(1, 1, -1, -1)) > 100);
  }

  void TextAtFineResolution() {
    Pair pair([](TPlotPanel &p) {
      p.SetTitle(QStringLiteral("Apparent resistivity"));
      p.SetXMarks(true);
      p.SetYMarks(true);
      p.SetXLabel(QStringLiteral("Period"));
      p.SetYLabel(QStringLiteral("Depth"));
    });
    QCOMPARE(pair.Fine.PlotRect(), pair.Coarse.PlotRect());
    const QImage &fine = pair.Fine.PlotBMP();
    const QRect plot = pair.Fine.PlotRect();
    // Title above the plot, turned caption left of it: both drawn with picture-pixel detail,
    // not as logical pixels scaled up.
    QVERIFY(MixedBlocks(fine, QRect(0, 0, 298, plot.top() - 4)) > 20);
    QVERIFY(MixedBlocks(fine, QRect(0, plot.top(), 14, plot.height())) > 20);
  }

  // What the screen shows is the picture pixel for pixel.
  void ScreenShowsFinePicture() {
    TPlotPanel panel;
    const QImage shown = panel.grab().toImage();
    QCOMPARE(shown.size(), QSize(600, 400));
    const QImage &bmp = panel.PlotBMP();
    const QRect inner(4, 4, 592, 392);  // (2 BW, 2 BW) on, in picture pixels
    for (int y = inner.top(); y <= inner.bottom(); y += 7)
      for (int x = inner.left(); x <= inner.right(); ++x)
        QVERIFY2(shown.pixel(x, y) == bmp.pixel(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
  }
};

int main(int argc, char **argv) {
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  HiDpiTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "hidpi_test.moc"
