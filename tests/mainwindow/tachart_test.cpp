// The chart layer: series data and numbering, ownership, fixed ranges,
// zoom and double click, and what lands on the screen.
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>
#include <cmath>
#include <limits>

#include "views/lclcolors.h"
#include "mainwindow/chartmaths.h"
#include "mainwindow/tachart.h"

namespace {

// The alpha byte is FF in each constant because QImage::pixel returns opaque values for an RGB32
// image, so a pixel can be compared with these by plain equality.
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kWhite = 0xFFFFFFFF;

// A shown chart of a known size with both ranges 0..1.
struct TFixture {
  QWidget window;
  // A child of the window, so it is deleted with the window and must not be deleted by the test.
  TChart *chart;
  // The window is 20 pixels larger each way and the chart sits at (10, 10), which leaves a margin
  // of 10 around it. Events are processed after show() so that the layout has settled before a
  // test reads plotArea() or maps a point to a pixel.
  explicit TFixture(QSize size = QSize(300, 300)) {
    window.resize(size.width() + 20, size.height() + 20);
    chart = new TChart(&window);
    chart->setObjectName(QStringLiteral("Chart5"));
    chart->setGeometry(QRect(QPoint(10, 10), size));
    chart->SetXGraphMin(0);
    chart->SetXGraphMax(1);
    chart->SetYGraphMin(0);
    chart->SetYGraphMax(1);
    window.show();
    QCoreApplication::processEvents();
  }
  // Renders the chart widget alone, so image coordinates start at the chart's corner and not at
  // the window's. The conversion to RGB32 is what makes the exact colour comparisons with the
  // constants above possible.
  QImage Grab() const { return chart->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // The mapping goes through the axes of the series, so the series must already belong to this
  // chart, and the result holds only until a range or the layout changes. Tests use it directly as
  // a position in the image from Grab().
  QPoint Pixel(double x, double y, TSerie *s) const {
    return chart->chart()->mapToPosition(QPointF(x, y), s).toPoint();
  }
};

// Saturated colours count as dark too: qGray weighs red, green and blue 11:16:5 out of 32, so pure
// blue gives 39 and pure red 87. An area meant to catch label text must therefore leave out the
// pointer below it.
int CountDark(const QImage &img, const QRect &area) {
  int n = 0;
  // Clipping lets callers pass bands that run past the image. An area wholly outside becomes an
  // empty rectangle, the loops do not run and the count is 0.
  const QRect r = area.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(img.pixel(x, y)) < 128) ++n;
  return n;
}

// Only exact matches count, so pixels blended by antialiasing are missed. Tests for text therefore
// ask for a minimum number of pixels and not for a precise one.
int CountColour(const QImage &img, const QRect &area, QRgb colour) {
  int n = 0;
  const QRect r = area.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (img.pixel(x, y) == colour) ++n;
  return n;
}

// Pen and series colour start out the same, while the fill comes from the colour given with each
// point. A test that must tell the series colour from the pen sets it again afterwards. The chart
// owns the returned series.
TSerie *PointSeries(TChart *chart, TSeriesPointerStyle style, int size, const QColor &pen) {
  auto *s = new TSerie(chart, QStringLiteral("DataSeries"));
  s->SetShowLines(false);
  s->SetShowPoints(true);
  s->SetPointerStyle(style);
  s->SetPointerSize(size);
  s->SetPointerPenColor(pen);
  s->SetSeriesColor(pen);
  return s;
}

}  // namespace

