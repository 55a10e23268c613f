// The interpretation window's "Static shift" tab: a factor on the included
// points' rho_a gives the smooth model of the shifted data beside the
// unshifted one, as well fitted and deeper by sqrt(F), and leaves the
// teaching window's points alone; the modes' estimate of a transfer-function
// file is offered, never applied unasked; closing during the computation
// neither crashes nor hangs.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>
#include <cmath>
#include <memory>
#include "core/method/mtdata.h"
#include "core/method/response.h"
#include "mainwindow/edidialog.h"
#include "mainwindow/backgroundrun.h"
#include "mainwindow/interpretationwindow.h"
#include "mainwindow/unit1.h"
#include "tests/mainwindow/window_testing.h"
#include "views/interpretationmethods.h"
#include "views/interpretationshift.h"

namespace {

const orvika::views::TInterpretedModel *ModelNamed(TInterpretationWindow *w, const QString &name) {
  for (const orvika::views::TInterpretedModel &m : w->Models())
    if (m.Name == name) return &m;
  return nullptr;
}

// An EDI station of a three-layer earth in RHO/PHS blocks at 13
// frequencies, yx times yxFactor over xy with the same phase: the modes
// differ by a static shift alone.
QByteArray ShiftedModesEdi(double yxFactor) {
  std::vector<double> periods;
  for (int i = 0; i < 13; ++i) periods.push_back(std::pow(10.0, -3.0 + 0.5 * i));
  orvika::TResponse r;
  orvika::ForwardResponse(orvika::TForwardEngine::Fast, periods, {100.0, 10.0, 1000.0}, {400.0, 1600.0}, r);
  QByteArray freq, rxy, ryx, pxy, pyx, rerr, perr;
  for (std::size_t k = periods.size(); k-- > 0;) {  // highest frequency first
    freq += " " + QByteArray::number(1.0 / periods[k], 'g', 17);
    rxy += " " + QByteArray::number(r.RhoApp[k], 'g', 17);
    ryx += " " + QByteArray::number(r.RhoApp[k] * yxFactor, 'g', 17);
    pxy += " " + QByteArray::number(r.Phase[k], 'g', 17);
    pyx += " " + QByteArray::number(r.Phase[k] - 180.0, 'g', 17);
    rerr += " " + QByteArray::number(0.05 * r.RhoApp[k], 'g', 17);
    perr += " 1.5";
  }
  const QByteArray n = QByteArray::number(static_cast<int>(periods.size()));
  QByteArray ryxErr;
  for (std::size_t k = periods.size(); k-- > 0;) ryxErr += " " + QByteArray::number(0.05 * r.RhoApp[k] * yxFactor, 'g', 17);
  return ">HEAD\n  DATAID=\"S1\"\n  EMPTY=1.0E32\n>=MTSECT\n  NFREQ=" + n + "\n>FREQ // " + n + "\n" + freq +
         "\n>RHOXY // " + n + "\n" + rxy + "\n>RHOXY.ERR // " + n + "\n" + rerr + "\n>PHSXY // " + n + "\n" + pxy +
         "\n>PHSXY.ERR // " + n + "\n" + perr + "\n>RHOYX // " + n + "\n" + ryx + "\n>RHOYX.ERR // " + n + "\n" +
         ryxErr + "\n>PHSYX // " + n + "\n" + pyx + "\n>PHSYX.ERR // " + n + "\n" + perr + "\n>END\n";
}

}  // namespace

class WindowShiftTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<TForm1> form;
  std::unique_ptr<QTemporaryDir> dir;

  TInterpretationWindow *Open() { return OpenInterpretation(form.get()); }
  void LoadThreeLayers() { LoadThreeLayerEarth(form.get(), *dir); }
  static QDoubleSpinBox *Field(TInterpretationWindow *w) { return Find<QDoubleSpinBox>(w, "StaticShiftFactor"); }

 private slots:
  void initTestCase() { UsePrivateSettings(QStringLiteral("window_shift_test")); }
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    OpenWindow(form, true);
  }
  void cleanup() {
    CloseWindow(form);
    dir.reset();
  }

  // Times 4: the same fit (to the solver's tolerance), every depth twice as
  // deep, every resistivity about 4 times; the teaching window's points as
  // they were. Back to 1: the row goes.
  void aFactorOfFourFitsAsWellTwiceAsDeep() {
    LoadThreeLayers();
    const orvika::TMtData before = orvika::IncludedMtData(form->Workspace());
    TInterpretationWindow *w = Open();
    QCOMPARE(w->StaticShift(), 1.0);
    const QString shiftedName = orvika::views::ShiftedSmoothModelName(4.0);
    QVERIFY(!ModelNamed(w, shiftedName));
    Field(w)->setValue(4.0);
    QVERIFY(ModelNamed(w, shiftedName));
    ORVIKA_TRY_VERIFY(!w->Computing());
    const orvika::views::TInterpretedModel *shifted = ModelNamed(w, shiftedName);
    const orvika::views::TInterpretedModel *plain = ModelNamed(w, orvika::views::SmoothModelName());
    QVERIFY(shifted && plain && shifted->Fit && plain->Fit);
    QVERIFY2(std::abs(shifted->Fit->Rms - plain->Fit->Rms) <= 0.02 * plain->Fit->Rms,
             qPrintable(QStringLiteral("%1 against %2").arg(shifted->Fit->Rms).arg(plain->Fit->Rms)));
    QCOMPARE(shifted->Depth.size(), plain->Depth.size());
    for (std::size_t k = 1; k < plain->Depth.size(); ++k)
      QVERIFY2(std::abs(shifted->Depth[k] / plain->Depth[k] - 2.0) < 1e-6, qPrintable(QString::number(k)));
    // Above the depth of investigation the resistivities follow F; below it
    // the smoothing, not the data, decides them.
    for (std::size_t k = 0; k < plain->Rho.size(); ++k)
      if (plain->Depth[k] * 2.0 < plain->DoiM)
        QVERIFY2(std::abs(std::log10(shifted->Rho[k] / plain->Rho[k]) - std::log10(4.0)) < 0.05,
                 qPrintable(QStringLiteral("%1: %2").arg(k).arg(shifted->Rho[k] / plain->Rho[k])));
    const QString comparison = Find<QLabel>(w, "StaticShiftComparison")->text();
    QVERIFY2(comparison.contains(QStringLiteral("depths times 2.000 (sqrt(F) = 2.000)")), qPrintable(comparison));
    QVERIFY(!Find<QLabel>(w, "StaticShiftWhy")->text().isEmpty());
    const orvika::TMtData after = orvika::IncludedMtData(form->Workspace());
    QVERIFY(after.RhoApp == before.RhoApp);

    // The arrows step a tenth of a decade: ten up from 1 is 10.
    Field(w)->setValue(1.0);
    QVERIFY(!ModelNamed(w, shiftedName));
    QVERIFY(!w->ShiftComputing());
    Field(w)->stepBy(10);
    QCOMPARE(Field(w)->value(), 10.0);

    if (const QByteArray shots = qgetenv("ORVIKA_SCREENSHOT_DIR"); !shots.isEmpty()) {
      Field(w)->setValue(4.0);
      ORVIKA_TRY_VERIFY(!w->Computing());
      Find<QTabWidget>(w, "InterpretationTabs")->setCurrentWidget(Find<QWidget>(w, "InterpretationShiftBox"));
      w->resize(1280, 800);
      QCoreApplication::processEvents();
      QVERIFY(w->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/static-shift.png")));
      w->resize(orvika::views::InterpretationWindowFit({800, 600}).Size);
      QCoreApplication::processEvents();
      QVERIFY(w->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/static-shift-small.png")));
    }
  }

  // A transfer-function file whose yx is 4 times its xy: xy is offered 2
  // (the modes meet at their geometric mean), the field stays at 1 until
  // asked; a sounding file offers nothing.
  void theModesEstimateIsOfferedNotApplied() {
    form->SetEdiDialogRunner([](TEdiDialog &d) {
      d.findChild<QComboBox *>(QStringLiteral("EdiModeBox"))->setCurrentIndex(0);
      return true;
    });
    ChooseFile(form.get(), WriteFile(dir->filePath(QStringLiteral("s1.edi")), ShiftedModesEdi(4.0)));
    TInterpretationWindow *w = Open();
    auto *use = Find<QPushButton>(w, "StaticShiftUseEstimate");
    QVERIFY2(use->isEnabled(), qPrintable(Find<QLabel>(w, "StaticShiftEstimate")->text()));
    QCOMPARE(w->StaticShift(), 1.0);
    QVERIFY(!w->ShiftComputing());
    use->click();
    QVERIFY2(std::abs(w->StaticShift() - 2.0) < 1e-3, qPrintable(QString::number(w->StaticShift())));
    QVERIFY(w->ShiftComputing());

    LoadThreeLayers();
    QVERIFY(!use->isEnabled());
    QVERIFY(Find<QLabel>(w, "StaticShiftEstimate")->text().startsWith(QStringLiteral("No modes' estimate")));
  }

  // Closing the window with the shifted model under way leaves no worker
  // behind; closing the program during it returns.
  void closingDuringTheComputationNeitherCrashesNorHangs() {
    LoadThreeLayers();
    TInterpretationWindow *w = Open();
    ORVIKA_TRY_VERIFY(!w->Computing());
    Field(w)->setValue(4.0);
    QVERIFY(w->ShiftComputing());
    w->close();
    ORVIKA_TRY_VERIFY(NoComputationLeft(w));
    w = Open();
    QVERIFY(ModelNamed(w, orvika::views::ShiftedSmoothModelName(4.0))->Fit);

    Field(w)->setValue(0.25);
    QVERIFY(w->ShiftComputing());
    CloseWindow(form);  // destroys both windows with the model under way
    ORVIKA_TRY_COMPARE(BackgroundPool()->activeThreadCount(), 0);
    OpenWindow(form, true);
  }
};

QTEST_MAIN(WindowShiftTest)
#include "window_shift_test.moc"
