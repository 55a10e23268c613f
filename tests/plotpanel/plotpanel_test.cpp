// The plot panel as a widget: defaults, setters, the point store, and where points, frame
// and grid land in PlotBMP.
#include <QtTest>
#include <QtWidgets>
#include <cmath>
#include <limits>

#include "plotpanel/plotpanel.h"
#include "plotpixels.h"

using namespace plottest;

namespace {

// Silver, black and white are a new panel's grid, pen and background colours. Blue and red occur
// nowhere in it, so a bounding box of either shows just the test's own points.
const QColor Silver(0xC0, 0xC0, 0xC0);
const QColor Blue(Qt::blue);
const QColor Red(Qt::red);
const QColor Black(Qt::black);
const QColor White(Qt::white);

// A new panel: 300 x 200, margins 15, so the plot rectangle is (15, 15)-(285, 185) with
// 27 pixels per x unit from 0 and 85 pixels per y unit from -1.
constexpr int Left = 15;
constexpr int Top = 15;
// Right and Bottom are exclusive: the last column and row inside the rectangle are 284 and 184,
// where the frame is drawn.
constexpr int Right = 285;
constexpr int Bottom = 185;

}  // namespace

// Each test builds its own panel, so none depends on another. Adding a point both stores it and
// draws it into PlotBMP at once, while setters rebuild the picture from the store; many tests
// therefore compare the picture right after a call, with no event loop in between.
class PlotPanelTest : public QObject {
  Q_OBJECT
 private slots:
  void Defaults() {
    TPlotPanel panel;
    QCOMPARE(panel.size(), QSize(300, 200));
    QCOMPARE(panel.GridColor(), Silver);
    QCOMPARE(panel.BackColor(), White);
    QCOMPARE(panel.Margin(), 15);
    QCOMPARE(panel.PlotMode(), pmLine);
    QCOMPARE(panel.PlotPen().width(), 1);
    QCOMPARE(panel.PlotPen().color(), Black);
    QVERIFY(panel.XMin() == 0 && panel.XMax() == 10 && panel.XInterval() == 1);
    QVERIFY(panel.YMin() == -1 && panel.YMax() == 1 && panel.YInterval() == 1);
    QVERIFY(!panel.XScaleLog() && !panel.YScaleLog() && !panel.YInverted());
    QVERIFY(!panel.XMarks() && !panel.YMarks() && !panel.LayerOption());
    QCOMPARE(panel.BevelWidth(), 1);
    // An empty layer still counts one point, the panel's own point 0. Counts elsewhere are thus
    // one more than the points added, which start at index 1.
    for (int layer = 0; layer < TPlotPanel::LayerCountMax; ++layer)
      QCOMPARE(panel.LayerPointCount(layer), 1);
    // The picture is the widget less the bevel of 1 on each side.
    QCOMPARE(panel.PlotBMP().size(), QSize(298, 198));
    QCOMPARE(panel.PlotRect(), QRect(Left, Top, Right - Left, Bottom - Top));
  }

  void NewPanelPicture() {
    TPlotPanel panel;
    const QImage &bmp = panel.PlotBMP();
    const QColor ground = panel.Color();
    // Vertical grid lines at x = 0..10, three pixels beyond the frame at both ends.
    for (int k = 0; k <= 10; ++k) {
      // The line for k = 10 falls on column 285, just outside the rectangle, so it shows only in
      // the stubs above and below the frame.
      const int x = Left + 27 * k;
      // The stubs cover rows 12 to 14 above and 185 to 187 below; the next row out on either side
      // must still have the panel's own colour.
      QVERIFY2(Is(bmp, x, Top - 3, Silver) && Is(bmp, x, Bottom + 2, Silver), qPrintable(QString::number(k)));
      QVERIFY(Is(bmp, x, Top - 4, ground) && Is(bmp, x, Bottom + 3, ground));
    }
    // Horizontal ones at y = -1, 0 and 1 only.
    for (const int y : {Bottom, 100, Top}) {
      QVERIFY(Is(bmp, Left - 3, y, Silver) && Is(bmp, Right + 2, y, Silver));
      QVERIFY(Is(bmp, Left - 4, y, ground) && Is(bmp, Right + 3, y, ground));
    }
    // Rows 57 and 143 belong to y = 0.5 and -0.5, where an interval of 1 puts no line.
    QVERIFY(Is(bmp, 20, 57, White));
    QVERIFY(Is(bmp, 20, 143, White));
    // The frame covers the rectangle's outermost pixels.
    QVERIFY(Is(bmp, 20, Bottom - 1, Silver) && Is(bmp, Right - 1, 20, Silver));
    // One pixel further in is background again, so the frame is a single pixel wide.
    QVERIFY(Is(bmp, 20, Bottom - 2, White) && Is(bmp, Right - 2, 20, White));
  }

