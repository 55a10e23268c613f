// The charts' marks, label formats and line clipping, as numbers.
#include <QtTest>
#include <cmath>
#include <limits>
#include "mainwindow/chartmaths.h"

using orvika::chart::ClipSegment;
using orvika::chart::LabelFormat;
using orvika::chart::TickInterval;

// Qt Test runs a function once for each row of its _data partner, so a new case is a new row; the
// rows' column names must match the QFETCH names.
class TChartMathsTest : public QObject {
  Q_OBJECT
 private slots:
  void TickIntervalIsRound_data();
  void TickIntervalIsRound();
  void TickIntervalHasNoMarksForEmptyRanges();
  void LabelFormatFollowsTheInterval_data();
  void LabelFormatFollowsTheInterval();
  void SegmentsAreClippedToTheRectangle_data();
  void SegmentsAreClippedToTheRectangle();
};

void TChartMathsTest::TickIntervalIsRound_data() {
  QTest::addColumn<double>("lo");
  QTest::addColumn<double>("hi");
  QTest::addColumn<int>("lengthPx");
  QTest::addColumn<double>("interval");
  // A 300 pixel axis aims at four marks. The span divided by the marks is then rounded to 1, 2, 5
  // or 10 times a power of ten: 10 / 4 = 2.5 becomes 2.
  QTest::newRow("four marks of 2.5 round to 2") << 0.0 << 10.0 << 300 << 2.0;
  QTest::newRow("1.4 rounds to 1") << 0.0 << 5.6 << 300 << 1.0;
  QTest::newRow("1.75 rounds to 2") << 0.0 << 7.0 << 300 << 2.0;
  QTest::newRow("3.75 rounds to 5") << 0.0 << 15.0 << 300 << 5.0;
  QTest::newRow("7.5 rounds to 10") << 0.0 << 30.0 << 300 << 10.0;
  // The number of marks is held between two and ten whatever the length, so 10 pixels still give
  // 10 / 2 = 5.
  QTest::newRow("a short axis keeps two marks") << 0.0 << 10.0 << 10 << 5.0;
  QTest::newRow("a long axis keeps ten marks") << 0.0 << 100.0 << 5000 << 10.0;
  QTest::newRow("tenths") << 0.0 << 1.0 << 750 << 0.1;
  QTest::newRow("negative values") << -4.0 << 4.0 << 300 << 2.0;
  // The span of 1 would ask for steps of about 0.25. The floor, 1e-9 times the larger end, wins
  // instead and is returned without being rounded to a round number.
  QTest::newRow("never below a billionth of the values") << 1e12 << 1e12 + 1 << 300 << 1000.000000001;
}

void TChartMathsTest::TickIntervalIsRound() {
  QFETCH(double, lo);
  QFETCH(double, hi);
  QFETCH(int, lengthPx);
  QFETCH(double, interval);
  // The floor is a product of the values' size, so allow its rounding.
  const double got = TickInterval(lo, hi, lengthPx);
  QVERIFY2(std::abs(got - interval) <= 1e-12 * interval, qPrintable(QString::number(got, 'g', 17)));
}

// Zero is the answer for "no marks". The comparison is relative, so against 0.0 it accepts nothing
// but zero. NaN needs its own case because a plain hi <= lo test is false for it.
void TChartMathsTest::TickIntervalHasNoMarksForEmptyRanges() {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  QCOMPARE(TickInterval(5, 5, 300), 0.0);
  QCOMPARE(TickInterval(10, 0, 300), 0.0);
  QCOMPARE(TickInterval(0, inf, 300), 0.0);
  QCOMPARE(TickInterval(nan, 1, 300), 0.0);
}

void TChartMathsTest::LabelFormatFollowsTheInterval_data() {
  QTest::addColumn<double>("interval");
  QTest::addColumn<QString>("format");
  QTest::newRow("1") << 1.0 << "%.0f";
  QTest::newRow("2") << 2.0 << "%.0f";
  QTest::newRow("1000") << 1000.0 << "%.0f";
  QTest::newRow("0.5") << 0.5 << "%.1f";
  QTest::newRow("0.1") << 0.1 << "%.1f";
  // The decimals follow the interval's power of ten, not its digits: 0.25 lies in the tenths and
  // gets one decimal.
  QTest::newRow("0.25") << 0.25 << "%.1f";
  QTest::newRow("0.02") << 0.02 << "%.2f";
  QTest::newRow("1e-6") << 1e-6 << "%.6f";
  // Fixed notation goes down to six decimals; a smaller interval switches to the general format.
  QTest::newRow("1e-7") << 1e-7 << "%.6g";
  QTest::newRow("1e9") << 1e9 << "%.6g";
}

void TChartMathsTest::LabelFormatFollowsTheInterval() {
  QFETCH(double, interval);
  QFETCH(QString, format);
  QCOMPARE(LabelFormat(interval), format);
}

void TChartMathsTest::SegmentsAreClippedToTheRectangle_data() {
  QTest::addColumn<QPointF>("a");
  QTest::addColumn<QPointF>("b");
  QTest::addColumn<bool>("kept");
  QTest::addColumn<QPointF>("clippedA");
  QTest::addColumn<QPointF>("clippedB");
  QTest::newRow("inside") << QPointF(1, 2) << QPointF(8, 9) << true << QPointF(1, 2) << QPointF(8, 9);
  QTest::newRow("enters from the left") << QPointF(-5, 5) << QPointF(5, 5) << true << QPointF(0, 5) << QPointF(5, 5);
  QTest::newRow("crosses") << QPointF(-5, 5) << QPointF(15, 5) << true << QPointF(0, 5) << QPointF(10, 5);
  // The line enters a third of the way along and leaves at two thirds, so both ends move.
  QTest::newRow("diagonal") << QPointF(-10, -10) << QPointF(20, 20) << true << QPointF(0, 0) << QPointF(10, 10);
  QTest::newRow("outside") << QPointF(-5, -5) << QPointF(-1, -1) << false << QPointF() << QPointF();
  // The bounding box of this segment overlaps the rectangle, but at x = 0 the line is already at y
  // = -1, so comparing boxes alone would wrongly keep it.
  QTest::newRow("passes a corner") << QPointF(-5, 4) << QPointF(4, -5) << false << QPointF() << QPointF();
}

void TChartMathsTest::SegmentsAreClippedToTheRectangle() {
  QFETCH(QPointF, a);
  QFETCH(QPointF, b);
  QFETCH(bool, kept);
  QFETCH(QPointF, clippedA);
  QFETCH(QPointF, clippedB);
  const QRectF r(0, 0, 10, 10);
  // ClipSegment moves a and b in place, so the comparisons below read its results. For a rejected
  // segment the ends are not checked.
  QCOMPARE(ClipSegment(r, a, b), kept);
  if (!kept) return;
  QCOMPARE(a, clippedA);
  QCOMPARE(b, clippedB);
}


// Points and rectangles are plain values, so no application object is needed.
QTEST_APPLESS_MAIN(TChartMathsTest)
#include "chartmaths_test.moc"
