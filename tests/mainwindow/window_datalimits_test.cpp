// Model limits from the data in the window: the Parameters chart's menu
// entry moving the two limit sliders (and an initial model outside them),
// asking for Start/Restart, saying when the sliders fall short; and the
// loads that keep their limits as they were.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>
#include "core/method/datalimits.h"
#include "core/method/domain.h"
#include "core/method/texts.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "tests/fixtures.h"
#include "tests/mainwindow/window_testing.h"

namespace {

const QString PressStart = QStringLiteral(" Press <Start/Restart> button when ready");

// Eight points from lowest to highest, rising geometrically, at periods
// 0.01 .. 50 s; the depth order holds.
orvika::TSoundingData Rising(double lowest, double highest) {
  return orvika::fixtures::SoundingOf(
      8, [](int i) { return std::pow(10.0, -2.0 + 0.5 * (i - 1)); },
      [=](int i) { return lowest * std::pow(highest / lowest, (i - 1) / 7.0); });
}

QByteArray FileOf(const orvika::TSoundingData &d) {
  return QByteArray::fromStdString(orvika::fixtures::SoundingFileText(d));
}

}  // namespace

class WindowDataLimitsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<TForm1> form;
  std::unique_ptr<QTemporaryDir> dir;

  template <typename T>
  T *Get(const char *name) {
    return Find<T>(form.get(), name);
  }
  QString Message() { return Get<QLabel>("StatusPanel1")->text(); }
  QAction *SetLimits() { return form->findChild<QAction *>(QStringLiteral("SetLimitsFromDataAction")); }
  void Load(const QByteArray &bytes) {
    ChooseFile(form.get(), WriteFile(dir->filePath(QStringLiteral("s.mtx")), bytes));
  }
  // The entries of the Parameters chart's menu as it opens.
  QStringList MenuTexts() { return ContextMenuTexts(Get<TChart>("Chart5")); }

 private slots:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    OpenWindow(form, true);
  }
  void cleanup() { CloseWindow(form); }

  void beforeAgreementTheEntryDoesNothing() {
    CloseWindow(form);
    OpenWindow(form, false);
    QVERIFY(SetLimits());
    QVERIFY(!SetLimits()->isEnabled());
    SetLimits()->trigger();
    QCOMPARE(Get<QSlider>("TrackBar4")->value(), 10);
    QCOMPARE(Get<QSlider>("TrackBar3")->value(), 30);
  }

  void menuEntrySetsTheSliders_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<QString>("label10");
    QTest::addColumn<QString>("label12");
    QTest::addColumn<QString>("label2");
    QTest::addColumn<QString>("message");
    // 3.2 .. 90 ohm.m: 1 .. 270 ohm.m, on the sliders 1 .. 316.
    QTest::newRow("below the default lower limit")
        << FileOf(Rising(3.2, 90.0)) << QStringLiteral("(1 to 316 ohm.m)") << 1 << 25 << QStringLiteral("    1")
        << QStringLiteral("  316") << QStringLiteral("  112") << PressStart;
    // 1000 .. 50000 ohm.m: 333 .. 150000, beyond the upper slider's 10000.
    QTest::newRow("beyond the sliders")
        << FileOf(Rising(1000.0, 50000.0)) << QStringLiteral("(10 to 10000 ohm.m)") << 10 << 40
        << QStringLiteral("   10") << QStringLiteral("10000") << QStringLiteral("10000")
        << QStringLiteral(" Data need 333 to 150000 ohm.m: past the limit sliders");
    // Point 8 (5000 ohm.m) starts excluded for its error: the limits hold
    // 10 .. 72 ohm.m (3 .. 216, on the sliders 3 .. 251), and the initial
    // model the load chose over all points comes down to the upper limit.
    orvika::TSoundingData withOutlier = Rising(10.0, 100.0);
    withOutlier.RhoApp[8] = 5000.0;
    withOutlier.Error[8] = 0.5;
    QTest::newRow("initial model moved within")
        << FileOf(withOutlier) << QStringLiteral("(3 to 251 ohm.m)") << 5 << 24 << QStringLiteral("    3")
        << QStringLiteral("  251") << QStringLiteral("  251") << PressStart;
  }
  void menuEntrySetsTheSliders() {
    QFETCH(QByteArray, file);
    QFETCH(QString, entry);
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(QString, label10);
    QFETCH(QString, label12);
    QFETCH(QString, label2);
    QFETCH(QString, message);
    Load(file);
    // The browse button's load keeps the limits as they were.
    QCOMPARE(Get<QSlider>("TrackBar4")->value(), 10);
    QCOMPARE(Get<QSlider>("TrackBar3")->value(), 30);
    QCOMPARE(Get<QLabel>("Label12")->text(), QStringLiteral("1000"));
    Invoke(form.get(), "Button3Click");
    QVERIFY(Get<QPushButton>("Button2")->isEnabled());

    const QStringList menu = MenuTexts();
    QVERIFY(menu.contains(QStringLiteral("Set the limits from the data ") + entry));
    SetLimits()->trigger();
    QCOMPARE(Get<QSlider>("TrackBar4")->value(), lower);
    QCOMPARE(Get<QSlider>("TrackBar3")->value(), upper);
    QCOMPARE(Get<QLabel>("Label10")->text(), label10);
    QCOMPARE(Get<QLabel>("Label12")->text(), label12);
    QCOMPARE(Get<QLabel>("Label2")->text(), label2);
    QCOMPARE(Message(), message);
    QVERIFY(!Get<QPushButton>("Button2")->isEnabled());

    // The next start takes them.
    Invoke(form.get(), "Button3Click");
    const orvika::TWorkspace &ws = form->Workspace();
    QCOMPARE(ws.RhoMin, Get<QLabel>("Label10")->text().toDouble());
    QCOMPARE(ws.RhoMax, Get<QLabel>("Label12")->text().toDouble());
    QCOMPARE(ws.InitialRho, label2.toDouble());
  }

  // Readable whole in the message line, for the widest data the domain holds.
  void noteFitsTheMessageLine() {
    auto *line = Get<QLabel>("StatusPanel1");
    for (const std::vector<double> &data : {std::vector<double>{orvika::ApparentRhoRange.High},
                                            std::vector<double>{orvika::ApparentRhoRange.Low}}) {
      const auto widest = orvika::LimitsForRhoApp(data, 1.0);
      QVERIFY(widest);
      const QString text = orvika::window::StatusText(orvika::texts::LimitsBeyondSlidersText(*widest).c_str());
      QVERIFY2(line->fontMetrics().horizontalAdvance(text) <= line->contentsRect().width(), qPrintable(text));
    }
  }

  void entryFollowsTheIncludedPoints() {
    Load(FileOf(Rising(10.0, 100.0)));
    QVERIFY(MenuTexts().contains(QStringLiteral("Set the limits from the data (3 to 316 ohm.m)")));
    // Point 1 (10 ohm.m) left out: the smallest included is 13.9 ohm.m.
    Invoke(form.get(), "Button5Click");
    QVERIFY(MenuTexts().contains(QStringLiteral("Set the limits from the data (4 to 316 ohm.m)")));
  }
};

QTEST_MAIN(WindowDataLimitsTest)
#include "window_datalimits_test.moc"