// QtTest finds the private slots through the meta-object and runs them in the order declared. A
// slot ending in _data fills the rows for the slot of the same name without the ending, which then
// runs once per row. Each test builds its own chart, so none depends on what another left behind.
class TChartTest : public QObject {
  Q_OBJECT
 private slots:
  void AddYNumbersAfterTheRoundedLastX_data();
  void AddYNumbersAfterTheRoundedLastX();
  void PointsKeepTheirValuesLabelsAndColours();
  void ClearEmptiesAndRestartsNumbering();
  void SeriesAreFoundByNameFromTheWindow();
  void DeletingTheWindowDeletesChartAndSeries();
  void DeletingOneSeriesLeavesTheChartWorking();
  void RangesStayAsSetWhateverThePoints();
  void AnyRangeJumpKeepsTheMarksFew_data();
  void AnyRangeJumpKeepsTheMarksFew();
  void NonFiniteRangeEndsAreIgnored();
  void DragZoomsOnlyWhenAllowed_data();
  void DragZoomsOnlyWhenAllowed();
  void DoubleClickEmitsSingleClickDoesNot();
  void PointerStylesDrawTheirShapes_data();
  void PointerStylesDrawTheirShapes();
  void PointsOutsideTheRangesAreNotDrawn();
  void LinesAreClippedToThePlot();
  void TitleAndFooterAreBlueUnlessColoured();
  void LabelsDrawOnlyWhenNotEmpty();
  void DenseSeriesKeepPointersButDropLabels();
  void TitleAndFooterTakeRoomAndAreCentred_data();
  void TitleAndFooterTakeRoomAndAreCentred();
  void ChartDesignColoursAndFrame();
};

// The expected x is the last x rounded to a whole number, plus 1; an empty series starts at 1.
// Halves go to the even neighbour, which the rows with halves pin down.
void TChartTest::AddYNumbersAfterTheRoundedLastX_data() {
  QTest::addColumn<QList<double>>("xs");
  QTest::addColumn<double>("next");
  QTest::newRow("empty") << QList<double>{} << 1.0;
  QTest::newRow("after 3") << QList<double>{1, 2, 3} << 4.0;
  QTest::newRow("after 2.4") << QList<double>{2.4} << 3.0;
  // 2.5 rounds to 2 and gives 3, where rounding halves away from zero would give 4. The next row
  // cannot tell the two apart, since 3.5 goes to 4 either way.
  QTest::newRow("half to even down") << QList<double>{2.5} << 3.0;
  QTest::newRow("half to even up") << QList<double>{3.5} << 5.0;
  // Rounds to zero, hence 1; rounding away from zero would give -1 and a next x of 0.
  QTest::newRow("after -0.5") << QList<double>{-0.5} << 1.0;
  QTest::newRow("only the last counts") << QList<double>{10, 0.2} << 1.0;
}

void TChartTest::AddYNumbersAfterTheRoundedLastX() {
  QFETCH(QList<double>, xs);
  QFETCH(double, next);
  TChart chart;
  // Declared after the chart, so it is destroyed first and has left the chart by the time the
  // chart itself goes.
  TSerie s(&chart, QStringLiteral("MisfitSeries"));
  for (double x : xs) s.AddXY(x, 0.5, QString(), QColor());
  s.AddY(0.25, QStringLiteral("y"), QColor(Qt::red));
  QCOMPARE(s.Count(), static_cast<int>(xs.size()) + 1);
  QCOMPARE(s.XValue(s.Count() - 1), next);
  QCOMPARE(s.YValue(s.Count() - 1), 0.25);
}

void TChartTest::PointsKeepTheirValuesLabelsAndColours() {
  TChart chart;
  TSerie s(&chart, QStringLiteral("DataSeries"));
  s.AddXY(-3.0, 1.9983, QStringLiteral("1"), QColor(Qt::black));
  s.AddXY(0.0, 1.6422, QString(), QColor(Qt::red));
  QCOMPARE(s.Count(), 2);
  QCOMPARE(s.XValue(0), -3.0);
  QCOMPARE(s.YValue(0), 1.9983);
  QCOMPARE(s.Label(0), QStringLiteral("1"));
  QCOMPARE(s.PointColor(0), QColor(Qt::black));
  QCOMPARE(s.Label(1), QString());
  QCOMPARE(s.PointColor(1), QColor(Qt::red));
  // Out-of-range indices answer neutrally instead of crashing.
  QCOMPARE(s.XValue(2), 0.0);
  // Together with the index equal to Count() above and the one far past the end below, this covers
  // both sides of the valid range 0..Count()-1. The neutral answers are 0, an empty string and an
  // invalid colour.
  QCOMPARE(s.Label(-1), QString());
  QVERIFY(!s.PointColor(5).isValid());
}