  // The end that was set last wins. If the range would become empty or reversed, the other end
  // moves to a distance of 1: a minimum of 1 against a maximum of 1 makes the maximum 2, and a
  // maximum of -5 against a minimum of 0 makes the minimum -6. An end that already fits is left
  // alone.
  void EndPushesTheOtherEnd() {
    TPlotPanel panel;
    panel.SetYMax(1);
    panel.SetYMin(1);
    QVERIFY(panel.YMax() == 2);
    panel.SetYMax(10000);
    QVERIFY(panel.YMin() == 1 && panel.YMax() == 10000);
    panel.SetXMax(-5);
    QVERIFY(panel.XMin() == -6);
    panel.SetXMin(20);
    QVERIFY(panel.XMax() == 21);
  }

  // Zero is replaced by 1 and a negative interval by its absolute value, so an interval is always
  // a positive step for the grid to advance by.
  void Intervals() {
    TPlotPanel panel;
    panel.SetXInterval(0);
    QVERIFY(panel.XInterval() == 1);
    panel.SetYInterval(0);
    QVERIFY(panel.YInterval() == 1);
    panel.SetXInterval(-2);
    QVERIFY(panel.XInterval() == 2);
    // A grid denser than one line per 8 pixels widens the interval, and it stays so.
    panel.SetXMax(1000);
    // Eight pixels of the 300 pixel widget width stand for 8 * 1000 / 300, about 26.67 units. The
    // full width is used here, not the 270 pixels of the plot rectangle.
    panel.SetXInterval(1);
    QVERIFY(panel.XInterval() == 8.0L * 1000 / 300);
    panel.Redraw();
    QVERIFY(panel.XInterval() == 8.0L * 1000 / 300);
  }

  void LayerOptionCannotBeSwitchedOn() {
    TPlotPanel panel;
    panel.SetLayerOption(true);
    QVERIFY(!panel.LayerOption());
  }

  void PointStore() {
    TPlotPanel panel;
    // Layer numbers outside the range wrap round by eight instead of being refused: 9 becomes
    // layer 1, and -1 below becomes layer 7.
    panel.AddPoint(Red, 9, 2.5L, -0.25L);
    QCOMPARE(panel.LayerPointCount(1), 2);
    const Txyc p = panel.LayerPoint(1, 1);
    QVERIFY(p.x == 2.5L && p.y == -0.25L);
    QCOMPARE(p.c, Red);
    panel.AddPoint(Blue, -1, 1, 1);
    QCOMPARE(panel.LayerPointCount(7), 2);
    panel.AddPoint(Blue, 2, 1, 1);
    // Clearing removes the added points of this layer only and leaves its point 0, so the count
    // returns to 1, not 0.
    panel.ClearLayer(2);
    QCOMPARE(panel.LayerPointCount(2), 1);
    QCOMPARE(panel.LayerPointCount(1), 2);
    // Refreshing leaves the store as it is.
    panel.RefreshLayer(1);
    QCOMPARE(panel.LayerPointCount(1), 2);
    panel.ClearAll();
    QCOMPARE(panel.LayerPointCount(1), 1);
    QCOMPARE(panel.LayerPointCount(7), 1);
    QCOMPARE(panel.LayerPoint(1, 5).x, 0.0L);  // beyond the store: an empty point
  }

  // The logarithm is taken when a point is added, so the scale has to be chosen first. 100 is
  // stored as 2 and 0.001 as -3; zero and negative values have no logarithm and are stored as -50,
  // far below any ordinary range.
  void LogarithmicAxesStoreLogarithms() {
    TPlotPanel panel;
    panel.SetXScaleLog(true);
    panel.SetYScaleLog(true);
    panel.AddPoint(Blue, 1, 100, 0);
    panel.AddPoint(Blue, 1, -3, 0.001L);
    QVERIFY(panel.LayerPoint(1, 1).x == 2);
    QVERIFY(std::fabs(panel.LayerPoint(1, 1).y + 50) < 1e-15L);
    QVERIFY(std::fabs(panel.LayerPoint(1, 2).x + 50) < 1e-15L);
    QVERIFY(std::fabs(panel.LayerPoint(1, 2).y + 3) < 1e-18L);
    // Points already stored are read as they are after the axis changes.
    panel.SetXScaleLog(false);
    QVERIFY(panel.LayerPoint(1, 1).x == 2);
  }

