// Grid values, label values and texts, margins, scales and the pixel mapping of the plot
// panel, checked as plain numbers.
#include <QtTest>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "plotpanel/plotaxes.h"
#include "plotpanel/plotformat.h"
#include "plotpanel/plotlayout.h"

using namespace plotpanel;

namespace {

// Each value is multiplied out from First instead of summed step by step, so rounding errors do
// not pile up before the exact comparisons. Count is the number of values, not of steps: Range(0,
// 2, 6) ends at 10.
std::vector<long double> Range(long double First, long double Step, int Count) {
  std::vector<long double> v;
  for (int i = 0; i < Count; ++i) v.push_back(First + i * Step);
  return v;
}

// Keeps the order of the marks and drops those with Drawn unset, so a test that cares about
// undrawn marks has to look at the mark list itself.
std::vector<long double> DrawnValues(const std::vector<TMarkValue> &Marks) {
  std::vector<long double> v;
  for (const TMarkValue &m : Marks)
    if (m.Drawn) v.push_back(m.Value);
  return v;
}

QStringList DrawnTexts(const std::vector<TMarkValue> &Marks) {
  QStringList t;
  for (const TMarkValue &m : Marks)
    if (m.Drawn) t << m.Text;
  return t;
}

// Text for failure messages. The cast to double means that two extended values differing only in
// their last bits can print alike although the comparison failed.
QString Show(const std::vector<long double> &v) {
  QStringList s;
  for (const long double x : v) s << QString::number(static_cast<double>(x), 'g', 17);
  return s.join(' ');
}

// Decimal texts read as the nearest extended value, as the program's own literals are.
// from_chars, unlike strtold, reads a period whatever the process locale.
long double Extended(const QString &Text) {
  // The byte array has to stay a named variable, because from_chars reads through pointers into
  // it. Text that cannot be read leaves value at 0, with no error reported to the test.
  const QByteArray bytes = Text.toLatin1();
  long double value = 0;
  std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
  return value;
}

// Compares exactly, without a tolerance. Both arguments occur twice in the expansion, so a call
// passed here may run again for the message and must then give the same result; that matters for
// LinearGridValues, which changes its interval argument. A braced list needs parentheses around
// it, or the preprocessor splits it at its commas.
#define COMPARE_VALUES(actual, expected) \
  QVERIFY2((actual) == (expected), qPrintable(Show(actual) + " <> " + Show(expected)))

}  // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data fills a table, and the
// slot of the same name without the ending runs once per row, fetching the columns by name and
// type. The slots share no members, so they do not depend on their order.
class PlotValuesTest : public QObject {
  Q_OBJECT
 private slots:
  // Plain texts have at most two decimals, no trailing zeros and no exponent. Rounding comes
  // before the sign and the digits are settled: -0.001 must not become "-0", and 9.999 must grow
  // to "10". The tie row uses 0.125 because it is exact in binary, so it really tests which way a
  // half goes.
  void PlainFormat_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("half") << 0.5 << "0.5";
    QTest::newRow("thousand") << 1000.0 << "1000";
    QTest::newRow("two decimals") << 1.234 << "1.23";
    QTest::newRow("too small") << 0.001 << "0";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative") << -1.0 << "-1";
    QTest::newRow("negative fraction") << -2.5 << "-2.5";
    QTest::newRow("negative rounded to zero") << -0.001 << "0";
    QTest::newRow("thinned interval") << 80.0 / 3 << "26.67";
    QTest::newRow("half rounds away from zero") << 0.125 << "0.13";
    QTest::newRow("carry into the integer") << 9.999 << "10";
    QTest::newRow("carry to a new digit") << 99.995 << "100";
    QTest::newRow("large") << 123456789.0 << "123456789";
    QTest::newRow("small decimal") << 0.05 << "0.05";
  }
  void PlainFormat() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FormatPlain(value), text);
  }

  // The mantissa follows the same two-decimal limit, and the exponent has neither a plus sign nor
  // padding. The carry row is the delicate one: 0.009999 is 9.999E-3, whose mantissa rounds to 10,
  // so it has to be renormalised to 1E-2.
  void ExponentFormat_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("thousandth") << 0.001 << "1E-3";
    QTest::newRow("two and a half") << 0.0025 << "2.5E-3";
    QTest::newRow("zero") << 0.0 << "0E0";
    QTest::newRow("one") << 1.0 << "1E0";
    QTest::newRow("positive exponent") << 12345.0 << "1.23E4";
    QTest::newRow("carry into the exponent") << 0.009999 << "1E-2";
    QTest::newRow("negative") << -0.05 << "-5E-2";
    QTest::newRow("tenth") << 0.1 << "1E-1";
    QTest::newRow("many digits") << 0.0012345 << "1.23E-3";
  }
  void ExponentFormat() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FormatExponent(value), text);
  }

  void NumberFormatsOfExtendedValues() {
    // The nearest extended values of decimal fractions must not show their binary tail.
    QCOMPARE(FormatPlain(0.1L), QString("0.1"));
    QCOMPARE(FormatPlain(8.0L * 1000 / 300), QString("26.67"));
    QCOMPARE(FormatExponent(Pow10(-4)), QString("1E-4"));
    QCOMPARE(FormatPlain(std::numeric_limits<long double>::quiet_NaN()), QString("NaN"));
  }

  // The expected numbers add up from the sizes below. A title gives 15 + 20 + 2 = 37, and marks
  // add their size and a gap of 2, so x marks give 15 + 17 + 2 = 34. Axis captions add no gap: 34
  // + 13 = 47 at the bottom, and 15 + 31 + 2 + 11 = 59 at the left.
  void Margins_data() {
    QTest::addColumn<bool>("title");
    QTest::addColumn<bool>("xMarks");
    QTest::addColumn<bool>("xLabel");
    QTest::addColumn<bool>("yMarks");
    QTest::addColumn<bool>("yLabel");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("bottom");
    // Margin 15; title 20 high, "0.00" 17 high, x caption 13 high, "0.000" 31 wide,
    // y caption 11 high.
    QTest::newRow("nothing") << false << false << false << false << false << 15 << 15 << 15;
    QTest::newRow("title") << true << false << false << false << false << 37 << 15 << 15;
    QTest::newRow("x marks") << false << true << false << false << false << 15 << 15 << 34;
    QTest::newRow("x caption only") << false << false << true << false << false << 15 << 15 << 28;
    QTest::newRow("x marks and caption") << false << true << true << false << false << 15 << 15
                                         << 47;
    QTest::newRow("y marks") << false << false << false << true << false << 15 << 48 << 15;
    QTest::newRow("y caption only") << false << false << false << false << true << 15 << 26 << 15;
    QTest::newRow("everything") << true << true << true << true << true << 37 << 59 << 47;
  }
  void Margins() {
    QFETCH(bool, title);
    QFETCH(bool, xMarks);
    QFETCH(bool, xLabel);
    QFETCH(bool, yMarks);
    QFETCH(bool, yLabel);
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(int, bottom);
    // All text sizes are filled in for every row, so a row with a flag off also proves that the
    // size of an absent text is ignored.
    TMarginTexts t;
    t.HasTitle = title;
    t.TitleHeight = 20;
    t.XMarks = xMarks;
    t.XMarkSampleHeight = 17;
    t.HasXLabel = xLabel;
    t.XLabelHeight = 13;
    t.YMarks = yMarks;
    t.YMarkSampleWidth = 31;
    t.HasYLabel = yLabel;
    t.YLabelHeight = 11;
    const TMargins m = ComputeMargins(15, t);
    QCOMPARE(m.Top, top);
    QCOMPARE(m.Left, left);
    QCOMPARE(m.Bottom, bottom);
    QCOMPARE(m.Right, 15);
  }

  void TextPlacement() {
    // x label centred on its position, the odd pixel to the left, below the frame.
    QCOMPARE(XMarkTopLeft(100, 21, 185), QPoint(90, 188));
    // y label right end 4 pixels left of the frame, centred 3 pixels above its line.
    QCOMPARE(YMarkTopLeft(100, 30, 15, 60), QPoint(26, 90));
    // Centring drops the half pixel: (300 - 101) / 2 gives 99 here, and (295 - 120) / 2 gives 87
    // for the y caption. With the arguments 1 and 20, all three captions stand 12 pixels in; for
    // the x caption that is 200 - 14 - 12 = 174.
    QCOMPARE(TitleTopLeft(300, 101, 1, 20), QPoint(99, 12));
    QCOMPARE(XCaptionTopLeft(300, 200, 100, 14, 1, 20), QPoint(100, 174));
    QCOMPARE(YCaptionOrigin(295, 120, 1, 20), QPoint(12, 87));
  }

  void LinearGridOfANewPanel() {
    long double xInterval = 1;
    COMPARE_VALUES(LinearGridValues(0, 10, xInterval, 300), Range(0, 1, 11));
    QCOMPARE(static_cast<double>(xInterval), 1.0);
    long double yInterval = 1;
    COMPARE_VALUES(LinearGridValues(-1, 1, yInterval, 200), Range(-1, 1, 3));
  }

  // The interval is passed by reference and widened when its lines would be under 8 pixels apart.
  // Here one unit is 0.3 pixels, so it becomes 8 * 1000 / 300, about 26.67. The range holds 37.5
  // of these, hence the multiples 0 to 37 and 38 values.
  void LinearGridThinnedToEightPixels() {
    long double interval = 1;
    const std::vector<long double> values = LinearGridValues(0, 1000, interval, 300);
    const long double thinned = 8.0L * 1000 / 300;
    QVERIFY(interval == thinned);
    QCOMPARE(values.size(), std::size_t(38));
    QVERIFY(values.front() == 0);
    QVERIFY(std::fabs(values.back() - 37 * thinned) < 1e-12L);
    // The next redraw starts from the thinned interval and keeps it.
    LinearGridValues(0, 1000, interval, 300);
    QVERIFY(interval == thinned);
  }

  // With an interval of 1, the first line is the next multiple at or above the minimum, so 1.0002
  // starts at 2. The end has a small tolerance: 4.9999999 still gets the line at 5, slightly past
  // the maximum, while 4.999 stops at 4.
  void LinearGridTolerances_data() {
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("last");
    QTest::newRow("first rounds up") << 0.4 << 5.0 << 1.0 << 5.0;
    QTest::newRow("a ten-thousandth below a multiple counts") << 0.99991 << 5.0 << 1.0 << 5.0;
    QTest::newRow("more than that does not") << 0.9998 << 5.0 << 1.0 << 5.0;
    QTest::newRow("just above a multiple") << 1.0002 << 5.0 << 2.0 << 5.0;
    QTest::newRow("end within a millionth") << 0.0 << 4.9999999 << 0.0 << 5.0;
    QTest::newRow("end short of it") << 0.0 << 4.999 << 0.0 << 4.0;
    QTest::newRow("negative axis keeps its end") << -10.0 << -1.0 << -10.0 << -1.0;
    QTest::newRow("end at zero") << -3.0 << 0.0 << -3.0 << 0.0;
  }
  void LinearGridTolerances() {
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, first);
    QFETCH(double, last);
    long double interval = 1;
    const std::vector<long double> v = LinearGridValues(min, max, interval, 300);
    // Must come before front() and back(), which are undefined on an empty vector; QVERIFY leaves
    // the function when it fails.
    QVERIFY(!v.empty());
    QCOMPARE(static_cast<double>(v.front()), first);
    QCOMPARE(static_cast<double>(v.back()), last);
  }

  void LinearGridTakesTheMagnitudeOfANegativeInterval() {
    long double interval = -2;
    COMPARE_VALUES(LinearGridValues(0, 10, interval, 300), Range(0, 2, 6));
    QVERIFY(interval == 2);
  }

  // Finite but awkward input, for which the grid must still end and hold at least one value. At
  // 1e300 adding 1 changes nothing, so a plain walk would never advance, and 1e30 over 1e-30 would
  // ask for 1e60 lines.
  void LinearGridEndsOnDegenerateAxes_data() {
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("interval");
    QTest::addColumn<int>("pixels");
    QTest::newRow("equal ends at 1e300") << 1e300 << 1e300 << 1.0 << 300;
    QTest::newRow("equal ends at -1e300") << -1e300 << -1e300 << 1.0 << 300;
    QTest::newRow("huge maximum beside its range") << 1e20 << 1e20 + 1e6 << 1e4 << 300;
    QTest::newRow("tiny interval") << 0.0 << 1e30 << 1e-30 << 300;
    QTest::newRow("zero pixels") << 0.0 << 10.0 << 1.0 << 0;
    QTest::newRow("negative pixels") << 0.0 << 10.0 << 1.0 << -40;
    QTest::newRow("zero interval") << 0.0 << 10.0 << 0.0 << 300;
    QTest::newRow("span beyond the range of numbers") << -1e308 << 1e308 << 1.0 << 300;
  }
  void LinearGridEndsOnDegenerateAxes() {
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, interval);
    QFETCH(int, pixels);
    // A copy in the type the function takes by reference, since the interval is also a result: it
    // has to come back finite and positive even from the zero interval row.
    long double step = interval;
    const std::vector<long double> v = LinearGridValues(min, max, step, pixels);
    QVERIFY(!v.empty());
    QVERIFY(v.size() <= std::size_t(MaxGridLines) + 1);
    QVERIFY(std::isfinite(step) && step > 0);
    // Strictly rising values show that no step was lost to rounding, which would repeat a line.
    for (std::size_t i = 1; i < v.size(); ++i) QVERIFY(v[i] > v[i - 1]);
  }

  // Unlike the degenerate axes above, a NaN or infinite end or interval gives an empty grid.
  void LinearGridDrawsNothingWithoutNumbers() {
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const long double inf = std::numeric_limits<long double>::infinity();
    long double interval = 1;
    QVERIFY(LinearGridValues(nan, 1, interval, 300).empty());
    QVERIFY(LinearGridValues(0, inf, interval, 300).empty());
    interval = inf;
    QVERIFY(LinearGridValues(0, 1, interval, 300).empty());
  }

  void LogXGrid() {
    // The grid leaves out both ends, 1 and 1000, so the first decade starts at 2 and the last
    // stops at 900.
    std::vector<long double> expected;
    for (int m = 2; m <= 9; ++m) expected.push_back(m);
    for (int m = 1; m <= 9; ++m) expected.push_back(10 * m);
    for (int m = 1; m <= 9; ++m) expected.push_back(100 * m);
    // The walk meets each decade twice (as 0.1 D and as the next D); one line either way.
    std::vector<long double> values = LogXGridValues(1, 1000);
    // Sorting has to come first, because std::unique removes equal neighbours only.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    COMPARE_VALUES(values, expected);
    // Non-positive ends become 0.1 and 1.
    values = LogXGridValues(-5, 0);
    std::sort(values.begin(), values.end());
    QCOMPARE(values.size(), std::size_t(8));  // 0.2 .. 0.9
    QCOMPARE(static_cast<double>(values.front()), 0.2);
  }

  // The span is log10(3), about 0.48 decades, which falls in the band that steps by half the
  // decade's start: 10, 15, 20, 25, 30.
  void LogYGridFromTenToThirty() {
    COMPARE_VALUES(LogYGridValues(10, 30), (std::vector<long double>{10, 15, 20, 25, 30}));
  }

  // Five decades are over the limit of four, so each contributes its multiples 1, 2, 4, 6 and 8: 5
  // * 5 + 1 = 26 with the top end.
  void LogYGridOverManyDecades() {
    const std::vector<long double> v = LogYGridValues(1, 1e5L);
    QCOMPARE(v.size(), std::size_t(26));  // five per decade and the top end
    COMPARE_VALUES(std::vector<long double>(v.begin(), v.begin() + 6),
                   (std::vector<long double>{1, 2, 4, 6, 8, 10}));
    QVERIFY(v.back() == 1e5L);
  }

  void LogYMultiplierBands_data() {
    // The spans are texts because several lie right on a band limit. A double 0.64 widened to long
    // double is not the nearest extended value, and could land on the other side of the limit.
    QTest::addColumn<QString>("span");
    QTest::addColumn<int>("step");  // twentieths; 0 for the 1, 2, 4, 6, 8 band
    QTest::newRow("over four decades") << "4.01" << 0;
    QTest::newRow("four decades") << "4.0" << 20;
    QTest::newRow("one decade") << "1.0" << 20;
    QTest::newRow("0.64") << "0.64" << 20;
    QTest::newRow("just under 0.64") << "0.6399" << 10;
    QTest::newRow("0.45") << "0.45" << 10;
    QTest::newRow("0.44") << "0.44" << 4;
    QTest::newRow("0.302") << "0.302" << 4;
    QTest::newRow("0.3") << "0.3" << 2;
    QTest::newRow("0.15") << "0.15" << 2;
    QTest::newRow("0.1") << "0.1" << 1;
  }
  void LogYMultiplierBands() {
    QFETCH(QString, span);
    QFETCH(int, step);
    // Multipliers are whole twentieths, so 20 stands for 1 and no rounding enters the comparison.
    // A step of 4 gives 20, 24, ... 196, that is 1.0, 1.2, ... 9.8; 200 is excluded because it is
    // the start of the next decade.
    std::vector<int> expected;
    if (step == 0)
      expected = {20, 40, 80, 120, 160};
    else
      for (int n = 20; n < 200; n += step) expected.push_back(n);
    QCOMPARE(LogYMultipliers(Extended(span)), expected);
  }

  // Marks run from the top decade down and include an end that is itself a decade. The text turns
  // to exponent form below 0.1, so 0.1 stays plain and 0.01 becomes "1E-2".
  void LogXMarks_data() {
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("1 to 500") << "1.0" << "500.0" << QStringList{"100", "10", "1"};
    QTest::newRow("1 to 1000") << "1.0" << "1000.0" << QStringList{"1000", "100", "10", "1"};
    QTest::newRow("small decades") << "0.001" << "1.0" << QStringList{"1", "0.1", "1E-2", "1E-3"};
  }
  void LogXMarks() {
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(QStringList, texts);
    // The namespace is needed: inside the class the bare name finds this slot, which hides the
    // function under test.
    QCOMPARE(DrawnTexts(plotpanel::LogXMarks(Extended(min), Extended(max))), texts);
  }

  void LogXMarksReachBothEndsOfTheCurveAxis() {
    const std::vector<TMarkValue> marks = plotpanel::LogXMarks(1e-4L, 1e4L);
    QCOMPARE(DrawnTexts(marks), (QStringList{"10000", "1000", "100", "10", "1", "0.1", "1E-2",
                                             "1E-3", "1E-4"}));
    // The decade above the axis is offered to the event but not drawn.
    QVERIFY(marks.front().Value == 1e5L);
    QVERIFY(!marks.front().Drawn);
  }

  // These marks run upwards and use the plain format throughout, so 0.001 appears as "0" after
  // rounding to two decimals. A maximum that is a decade gets no mark, but with 2000 as the
  // maximum the mark at 1000 is kept.
  void LogYMarks_data() {
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("curve axis") << "1.0" << "10000.0" << QStringList{"1", "10", "100", "1000"};
    QTest::newRow("below one") << "0.001" << "1.0" << QStringList{"0", "0.01", "0.1"};
    QTest::newRow("between decades") << "15.0" << "2000.0" << QStringList{"100", "1000"};
  }
  void LogYMarks() {
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(QStringList, texts);
    QCOMPARE(DrawnTexts(plotpanel::LogYMarks(Extended(min), Extended(max))), texts);
  }

  void LogYMarksStopBelowTheTopDecade() {
    const std::vector<TMarkValue> marks = plotpanel::LogYMarks(1, 10000);
    COMPARE_VALUES(DrawnValues(marks), (std::vector<long double>{1, 10, 100, 1000}));
    // The full count shows that the top decade is missing from the list altogether, not merely
    // marked as undrawn as on the x axis.
    QCOMPARE(marks.size(), std::size_t(4));
  }

  // The values lie on both sides of the choice of format: -1, 0 and 0.1 take the exponent form,
  // 0.5 and 2 the plain one. This differs from the logarithmic x axis, where 0.1 is plain.
  void LinearXMarkTexts() {
    const std::vector<TMarkValue> marks = LinearXMarks({-1, 0, 0.1L, 0.5L, 2});
    QStringList texts;
    for (const TMarkValue &m : marks) texts << m.Text;
    QCOMPARE(texts, (QStringList{"-1E0", "0E0", "1E-1", "0.5", "2"}));
  }

  // Inverting changes the shown text and not the order of the marks: the line at 0 reads "2" and
  // the one at 0.5 reads "1.5". WidthText keeps the upright text, so code measuring it gets the
  // size of a different string than the one shown. The four steps are about 74 pixels each, so the
  // interval is not thinned.
  void LinearYMarksInverted() {
    long double interval = 0.5L;
    const std::vector<long double> grid = LinearGridValues(0, 2, interval, 295);
    const std::vector<TMarkValue> marks = LinearYMarks(grid, 2, interval, true);
    QStringList shown;
    QStringList sized;
    for (const TMarkValue &m : marks) {
      shown << m.Text;
      sized << m.WidthText;
    }
    QCOMPARE(shown, (QStringList{"2", "1.5", "1", "0.5", "0"}));  // bottom to top
    QCOMPARE(sized, (QStringList{"0", "0.5", "1", "1.5", "2"}));
    QStringList upright;
    for (const TMarkValue &m : LinearYMarks(grid, 2, interval, false)) upright << m.Text;
    QCOMPARE(upright, sized);
  }

  // Ties go to the even neighbour, so 2.5 and 127.5 round in different directions. Values too
  // large for an int are held at PixelLimit, since converting them directly would be undefined;
  // NaN becomes 0. The int casts make the cell type match the column.
  void RoundingToPixels_data() {
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("pixel");
    QTest::newRow("half to even, down") << 2.5 << 2;
    QTest::newRow("half to even, up") << 127.5 << 128;
    QTest::newRow("negative half") << -0.5 << 0;
    QTest::newRow("negative") << -1.6 << -2;
    QTest::newRow("far away") << 1e30 << int(PixelLimit);
    QTest::newRow("far below") << -std::numeric_limits<double>::infinity() << -int(PixelLimit);
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
  }
  void RoundingToPixels() {
    QFETCH(double, offset);
    QFETCH(int, pixel);
    QCOMPARE(RoundToPixel(offset), pixel);
  }

  void Scales() {
    long double min = 0;
    long double max = 10;
    // Pixels per unit: 270 / 10. On a logarithmic axis the unit is a decade, so 1e-4 to 1e4 over
    // 400 pixels gives 400 / 8 = 50.
    QVERIFY(AxisScale(min, max, false, 270, XEqualNudge) == 27);
    min = 1e-4L;
    max = 1e4L;
    QCOMPARE(static_cast<double>(AxisScale(min, max, true, 400, XEqualNudge)), 50.0);
    // Non-positive logarithmic ends are replaced, and the caller keeps the new ends.
    min = -1;
    max = 0;
    QCOMPARE(static_cast<double>(AxisScale(min, max, true, 100, XEqualNudge)), 100.0);
    QVERIFY(min == 0.1L && max == 1);
  }

  void EqualEndsAreNudged() {
    long double min = 5;
    long double max = 5;
    const long double scale = AxisScale(min, max, false, 100, YEqualNudge);
    // Needs a long double wider than double: near 5 the spacing of doubles is about 9e-16, and a
    // nudge of 3e-16 would vanish. The nudged span keeps the scale finite, at about 3.3e17.
    QVERIFY(max == 5 + 3e-16L);
    QVERIFY(std::isfinite(scale));
    // Too large for the nudge: the ends stay equal and the scale says so.
    min = 1e300L;
    max = 1e300L;
    // At 1e300 the nudge is lost in rounding and the span stays zero, so callers have to check
    // that the scale is finite before using it.
    QVERIFY(!std::isfinite(AxisScale(min, max, false, 100, XEqualNudge)));
    QVERIFY(max == 1e300L);
  }

  void AxisMapping() {
    // The y axis of a new panel: -1 at row 185, 85 pixels per unit upwards.
    const TAxisMap y = MakeAxisMap(185, -1, -1, false, 85);
    QCOMPARE(y.ValuePixel(-1), 185);
    QCOMPARE(y.ValuePixel(1), 15);
    // The offset from the origin is rounded, not the final position: 1.5 * 85 = 127.5 goes to 128,
    // and 185 - 128 = 57. Rounding the exact position 57.5 would give 58.
    QCOMPARE(y.ValuePixel(0.5L), 57);
    QVERIFY(y.Exact(0.5L) == 57.5L);
    // A logarithmic x axis maps values through log10 and stored values as they are.
    const TAxisMap x = MakeAxisMap(20, 1, 1e-4L, true, 50);
    // ValuePixel takes the logarithm itself: (4 + 4) * 50 + 20 = 420. Pixel expects a value
    // already stored as a logarithm, so 2 means 100 and lands at (2 + 4) * 50 + 20 = 320.
    QCOMPARE(x.ValuePixel(1e4L), 420);
    QCOMPARE(x.Pixel(2), 320);
    QCOMPARE(x.Pixel(-50), 20 - 2300);
  }
};

// Supplies main. The .moc include after it is needed because the Q_OBJECT class is defined in a
// source file, and its generated meta-object code must be compiled where the class is visible.
QTEST_MAIN(PlotValuesTest)
#include "plotvalues_test.moc"
