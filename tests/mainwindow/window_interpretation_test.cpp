// The interpretation window: it opens from the plots' and charts' menus, by
// Ctrl+I and from the command line; it follows the teaching window's
// starts, steps and switched points; an EDI file's phases reach its phase
// panel; its panels save pictures and data; it remembers its geometry; and
// its panels never overlap at any size, on a screen of ratio 1 or 2 (the
// second run sets QT_SCALE_FACTOR=2).
#include <QAction>
#include <QSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>
#include <numbers>
#include "core/method/mtdata.h"
#include "core/method/response.h"
#include "mainwindow/edidialog.h"
#include "mainwindow/interpretationwindow.h"
#include "mainwindow/unit1.h"
#include "mainwindow/updown.h"
#include "tests/mainwindow/window_testing.h"

namespace {

const char *const PictureNames[] = {"CurvePanel", "ModelPanel", "Chart2", "Chart4", "Chart5", "Chart6"};

// An EDI station in RHO/PHS blocks: four frequencies, xy phases 30..60
// degrees, highest frequency first.
QByteArray PhaseEdi() {
  return ">HEAD\n  DATAID=\"P1\"\n  EMPTY=1.0E32\n>=MTSECT\n  NFREQ=4\n>FREQ // 4\n"
         "  10 1 0.1 0.01\n>RHOXY // 4\n  100 120 150 200\n>RHOXY.ERR // 4\n  5 6 7.5 10\n"
         ">PHSXY // 4\n  30 40 50 60\n>PHSXY.ERR // 4\n  1 1 2 2\n"
         ">RHOYX // 4\n  100 100 100 100\n>PHSYX // 4\n  -135 -135 -135 -135\n>END\n";
}

QAction *InterpretAction(QWidget *w) {
  for (QAction *a : w->actions())
    if (a->text() == QStringLiteral("Open the interpretation window")) return a;
  return nullptr;
}

// The row of the model of that name, or -1.
int RowOf(TInterpretationWindow *w, const QString &name) {
  for (std::size_t i = 0; i < w->Models().size(); ++i)
    if (w->Models()[i].Name == name) return static_cast<int>(i);
  return -1;
}

const orvika::views::TPlotSeries *SeriesNamed(TInterpretationPanel *panel, const QString &name) {
  for (const orvika::views::TPlotSeries &s : panel->Content().Series)
    if (s.Name == name) return &s;
  return nullptr;
}

QString Cell(TInterpretationWindow *w, int row, int column) {
  auto *table = w->findChild<QTableWidget *>(QStringLiteral("InterpretationTable"));
  return table && table->item(row, column) ? table->item(row, column)->text() : QString();
}

// The table's column of that heading, or -1.
int ColumnOf(TInterpretationWindow *w, const QString &heading) {
  auto *table = w->findChild<QTableWidget *>(QStringLiteral("InterpretationTable"));
  for (int c = 0; table && c < table->columnCount(); ++c)
    if (table->horizontalHeaderItem(c) && table->horizontalHeaderItem(c)->text() == heading) return c;
  return -1;
}
QString Cell(TInterpretationWindow *w, int row, const char *heading) {
  return Cell(w, row, ColumnOf(w, QString::fromLatin1(heading)));
}

// A sounding file of a three-layer earth's response at 25 periods (5 %
// errors, the matching phase errors), with the phases of five periods from
// 10^0.75 to 10^1.75 s moved by shift degrees, up and down in turn: 0 gives
// data of a layered earth, 10 data no layered earth fits.
QByteArray LayeredSoundingFile(double shift) {
  return LayeredEarthFile({100.0, 10.0, 1000.0}, {400.0, 1600.0}, [shift](std::size_t i, double &, double &phase) {
    if (i >= 15 && i < 20) phase += i % 2 ? shift : -shift;
  });
}

}  // namespace

class WindowInterpretationTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<TForm1> form;
  std::unique_ptr<QTemporaryDir> dir;

  TInterpretationWindow *Open() { return OpenInterpretation(form.get()); }
  // The EDI dialog answered with the xy mode.
  void TakeXy() {
    form->SetEdiDialogRunner([](TEdiDialog &d) {
      d.findChild<QComboBox *>(QStringLiteral("EdiModeBox"))->setCurrentIndex(0);
      return true;
    });
  }
  void ChooseEdi(const QString &path) {
    TakeXy();
    ChooseFile(form.get(), path);
  }

 private slots:
  void initTestCase() {
    UsePrivateSettings(QStringLiteral("window_interpretation_test"));
  }
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    OpenWindow(form, true);
  }
  void cleanup() {
    CloseWindow(form);
    dir.reset();
  }

  void opensFromEveryPlotsMenu() {
    for (const char *name : PictureNames) {
      CloseWindow(form);
      OpenWindow(form, true);
      auto *picture = Find<QWidget>(form.get(), name);
      QVERIFY2(picture, name);
      QCOMPARE(picture->contextMenuPolicy(), Qt::ActionsContextMenu);
      QAction *action = InterpretAction(picture);
      QVERIFY2(action, name);
      action->trigger();
      QVERIFY2(form->InterpretationWindow() && form->InterpretationWindow()->isVisible(), name);
      QCOMPARE(form->InterpretationWindow()->objectName(), QStringLiteral("InterpretationWindow"));
    }
  }

  // Ctrl+I opens it once the notice was agreed to, never before.
  void opensWithCtrlI() {
    CloseWindow(form);
    OpenWindow(form, false);
    QTest::keyClick(form.get(), Qt::Key_I, Qt::ControlModifier);
    QVERIFY(!form->InterpretationWindow());
    Invoke(form.get(), "Button6Click");
    QTest::keyClick(form.get(), Qt::Key_I, Qt::ControlModifier);
    QVERIFY(form->InterpretationWindow());
    QVERIFY(form->InterpretationWindow()->isVisible());
  }

  // The status bar's button: off under the notice, then one click away;
  // it lies beside the two panels, inside the bar, over no control.
  void opensFromTheStatusBarButton() {
    CloseWindow(form);
    OpenWindow(form, false);
    auto *button = Find<QToolButton>(form.get(), "InterpretationButton");
    auto *bar = Find<QStatusBar>(form.get(), "StatusBar1");
    QVERIFY(button && bar);
    QCOMPARE(button->parentWidget(), static_cast<QWidget *>(bar));
    QVERIFY(!button->isEnabled());
    Invoke(form.get(), "Button6Click");
    QVERIFY(button->isEnabled() && button->isVisible());
    QVERIFY(bar->rect().contains(QRect(button->pos(), button->size())));
    for (const char *name : {"StatusPanel0", "StatusPanel1"}) {
      auto *panel = Find<QLabel>(form.get(), name);
      QVERIFY2(!QRect(panel->pos(), panel->size()).intersects(QRect(button->pos(), button->size())), name);
    }
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(form->InterpretationWindow() && form->InterpretationWindow()->isVisible());
  }

  // Its first size fits the screen it opens on (90 % of the available area
  // at most; the offscreen screen is 800 x 600 unless a run sets another),
  // and every panel keeps its room at that size.
  void firstSizeFitsTheScreen() {
    QSettings().remove(QStringLiteral("InterpretationWindow/geometry"));
    TInterpretationWindow *w = Open();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
    const QRect room = w->screen()->availableGeometry();
    QVERIFY2(room.contains(w->frameGeometry()), qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                                            .arg(w->width()).arg(w->height())
                                                            .arg(room.width()).arg(room.height())));
    QCOMPARE(w->size(), orvika::views::InterpretationWindowFit(room.size()).Size);
    for (const char *name : {"InterpretationRhoPanel", "InterpretationPhasePanel", "InterpretationModelPanel",
                             "InterpretationSearchPanel", "InterpretationTable"}) {
      auto *widget = Find<QWidget>(w, name);
      const QRect place(widget->mapTo(w, QPoint()), widget->size());
      QVERIFY2(w->rect().contains(place), name);
    }
  }

  // `orvika --interpret FILE`: nothing before "Agree"; then FILE loaded as
  // `orvika FILE` loads it, and the window open on it.
  void opensFromTheCommandLine() {
    CloseWindow(form);
    OpenWindow(form, false);
    const QString path = WriteFile(dir->filePath(QStringLiteral("p1.edi")), PhaseEdi());
    form->TakeCommandLine({QStringLiteral("--interpret"), path});
    QVERIFY(!form->InterpretationWindow());
    TakeXy();
    Invoke(form.get(), "Button6Click");
    QCOMPARE(form->Workspace().SoundingCount, 4);
    TInterpretationWindow *w = form->InterpretationWindow();
    QVERIFY(w && w->isVisible());
    // A loaded file has no teaching model until a start: the transform,
    // the smooth model, the best possible fit, the layered model and the
    // ensemble (not run).
    QCOMPARE(w->Models().size(), std::size_t{5});
    QCOMPARE(Cell(w, 0, 0), QStringLiteral("Niblett-Bostick"));
    QCOMPARE(Cell(w, 1, 0), QStringLiteral("Smooth model"));
    QCOMPARE(Cell(w, 2, 0), QStringLiteral("Best possible fit (D+)"));
    QCOMPARE(Cell(w, 3, 0), QStringLiteral("Layered model"));
    QCOMPARE(Cell(w, 4, 0), QStringLiteral("Ensemble"));

    // A plain FILE opens no window.
    CloseWindow(form);
    OpenWindow(form, false);
    form->TakeCommandLine({path});
    TakeXy();
    Invoke(form.get(), "Button6Click");
    QCOMPARE(form->Workspace().SoundingCount, 4);
    QVERIFY(!form->InterpretationWindow());
  }

  // The phases the EDI file holds are the phase panel's observed points.
  void ediPhasesReachThePhasePanel() {
    ChooseEdi(WriteFile(dir->filePath(QStringLiteral("p1.edi")), PhaseEdi()));
    TInterpretationWindow *w = Open();
    auto *phase = w->findChild<TInterpretationPanel *>(QStringLiteral("InterpretationPhasePanel"));
    QVERIFY(phase);
    const orvika::views::TPlotSeries &observed = phase->Content().Series.at(0);
    QCOMPARE(observed.X.size(), std::size_t{4});
    std::vector<std::pair<double, double>> seen;
    for (std::size_t i = 0; i < observed.X.size(); ++i) seen.emplace_back(observed.X[i], observed.Y[i]);
    std::sort(seen.begin(), seen.end());
    const std::vector<std::pair<double, double>> expected{{0.1, 30.0}, {1.0, 40.0}, {10.0, 50.0}, {100.0, 60.0}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
      QVERIFY(std::abs(seen[i].first - expected[i].first) < 1e-9 * expected[i].first);
      QVERIFY2(std::abs(seen[i].second - expected[i].second) < 1e-9, qPrintable(QString::number(seen[i].second)));
    }
  }

  // The window follows the teaching window: the model after five steps is
  // the teaching window's, and the table shows both RMS figures: the one
  // misfit and the teaching method's own, which is unweighted in log10
  // rho_a. With every error 0.05 (the example's included points) they
  // differ by the factor ln 10 / 0.05 only.
  void followsTheTeachingSteps() {
    TInterpretationWindow *w = Open();
    const orvika::TWorkspace &ws = form->Workspace();
    QCOMPARE(w->Models().at(0).Name, QStringLiteral("Teaching model"));
    QVERIFY(w->Models().at(0).OwnFigure.isEmpty());  // no step yet
    Invoke(form.get(), "Button8Click");
    QCOMPARE(ws.IterationCount, 5);
    const orvika::views::TInterpretedModel &teaching = w->Models().at(0);
    for (std::int32_t k = 1; k <= ws.LayerCount; ++k) QCOMPARE(teaching.Rho.at(k - 1), ws.ModelRho[k]);

    const orvika::TMtData data = orvika::IncludedMtData(ws);
    for (double e : data.RhoError) QCOMPARE(e, 0.05);
    const double expected = ws.Rms * std::numbers::ln10 / 0.05;
    QVERIFY2(std::abs(teaching.Fit->RmsRho - expected) < 1e-9 * expected,
             qPrintable(QStringLiteral("%1 vs %2").arg(teaching.Fit->RmsRho).arg(expected)));
    QCOMPARE(Cell(w, 0, "RMS rho_a"), QString::number(teaching.Fit->RmsRho, 'f', 3));
    QVERIFY(Cell(w, 0, "Note").contains(QString::number(ws.Rms, 'f', 3)));
    // The example has no phases: no phase figure, no best possible fit and
    // so no ratio to it.
    QCOMPARE(Cell(w, 0, "RMS phase"), QStringLiteral("-"));
    ORVIKA_TRY_VERIFY(!w->Computing());
    const int best = RowOf(w, QStringLiteral("Best possible fit (D+)"));
    QVERIFY(best >= 0);
    QVERIFY2(Cell(w, best, "Note").contains(QStringLiteral("needs phases")), qPrintable(Cell(w, best, "Note")));
    QCOMPARE(Cell(w, best, "RMS"), QStringLiteral("-"));
    QCOMPARE(Cell(w, 0, "RMS / best"), QStringLiteral("-"));
    QVERIFY(!Find<QWidget>(w, "InterpretationWarning")->isVisible());

    // A point switched off in the teaching window is marked at once.
    Invoke(form.get(), "Button5Click");
    auto *rho = w->findChild<TInterpretationPanel *>(QStringLiteral("InterpretationRhoPanel"));
    QVERIFY(rho->Content().Series.at(0).Hollow.at(0));
  }

  // The smooth model is computed away from the screen: right after the
  // window opens, and right after a point is switched, its row says so and
  // the window answers; then the model, its curves, its staircase and its
  // multiplier search come. A teaching step leaves it as it is; two quick
  // switches end with the model of the points last included.
  void smoothModelComesInTheBackground() {
    TInterpretationWindow *w = Open();
    const QString smooth = QStringLiteral("Smooth model");
    const int row = RowOf(w, smooth);
    QVERIFY(row >= 0);
    QVERIFY(w->Computing());
    QCOMPARE(Cell(w, row, "Note"), QStringLiteral("computing..."));
    QCOMPARE(Cell(w, row, "RMS"), QStringLiteral("-"));
    ORVIKA_TRY_VERIFY(!w->Computing());
    const orvika::views::TInterpretedModel fitted = w->Models().at(static_cast<std::size_t>(row));
    QVERIFY(fitted.Fit);
    QCOMPARE(fitted.Fit->RhoCount, orvika::IncludedMtData(form->Workspace()).Size());
    QVERIFY(fitted.Fit->Rms <= 1.0);  // the example's points are fitted to the target
    QVERIFY(Cell(w, row, "Note").contains(QStringLiteral("target met")));
    QVERIFY(Cell(w, row, "Note").contains(QStringLiteral("no phases")));
    for (const char *name : {"InterpretationRhoPanel", "InterpretationPhasePanel", "InterpretationModelPanel"})
      QVERIFY2(SeriesNamed(Find<TInterpretationPanel>(w, name), smooth), name);
    QCOMPARE(SeriesNamed(Find<TInterpretationPanel>(w, "InterpretationModelPanel"), smooth)->X.size(),
             2 * fitted.Rho.size());

    // Its multiplier search, iteration by iteration.
    auto *iteration = Find<QSpinBox>(w, "SearchIteration");
    auto *search = Find<TInterpretationPanel>(w, "InterpretationSearchPanel");
    QVERIFY(iteration->isEnabled());
    QVERIFY(iteration->maximum() >= 1);
    QCOMPARE(iteration->value(), iteration->maximum());
    iteration->setValue(1);
    QVERIFY(search->Content().Title.contains(QStringLiteral("iteration 1 of %1").arg(iteration->maximum())));
    QVERIFY(!SeriesNamed(search, QStringLiteral("multipliers tried"))->X.empty());

    // A teaching step: nothing to compute again.
    Invoke(form.get(), "Button8Click");
    QVERIFY(!w->Computing());

    // Two points switched off in quick succession.
    const std::size_t before = fitted.Fit->RhoCount;
    Find<TUpDown>(form.get(), "UpDown1")->SetPosition(2);
    Invoke(form.get(), "Button5Click");
    QVERIFY(w->Computing());
    QCOMPARE(Cell(w, RowOf(w, smooth), "Note"), QStringLiteral("computing..."));
    Find<TUpDown>(form.get(), "UpDown1")->SetPosition(3);
    Invoke(form.get(), "Button5Click");
    ORVIKA_TRY_VERIFY(!w->Computing());
    QCOMPARE(w->Models().at(static_cast<std::size_t>(RowOf(w, smooth))).Fit->RhoCount, before - 2);
  }

  // An EDI station with phases: the smooth model fits rho_a and phase.
  void smoothModelOfAnEdiStationFitsItsPhases() {
    for (const QString &path : {WriteFile(dir->filePath(QStringLiteral("p1.edi")), PhaseEdi()),
                                QStringLiteral(ORVIKA_TEST_DATA_DIR "/edi/basic.edi")}) {
      ChooseEdi(path);
      TInterpretationWindow *w = Open();
      ORVIKA_TRY_VERIFY(!w->Computing());
      const int row = RowOf(w, QStringLiteral("Smooth model"));
      QVERIFY(row >= 0);
      const orvika::views::TInterpretedModel &smooth = w->Models().at(static_cast<std::size_t>(row));
      QVERIFY2(smooth.Fit, qPrintable(path));
      const orvika::TMtData data = orvika::IncludedMtData(form->Workspace());
      QCOMPARE(smooth.Fit->PhaseCount, data.PhaseCount());
      QVERIFY(smooth.Fit->PhaseCount > 0);
      QVERIFY2(Cell(w, row, "RMS phase") != QStringLiteral("-"), qPrintable(path));
      QVERIFY(!Cell(w, row, "Note").contains(QStringLiteral("no phases")));
    }
  }

  // The best possible fit of a sounding with phases: its row, its response
  // on both data panels, its sheets on the model panel; every other model's
  // RMS at least its own and, beside it, their ratio. Data of a layered
  // earth fit (no warning); with phases no layered earth makes, the window
  // says so and names the shifted periods.
  void bestPossibleFitBoundsEveryModel_data() {
    QTest::addColumn<double>("shift");
    QTest::newRow("layered earth") << 0.0;
    QTest::newRow("phases no layered earth makes") << 10.0;
  }
  void bestPossibleFitBoundsEveryModel() {
    QFETCH(double, shift);
    ChooseFile(form.get(), WriteFile(dir->filePath(QStringLiteral("s.txt")), LayeredSoundingFile(shift)));
    QCOMPARE(form->Workspace().SoundingCount, 25);
    Invoke(form.get(), "Button3Click");
    Invoke(form.get(), "Button8Click");
    TInterpretationWindow *w = Open();
    const QString name = QStringLiteral("Best possible fit (D+)");
    QCOMPARE(Cell(w, RowOf(w, name), "Note"), QStringLiteral("computing..."));
    ORVIKA_TRY_VERIFY(!w->Computing());
    const int row = RowOf(w, name);
    QVERIFY(row >= 0);
    const orvika::views::TInterpretedModel best = w->Models().at(static_cast<std::size_t>(row));
    QVERIFY(best.Fit);
    QCOMPARE(best.Fit->Count, std::size_t{50});
    QCOMPARE(Cell(w, row, "RMS"), QString::number(best.Fit->Rms, 'f', 3));
    QCOMPARE(Cell(w, row, "RMS / best"), QStringLiteral("-"));
    int compared = 0;
    for (std::size_t i = 0; i < w->Models().size(); ++i) {
      const orvika::views::TInterpretedModel &m = w->Models()[i];
      if (!m.Fit || m.Bound) continue;
      // The layered model of a layered earth fits its noise-free data to
      // rounding, below the tolerance of D+'s solver (about 1e-5): no ratio
      // to check.
      if (shift == 0.0 && m.Name == QStringLiteral("Layered model")) {
        QVERIFY2(m.Fit->Rms < 1e-4, qPrintable(QString::number(m.Fit->Rms)));
        ++compared;
        continue;
      }
      QVERIFY2(best.Fit->Rms <= m.Fit->Rms * (1.0 + 1e-9),
               qPrintable(QStringLiteral("%1: %2 below the best %3").arg(m.Name).arg(m.Fit->Rms).arg(best.Fit->Rms)));
      const double ratio = Cell(w, static_cast<int>(i), "RMS / best").toDouble();
      QVERIFY2(std::abs(ratio / (m.Fit->Rms / best.Fit->Rms) - 1.0) < 1e-3, qPrintable(m.Name));
      ++compared;
    }
    QCOMPARE(compared, 3);  // the teaching, the smooth and the layered model
    for (const char *panel : {"InterpretationRhoPanel", "InterpretationPhasePanel"})
      QVERIFY2(!SeriesNamed(Find<TInterpretationPanel>(w, panel), name)->X.empty(), panel);
    auto *model = Find<TInterpretationPanel>(w, "InterpretationModelPanel");
    const orvika::views::TPlotSeries *sheets = SeriesNamed(model, name);
    QVERIFY(sheets);
    QCOMPARE(sheets->Style, orvika::views::TSeriesStyle::Marks);
    QVERIFY(!sheets->Y.empty());
    QCOMPARE(sheets->Y.size(), best.Depth.size());
    QVERIFY(!model->Content().Labels.empty());
    // A sheet deeper than the depth axis reaches stands at its bottom, its
    // label saying its depth.
    const QString label = model->Content().Labels.front().Text;
    QVERIFY2(label.endsWith(QStringLiteral(" S")) || label.contains(QStringLiteral(" S at ")) ||
                 label.startsWith(QStringLiteral("perfect conductor")),
             qPrintable(label));

    auto *warning = Find<QLabel>(w, "InterpretationWarning");
    if (shift == 0.0) {
      QVERIFY(best.Fit->Rms < 0.1);
      QVERIFY(!warning->isVisible());
      return;
    }
    QVERIFY(best.Fit->Rms > 1.5);
    QVERIFY(warning->isVisible());
    QVERIFY2(warning->text().contains(QStringLiteral("may not be 1-D")), qPrintable(warning->text()));
    // The periods it names are among the five moved ones.
    const QRegularExpression named(QStringLiteral("([0-9.e+-]+) s \\("));
    int periods = 0;
    for (auto it = named.globalMatch(warning->text()); it.hasNext(); ++periods) {
      const double period = it.next().captured(1).toDouble();
      QVERIFY2(period > 5.0 && period < 60.0, qPrintable(warning->text()));
    }
    QVERIFY2(periods >= 1, qPrintable(warning->text()));
  }

  void panelsSavePicturesAndData() {
    TInterpretationWindow *w = Open();
    QString answer, reported;
    w->SetSaveFileAsker([&](const QString &, const QString &, const QString &) { return answer; });
    w->SetErrorReporter([&](const QString &m) { reported = m; });
    auto *model = w->findChild<TInterpretationPanel *>(QStringLiteral("InterpretationModelPanel"));
    const auto trigger = [&](const QString &text) {
      for (QAction *a : model->actions())
        if (a->text() == text) a->trigger();
    };
    answer = dir->filePath(QStringLiteral("model.svg"));
    trigger(QStringLiteral("Save picture as..."));
    QFile svg(answer);
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QVERIFY(svg.readAll().contains("<svg"));
    answer = dir->filePath(QStringLiteral("model.csv"));
    trigger(QStringLiteral("Save data as CSV..."));
    QFile csv(answer);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray text = csv.readAll();
    QVERIFY(text.startsWith("series,resistivity (ohm.m),depth (m),low,high\nTeaching model,"));
    QVERIFY(text.contains("\nNiblett-Bostick,"));
    QVERIFY(reported.isEmpty());
    answer = dir->filePath(QStringLiteral("model.gif"));
    trigger(QStringLiteral("Save picture as..."));
    QVERIFY(reported.contains(QStringLiteral(".png, .svg or .pdf")));
    QVERIFY(!QFile::exists(answer));
  }

  void remembersItsGeometry() {
    TInterpretationWindow *w = Open();
    w->resize(900, 640);
    QTest::qWait(10);
    w->close();
    CloseWindow(form);
    OpenWindow(form, true);
    QCOMPARE(Open()->size(), QSize(900, 640));
  }

  // At every size the three panels and the table stand apart inside the
  // window, and the panels draw at the screen's pixel ratio.
  void panelsNeverOverlap_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("small") << QSize(700, 500);
    QTest::newRow("laptop") << QSize(1280, 800);
    QTest::newRow("projector") << QSize(1920, 1080);
    QTest::newRow("tall") << QSize(800, 1400);
  }
  void panelsNeverOverlap() {
    QFETCH(QSize, size);
    TInterpretationWindow *w = Open();
    w->resize(size);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
    // The multiplier search's tab, then the ensemble's, the layered model's and the
    // dimensionality's in its place: each tab's page, and the widgets that must not overlap.
    const std::vector<std::pair<const char *, std::vector<const char *>>> layouts{
        {"InterpretationSearchBox",
         {"InterpretationRhoPanel", "InterpretationPhasePanel", "InterpretationModelPanel", "InterpretationSearchBox",
          "EnsembleControls", "InterpretationTable"}},
        {"InterpretationEnsembleBox",
         {"InterpretationModelPanel", "InterpretationInterfacePanel", "InterpretationLayerCountPanel",
          "EnsembleControls"}},
        {"InterpretationLayeredBox", {"InterpretationModelPanel", "InterpretationLayeredBox", "EnsembleControls"}},
        {"InterpretationDimensionalityBox",
         {"InterpretationModelPanel", "InterpretationDimensionalityBox", "EnsembleControls"}}};
    auto *tabs = Find<QTabWidget>(w, "InterpretationTabs");
    for (std::size_t tab = 0; tab < layouts.size(); ++tab) {
      tabs->setCurrentWidget(Find<QWidget>(w, layouts[tab].first));
      QCoreApplication::processEvents();
      const std::vector<const char *> &names = layouts[tab].second;
      std::vector<QRect> places;
      for (const char *name : names) {
        auto *widget = Find<QWidget>(w, name);
        QVERIFY2(widget && widget->isVisible(), name);
        const QRect place(widget->mapTo(w, QPoint()), widget->size());
        QVERIFY2(w->rect().contains(place), name);
        QVERIFY2(widget->width() >= widget->minimumWidth() && widget->height() >= widget->minimumHeight(), name);
        places.push_back(place);
      }
      for (std::size_t i = 0; i < places.size(); ++i)
        for (std::size_t j = i + 1; j < places.size(); ++j)
          QVERIFY2(!places[i].intersects(places[j]), qPrintable(QStringLiteral("%1 / %2").arg(names[i], names[j])));
    }
    const qreal ratio = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? 2.0 : 1.0;
    auto *rho = Find<QWidget>(w, "InterpretationRhoPanel");
    QCOMPARE(rho->devicePixelRatioF(), ratio);
    QCOMPARE(rho->grab().size(), rho->size() * ratio);
  }
};

QTEST_MAIN(WindowInterpretationTest)
#include "window_interpretation_test.moc"