// The four points take x = 1 to 4. After Clear() the next one must get 1 again and not 5, so no
// counter may survive outside the points themselves.
void TChartTest::ClearEmptiesAndRestartsNumbering() {
  TChart chart;
  TSerie s(&chart, QStringLiteral("MisfitSeries"));
  for (int i = 0; i < 4; ++i) s.AddY(0.1 * i, QString(), QColor());
  s.Clear();
  QCOMPARE(s.Count(), 0);
  s.AddY(0.7, QString(), QColor());
  QCOMPARE(s.XValue(0), 1.0);
}

// findChild searches the whole tree, so this holds only while each series is a QObject descendant
// of its chart and carries its constructor name as object name. The title is separate: setting it
// must not change the name used for the search. Series() keeps the order of creation.
void TChartTest::SeriesAreFoundByNameFromTheWindow() {
  QWidget window;
  auto *page = new QWidget(&window);
  auto *chart = new TChart(page);
  auto *first = new TSerie(chart, QStringLiteral("InitialModelSeries"));
  auto *second = new TSerie(chart, QStringLiteral("CursorSeries"));
  second->SetTitle(QStringLiteral("line"));
  QCOMPARE(window.findChild<TSerie *>(QStringLiteral("InitialModelSeries")), first);
  QCOMPARE(window.findChild<TSerie *>(QStringLiteral("CursorSeries")), second);
  QCOMPARE(chart->Series(), (std::vector<TSerie *>{first, second}));
  QCOMPARE(second->Title(), QStringLiteral("line"));
  QCOMPARE(first->chart(), chart->chart());
}

void TChartTest::DeletingTheWindowDeletesChartAndSeries() {
  auto *window = new QWidget;
  auto *chart = new TChart(window);
  // QPointer turns null when its object is destroyed, so the checks after the delete can tell
  // without touching freed memory.
  QPointer<TSerie> a = new TSerie(chart, QStringLiteral("DataSeries"));
  QPointer<TSerie> b = new TSerie(chart, QStringLiteral("ExcludedSeries"));
  a->AddXY(0.5, 0.5, QStringLiteral("1"), QColor(Qt::black));
  window->show();
  QCoreApplication::processEvents();
  delete window;
  QVERIFY(a.isNull());
  QVERIFY(b.isNull());
}

void TChartTest::DeletingOneSeriesLeavesTheChartWorking() {
  TFixture f;
  auto *a = PointSeries(f.chart, psRectangle, 3, Qt::black);
  auto *b = PointSeries(f.chart, psCircle, 3, Qt::black);
  a->AddXY(0.5, 0.5, QString(), QColor(Qt::red));
  // Deleted directly, with no call to the chart first, so the series has to take itself out of the
  // chart's list. Only its point was filled red, the other series being empty with a black pen, so
  // a count of 0 shows that nothing of it is still drawn.
  delete a;
  QCOMPARE(f.chart->Series(), (std::vector<TSerie *>{b}));
  QCOMPARE(CountColour(f.Grab(), f.chart->rect(), kRed), 0);
}

void TChartTest::RangesStayAsSetWhateverThePoints() {
  TFixture f;
  f.chart->SetXGraphMin(-4);
  f.chart->SetXGraphMax(4);
  // This minimum lies above the old maximum of 1 until the next line raises it. The setters have
  // to cope with such a crossed range in between and still end with both values as given.
  f.chart->SetYGraphMin(1.0852);
  f.chart->SetYGraphMax(2.7285);
  // Series made after the ranges, then points far outside them.
  auto *s = PointSeries(f.chart, psRectangle, 4, Qt::blue);
  s->AddXY(-30, 100, QStringLiteral("1"), QColor(Qt::black));
  s->AddXY(50, -7, QStringLiteral("2"), QColor(Qt::black));
  // Numbered after x = 50, so this point lands at 51, outside the range as well.
  s->AddY(0.0, QString(), QColor());
  // Painting is forced before the ranges are read, so a rescale during drawing would show up too.
  f.Grab();
  QCOMPARE(f.chart->XGraphMin(), -4.0);
  QCOMPARE(f.chart->XGraphMax(), 4.0);
  QCOMPARE(f.chart->YGraphMin(), 1.0852);
  QCOMPARE(f.chart->YGraphMax(), 2.7285);
}