  // A square is as wide as the pen on layer 1 and two pixels narrower on layer 2. An odd width
  // sits unevenly about the point: 5 covers columns 148 to 152 around 150, but rows 54 to 58
  // around 57.
  void DotSquares_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("layer1");
    QTest::addColumn<QRect>("layer2");
    // The point (5, 0.5) lies at pixel (150, 57).
    QTest::newRow("width 6") << 6 << QRect(147, 54, 6, 6) << QRect(148, 55, 4, 4);
    QTest::newRow("width 5") << 5 << QRect(148, 54, 5, 5) << QRect(149, 55, 3, 3);
    // For layer 2 this leaves 2 - 2 = 0 pixels, so nothing is drawn and the expected rectangle is
    // empty.
    QTest::newRow("width 2") << 2 << QRect(149, 56, 2, 2) << QRect();
  }
  void DotSquares() {
    QFETCH(int, width);
    QFETCH(QRect, layer1);
    QFETCH(QRect, layer2);
    TPlotPanel panel;
    panel.SetPlotMode(pmDot);
    panel.SetPlotPenWidth(width);
    panel.AddPoint(Blue, 1, 5, 0.5L);
    QCOMPARE(BoundingBox(panel.PlotBMP(), Blue), layer1);
    panel.AddPoint(Red, 2, 5, 0.5L);
    QCOMPARE(BoundingBox(panel.PlotBMP(), Red), layer2);
    // The smaller square lies over the larger one, leaving a one-pixel ring.
    QCOMPARE(BoundingBox(panel.PlotBMP(), Blue), layer1);
    // The empty case is tested first because it has no corner to look at.
    QVERIFY(layer2.isEmpty() || !Is(panel.PlotBMP(), layer2.left(), layer2.top(), Blue));
  }

  void BarFromTheZeroLevel() {
    TPlotPanel panel;
    panel.SetPlotMode(pmBar);
    panel.AddPoint(Black, 1, 5, 0.5L);  // from row 100 (y = 0) up to row 57, which stays clear
    // Rows 58 to 100: the zero level is included and the end row is not, which makes 43 rows. The
    // downward bar below covers 100 to 142 by the same rule.
    QCOMPARE(BoundingBox(panel.PlotBMP(), Black), QRect(150, 58, 1, 43));
    // Without this the first bar would remain, and the bounding box would span both.
    panel.ClearAll();
    panel.AddPoint(Black, 1, 5, -0.5L);  // downwards to row 143
    QCOMPARE(BoundingBox(panel.PlotBMP(), Black), QRect(150, 100, 1, 43));
  }

  // Dots are cut at the plot rectangle, not dropped when their centre lies outside it. The points
  // are stored all the same, so they can come into view when the range changes.
  void PointsOutsideTheRangeStayInsideTheFrame() {
    TPlotPanel panel;
    panel.SetPlotMode(pmDot);
    panel.SetPlotPenWidth(6);
    const QImage empty = panel.PlotBMP().copy();
    const QRect plot = panel.PlotRect();
    panel.AddPoint(Blue, 1, 10, 1);    // on the corner: half of it would lie outside
    panel.AddPoint(Blue, 1, 50, -20);  // far away
    panel.AddPoint(Blue, 1, -0.05L, 0);  // centred just left of the frame
    QCOMPARE(ChangedPixels(empty, panel.PlotBMP(), plot, true), 0);
    const QImage &bmp = panel.PlotBMP();
    // Coordinates are relative to the cut-out at column 200, so this is columns 282 to 284. The 6
    // pixel dot around (285, 15) reaches from 282 to 287 and from row 12 to 17, and a 3 x 3 corner
    // of it remains.
    QCOMPARE(BoundingBox(bmp.copy(200, 0, 100, 50), Blue), QRect(82, 15, 3, 3));
    // Here the cut-out starts at row 50, so the rows are 97 to 102. The centre is at column 14 and
    // the dot covers 11 to 16, of which columns 15 and 16 are inside.
    QCOMPARE(BoundingBox(bmp.copy(0, 50, 100, 100), Blue), QRect(15, 47, 2, 6));
    // A redraw replays the points from the store and has to cut them in the same way as AddPoint
    // did.
    panel.Redraw();
    QCOMPARE(ChangedPixels(empty, panel.PlotBMP(), plot, true), 0);
    QCOMPARE(panel.LayerPointCount(1), 4);
  }

  // y = 0.4 and -0.6 lie on whole pixels (rows 66 and 151); a line of a point at a half
  // pixel would start from its rounded unrounded position, one row off.
  void LineStartsAfterClearLayer() {
    TPlotPanel panel;
    const QImage empty = panel.PlotBMP().copy();
    panel.AddPoint(Black, 1, 2, 0.4L);
    QCOMPARE(panel.PlotBMP(), empty);  // a single point is invisible
    panel.AddPoint(Black, 1, 8, 0.4L);
    // x = 2 is column 69 and x = 8 is column 231. The line leaves out its end pixel, hence 162
    // columns, 69 to 230.
    QCOMPARE(BoundingBox(panel.PlotBMP(), Black), QRect(69, 66, 162, 1));
    // Clearing must also forget where the layer's line had got to; otherwise the next point would
    // be joined to the old one at (231, 66) instead of staying invisible.
    panel.ClearLayer(1);
    QCOMPARE(panel.PlotBMP(), empty);
    panel.AddPoint(Black, 1, 5, -0.6L);
    QCOMPARE(panel.PlotBMP(), empty);
    panel.AddPoint(Black, 1, 5, 0.4L);
    // Drawn upwards from row 151 towards row 66, again without the end pixel, so the top row is
    // 67.
    QCOMPARE(BoundingBox(panel.PlotBMP(), Black), QRect(150, 67, 1, 85));
  }

  // The two layers take turns, so a line position shared between them would join black to red and
  // stretch both boxes. Each must instead run from column 42 up to, but not including, column 258
  // on its own row.
  void LayersContinueTheirOwnLines() {
    TPlotPanel panel;
    panel.AddPoint(Black, 1, 1, 0.4L);
    panel.AddPoint(Red, 2, 1, -0.6L);
    panel.AddPoint(Black, 1, 9, 0.4L);
    panel.AddPoint(Red, 2, 9, -0.6L);
    QCOMPARE(BoundingBox(panel.PlotBMP(), Black), QRect(42, 66, 216, 1));
    QCOMPARE(BoundingBox(panel.PlotBMP(), Red), QRect(42, 151, 216, 1));
    // A redraw replays the same picture.
    const QImage before = panel.PlotBMP().copy();
    panel.Redraw();
    QCOMPARE(panel.PlotBMP(), before);
  }

  // Each segment omits its end pixel, but the next one starts on exactly that pixel and fills the
  // corner. Only the end of the whole staircase stays open.
  void StaircaseCornersJoin() {
    TPlotPanel panel;
    panel.AddPoint(Black, 1, 2, 0.4L);
    panel.AddPoint(Black, 1, 2, -0.6L);
    panel.AddPoint(Black, 1, 6, -0.6L);
    panel.AddPoint(Black, 1, 6, 0.4L);
    panel.AddPoint(Black, 1, 3, 0.4L);
    const QImage &bmp = panel.PlotBMP();
    for (const QPoint corner : {QPoint(69, 151), QPoint(177, 151), QPoint(177, 66)})
      QVERIFY2(Is(bmp, corner.x(), corner.y(), Black),
               qPrintable(QString("%1,%2").arg(corner.x()).arg(corner.y())));
    QVERIFY(!Is(bmp, 96, 66, Black));  // the last point itself
    QVERIFY(Is(bmp, 97, 66, Black));
    // Columns 69 to 177 and rows 66 to 151, both ends included, because the outer corners are
    // filled.
    QCOMPARE(BoundingBox(bmp, Black), QRect(69, 66, 109, 86));
  }

  void SettersRedraw() {
    TPlotPanel panel;
    panel.SetPlotMode(pmDot);
    panel.SetPlotPenWidth(6);
    panel.AddPoint(Blue, 1, 5, 0.5L);
    panel.SetPlotPenWidth(4);
    // The stored point is drawn again with the new width, and nothing of the earlier 6 pixel
    // square remains.
    QCOMPARE(BoundingBox(panel.PlotBMP(), Blue), QRect(148, 55, 4, 4));
    panel.SetGridColor(Red);
    // The corner pixel belongs to the frame, which takes the grid colour. The pixels tested next
    // lie in the plot off the grid, at (20, 20), and in the margin, at (5, 5).
    QVERIFY(Is(panel.PlotBMP(), Left, Top, Red));
    panel.SetBackColor(Qt::yellow);
    QVERIFY(Is(panel.PlotBMP(), 20, 20, Qt::yellow));
    panel.SetColor(Qt::green);
    QVERIFY(Is(panel.PlotBMP(), 5, 5, Qt::green));
    panel.AddPoint(Qt::magenta, 1, 2, 0);
    panel.SetYInverted(true);  // y := YMax - y: 0 is drawn at the top, cut by the frame
    // The mirrored value is 1 - 0 = 1, on row 15. The 4 pixel dot would start at row 13, so its
    // upper two rows are cut off.
    QCOMPARE(BoundingBox(panel.PlotBMP(), Qt::magenta), QRect(67, 15, 4, 2));
    panel.show();  // a hidden widget hears of its new size when it is shown
    panel.resize(400, 300);
    // The picture is again the new size less 2, and the plot rectangle the new size less two
    // margins of 15.
    QCOMPARE(panel.PlotBMP().size(), QSize(398, 298));
    QCOMPARE(panel.PlotRect(), QRect(15, 15, 370, 270));
  }

  // While updates are held, points and settings are accepted but the widget goes on showing its
  // earlier picture; the release makes everything visible together.
  void HeldPictureShowsAtRelease() {
    TPlotPanel panel;
    panel.SetPlotMode(pmDot);
    panel.SetPlotPenWidth(6);
    const QImage shown = panel.grab().toImage();
    panel.HoldUpdates(true);
    panel.AddPoint(Blue, 1, 5, 0.5L);
    panel.AddPoint(Red, 1, 2, 0);
    QCOMPARE(panel.grab().toImage(), shown);
    // A setter redraws, which must not let the held changes through to the screen either.
    panel.SetTitle("Held");
    panel.AddPoint(Blue, 1, 8, -0.5L);
    QCOMPARE(panel.grab().toImage(), shown);
    panel.HoldUpdates(false);
    const QImage after = panel.grab().toImage();
    QVERIFY(after != shown);
    const QRect plot = panel.PlotRect();
    // All three points, also the one added after the last redraw of the hold.
    QCOMPARE(BoundingBox(panel.PlotBMP(), Blue).width(), 6 + (8 - 5) * plot.width() / 10);
    // The widget shows the picture at its own origin, so both boxes have the same coordinates
    // without a correction for the bevel.
    QCOMPARE(BoundingBox(after, Blue), BoundingBox(panel.PlotBMP(), Blue));
    QVERIFY(!BoundingBox(after, Red).isEmpty());
  }

  // One text and one font are passed along from label to label. What the handler writes for the
  // value 2 therefore reaches the label for 3 as its incoming text and size.
  void MarksEventSeesThePreviousTextAndCanChangeTheFont() {
    TPlotPanel panel;
    QList<long double> values;
    QStringList incoming;
    QList<int> sizes;
    panel.SetOnXMarksWrite([&](QWidget *sender, long double value, QString &text, QFont &font,
                               bool &handled) {
      QCOMPARE(sender, &panel);
      values << value;
      incoming << text;
      sizes << font.pointSize();
      if (value == 2) {
        text = "two";
        // Tells the panel to take the handler's text instead of its own formatting.
        handled = true;
        font.setPointSize(20);
      }
    });
    QVERIFY(values.isEmpty());  // no labels while marks are off
    QFont font = panel.XMarksFont();
    font.setPointSize(9);
    // Set before the marks are switched on, so that every recorded size starts from a known 9.
    panel.SetXMarksFont(font);
    panel.SetXMarks(true);
    // One call for each label from 0 to 10.
    QCOMPARE(values.size(), 11);
    QVERIFY(values.first() == 0 && values.last() == 10);
    QCOMPARE(incoming.mid(0, 4), (QStringList{"", "0E0", "1", "two"}));
    QCOMPARE(sizes.mid(0, 4), (QList<int>{9, 9, 9, 20}));
    // The handler changed a working copy; the panel's font property keeps its size, and the next
    // redraw starts from it again.
    QCOMPARE(panel.XMarksFont().pointSize(), 9);
    // A point is added to the picture; only a redraw asks for the labels again.
    panel.AddPoint(Blue, 1, 5, 0);
    QCOMPARE(values.size(), 11);
    panel.ClearLayer(1);
    // Clearing a layer redraws the picture, which asks for all 11 labels a second time.
    QCOMPARE(values.size(), 22);
  }

  void EndsThatStayEqualDrawNoGrid() {
    TPlotPanel panel;
    // At this magnitude adding or subtracting 1 is lost in rounding, so moving the other end away
    // has no effect and the range really stays empty.
    panel.SetXMax(1e300L);
    panel.SetXMin(1e300L);
    QVERIFY(panel.XMin() == panel.XMax());
    const QImage &bmp = panel.PlotBMP();
    // The loop leaves out the first and last columns of the rectangle, which belong to the frame
    // and are checked separately.
    for (int x = Left + 1; x < Right - 1; ++x) QVERIFY(Is(bmp, x, 57, White));
    QVERIFY(Is(bmp, Left, 57, Silver) && Is(bmp, Right - 1, 57, Silver));
    QVERIFY(Is(bmp, 150, 100, Silver));  // the y grid is still there
  }

  // These inputs would make a careless drawing loop divide by zero or run practically for ever:
  // 1e30 in steps of 1e-30 is 1e60 grid lines. The rows cover sizes too small for a picture, empty
  // and infinite ranges, and steps that are negative or tiny.
  void DegenerateAxesStillDraw_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("interval");
    QTest::addColumn<bool>("log");
    QTest::newRow("zero size") << 0 << 0 << 0.0 << 10.0 << 1.0 << false;
    QTest::newRow("zero width") << 0 << 200 << 0.0 << 10.0 << 1.0 << false;
    QTest::newRow("one pixel") << 1 << 1 << 0.0 << 10.0 << 1.0 << false;
    QTest::newRow("zero size, log") << 0 << 0 << 1.0 << 1000.0 << 1.0 << true;
    QTest::newRow("equal ends at 1e300") << 300 << 200 << 1e300 << 1e300 << 1.0 << false;
    QTest::newRow("equal ends at 1e300, log") << 300 << 200 << 1e300 << 1e300 << 1.0 << true;
    QTest::newRow("negative interval") << 300 << 200 << 0.0 << 10.0 << -1.0 << false;
    QTest::newRow("tiny interval") << 300 << 200 << 0.0 << 1e30 << 1e-30 << false;
    QTest::newRow("infinite end") << 300 << 200 << 0.0
                                  << std::numeric_limits<double>::infinity() << 1.0 << false;
  }
  void DegenerateAxesStillDraw() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, interval);
    QFETCH(bool, log);
    QWidget owner;
    // The panel is a child so that it can really have a size of zero and still be painted through
    // its owner. Being declared after the owner, it is destroyed first and is not deleted twice.
    TPlotPanel panel(&owner);
    panel.HoldUpdates(true);
    panel.SetTitle("Title");
    panel.SetXLabel("x");
    panel.SetYLabel("y");
    panel.SetXMarks(true);
    panel.SetYMarks(true);
    panel.SetXScaleLog(log);
    panel.SetYScaleLog(log);
    panel.resize(width, height);
    // Both axes get the same values, with the maximum first, so the minimum set afterwards may
    // push it.
    for (const bool y : {false, true}) {
      if (y) {
        panel.SetYMax(max);
        panel.SetYMin(min);
        panel.SetYInterval(interval);
      } else {
        panel.SetXMax(max);
        panel.SetXMin(min);
        panel.SetXInterval(interval);
      }
    }
    for (const TPlotMode mode : {pmDot, pmLine, pmBar}) {
      panel.SetPlotMode(mode);
      // The two points swap the ends, so lines and bars run across the whole range in both
      // directions. Later modes also redraw the points of the earlier ones.
      panel.AddPoint(Blue, 1, min, max);
      panel.AddPoint(Blue, 1, max, min);
    }
    panel.HoldUpdates(false);
    owner.resize(400, 300);
    // Grabbing the owner forces the panel to be painted although neither widget is ever shown.
    owner.grab();
    panel.Redraw();
    // Two points for each of three modes, and point 0.
    QCOMPARE(panel.LayerPointCount(1), 7);
    QVERIFY(panel.XInterval() > 0 && panel.YInterval() > 0);
    // Less the bevel of 1 on each side, a width or height below 3 leaves no pixel, and the picture
    // is then a null image.
    QCOMPARE(panel.PlotBMP().isNull(), width < 3 || height < 3);
  }
};

QTEST_MAIN(PlotPanelTest)
#include "plotpanel_test.moc"
