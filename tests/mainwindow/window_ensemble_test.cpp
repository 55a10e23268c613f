// The interpretation window's model ensemble: it runs only when asked, in
// the background with its progress shown; "Stop" ends it and leaves no
// worker and a clear state; its band, P50 line and histograms come when it
// ends; a change of the included points drops it; closing the window (or
// the program) during a run neither crashes nor hangs. The runs are kept
// short (a few thousand iterations) or stopped early.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QThreadPool>
#include <QtTest>
#include <memory>
#include "core/method/ensemble.h"
#include "mainwindow/backgroundrun.h"
#include "mainwindow/interpretationwindow.h"
#include "mainwindow/unit1.h"
#include "mainwindow/updown.h"
#include "tests/mainwindow/window_testing.h"

namespace {

const QString EnsembleName = QStringLiteral("Ensemble");
// Long enough never to end on its own during a test: it is stopped.
constexpr int LongRun = 10000000;
constexpr int ShortRun = 2000;

const orvika::views::TInterpretedModel *EnsembleRow(TInterpretationWindow *w) {
  for (const auto &m : w->Models())
    if (m.Name == EnsembleName) return &m;
  return nullptr;
}

QString EnsembleNote(TInterpretationWindow *w) {
  auto *table = Find<QTableWidget>(w, "InterpretationTable");
  for (int row = 0; row < table->rowCount(); ++row)
    if (table->item(row, 0) && table->item(row, 0)->text() == EnsembleName)
      return table->item(row, table->columnCount() - 1)->text();
  return {};
}

bool HasSeries(TInterpretationWindow *w, const char *panel, const QString &name) {
  for (const auto &s : Find<TInterpretationPanel>(w, panel)->Content().Series)
    if (s.Name == name) return true;
  return false;
}

// The worker and the chains are gone (the smooth model's worker too).
bool NoWorkerLeft(TInterpretationWindow *w) {
  return !w->EnsembleRunning() && NoComputationLeft(w);
}

}  // namespace

class WindowEnsembleTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<TForm1> form;

  TInterpretationWindow *Open() { return OpenInterpretation(form.get()); }
  // One run of that many iterations (not until converged: the tests' runs stay short).
  void Run(TInterpretationWindow *w, int iterations, bool untilConverged = false) {
    Find<QSpinBox>(w, "EnsembleIterations")->setValue(iterations);
    Find<QCheckBox>(w, "EnsembleUntilConverged")->setChecked(untilConverged);
    QTest::mouseClick(Find<QPushButton>(w, "EnsembleRun"), Qt::LeftButton);
  }
  // Switches off the point the up-down names in the teaching window.
  void SwitchPoint(int position) {
    Find<TUpDown>(form.get(), "UpDown1")->SetPosition(position);
    Invoke(form.get(), "Button5Click");
  }

 private slots:
  void initTestCase() { UsePrivateSettings(QStringLiteral("window_ensemble_test")); }
  void init() { OpenWindow(form, true); }
  void cleanup() { CloseWindow(form); }

  // Nothing runs until asked; then the band, the P50 line and the
  // histograms of the run come, and the controls are ready again.
  void runsWhenAskedAndDrawsItsBand() {
    TInterpretationWindow *w = Open();
    QVERIFY(!w->EnsembleRunning());
    QVERIFY(EnsembleRow(w));
    QVERIFY(EnsembleNote(w).startsWith(QStringLiteral("not run")));
    QVERIFY(EnsembleRow(w)->RhoLow.empty());
    auto *run = Find<QPushButton>(w, "EnsembleRun");
    auto *stop = Find<QPushButton>(w, "EnsembleStop");
    QVERIFY(run->isEnabled());
    QVERIFY(!stop->isEnabled());

    Run(w, ShortRun);
    QCOMPARE(Find<QTabWidget>(w, "InterpretationTabs")->currentWidget()->objectName(),
             QStringLiteral("InterpretationEnsembleBox"));
    ORVIKA_TRY_VERIFY(!w->EnsembleRunning());
    const orvika::views::TInterpretedModel *row = EnsembleRow(w);
    QVERIFY(row);
    QCOMPARE(row->Shape, orvika::views::TModelShape::Band);
    QVERIFY(!row->Rho.empty());
    QCOMPARE(row->RhoLow.size(), row->Rho.size());
    for (std::size_t k = 0; k < row->Rho.size(); ++k)
      QVERIFY2(row->RhoLow[k] <= row->Rho[k] && row->Rho[k] <= row->RhoHigh[k], qPrintable(QString::number(k)));
    QVERIFY2(EnsembleNote(w).contains(QStringLiteral("x %1 iterations").arg(ShortRun)), qPrintable(EnsembleNote(w)));
    QVERIFY(!EnsembleNote(w).contains(QStringLiteral("stopped")));
    QVERIFY(HasSeries(w, "InterpretationModelPanel", EnsembleName));
    QVERIFY(HasSeries(w, "InterpretationModelPanel", EnsembleName + QStringLiteral(" P50")));
    QVERIFY(HasSeries(w, "InterpretationInterfacePanel", QStringLiteral("interfaces")));
    QVERIFY(HasSeries(w, "InterpretationLayerCountPanel", QStringLiteral("models")));
    auto *bar = Find<QProgressBar>(w, "EnsembleProgress");
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(run->isEnabled());
    QVERIFY(!stop->isEnabled());
    ORVIKA_TRY_VERIFY(NoWorkerLeft(w));

    // A teaching step keeps the points, so the result stays.
    Invoke(form.get(), "Button8Click");
    QCOMPARE(EnsembleRow(w)->Shape, orvika::views::TModelShape::Band);
  }

  // While it runs the window answers: the bar and the row move; "Stop"
  // ends the chains at once and leaves no worker, the controls ready and
  // a row that says it stopped.
  void showsProgressAndStops() {
    TInterpretationWindow *w = Open();
    Run(w, LongRun);
    QVERIFY(w->EnsembleRunning());
    auto *run = Find<QPushButton>(w, "EnsembleRun");
    auto *stop = Find<QPushButton>(w, "EnsembleStop");
    auto *iterations = Find<QSpinBox>(w, "EnsembleIterations");
    QVERIFY(!run->isEnabled());
    QVERIFY(!iterations->isEnabled());
    QVERIFY(stop->isEnabled());
    auto *bar = Find<QProgressBar>(w, "EnsembleProgress");
    ORVIKA_TRY_VERIFY(bar->value() > 0);
    QVERIFY2(EnsembleNote(w).startsWith(QStringLiteral("running: ")), qPrintable(EnsembleNote(w)));
    // Pressing "Run" again starts nothing.
    run->click();
    QVERIFY(w->EnsembleRunning());

    QElapsedTimer sinceStop;
    sinceStop.start();
    QTest::mouseClick(stop, Qt::LeftButton);
    QVERIFY(!stop->isEnabled());
    ORVIKA_TRY_VERIFY(!w->EnsembleRunning());
    ORVIKA_TRY_VERIFY(NoWorkerLeft(w));
    // The chains look at the flag every iteration: a few seconds is far
    // beyond what the stop takes, far below the run's minutes.
    qInfo("the ensemble stopped %lld ms after Stop", static_cast<long long>(sinceStop.elapsed()));
    QVERIFY2(sinceStop.elapsed() < 5000, qPrintable(QString::number(sinceStop.elapsed())));
    QVERIFY(run->isEnabled());
    QVERIFY(iterations->isEnabled());
    QVERIFY(!stop->isEnabled());
    // Stopped in the burn-in (half of ten million iterations): no band.
    QVERIFY2(EnsembleNote(w).startsWith(QStringLiteral("stopped")), qPrintable(EnsembleNote(w)));
    QVERIFY(EnsembleRow(w)->RhoLow.empty());
    QVERIFY(bar->value() < bar->maximum());

    // And it runs again.
    Run(w, ShortRun);
    ORVIKA_TRY_VERIFY(!w->EnsembleRunning());
    QCOMPARE(EnsembleRow(w)->Shape, orvika::views::TModelShape::Band);
  }

  // A result, or a run under way, belongs to the points it ran on: a
  // switched point drops it and the row says why; a new run takes the
  // points now included.
  void droppedWhenThePointsChange() {
    TInterpretationWindow *w = Open();
    Run(w, ShortRun);
    ORVIKA_TRY_VERIFY(!w->EnsembleRunning());
    QCOMPARE(EnsembleRow(w)->Shape, orvika::views::TModelShape::Band);
    SwitchPoint(2);
    QVERIFY2(EnsembleNote(w).startsWith(QStringLiteral("dropped")), qPrintable(EnsembleNote(w)));
    QVERIFY(EnsembleRow(w)->RhoLow.empty());
    QVERIFY(!HasSeries(w, "InterpretationModelPanel", EnsembleName + QStringLiteral(" P50")));
    QVERIFY(Find<TInterpretationPanel>(w, "InterpretationInterfacePanel")->Content().Series.empty());
    QCOMPARE(Find<QProgressBar>(w, "EnsembleProgress")->value(), 0);

    // During a run: dropped at once, and a new run right after starts
    // when the dropped one has ended.
    Run(w, LongRun);
    QVERIFY(w->EnsembleRunning());
    SwitchPoint(3);
    QVERIFY(!w->EnsembleRunning());
    QVERIFY(EnsembleNote(w).startsWith(QStringLiteral("dropped")));
    QVERIFY(Find<QPushButton>(w, "EnsembleRun")->isEnabled());
    Run(w, ShortRun);
    QVERIFY(w->EnsembleRunning());
    ORVIKA_TRY_VERIFY(!w->EnsembleRunning());
    QCOMPARE(EnsembleRow(w)->Shape, orvika::views::TModelShape::Band);
    QVERIFY(EnsembleNote(w).contains(QStringLiteral("x %1 iterations").arg(ShortRun)));
    ORVIKA_TRY_VERIFY(NoWorkerLeft(w));
  }

  // The chains, the seed and "until converged" start at the defaults
  // orvika-cli has; the seed decides the ensemble; until converged, the
  // row shows the R-hat of each round as it ends, and the result judges itself.
  void chainsSeedAndUntilConverged() {
    TInterpretationWindow *w = Open();
    const orvika::TEnsembleOptions defaults;
    auto *chains = Find<QSpinBox>(w, "EnsembleChains");
    auto *seed = Find<QSpinBox>(w, "EnsembleSeed");
    QCOMPARE(chains->value(), defaults.Chains);
    QCOMPARE(seed->value(), static_cast<int>(defaults.Seed));
    QCOMPARE(Find<QCheckBox>(w, "EnsembleUntilConverged")->isChecked(), defaults.UntilConverged);

    chains->setValue(2);
    seed->setValue(9);
    Run(w, ShortRun);
    ORVIKA_TRY_VERIFY(!w->EnsembleRunning());
    QVERIFY2(EnsembleNote(w).contains(QStringLiteral("(2 chains x %1 iterations)").arg(ShortRun)),
             qPrintable(EnsembleNote(w)));
    QVERIFY2(EnsembleNote(w).contains(QStringLiteral("not converged")), qPrintable(EnsembleNote(w)));
    const std::vector<double> first = EnsembleRow(w)->Rho;
    Run(w, ShortRun);
    ORVIKA_TRY_VERIFY(!w->EnsembleRunning());
    QCOMPARE(EnsembleRow(w)->Rho, first);
    seed->setValue(10);
    Run(w, ShortRun);
    ORVIKA_TRY_VERIFY(!w->EnsembleRunning());
    QVERIFY(EnsembleRow(w)->Rho != first);

    // Rounds from 2000 iterations on: the first ends at once, and the R-hat
    // of the last round ended shows.
    Run(w, ShortRun, true);
    QVERIFY(!chains->isEnabled() && !seed->isEnabled());
    ORVIKA_TRY_VERIFY(!w->EnsembleRunning() || EnsembleNote(w).contains(QStringLiteral("R-hat")));
    if (w->EnsembleRunning()) {
      static const QRegularExpression shown(QStringLiteral("R-hat \\d+\\.\\d{3} after \\d+ iterations"));
      QVERIFY2(EnsembleNote(w).contains(shown), qPrintable(EnsembleNote(w)));
      QTest::mouseClick(Find<QPushButton>(w, "EnsembleStop"), Qt::LeftButton);
      ORVIKA_TRY_VERIFY(!w->EnsembleRunning());
    }
    QVERIFY2(EnsembleNote(w).contains(QStringLiteral("R-hat")), qPrintable(EnsembleNote(w)));
    QVERIFY(chains->isEnabled() && seed->isEnabled());
    ORVIKA_TRY_VERIFY(NoWorkerLeft(w));
  }

  // Closing the window ends its run (a finished result stays); closing the
  // program during a run returns at once.
  void closingDuringARunNeitherCrashesNorHangs() {
    TInterpretationWindow *w = Open();
    Run(w, LongRun);
    QVERIFY(w->EnsembleRunning());
    w->close();
    QVERIFY(!w->EnsembleRunning());
    ORVIKA_TRY_VERIFY(NoWorkerLeft(w));
    w = Open();
    QVERIFY(EnsembleNote(w).startsWith(QStringLiteral("not run")));
    Run(w, ShortRun);
    ORVIKA_TRY_VERIFY(!w->EnsembleRunning());
    w->close();
    QCOMPARE(Open()->Models().size(), w->Models().size());
    QCOMPARE(EnsembleRow(w)->Shape, orvika::views::TModelShape::Band);

    Run(w, LongRun);
    ORVIKA_TRY_VERIFY(Find<QProgressBar>(w, "EnsembleProgress")->value() > 0);
    CloseWindow(form);  // destroys both windows with the run under way
    ORVIKA_TRY_COMPARE(BackgroundPool()->activeThreadCount(), 0);
    OpenWindow(form, true);
  }
};

QTEST_MAIN(WindowEnsembleTest)
#include "window_ensemble_test.moc"