void TChartTest::AnyRangeJumpKeepsTheMarksFew_data() {
  QTest::addColumn<double>("lo");
  QTest::addColumn<double>("hi");
  // The fixture starts at 0..1 with marks every 0.2. Keeping that interval over a range of 2e12
  // would mean 1e13 marks.
  QTest::newRow("huge") << -1e12 << 1e12;
  QTest::newRow("tiny") << 0.0 << 1e-12;
  // Doubles near 1e16 are 2 apart, so this range holds just three of them. Adding a step of 0.2 to
  // 1e16 changes nothing, and a loop that walks the marks that way would never reach the end.
  QTest::newRow("narrow far from zero") << 1e16 << 1e16 + 4;
  QTest::newRow("slope seeds") << -9998.9 << 9998.9;
}

// Marks are laid out as soon as a range changes; a range jump by many
// decades must neither hang the chart nor leave it with millions of marks.
void TChartTest::AnyRangeJumpKeepsTheMarksFew() {
  QFETCH(double, lo);
  QFETCH(double, hi);
  TFixture f;
  PointSeries(f.chart, psCircle, 2, Qt::black);
  const auto *axis = qobject_cast<QValueAxis *>(f.chart->chart()->axes(Qt::Vertical).first());
  f.chart->SetYGraphMin(lo);
  f.chart->SetYGraphMax(hi);
  f.Grab();
  QCOMPARE(f.chart->YGraphMin(), lo);
  QCOMPARE(f.chart->YGraphMax(), hi);
  // At most 20 intervals, whatever the span. The interval is read from the axis, as that is what
  // decides how many marks Qt lays out.
  QVERIFY((hi - lo) / axis->tickInterval() <= 20.0);
  // And back to a small range: the finer marks must follow, not precede, it.
  f.chart->SetYGraphMin(0);
  f.chart->SetYGraphMax(1);
  f.Grab();
  QCOMPARE(axis->tickInterval(), 0.2);
}

void TChartTest::NonFiniteRangeEndsAreIgnored() {
  TFixture f;
  f.chart->SetXGraphMax(std::numeric_limits<double>::quiet_NaN());
  f.chart->SetXGraphMin(-std::numeric_limits<double>::infinity());
  // The largest double is finite and is accepted as the maximum. The minimum on the next line is
  // finite too, but the span between them would overflow to infinity, so it is refused and the
  // minimum stays 0.
  f.chart->SetYGraphMax(std::numeric_limits<double>::max());
  f.chart->SetYGraphMin(-std::numeric_limits<double>::max());
  f.Grab();
  QCOMPARE(f.chart->XGraphMin(), 0.0);
  QCOMPARE(f.chart->XGraphMax(), 1.0);
  QCOMPARE(f.chart->YGraphMin(), 0.0);
  QCOMPARE(f.chart->YGraphMax(), std::numeric_limits<double>::max());
}

void TChartTest::DragZoomsOnlyWhenAllowed_data() {
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<int>("drag");
  QTest::addColumn<bool>("zooms");
  QTest::newRow("allowed") << true << 60 << true;
  QTest::newRow("not allowed") << false << 60 << false;
  QTest::newRow("allowed, a twitch is no zoom") << true << 2 << false;
}

