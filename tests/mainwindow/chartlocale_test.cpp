// The charts' axis labels under the process locale: the user's decimal
// separator, no group separators. The suite runs this under decimal-comma
// locales too.
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLocale>
#include <QTest>

#include "mainwindow/tachart.h"
#include "plotpanel/plotformat.h"

namespace {

// Collects the text of every visible, non-empty text item in the chart's scene, so the order of
// the result carries no meaning.
QStringList AxisLabels(TChart *chart) {
  QStringList labels;
  for (QGraphicsItem *item : chart->scene()->items())
    if (auto *text = dynamic_cast<QGraphicsTextItem *>(item)) {
      if (text->isVisible() && !text->toPlainText().isEmpty()) labels << text->toPlainText();
    }
  return labels;
}

}  // namespace

class ChartLocaleTest : public QObject {
  Q_OBJECT
 private slots:
  void LabelsUseTheUsersSeparator_data() {
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<QStringList>("expected");  // labels that must be drawn, written with a period
    QTest::newRow("tenths") << 0.0 << 1.0 << QStringList{"0.2", "1.0"};
    QTest::newRow("hundredths") << 0.0 << 0.1 << QStringList{"0.02", "0.10"};
    // No group separator: never "4.000" or "4 000".
    QTest::newRow("thousands") << 0.0 << 5000.0 << QStringList{"4000", "1000"};
  }
  void LabelsUseTheUsersSeparator() {
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(QStringList, expected);
    QWidget window;
    window.resize(420, 320);
    // The window owns the chart and deletes it when the test function returns.
    auto *chart = new TChart(&window);
    chart->setGeometry(10, 10, 400, 300);
    chart->SetXGraphMin(lo);
    chart->SetXGraphMax(hi);
    chart->SetYGraphMin(lo);
    chart->SetYGraphMax(hi);
    window.show();
    // Showing only queues the layout and paint events; they are run here so that the labels exist
    // before the scene is read.
    QCoreApplication::processEvents();

    const QChar separator = plotpanel::UserDecimalSeparator();
    const QStringList labels = AxisLabels(chart);
    QVERIFY2(!labels.isEmpty(), "no axis labels drawn");
    for (QString label : expected) {
      label.replace(u'.', separator);
      // The whole label must match, so "4 000" does not pass for "4000", even though the separator
      // check below would let a space through.
      QVERIFY2(labels.contains(label), qPrintable(labels.join(u' ') + " lacks " + label));
    }
    // With a decimal comma a period can only be a stray separator, and the other way round, so
    // "4.000" fails under a comma locale and "4,000" under a period locale.
    const QChar other = separator == u'.' ? u',' : u'.';
    for (const QString &l : labels) {
      QVERIFY2(!l.contains(other), qPrintable(l));
      QVERIFY2(!l.contains(u"nan", Qt::CaseInsensitive) && !l.contains(u"inf", Qt::CaseInsensitive), qPrintable(l));
    }
  }
};

QTEST_MAIN(ChartLocaleTest)
#include "chartlocale_test.moc"
