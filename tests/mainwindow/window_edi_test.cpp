// Opening an EDI file in the window: the import dialog's choices (mode,
// error limit, the depth-order exclusion), OK installing as a sounding file
// installs, Cancel and a refused file leaving everything as it was; and the
// depth order made visible after a refused start, with the curve charts'
// menu entries that exclude the breaking points or put every point back.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QApplication>
#include <QContextMenuEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>
#include "core/formats/edisounding.h"
#include "core/formats/tfimport.h"
#include "core/formats/reader.h"
#include "core/method/viewrules.h"
#include "mainwindow/edidialog.h"
#include "mainwindow/filenameedit.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "plotpanel/plotpanel.h"
#include "tests/fixtures.h"
#include "tests/mainwindow/window_testing.h"

namespace {

constexpr int Periods = 10;
constexpr int SpikeIndex = 6;  // 1-based, in period order

const QString PressStart = QStringLiteral(" Press <Start/Restart> button when ready");
const QString NotInvertible =
    QStringLiteral(" The data seem un-invertable, please exclude spurious points");

double PeriodOf(int i) { return std::pow(10.0, -3.0 + 0.7 * (i - 1)); }

// An EDI file of a station whose xy resistivity is 100 ohm.m and yx 400
// ohm.m (phase 45 degrees), without variances; a spike makes one xy point
// far too low, so that its depth breaks the order.
QByteArray StationEdi(bool xySpike) {
  QByteArray text = ">HEAD\n  DATAID=\"WIN1\"\n  EMPTY=1.0E32\n>=MTSECT\n  NFREQ=10\n>FREQ // 10\n";
  QByteArray zxyr, zxyi, zyxr, zyxi, zero;
  for (int i = Periods; i >= 1; --i) {  // by frequency, highest first
    const double t = PeriodOf(i);
    text += QByteArray::number(1.0 / t, 'e', 9) + ' ';
    const double rhoXy = xySpike && i == SpikeIndex ? 0.01 : 100.0;
    const double zXy = std::sqrt(rhoXy / (0.2 * t)) / std::sqrt(2.0);
    const double zYx = std::sqrt(400.0 / (0.2 * t)) / std::sqrt(2.0);
    zxyr += QByteArray::number(zXy, 'e', 9) + ' ';
    zxyi += QByteArray::number(zXy, 'e', 9) + ' ';
    zyxr += QByteArray::number(-zYx, 'e', 9) + ' ';
    zyxi += QByteArray::number(-zYx, 'e', 9) + ' ';
    zero += "0.0 ";
  }
  text += "\n>ZXXR // 10\n" + zero + "\n>ZXXI // 10\n" + zero + "\n>ZXYR // 10\n" + zxyr +
          "\n>ZXYI // 10\n" + zxyi + "\n>ZYXR // 10\n" + zyxr + "\n>ZYXI // 10\n" + zyxi +
          "\n>ZYYR // 10\n" + zero + "\n>ZYYI // 10\n" + zero + "\n>END\n";
  return text;
}

// Ten points rising everywhere except point SpikeIndex, far too low.
QByteArray SpikeSounding() {
  const orvika::TSoundingData d = orvika::fixtures::SoundingOf(
      Periods, PeriodOf, [](int i) { return i == SpikeIndex ? 0.01 : 100.0; });
  return QByteArray::fromStdString(orvika::fixtures::SoundingFileText(d));
}

// What the dialog is asked to do.
struct TAnswer {
  bool Accept = true;
  int Mode = 2;  // 0 xy, 1 yx, 2 det
  bool ExcludeBreakers = true;
  double ErrorLimit = 0.1;
  bool LimitsFromData = true;
};

}  // namespace

class WindowEdiTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<TForm1> form;
  std::unique_ptr<QTemporaryDir> dir;
  int dialogRuns = 0;
  int preselectedMode = -1;
  QString report, exclusions, limitsBox;
  bool limitsBoxOn = false;  // as the dialog opened

  template <typename T>
  T *Get(const char *name) {
    return Find<T>(form.get(), name);
  }
  QString Write(const QString &name, const QByteArray &bytes) { return WriteFile(dir->filePath(name), bytes); }
  void Choose(const QString &path) { ChooseFile(form.get(), path); }
  void Answer(const TAnswer &a) {
    form->SetEdiDialogRunner([this, a](TEdiDialog &d) {
      ++dialogRuns;
      auto *mode = d.findChild<QComboBox *>(QStringLiteral("EdiModeBox"));
      preselectedMode = mode->currentIndex();
      mode->setCurrentIndex(a.Mode);
      d.findChild<QCheckBox *>(QStringLiteral("EdiExcludeBreakers"))->setChecked(a.ExcludeBreakers);
      d.findChild<QDoubleSpinBox *>(QStringLiteral("EdiErrorLimit"))->setValue(a.ErrorLimit);
      auto *limits = d.findChild<QCheckBox *>(QStringLiteral("EdiLimitsFromData"));
      limitsBoxOn = limits->isChecked();
      limits->setChecked(a.LimitsFromData);
      limitsBox = limits->text();
      report = d.findChild<QPlainTextEdit *>(QStringLiteral("EdiReport"))->toPlainText();
      exclusions = d.findChild<QLabel *>(QStringLiteral("EdiExclusions"))->text();
      return a.Accept;
    });
  }
  QString Message() { return Get<QLabel>("StatusPanel1")->text(); }
  QAction *Action(const char *name) { return form->findChild<QAction *>(QString::fromLatin1(name)); }

 private slots:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    dialogRuns = 0;
    preselectedMode = -1;
    OpenWindow(form, true);
    form->SetErrorReporter([](const QString &) {});
  }
  void cleanup() {
    CloseWindow(form);
    dir.reset();
  }

  void okInstallsTheChosenMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("rho");
    QTest::newRow("xy") << 0 << 100.0;
    QTest::newRow("yx") << 1 << 400.0;
    QTest::newRow("det") << 2 << 200.0;
  }
  void okInstallsTheChosenMode() {
    QFETCH(int, mode);
    QFETCH(double, rho);
    const QByteArray bytes = StationEdi(false);
    const QString path = Write(QStringLiteral("station.edi"), bytes);
    Answer({true, mode, true, 0.1});
    Choose(path);

    QCOMPARE(dialogRuns, 1);
    QCOMPARE(preselectedMode, 2);  // det first
    QVERIFY(report.contains(QStringLiteral("Station: WIN1")));
    QVERIFY(report.contains(QStringLiteral("Periods: 10 of 10")));
    QCOMPARE(Get<TFileNameEdit>("FileNameEdit1")->Text(), path);
    QVERIFY(!Get<QFrame>("Panel8")->isVisible());

    // Exactly the sounding its converted file gives, phases with it,
    // installed as a sounding file is.
    const orvika::TTfMode modes[] = {orvika::TTfMode::Xy, orvika::TTfMode::Yx, orvika::TTfMode::Det};
    const orvika::TReadResult converted = orvika::TfReadResult(
        orvika::ImportEdi(bytes.toStdString(), "station", {modes[mode], orvika::DefaultTfErrorFloor}));
    QVERIFY(converted.Status == orvika::TReadStatus::Ok);
    orvika::TWorkspace expected;
    orvika::InstallSounding(expected, converted.Data);
    const orvika::TWorkspace &ws = form->Workspace();
    QCOMPARE(ws.SoundingCount, Periods);
    QVERIFY(ws.SoundingRhoApp == expected.SoundingRhoApp);
    QVERIFY(ws.SoundingPeriod == expected.SoundingPeriod);
    QVERIFY(ws.SoundingError == expected.SoundingError);
    QVERIFY(ws.SoundingPhase == expected.SoundingPhase);
    QCOMPARE(std::round(ws.SoundingPhase[1]), 45.0);
    QCOMPARE(std::round(ws.SoundingRhoApp[1]), rho);
    // The station's phase (45 degrees in every mode) reaches the workspace.
    QVERIFY(ws.SoundingPhase == expected.SoundingPhase);
    QVERIFY(ws.SoundingPhaseError == expected.SoundingPhaseError);
    for (int i = 1; i <= Periods; ++i) {
      QVERIFY2(std::abs(ws.SoundingPhase[i] - 45.0) < 1e-3, qPrintable(QString::number(ws.SoundingPhase[i])));
      QVERIFY(ws.SoundingPhaseError[i] > 0.0);
    }
    QCOMPARE(Get<QPlainTextEdit>("Memo1")->toPlainText().split(u'\n').size(), Periods + 1);
    QCOMPARE(Get<QTabWidget>("PageControl1")->currentIndex(), orvika::window::PageParameters);
    QVERIFY(!Get<QPushButton>("Button2")->isEnabled());
    QCOMPARE(Get<TSerie>("DataSeries")->Count(), Periods);

    // The mode is remembered for the next file of the run.
    Choose(Write(QStringLiteral("again.edi"), bytes));
    QCOMPARE(preselectedMode, mode);
  }

  // J-files, Z-files and EMTF XML take the same dialog, whatever their name,
  // and install what their import gives.
  void everyFormatGoesThroughTheDialog_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("format");
    QTest::newRow("j") << QStringLiteral("jfile/uniform_z.j") << QStringLiteral("Format: J-file");
    QTest::newRow("zrr") << QStringLiteral("zfile/rotated.zrr") << QStringLiteral("Format: EMTF Z-file");
    QTest::newRow("xml") << QStringLiteral("emtfxml/mended.xml") << QStringLiteral("Format: EMTF XML");
  }
  void everyFormatGoesThroughTheDialog() {
    QFETCH(QString, fixture);
    QFETCH(QString, format);
    QFile file(QStringLiteral(ORVIKA_TEST_DATA_DIR "/") + fixture);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    Answer({true, 0, false, 10.0});
    Choose(Write(QStringLiteral("station.dat"), bytes));
    QCOMPARE(dialogRuns, 1);
    QVERIFY2(report.contains(format), qPrintable(report));
    const orvika::TReadResult converted = orvika::TfReadResult(
        orvika::ImportTransferFunction(bytes.toStdString(), "station", {orvika::TTfMode::Xy, 0.05}));
    QVERIFY(converted.Status == orvika::TReadStatus::Ok);
    orvika::TWorkspace expected;
    orvika::InstallSounding(expected, converted.Data);
    QVERIFY(form->Workspace().SoundingRhoApp == expected.SoundingRhoApp);
    QVERIFY(form->Workspace().SoundingPeriod == expected.SoundingPeriod);
    // The limits box serves every format: on, it set the range it named.
    QVERIFY(limitsBoxOn);
    QCOMPARE(limitsBox, QStringLiteral("Set the limits from the data (%1 to %2 ohm.m)")
                            .arg(Get<QLabel>("Label10")->text().trimmed(), Get<QLabel>("Label12")->text().trimmed()));
  }

  void cancelChangesNothing() {
    Get<QSlider>("TrackBar4")->setValue(4);
    const orvika::TWorkspace before = form->Workspace();
    const QString lower = Get<QLabel>("Label10")->text();
    const QString box = Get<TFileNameEdit>("FileNameEdit1")->Text();
    const QString memo1 = Get<QPlainTextEdit>("Memo1")->toPlainText();
    const int page = Get<QTabWidget>("PageControl1")->currentIndex();
    Answer({false, 0, true, 0.1});
    Choose(Write(QStringLiteral("station.edi"), StationEdi(false)));
    QCOMPARE(dialogRuns, 1);
    QVERIFY(form->Workspace() == before);
    QCOMPARE(Get<TFileNameEdit>("FileNameEdit1")->Text(), box);
    QCOMPARE(Get<QPlainTextEdit>("Memo1")->toPlainText(), memo1);
    QCOMPARE(Get<QTabWidget>("PageControl1")->currentIndex(), page);
    QVERIFY(!Get<QFrame>("Panel8")->isVisible());
    QCOMPARE(Get<QSlider>("TrackBar4")->value(), 4);
    QCOMPARE(Get<QSlider>("TrackBar3")->value(), 30);
    QCOMPARE(Get<QLabel>("Label10")->text(), lower);
  }

  // The box, on by default, names the limits the points the other choices
  // leave in ask for, on the sliders; OK with it on sets them, off keeps
  // the sliders where they were.
  void dialogLimitsReachTheSliders_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("excludeBreakers");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<QString>("message");
    const QString box = QStringLiteral("Set the limits from the data (%1 ohm.m)");
    // det 200 ohm.m: 66 .. 600, on the sliders 10 .. 631.
    QTest::newRow("det") << 2 << true << true << box.arg(QStringLiteral("10 to 631")) << 10 << 28 << QString();
    // xy 100 ohm.m, the spike left out: 33 .. 300, on the sliders 10 .. 316.
    QTest::newRow("xy") << 0 << true << true << box.arg(QStringLiteral("10 to 316")) << 10 << 25 << QString();
    // The spike (0.01 ohm.m) kept: below any whole limit; that the data
    // break the depth order is the message that stays.
    QTest::newRow("xy with the spike")
        << 0 << false << true << box.arg(QStringLiteral("1 to 316")) << 1 << 25 << NotInvertible;
    QTest::newRow("off") << 2 << true << false << box.arg(QStringLiteral("10 to 631")) << 10 << 30 << QString();
  }
  void dialogLimitsReachTheSliders() {
    QFETCH(int, mode);
    QFETCH(bool, excludeBreakers);
    QFETCH(bool, on);
    QFETCH(QString, box);
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(QString, message);
    TAnswer answer{true, mode, excludeBreakers, 0.1};
    answer.LimitsFromData = on;
    Answer(answer);
    Choose(Write(QStringLiteral("spike.edi"), StationEdi(true)));
    QVERIFY(limitsBoxOn);
    QCOMPARE(limitsBox, box);
    QCOMPARE(Get<QSlider>("TrackBar4")->value(), lower);
    QCOMPARE(Get<QSlider>("TrackBar3")->value(), upper);
    QCOMPARE(Get<QLabel>("Label12")->text().trimmed(), QString::number(std::round(orvika::LimitFromSlider(upper))));
    QCOMPARE(Message(), message);
    // The next file opens the dialog with the box as this one left it.
    Choose(Write(QStringLiteral("again.edi"), StationEdi(true)));
    QCOMPARE(limitsBoxOn, on);
  }

  void refusedFileShowsThePanelAndKeepsTheSounding() {
    QFile fixture(QStringLiteral(ORVIKA_TEST_DATA_DIR "/edi/crosspowers_channel_typo.edi"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QByteArray bytes = fixture.readAll();
    const orvika::TWorkspace before = form->Workspace();
    Answer({true, 2, true, 0.1});
    Choose(Write(QStringLiteral("typo.edi"), bytes));
    QCOMPARE(dialogRuns, 0);
    QVERIFY(Get<QFrame>("Panel8")->isVisible());
    const orvika::TTfImport refused = orvika::ImportEdi(bytes.toStdString(), "typo", {});
    QVERIFY(refused.Refusal);
    QCOMPARE(Get<QLabel>("Panel8Reason")->text().remove(QChar(0x200B)), QString::fromStdString(refused.Refusal.Reason));
    QVERIFY(form->Workspace() == before);
  }

  // A mode the file cannot give (RHO blocks have no determinant) opens the
  // dialog all the same, with OK disabled until a mode that reads.
  void aModeWithoutDataDisablesOk() {
    QFile fixture(QStringLiteral(ORVIKA_TEST_DATA_DIR "/edi/rho_phase_only.edi"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    bool okInDet = true, okInXy = false;
    form->SetEdiDialogRunner([&](TEdiDialog &d) {
      auto *mode = d.findChild<QComboBox *>(QStringLiteral("EdiModeBox"));
      auto *ok = d.findChild<QPushButton *>(QStringLiteral("EdiOk"));
      mode->setCurrentIndex(2);
      okInDet = ok->isEnabled();
      mode->setCurrentIndex(0);
      okInXy = ok->isEnabled();
      return true;
    });
    Choose(Write(QStringLiteral("rho.edi"), fixture.readAll()));
    QVERIFY(!okInDet);
    QVERIFY(okInXy);
    QCOMPARE(form->Workspace().SoundingCount, 4);
  }

  void dialogExclusionsReachTheWorkspace_data() {
    QTest::addColumn<bool>("excludeBreakers");
    QTest::addColumn<double>("limit");
    QTest::addColumn<int>("spikeIncluded");
    QTest::addColumn<int>("includedCount");
    QTest::addColumn<QString>("said");
    QTest::newRow("breakers excluded")
        << true << 0.1 << 0 << Periods - 1
        << QStringLiteral("Excluded for an error of 0.10 or more: 0 points of 10.\n"
                          "Excluded for breaking the depth order: 1 point.");
    QTest::newRow("breakers kept")
        << false << 0.1 << 1 << Periods
        << QStringLiteral("Excluded for an error of 0.10 or more: 0 points of 10.\n"
                          "Breaking the depth order, left included: 1 point.");
    // Every error is the floor 0.05: a limit of 0.05 excludes them all.
    QTest::newRow("limit at the floor")
        << false << 0.05 << 0 << 0
        << QStringLiteral("Excluded for an error of 0.05 or more: 10 points of 10.\n"
                          "Breaking the depth order, left included: 0 points.");
  }
  void dialogExclusionsReachTheWorkspace() {
    QFETCH(bool, excludeBreakers);
    QFETCH(double, limit);
    QFETCH(int, spikeIncluded);
    QFETCH(int, includedCount);
    QFETCH(QString, said);
    Answer({true, 0, excludeBreakers, limit});
    Choose(Write(QStringLiteral("spike.edi"), StationEdi(true)));
    const orvika::TWorkspace &ws = form->Workspace();
    QCOMPARE(ws.SoundingCount, Periods);
    QCOMPARE(int(ws.PointIncluded[SpikeIndex]), spikeIncluded);
    int included = 0;
    for (int i = 1; i <= ws.SoundingCount; ++i) included += ws.PointIncluded[i] == 1;
    QCOMPARE(included, includedCount);
    QCOMPARE(Get<TSerie>("ExcludedSeries")->Count(), Periods - includedCount);
    QCOMPARE(exclusions, said);
  }

  void refusedStartMarksTheBreakersAndTheMenuExcludesThem() {
    auto *chart = Get<TChart>("Chart5");
    QCOMPARE(chart->contextMenuPolicy(), Qt::ActionsContextMenu);
    QAction *exclude = Action("ExcludeBreakingAction");
    QAction *includeAll = Action("IncludeAllAction");
    QVERIFY(exclude && includeAll);
    QCOMPARE(chart->actions().value(0), exclude);
    QCOMPARE(chart->actions().value(1), includeAll);
    QCOMPARE(Get<TPlotPanel>("CurvePanel")->actions().value(0), exclude);

    Choose(Write(QStringLiteral("spike.mtx"), SpikeSounding()));
    Invoke(form.get(), "Button3Click");
    QVERIFY(Message().startsWith(NotInvertible));
    QVERIFY(Message().contains(QStringLiteral("(1 point breaks the depth order")));
    auto *marks = Get<TSerie>("BreakingSeries");
    QVERIFY(marks);
    QCOMPARE(marks->Count(), 1);
    const orvika::TWorkspace &ws = form->Workspace();
    QCOMPARE(marks->XValue(0), ws.SoundingLogPeriod[SpikeIndex]);
    QCOMPARE(marks->YValue(0), ws.SoundingLogRhoApp[SpikeIndex]);
    QCOMPARE(exclude->text(), QStringLiteral("Exclude points that break the depth order (1)"));
    QVERIFY(exclude->isEnabled());

    exclude->trigger();
    QCOMPARE(int(ws.PointIncluded[SpikeIndex]), 0);
    QCOMPARE(Get<TSerie>("ExcludedSeries")->Count(), 1);
    QCOMPARE(marks->Count(), 0);
    QCOMPARE(Message(), PressStart);
    QVERIFY(!exclude->isEnabled());
    QCOMPARE(exclude->text(), QStringLiteral("Exclude points that break the depth order (0)"));

    Invoke(form.get(), "Button3Click");
    QVERIFY(Message().isEmpty());
    QVERIFY(Get<QPushButton>("Button2")->isEnabled());

    // Include all puts the spike back, and the next start is refused again.
    includeAll->trigger();
    for (int i = 1; i <= ws.SoundingCount; ++i) QCOMPARE(int(ws.PointIncluded[i]), 1);
    QCOMPARE(Get<TSerie>("ExcludedSeries")->Count(), 0);
    QCOMPARE(Message(), PressStart);
    QVERIFY(exclude->isEnabled());
    Invoke(form.get(), "Button3Click");
    QVERIFY(Message().startsWith(NotInvertible));
    QCOMPARE(marks->Count(), 1);

    // The context-menu key opens the chart's menu with the entries first,
    // the count brought up to date as it opens.
    const QStringList shown = ContextMenuTexts(chart);
    QCOMPARE(shown.value(0), QStringLiteral("Exclude points that break the depth order (1)"));
    QCOMPARE(shown.value(1), QStringLiteral("Include all points"));

    // A new load takes the marks away.
    Choose(Write(QStringLiteral("spike2.mtx"), SpikeSounding()));
    QCOMPARE(marks->Count(), 0);
  }
};

QTEST_MAIN(WindowEdiTest)
#include "window_edi_test.moc"