// The drag starts 20 pixels up and left of the plot's centre and, for a drag of 60, ends 40 pixels
// down and right of it, so both ends stay inside the plot.
void TChartTest::DragZoomsOnlyWhenAllowed() {
  QFETCH(bool, enabled);
  QFETCH(int, drag);
  QFETCH(bool, zooms);
  TFixture f;
  auto *s = PointSeries(f.chart, psCircle, 2, Qt::black);
  s->AddXY(0.5, 0.5, QString(), QColor());
  f.chart->SetZoomEnabled(enabled);
  QCOMPARE(f.chart->ZoomEnabled(), enabled);
  const QPoint from = f.chart->chart()->plotArea().center().toPoint() - QPoint(20, 20);
  const QPoint to = from + QPoint(drag, drag);
  // Both ends are converted to values before the drag, because a zoom changes the mapping and the
  // same pixels would then give other values.
  const QPointF v0 = f.chart->chart()->mapToValue(from, s);
  const QPointF v1 = f.chart->chart()->mapToValue(to, s);
  // The chart view is a scroll area, which receives its mouse events on the viewport and not on
  // the widget itself.
  QWidget *vp = f.chart->viewport();
  QTest::mousePress(vp, Qt::LeftButton, {}, from);
  QTest::mouseMove(vp, to);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
  if (zooms) {
    // The plot is narrower than 300 pixels for a span of 1, so one pixel is worth more than 0.0033
    // and the tolerance allows less than three pixels. Screen y grows downwards, so the start of
    // the drag gives the maximum of y and its end the minimum.
    QVERIFY(std::abs(f.chart->XGraphMin() - v0.x()) < 0.01);
    QVERIFY(std::abs(f.chart->XGraphMax() - v1.x()) < 0.01);
    QVERIFY(std::abs(f.chart->YGraphMax() - v0.y()) < 0.01);
    QVERIFY(std::abs(f.chart->YGraphMin() - v1.y()) < 0.01);
  } else {
    QCOMPARE(f.chart->XGraphMin(), 0.0);
    QCOMPARE(f.chart->XGraphMax(), 1.0);
    QCOMPARE(f.chart->YGraphMin(), 0.0);
    QCOMPARE(f.chart->YGraphMax(), 1.0);
  }
}

void TChartTest::DoubleClickEmitsSingleClickDoesNot() {
  TFixture f;
  PointSeries(f.chart, psCircle, 2, Qt::black)->AddY(0.5, QString(), QColor());
  // With zooming on, each press and release here also passes through the zoom handling. The range
  // checks at the end make sure that clicks without movement leave the view alone.
  f.chart->SetZoomEnabled(true);
  QSignalSpy spy(f.chart, &TChart::DoubleClicked);
  const QPoint at = f.chart->chart()->plotArea().center().toPoint();
  QTest::mouseClick(f.chart->viewport(), Qt::LeftButton, {}, at);
  QCOMPARE(spy.count(), 0);
  QTest::mouseDClick(f.chart->viewport(), Qt::LeftButton, {}, at);
  QCOMPARE(spy.count(), 1);
  QCOMPARE(f.chart->XGraphMax(), 1.0);
  QCOMPARE(f.chart->YGraphMax(), 1.0);
}

void TChartTest::PointerStylesDrawTheirShapes_data() {
  QTest::addColumn<int>("style");
  QTest::addColumn<QRgb>("centre");  // expected colour at the point
  QTest::addColumn<QRgb>("edge");    // at the point + size along x
  // Filled shapes take the point's colour (red) inside the pen (blue), not the
  // series colour (green); the star is lines of the pen alone.
  QTest::newRow("rectangle") << int(psRectangle) << kRed << kBlue;
  QTest::newRow("circle") << int(psCircle) << kRed << kBlue;
  QTest::newRow("star") << int(psStar) << kBlue << kBlue;
}

