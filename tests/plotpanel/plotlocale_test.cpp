// The plot panel's value labels in both decimal separators, whatever the process locale:
// this program runs again under de_DE.UTF-8 and fr_FR.UTF-8 (see tests/CMakeLists.txt).
#include <QtTest>
#include <clocale>
#include <cstring>
#include <vector>

#include "plotpanel/plotaxes.h"
#include "plotpanel/plotformat.h"
#include "plotpanel/plotpanel.h"

using namespace plotpanel;

namespace {

// Marks that are not drawn are left out, so the expected lists name just the labels a user would
// see, in the order the mark functions produce them.
QStringList Texts(const std::vector<TMarkValue> &Marks) {
  QStringList texts;
  for (const TMarkValue &m : Marks)
    if (m.Drawn) texts << m.Text;
  return texts;
}

}  // namespace

// The tests pass the separator explicitly or rely on the default point, and expect the same texts
// under every process locale. A formatter that took its separator from the C library would fail in
// the comma runs.
class PlotLocaleTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the other tests; a failure here stops them from running.
  void initTestCase() {
    // QApplication has run setlocale(LC_ALL, ""). A comma locale asked for by the
    // environment must really be in force, or these runs would prove nothing.
    const QByteArray asked = qgetenv("LC_ALL");
    // With any other LC_ALL these checks are passed over and the remaining tests run as usual.
    if (asked.startsWith("de_DE") || asked.startsWith("fr_FR")) {
      // Calling setlocale with a null name only asks for the current locale. When the requested
      // one is not installed the process stays in its earlier locale, and the names differ.
      QVERIFY2(std::setlocale(LC_ALL, nullptr) != nullptr &&
                   std::strcmp(std::setlocale(LC_ALL, nullptr), asked.constData()) == 0,
               "the comma locale is not installed (generate it with localedef)");
      QCOMPARE(QString::fromLatin1(std::localeconv()->decimal_point), QStringLiteral(","));
      // Only this function follows the user's locale; the formatters keep to the separator they
      // are given.
      QCOMPARE(UserDecimalSeparator(), QChar(u','));
    }
  }

  // Plain numbers are rounded to two decimals and lose trailing zeros, so 26.666 gives 26.67 and
  // 1.0 gives 1. The exponent form rounds its mantissa the same way, 12345 giving 1.23E4, with no
  // plus sign or padding. Whole numbers read alike in both columns.
  void LabelTexts_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("exponent");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("comma");
    QTest::newRow("tenth") << 0.1 << false << "0.1" << "0,1";
    QTest::newRow("one") << 1.0 << false << "1" << "1";
    QTest::newRow("ten") << 10.0 << false << "10" << "10";
    QTest::newRow("hundred") << 100.0 << false << "100" << "100";
    QTest::newRow("thousand") << 1000.0 << false << "1000" << "1000";
    QTest::newRow("half") << 0.5 << false << "0.5" << "0,5";
    QTest::newRow("two decimals") << 26.666 << false << "26.67" << "26,67";
    QTest::newRow("negative fraction") << -2.5 << false << "-2.5" << "-2,5";
    QTest::newRow("thousandth") << 0.001 << true << "1E-3" << "1E-3";
    QTest::newRow("ten thousandth") << 1e-4 << true << "1E-4" << "1E-4";
    QTest::newRow("mantissa with decimals") << 0.0025 << true << "2.5E-3" << "2,5E-3";
    QTest::newRow("positive exponent") << 12345.0 << true << "1.23E4" << "1,23E4";
  }
  void LabelTexts() {
    QFETCH(double, value);
    QFETCH(bool, exponent);
    QFETCH(QString, point);
    QFETCH(QString, comma);
    const auto format = [&](QChar separator) {
      return exponent ? FormatExponent(value, separator) : FormatPlain(value, separator);
    };
    QCOMPARE(format(u'.'), point);
    QCOMPARE(format(u','), comma);
    // Without a separator argument the text has a point, even while a comma locale is in force.
    QCOMPARE(exponent ? FormatExponent(value) : FormatPlain(value), point);
  }

  // Logarithmic axes label the whole decades within the range: 0.1 to 2000 ends at 1000, and 5e-5
  // to 10 starts at 1E-4, with x listed from the largest down. Values below 0.1 switch to the
  // exponent form, so 0.05 reads 5E-2. The last call turns 0, 0.5, 1 into the labels 1, 0.5, 0.
  void MarksOfEveryAxisKindTakeTheSeparator() {
    QCOMPARE(Texts(LogYMarks(0.1L, 2000.0L, u',')),
             QStringList({"0,1", "1", "10", "100", "1000"}));
    QCOMPARE(Texts(LogXMarks(5e-5L, 10.0L, u',')),
             QStringList({"10", "1", "0,1", "1E-2", "1E-3", "1E-4"}));
    QCOMPARE(Texts(LinearXMarks({0.05L, 0.5L, 1.5L}, u',')), QStringList({"5E-2", "0,5", "1,5"}));
    QCOMPARE(Texts(LinearYMarks({0.0L, 0.5L, 1.0L}, 1.0L, 0.5L, true, u',')),
             QStringList({"1", "0,5", "0"}));
  }

  void PanelDrawsItsLabelsWithItsSeparator_data() {
    QTest::addColumn<QChar>("separator");
    QTest::newRow("point") << QChar(u'.');
    QTest::newRow("comma") << QChar(u',');
  }
  void PanelDrawsItsLabelsWithItsSeparator() {
    QFETCH(QChar, separator);
    TPlotPanel panel;
    QCOMPARE(panel.DecimalSeparator(), QChar(u'.'));
    panel.resize(400, 300);
    panel.SetYScaleLog(true);
    panel.SetYMin(0.1L);
    panel.SetYMax(2000.0L);
    panel.SetYMarks(true);
    // An event that leaves every label alone is told the previous label's own text.
    QStringList seen;
    // The handler leaves the text and the handled flag alone, so it only records. The first label
    // arrives with an empty text, which is skipped.
    panel.SetOnYMarksWrite([&](QWidget *, long double, QString &Text, QFont &, bool &) {
      if (!Text.isEmpty()) seen << Text;
    });
    panel.SetDecimalSeparator(separator);
    QCOMPARE(panel.DecimalSeparator(), separator);
    // Drops whatever the setters above caused to be collected, so that just the explicit redraw
    // counts.
    seen.clear();
    panel.Redraw();
    seen.removeDuplicates();
    // The last label's text is never handed on, so 1000 is missing here.
    QCOMPARE(seen, QStringList({QStringLiteral("0") + separator + QStringLiteral("1"), "1", "10",
                                "100"}));
  }
};

QTEST_MAIN(PlotLocaleTest)
#include "plotlocale_test.moc"
