// The window writes every number in the user's decimal separator from the start:
// the step-length label and the plot panels' value labels included.
#include <QLabel>
#include <QLocale>
#include <QSlider>
#include <QtTest>
#include <memory>

#include "mainwindow/unit1.h"
#include "plotpanel/plotpanel.h"
#include "window_testing.h"

// Builds a TForm1 under each of three default locales and checks that the step-length label and
// both plot panels take up that locale's decimal separator. The locale has to be set before the
// form is made, since the first checks run with no handler called in between. cleanup puts the C
// locale back after every row, so a comma does not carry over.
class WindowLocaleTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QLocale::setDefault(QLocale::c()); }

  void NumbersFollowTheUsersSeparatorFromTheStart_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << QChar(u'.');
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QChar(u',');
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << QChar(u',');
  }
  void NumbersFollowTheUsersSeparatorFromTheStart() {
    QFETCH(QLocale, locale);
    QFETCH(QChar, separator);
    QLocale::setDefault(locale);
    auto form = std::make_unique<TForm1>();
    QCOMPARE(Find<QLabel>(form.get(), "Label3")->text(),
             QStringLiteral("step length : 0") + separator + QStringLiteral("5"));
    QCOMPARE(Find<TPlotPanel>(form.get(), "CurvePanel")->DecimalSeparator(), separator);
    QCOMPARE(Find<TPlotPanel>(form.get(), "ModelPanel")->DecimalSeparator(), separator);
    // Moving the slider makes the window write the label again: position 4 has to read 0.4 or 0,4.
    Find<QSlider>(form.get(), "TrackBar1")->setValue(4);
    QCOMPARE(Find<QLabel>(form.get(), "Label3")->text(),
             QStringLiteral("step length : 0") + separator + QStringLiteral("4"));
  }
};

QTEST_MAIN(WindowLocaleTest)
#include "window_locale_test.moc"