void TChartTest::PointerStylesDrawTheirShapes() {
  QFETCH(int, style);
  QFETCH(QRgb, centre);
  QFETCH(QRgb, edge);
  constexpr int size = 4;
  // The point at (0.3, 0.5) lies between the grid lines, which stand every 0.2, so the pixels just
  // outside the pointer are plain white. With size 4 the shape covers offsets -4 to 4, and the
  // checks at 6 must find background.
  TFixture f;
  auto *s = PointSeries(f.chart, TSeriesPointerStyle(style), size, QColor(kBlue));
  // Green is used nowhere else in this chart, so a single green pixel means that the pointer took
  // the series colour in place of the pen or the point's own colour.
  s->SetSeriesColor(QColor(kGreen));
  s->AddXY(0.3, 0.5, QString(), QColor(kRed));
  const QImage img = f.Grab();
  const QPoint c = f.Pixel(0.3, 0.5, s);
  QCOMPARE(img.pixel(c), centre);
  QCOMPARE(img.pixel(c + QPoint(size, 0)), edge);
  QCOMPARE(CountColour(img, f.chart->rect(), kGreen), 0);
  // A pointer of size s spans 2s+1 pixels: nothing of it two pixels further out.
  QCOMPARE(img.pixel(c + QPoint(size + 2, 0)), kWhite);
  QCOMPARE(img.pixel(c - QPoint(size + 2, 0)), kWhite);
  QCOMPARE(img.pixel(c + QPoint(0, size + 2)), kWhite);
}

void TChartTest::PointsOutsideTheRangesAreNotDrawn() {
  TFixture f;
  auto *s = PointSeries(f.chart, psRectangle, 4, QColor(kRed));
  // One point is off to the right and the next one below the plot. Pen and fill are both red, so
  // any part of either shape would be counted.
  s->AddXY(1.5, 0.5, QString(), QColor(kRed));
  s->AddXY(0.5, -0.2, QStringLiteral("9"), QColor(kRed));
  QCOMPARE(CountColour(f.Grab(), f.chart->rect(), kRed), 0);
  s->SetShowPoints(false);
  s->AddXY(0.5, 0.5, QString(), QColor(kRed));
  QCOMPARE(CountColour(f.Grab(), f.chart->rect(), kRed), 0);
  // The counterpart to the zero counts: the same series does draw red once a point is in range and
  // points are shown, so those zeros do not come from a chart that draws nothing.
  s->SetShowPoints(true);
  QVERIFY(CountColour(f.Grab(), f.chart->rect(), kRed) > 0);
}

void TChartTest::LinesAreClippedToThePlot() {
  TFixture f;
  auto *s = new TSerie(f.chart, QStringLiteral("InitialModelSeries"));
  s->SetShowLines(true);
  s->SetShowPoints(false);
  s->SetSeriesColor(QColor(kBlue));
  // A vertical line running from inside the plot to far above it.
  s->AddXY(0.3, 0.5, QString(), QColor(kBlue));
  // Mapped without clipping, this y would lie some 1e11 pixels away, more than a 32-bit int holds.
  // The visible part must still be drawn up to the top of the plot.
  s->AddXY(0.3, 1e9, QString(), QColor(kBlue));
  const QImage img = f.Grab();
  const QRectF plot = f.chart->chart()->plotArea();
  QCOMPARE(img.pixel(f.Pixel(0.3, 0.9, s)), kBlue);
  QCOMPARE(img.pixel(f.Pixel(0.3, 0.3, s)), kWhite);
  // The band stops 2 pixels short of the plot, so the frame and the end of the clipped line stay
  // out of it.
  const QRect above(0, 0, f.chart->width(), static_cast<int>(plot.top()) - 2);
  QCOMPARE(CountColour(img, above, kBlue), 0);
  s->SetShowLines(false);
  QCOMPARE(CountColour(f.Grab(), f.chart->rect(), kBlue), 0);
}

void TChartTest::TitleAndFooterAreBlueUnlessColoured() {
  TFixture f(QSize(336, 324));
  TChart *c = f.chart;
  c->SetTitleText(QStringLiteral("Plot of the convergence rate"));
  c->SetTitleVisible(true);
  c->SetFootText(QStringLiteral("Note: Dipole slopes may lead to biased models"));
  c->SetFootVisible(true);
  QCoreApplication::processEvents();
  const QRectF plot = c->chart()->plotArea();
  const QRect titleBand(0, 0, c->width(), static_cast<int>(plot.top()) - 2);
  // The height reaches past the bottom of the chart; CountColour clips it to the image.
  const QRect footBand(0, static_cast<int>(plot.bottom()) + 1, c->width(), c->height());
  // The axes stand between the plot and the footer; their labels are black.
  QImage img = f.Grab();
  QVERIFY(CountColour(img, titleBand, kBlue) > 20);
  QVERIFY(CountColour(img, footBand, kBlue) > 20);
  // Only the footer is recoloured. The title must stay blue, which shows that the two colours are
  // kept apart.
  c->SetFootColor(orvika::ToQColor(orvika::clBlack));
  img = f.Grab();
  QVERIFY(CountColour(img, titleBand, kBlue) > 20);
  QCOMPARE(CountColour(img, footBand, kBlue), 0);
}

void TChartTest::LabelsDrawOnlyWhenNotEmpty() {
  TFixture f;
  auto *s = PointSeries(f.chart, psRectangle, 3, QColor(kBlue));
  s->AddXY(0.3, 0.5, QStringLiteral("16"), QColor(kBlue));
  s->AddXY(0.7, 0.5, QString(), QColor(kBlue));
  const QImage img = f.Grab();
  const auto textAbove = [&](double x) {
    const QPoint c = f.Pixel(x, 0.5, s);
    // Covers the rows from 20 to 5 pixels above the point. A pointer of size 3 reaches only 3
    // pixels up, so its dark pixels stay out and whatever is counted is label text.
    return CountDark(img, QRect(c.x() - 10, c.y() - 20, 21, 16));
  };
  QVERIFY(textAbove(0.3) > 5);
  QCOMPARE(textAbove(0.7), 0);
}

// A file of raw samples puts a million points in a chart a few hundred pixels
// wide: their labels would be a smear that takes seconds to write.
void TChartTest::DenseSeriesKeepPointersButDropLabels() {
  TFixture f;
  auto *s = PointSeries(f.chart, psRectangle, 3, QColor(kBlue));
  // Exactly kDensePoints points in range, all on one spot: the last count at which labels are
  // still drawn. The extra point outside the range must not tip it over.
  for (int i = 0; i < orvika::chart::kDensePoints; ++i) s->AddXY(0.3, 0.5, QStringLiteral("16"), QColor(kRed));
  s->AddXY(1.5, 0.5, QStringLiteral("16"), QColor(kRed));  // outside: not counted
  const QPoint c = f.Pixel(0.3, 0.5, s);
  const QRect above(c.x() - 10, c.y() - 20, 21, 16);
  QImage img = f.Grab();
  QVERIFY(CountDark(img, above) > 5);
  QCOMPARE(img.pixel(c), kRed);

  // One more point in range passes the limit. The labels go, while the pointer keeps its red fill.
  // The position found earlier still holds because adding points does not move the ranges.
  s->AddXY(0.3, 0.5, QStringLiteral("16"), QColor(kRed));
  img = f.Grab();
  QCOMPARE(CountDark(img, above), 0);
  QCOMPARE(img.pixel(c), kRed);
}

void TChartTest::TitleAndFooterTakeRoomAndAreCentred_data() {
  QTest::addColumn<bool>("title");
  QTest::newRow("title") << true;
  QTest::newRow("footer") << false;
}

void TChartTest::TitleAndFooterTakeRoomAndAreCentred() {
  QFETCH(bool, title);
  TFixture f(QSize(336, 324));
  TChart *c = f.chart;
  // The plot area without title or footer is the yardstick: setting text and colours alone must
  // leave it exactly so, and only showing the title or footer may shrink it.
  const QRectF before = c->chart()->plotArea();
  if (title) {
    c->SetTitleText(QStringLiteral("Plot of the slope of the subset data "));
    c->SetTitleColor(QColor(kRed));
    c->SetTitleBackground(QColor(kGreen));
  } else {
    c->SetFootText(QStringLiteral("Note: Dipole slopes may lead to biased models"));
    c->SetFootColor(QColor(kRed));
    c->SetFootBackground(QColor(kGreen));
  }
  QCoreApplication::processEvents();
  // Hidden until shown.
  QCOMPARE(title ? c->TitleVisible() : c->FootVisible(), false);
  QCOMPARE(c->chart()->plotArea(), before);
  QCOMPARE(CountColour(f.Grab(), c->rect(), kGreen), 0);

  title ? c->SetTitleVisible(true) : c->SetFootVisible(true);
  QCoreApplication::processEvents();
  const QRectF after = c->chart()->plotArea();
  if (title)
    QVERIFY(after.top() > before.top() + 8);
  else
    QVERIFY(after.bottom() < before.bottom() - 8);
  const QImage img = f.Grab();
  const QRect band = title ? QRect(0, 0, c->width(), static_cast<int>(after.top()))
                           : QRect(0, static_cast<int>(after.bottom()) + 1, c->width(),
                                   c->height());
  QVERIFY(CountColour(img, band, kGreen) > 0);
  // The background hugs the text, so its extent shows where the text stands.
  QRect green;
  // Builds the bounding box of all green pixels by uniting single-pixel rectangles, starting from
  // a null one. The rows stop at the image's last line because the footer band runs past it.
  for (int y = band.top(); y <= std::min(band.bottom(), img.height() - 1); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) == kGreen) green |= QRect(x, y, 1, 1);
  QVERIFY(green.width() > 100);
  // QRect::center() works in whole pixels, so half a pixel is added. For green from x = 68 to 267
  // in a chart 336 wide it gives 167 + 0.5 against 168, well within the 2 pixels allowed.
  QVERIFY(std::abs(green.center().x() + 0.5 - c->width() / 2.0) <= 2.0);
  const int area = green.width() * green.height();
  QVERIFY(area - CountColour(img, green, kGreen) > 100);  // the text itself
}

void TChartTest::ChartDesignColoursAndFrame() {
  TFixture f;
  f.chart->SetBackColor(orvika::ToQColor(orvika::clCream));
  // Stays empty: it serves only to map values to pixels, so the pixel at (0.3, 0.5) shows the bare
  // plot background.
  auto *s = PointSeries(f.chart, psCircle, 2, Qt::black);
  const QImage img = f.Grab();
  const QRectF plot = f.chart->chart()->plotArea();
  // A corner pixel lies outside the plot and keeps the chart's own colour, so SetBackColor may
  // affect the plot area only.
  QCOMPARE(QColor(img.pixel(1, 1)), orvika::ToQColor(orvika::clMoneyGreen));
  QCOMPARE(QColor(img.pixel(f.Pixel(0.3, 0.5, s))), orvika::ToQColor(orvika::clCream));
  // The frame closes the plot on the right and at the top too.
  const int right = static_cast<int>(std::floor(plot.right()));
  const int top = static_cast<int>(std::floor(plot.top()));
  QCOMPARE(img.pixel(right, f.Pixel(0.3, 0.5, s).y()), 0xFF000000u);
  QCOMPARE(img.pixel(f.Pixel(0.3, 0.5, s).x(), top), 0xFF000000u);
  // Grid lines: dotted silver at a tick (0.4 with ticks every 0.2).
  const int gridX = f.Pixel(0.4, 0.5, s).x();
  // One pixel wide, and shortened at both ends to keep the black frame out.
  const QRect column(gridX, top + 2, 1, static_cast<int>(plot.height()) - 4);
  const QRgb silver = orvika::ToQColor(orvika::clSilver).rgb();
  const QRgb cream = orvika::ToQColor(orvika::clCream).rgb();
  // Both colours must occur in the column: a solid line would leave no cream, a missing one no
  // silver.
  QVERIFY(CountColour(img, column, silver) > 10);
  QVERIFY(CountColour(img, column, cream) > 10);
  // No legend, and the ticks are round values.
  QVERIFY(!f.chart->chart()->legend()->isVisible());
  const auto *axis = qobject_cast<QValueAxis *>(f.chart->chart()->axes(Qt::Horizontal).first());
  QCOMPARE(axis->tickInterval(), 0.2);
}

// Supplies main() with an application object, which the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TChartTest)
#include "tachart_test.moc"
