// Start/Restart and the inversion steps through the window: what each
// reads from the controls, what it refuses, and the views it writes.
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QtTest>
#include <cmath>
#include <memory>
#include "core/method/inversion.h"
#include "core/formats/listings.h"
#include "core/base/numtext.h"
#include "core/formats/soundingfile.h"
#include "core/method/texts.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "tests/fixtures.h"
#include "tests/mainwindow/window_testing.h"
#include "plotpanel/plotpanel.h"

namespace {

// Runs the window's handlers by name and checks the workspace and the widgets they write. The
// tests start from a window that init has opened ready for stepping, so some call Button2Click
// without a start before it. Where a start must be refused, the test spoils one input, takes a
// TWindowState, calls Button3Click, takes a second state and has CompareWindow match the two.
// Where it must pass, the test checks counts, axis limits and text lines against the number of
// included points and steps.
QStringList MemoLines(QObject *form, const char *memo) {
  const QString text = Find<QPlainTextEdit>(form, memo)->toPlainText();
  // Splitting an empty string gives one empty element, so the empty memo is handled apart; this
  // way size() is the number of lines and is 0 for a blank memo.
  return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// Everything a refused start must leave as it was.
struct TWindowState {
  // Held by value while the form hands out a reference, so handlers run later do not change a
  // state already taken.
  orvika::TWorkspace ws;
  QString memo1, memo2, memo3, message;
  // Plots are recorded by their point counts only. The layer numbers are those the start and the
  // steps redraw: layer 2 of CurvePanel and layer 1 of ModelPanel.
  int misfitPoints = 0, slopePoints = 0, curveLayer2 = 0, modelLayer1 = 0, page = 0;
  bool stepEnabled = false, fiveEnabled = false, startEnabled = false;

  static TWindowState Of(TForm1 *form) {
    TWindowState s;
    s.ws = form->Workspace();
    s.memo1 = Find<QPlainTextEdit>(form, "Memo1")->toPlainText();
    s.memo2 = Find<QPlainTextEdit>(form, "Memo2")->toPlainText();
    s.memo3 = Find<QPlainTextEdit>(form, "Memo3")->toPlainText();
    s.message = Find<QLabel>(form, "StatusPanel1")->text();
    s.misfitPoints = Find<TSerie>(form, "MisfitSeries")->Count();
    s.slopePoints = Find<TSerie>(form, "SlopeSeries")->Count();
    s.curveLayer2 = Find<TPlotPanel>(form, "CurvePanel")->LayerPointCount(2);
    s.modelLayer1 = Find<TPlotPanel>(form, "ModelPanel")->LayerPointCount(1);
    s.page = Find<QTabWidget>(form, "PageControl1")->currentIndex();
    s.stepEnabled = Find<QPushButton>(form, "Button2")->isEnabled();
    s.fiveEnabled = Find<QPushButton>(form, "Button8")->isEnabled();
    s.startEnabled = Find<QPushButton>(form, "Button3")->isEnabled();
    return s;
  }
};

// Compares what a start rebuilds. Rms is left out here and added by CompareWindow, because only a
// refused start has to keep it. A failing QCOMPARE returns from this function alone, so the caller
// goes on to its next line with the failure already recorded.
void CompareModel(const orvika::TWorkspace &a, const orvika::TWorkspace &b) {
  QCOMPARE(a.SubsetCount, b.SubsetCount);
  QCOMPARE(a.LayerCount, b.LayerCount);
  QCOMPARE(a.Period, b.Period);
  QCOMPARE(a.ObsRhoApp, b.ObsRhoApp);
  QCOMPARE(a.LogPeriod, b.LogPeriod);
  QCOMPARE(a.LogObsRhoApp, b.LogObsRhoApp);
  QCOMPARE(a.Slope, b.Slope);
  QCOMPARE(a.ModelRho, b.ModelRho);
  QCOMPARE(a.ModelLogRho, b.ModelLogRho);
  QCOMPARE(a.Depth, b.Depth);
  QCOMPARE(a.Thickness, b.Thickness);
  QCOMPARE(a.CalcRhoApp, b.CalcRhoApp);
  QCOMPARE(a.LogCalcRhoApp, b.LogCalcRhoApp);
  QCOMPARE(a.InitialRho, b.InitialRho);
  QCOMPARE(a.RhoMin, b.RhoMin);
  QCOMPARE(a.RhoMax, b.RhoMax);
  QCOMPARE(a.StepLength, b.StepLength);
  QCOMPARE(a.IterationCount, b.IterationCount);
  QCOMPARE(a.FirstRms, b.FirstRms);
}

// The message is not compared, since a refused start writes its reason there. A field added to
// TWindowState has no effect until it is also listed here.
void CompareWindow(const TWindowState &a, const TWindowState &b) {
  CompareModel(a.ws, b.ws);
  QCOMPARE(a.ws.Rms, b.ws.Rms);
  QCOMPARE(a.memo1, b.memo1);
  QCOMPARE(a.memo2, b.memo2);
  QCOMPARE(a.memo3, b.memo3);
  QCOMPARE(a.misfitPoints, b.misfitPoints);
  QCOMPARE(a.slopePoints, b.slopePoints);
  QCOMPARE(a.curveLayer2, b.curveLayer2);
  QCOMPARE(a.modelLayer1, b.modelLayer1);
  QCOMPARE(a.page, b.page);
  QCOMPARE(a.stepEnabled, b.stepEnabled);
  QCOMPARE(a.fiveEnabled, b.fiveEnabled);
  QCOMPARE(a.startEnabled, b.startEnabled);
}

// Six points; the second and third share rho * T, so their depths are equal.
orvika::TSoundingData EqualDepthSounding() {
  // The products rho * T are 6.25, 20, 20, 120, 960 and 6400: the second and third tie (40 * 0.5
  // and 20 * 1) and the rest rise. Leaving out the third point therefore gives a strictly rising
  // order, which equalDepthsStopStepping relies on.
  return orvika::fixtures::Sounding({0.125, 0.5, 1, 4, 16, 64}, {50, 40, 20, 30, 60, 100});
}

}  // namespace

class WindowInversionTest : public QObject {
  Q_OBJECT
 private:
  // OpenWindow takes this pointer by reference and may be called again within a test, so widgets
  // are looked up through it when needed and not kept as members.
  std::unique_ptr<TForm1> form;

  QTabWidget *Tabs() { return Find<QTabWidget>(form.get(), "PageControl1"); }
  QString Message() { return Find<QLabel>(form.get(), "StatusPanel1")->text(); }
  // True only when both buttons are enabled. A false result does not show that both are off, so a
  // test that needs this checks each button by itself.
  bool SteppingEnabled() {
    const bool one = Find<QPushButton>(form.get(), "Button2")->isEnabled();
    const bool five = Find<QPushButton>(form.get(), "Button8")->isEnabled();
    return one && five;
  }

 private slots:
  // QtTest calls init and cleanup around every data row too, so changes to points, labels or tabs
  // in one row do not reach the next.
  void init() { OpenWindow(form, true); }
  void cleanup() { CloseWindow(form); }

  // The step in between moves the model, the memos and the misfit series away from the opened
  // state. Without it the comparison would pass even if the start did nothing.
  void startRebuildsTheAgreementState() {
    const TWindowState agreed = TWindowState::Of(form.get());
    Invoke(form.get(), "Button2Click");
    Invoke(form.get(), "Button3Click");
    const TWindowState started = TWindowState::Of(form.get());
    CompareModel(started.ws, agreed.ws);
    // The sounding has 30 points. The curve layer counts one more than that and the slope series
    // one fewer, the same relation that subsetSize checks for 5 points with 6 and 4.
    QCOMPARE(started.curveLayer2, 31);
    QCOMPARE(started.misfitPoints, 0);
    QCOMPARE(started.slopePoints, 29);
    QVERIFY(started.memo2.isEmpty() && started.memo3.isEmpty());
    QVERIFY(Message().isEmpty());
    QVERIFY(SteppingEnabled());
    // The model plot shows the uniform model's vertical line down to the range.
    auto *model = Find<TPlotPanel>(form.get(), "ModelPanel");
    // Vertices are read from index 1, so a count of 3 means a line of two vertices. Its x is the
    // logarithm of the initial 388 ohm.m, about 2.589.
    QCOMPARE(model->LayerPointCount(1), 3);
    QCOMPARE(double(model->LayerPoint(1, 1).x), double(std::log10(388.0L)));
    QCOMPARE(double(model->LayerPoint(1, 2).y), 2.0);
  }

  // Both sizes are run with the buttons on and off beforehand: a refusal must leave them as they
  // were, whichever that is, while a passing start must switch them on even from off.
  void subsetSize_data() {
    QTest::addColumn<int>("included");
    QTest::addColumn<bool>("steppingBefore");
    QTest::newRow("4 included, stepping on") << 4 << true;
    QTest::newRow("4 included, stepping off") << 4 << false;
    QTest::newRow("5 included") << 5 << true;
    QTest::newRow("5 included, stepping off") << 5 << false;
  }
  void subsetSize() {
    QFETCH(int, included);
    QFETCH(bool, steppingBefore);
    // Two steps fill the memos and the misfit series, so that a refused start has something it
    // could wrongly clear.
    Invoke(form.get(), "Button2Click");
    Invoke(form.get(), "Button2Click");
    orvika::TWorkspace &ws = form->Workspace();
    // ws is a reference, so this edits the window's own workspace. Points are numbered from 1;
    // with included = 4, points 1 to 4 stay in and the rest drop out.
    for (int i = 1; i <= ws.SoundingCount; ++i) ws.PointIncluded[i] = i <= included ? 1 : 0;
    Find<QPushButton>(form.get(), "Button2")->setEnabled(steppingBefore);
    Find<QPushButton>(form.get(), "Button8")->setEnabled(steppingBefore);
    const TWindowState before = TWindowState::Of(form.get());

    Invoke(form.get(), "Button3Click");

    // The expected branch follows from the constant, not from the row's name, so a changed minimum
    // moves the rows between the branches.
    if (included < orvika::MinSubsetCount) {
      QCOMPARE(Message(), QStringLiteral(" subset too small"));
      TWindowState after = TWindowState::Of(form.get());
      after.message = before.message;
      CompareWindow(after, before);
    } else {
      QVERIFY(Message().isEmpty());
      QCOMPARE(ws.SubsetCount, included);
      QCOMPARE(ws.LayerCount, included);
      QCOMPARE(ws.IterationCount, 0);
      // For 5 included points this means 4 slopes, an x axis ending at 6 and a curve count of 6.
      QCOMPARE(Find<TSerie>(form.get(), "SlopeSeries")->Count(), included - 1);
      QCOMPARE(Find<TChart>(form.get(), "Chart4")->XGraphMax(), double(included + 1));
      QCOMPARE(Find<TPlotPanel>(form.get(), "CurvePanel")->LayerPointCount(2), included + 1);
      QVERIFY(SteppingEnabled());
    }
  }

  void equalDepthsStopStepping() {
    orvika::InstallSounding(form->Workspace(), EqualDepthSounding());
    // The buttons are forced on and the tab is moved to the curve, so that the disabled buttons
    // and the Parameters tab seen later can only come from the start.
    Find<QPushButton>(form.get(), "Button2")->setEnabled(true);
    Find<QPushButton>(form.get(), "Button8")->setEnabled(true);
    Invoke(form.get(), "Button2Click");  // the step stays refused: the model is not this sounding's
    Tabs()->setCurrentIndex(orvika::window::PageCurve);

    Invoke(form.get(), "Button3Click");
    // Today's refusal, then how many points break the order.
    QCOMPARE(Message(), QStringLiteral(" The data seem un-invertable, please exclude spurious points"
                                       " (1 point breaks the depth order: ringed in red)"));
    QVERIFY(!Find<QPushButton>(form.get(), "Button2")->isEnabled());
    QVERIFY(!Find<QPushButton>(form.get(), "Button8")->isEnabled());
    QCOMPARE(Tabs()->currentIndex(), orvika::window::PageParameters);
    // The start itself went through: the model and curve are rebuilt and drawn.
    const orvika::TWorkspace &ws = form->Workspace();
    QCOMPARE(ws.SubsetCount, 6);
    QCOMPARE(ws.IterationCount, 0);
    QCOMPARE(Find<TSerie>(form.get(), "MisfitSeries")->Count(), 0);
    QCOMPARE(Find<TPlotPanel>(form.get(), "CurvePanel")->LayerPointCount(2), 7);
    // No click order makes a step on it.
    Invoke(form.get(), "Button2Click");
    Invoke(form.get(), "Button8Click");
    QCOMPARE(ws.IterationCount, 0);
    QVERIFY(MemoLines(form.get(), "Memo3").isEmpty());

    // Excluding the third point mends it; the start leaves the Parameters tab.
    form->Workspace().PointIncluded[3] = 0;
    Invoke(form.get(), "Button3Click");
    QVERIFY(Message().isEmpty());
    QVERIFY(SteppingEnabled());
    QCOMPARE(Tabs()->currentIndex(), orvika::window::PageCurve);
  }

  // Only the Parameters tab is left after a passing start, in favour of the curve; a user looking
  // at the model or the tables stays there.
  void passingStartKeepsOtherTabs_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("expected");
    QTest::newRow("Parameters") << orvika::window::PageParameters << orvika::window::PageCurve;
    QTest::newRow("1-D model") << orvika::window::PageModel << orvika::window::PageModel;
    QTest::newRow("Tabulated values") << orvika::window::PageTables << orvika::window::PageTables;
  }
  void passingStartKeepsOtherTabs() {
    QFETCH(int, page);
    QFETCH(int, expected);
    Tabs()->setCurrentIndex(page);
    Invoke(form.get(), "Button3Click");
    QCOMPARE(Tabs()->currentIndex(), expected);
  }

  // The rows spoil one input each. An empty label means the fault is in the third point's
  // resistivity; otherwise that point gets a valid 102.7 and the named label gets the bad text,
  // since the start reads its settings from the label texts.
  void refusedDataAndSettings_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("rhoOfPoint3");
    QTest::newRow("zero resistivity") << QString() << QString() << 0.0;
    QTest::newRow("negative resistivity") << QString() << QString() << -5.0;
    QTest::newRow("zero lower limit") << "Label10" << "    0" << 102.7;
    QTest::newRow("unreadable initial model") << "Label2" << "abc" << 102.7;
  }
  void refusedDataAndSettings() {
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(double, rhoOfPoint3);
    Invoke(form.get(), "Button2Click");
    form->Workspace().SoundingRhoApp[3] = rhoOfPoint3;
    if (!label.isEmpty()) Find<QLabel>(form.get(), label.toLatin1().constData())->setText(text);
    const TWindowState before = TWindowState::Of(form.get());
    Invoke(form.get(), "Button3Click");
    // The wording differs from row to row, so only its form is checked: a leading space and more
    // than ten characters.
    QVERIFY(Message().startsWith(u' '));
    QVERIFY(Message().size() > 10);
    // The whole reason is readable in the message line, not cut at its end.
    auto *line = Find<QLabel>(form.get(), "StatusPanel1");
    QVERIFY2(line->fontMetrics().horizontalAdvance(Message()) <= line->contentsRect().width(),
             qPrintable(Message()));
    TWindowState after = TWindowState::Of(form.get());
    after.message = before.message;
    CompareWindow(after, before);
  }

  // Three steps are enough to tell a view that is appended to (one misfit point and one Memo3 line
  // per step) from one that is rewritten (Memo2 keeps one line per layer).
  void stepsWriteTheViews() {
    constexpr int steps = 3;
    QList<double> rms;
    for (int n = 1; n <= steps; ++n) {
      Invoke(form.get(), "Button2Click");
      // The workspace holds only the latest Rms, so each is saved for the comparison with the
      // series and Memo3 below.
      rms << form->Workspace().Rms;
    }
    const orvika::TWorkspace &ws = form->Workspace();
    QCOMPARE(ws.IterationCount, steps);
    QCOMPARE(ws.FirstRms, rms[0]);
    auto *misfit = Find<TSerie>(form.get(), "MisfitSeries");
    QCOMPARE(misfit->Count(), steps);
    const QStringList memo3 = MemoLines(form.get(), "Memo3");
    QCOMPARE(memo3.size(), steps);
    for (int i = 0; i < steps; ++i) {
      QCOMPARE(misfit->XValue(i), double(i + 1));
      QCOMPARE(misfit->YValue(i), rms[i]);
      QCOMPARE(memo3[i], QString::fromStdString(orvika::FormatFloat("%7.2e", rms[i])));
    }
    const QStringList memo2 = MemoLines(form.get(), "Memo2");
    QCOMPARE(memo2.size(), 30);
    QCOMPARE(memo2[29], QString::fromStdString(orvika::FormatFloat("%8.4e", ws.ModelRho[30]) + " " +
                                               orvika::FormatFloat("%8.4e", ws.Depth[30]) + " " +
                                               orvika::FormatFloat("%8.4e", ws.Thickness[30])));
    auto *chart2 = Find<TChart>(form.get(), "Chart2");
    QCOMPARE(chart2->XGraphMax(), double(steps + 1));
    // The top of the axis comes from the first step's misfit, not from the latest or the largest.
    QCOMPARE(chart2->YGraphMax(), rms[0] + 0.025);
    // QCOMPARE is a relative comparison for doubles, so against 0.0 it leaves no tolerance: the
    // axis minimum has to be exactly zero.
    QCOMPARE(chart2->XGraphMin(), 0.0);
    QCOMPARE(chart2->YGraphMin(), 0.0);
    // The staircase: two vertices per layer, the last at the deepest depth.
    auto *model = Find<TPlotPanel>(form.get(), "ModelPanel");
    // 30 layers give 2 * 30 = 60 vertices at indices 1 to 60, hence a count of 61. The plot's y is
    // the depth in metres divided by 1000.
    QCOMPARE(model->LayerPointCount(1), 61);
    QCOMPARE(double(model->LayerPoint(1, 1).y), 0.0);
    QCOMPARE(double(model->LayerPoint(1, 60).y), ws.Depth[30] / 1000.0);
    QCOMPARE(Find<TPlotPanel>(form.get(), "CurvePanel")->LayerPointCount(2), 31);
  }

  // The start value 1e9 lets the first step pass. The strict comparison also fails on an equal
  // misfit and on NaN.
  void rmsFallsStepAfterStep() {
    double previous = 1e9;
    for (int n = 1; n <= 10; ++n) {
      Invoke(form.get(), "Button2Click");
      QVERIFY2(form->Workspace().Rms < previous, qPrintable(QString::number(n)));
      previous = form->Workspace().Rms;
    }
  }

  // After 48 single steps a full run of five would reach 53; it has to stop after two of them.
  // Later calls of either handler must add neither a step nor a Memo3 line.
  void fiveStepsStopAtFifty() {
    for (int n = 0; n < 48; ++n) Invoke(form.get(), "Button2Click");
    Invoke(form.get(), "Button8Click");
    QCOMPARE(form->Workspace().IterationCount, 50);
    QCOMPARE(Find<TSerie>(form.get(), "MisfitSeries")->Count(), 50);
    QCOMPARE(MemoLines(form.get(), "Memo3").size(), 50);
    Invoke(form.get(), "Button8Click");
    Invoke(form.get(), "Button2Click");
    QCOMPARE(form->Workspace().IterationCount, 50);
    QCOMPARE(MemoLines(form.get(), "Memo3").size(), 50);
  }

  // The slider counts tenths: 10 gives a step length of 1.0 and 3 gives 0.3. No start is made
  // between the two steps, so the second value can only have been read by the step itself.
  void stepLengthIsReadAtEveryStep() {
    auto *trackBar1 = Find<QSlider>(form.get(), "TrackBar1");
    orvika::TWorkspace &ws = form->Workspace();
    trackBar1->setValue(10);
    QCOMPARE(Find<QLabel>(form.get(), "Label3")->text(), QStringLiteral("step length : 1.0"));
    // The model and the misfit are saved before the step, because the step overwrites both. At
    // step length 1.0 the whole misfit is subtracted from each log resistivity, so 2.6 with a
    // misfit of 0.2 would become 2.4.
    const orvika::DArray logRho = ws.ModelLogRho;
    orvika::DArray misfit(31);
    for (int i = 1; i <= 30; ++i) misfit[i] = ws.LogCalcRhoApp[i] - ws.LogObsRhoApp[i];
    Invoke(form.get(), "Button2Click");
    QCOMPARE(ws.StepLength, 1.0);
    for (int i = 1; i <= 30; ++i) {
      QVERIFY(std::abs(ws.ModelLogRho[i] - (logRho[i] - misfit[i])) < 1e-12);
    }
    trackBar1->setValue(3);
    Invoke(form.get(), "Button2Click");
    QCOMPARE(ws.StepLength, 0.3);
  }

  void aStepThatRaisesTheRmsSaysSoInTheRmsListsTooltip() {
    auto *memo3 = Find<QPlainTextEdit>(form.get(), "Memo3");
    auto *misfit = Find<TSerie>(form.get(), "MisfitSeries");
    // The example's steps only lower it: no note.
    Invoke(form.get(), "Button8Click");
    QVERIFY(memo3->toolTip().isEmpty());
    orvika::InstallSounding(form->Workspace(), orvika::fixtures::OvershootingSounding());
    Invoke(form.get(), "Button3Click");
    Find<QSlider>(form.get(), "TrackBar1")->setValue(10);
    Invoke(form.get(), "Button8Click");
    Invoke(form.get(), "Button8Click");
    // The list's lines are the RMS values as ever; its tooltip names the
    // first step whose point on the convergence chart lies above the one before.
    const QStringList lines = MemoLines(form.get(), "Memo3");
    QCOMPARE(lines.size(), 10);
    int first = 0;
    for (int i = 1; i < misfit->Count() && !first; ++i)
      if (misfit->YValue(i) > misfit->YValue(i - 1)) first = i + 1;
    QVERIFY(first > 0);
    const QString tip = memo3->toolTip();
    QCOMPARE(tip, QString::fromStdString(orvika::texts::RmsRiseNote(form->Workspace().StepRms)));
    QVERIFY2(tip.startsWith(QStringLiteral("The RMS rose at step %1 (").arg(first)), qPrintable(tip));
    for (const QString &line : lines) QVERIFY(!line.contains(QStringLiteral("rose")));
    // A restart empties the list and its note.
    Invoke(form.get(), "Button3Click");
    QVERIFY(memo3->toolTip().isEmpty());
  }

  void layerPinnedAtTheUpperLimit() {
    Find<QLabel>(form.get(), "Label12")->setText(QStringLiteral("  100"));
    // The start is what carries the label's text into RhoMax.
    Invoke(form.get(), "Button3Click");
    QCOMPARE(form->Workspace().RhoMax, 100.0);
    for (int n = 0; n < 5; ++n) Invoke(form.get(), "Button2Click");
    const orvika::TWorkspace &ws = form->Workspace();
    const QStringList memo2 = MemoLines(form.get(), "Memo2");
    int pinned = 0;
    for (int k = 1; k <= ws.LayerCount; ++k) {
      // 2.0 is log10 of the limit 100. ModelLogRho may run past it while ModelRho is held at the
      // limit, so the logarithm tells which layers are pinned.
      if (ws.ModelLogRho[k] <= 2.0) continue;
      ++pinned;
      QCOMPARE(ws.ModelRho[k], 100.0);
      // This text shows how FormatFloat treats "%8.4e": four significant digits and a three-digit
      // exponent, unlike printf, which would give 1.0000e+02.
      QVERIFY(memo2[k - 1].startsWith(u"1.000E+002 "));
    }
    // Without this the test would pass when no layer reached the limit and the loop had checked
    // nothing.
    QVERIFY(pinned > 0);
  }

  void doubleClickRestoresTheConvergenceChart() {
    for (int n = 0; n < 3; ++n) Invoke(form.get(), "Button2Click");
    auto *chart2 = Find<TChart>(form.get(), "Chart2");
    // A narrow window inside the drawn range takes the place of a dragged zoom, so all four limits
    // have to change back.
    chart2->SetXGraphMin(1.5);
    chart2->SetXGraphMax(2.5);
    chart2->SetYGraphMin(0.1);
    chart2->SetYGraphMax(0.2);
    QTest::mouseDClick(chart2->viewport(), Qt::LeftButton, {}, chart2->viewport()->rect().center());
    QCOMPARE(chart2->XGraphMin(), 0.0);
    QCOMPARE(chart2->XGraphMax(), 4.0);
    QCOMPARE(chart2->YGraphMin(), 0.0);
    // Stepping sets the top to FirstRms + 0.025 and the double click to FirstRms + 0.05, so the
    // margin tells which of them set it last. The right end is the step count plus one: 4 after
    // three steps, 5 after the next.
    QCOMPARE(chart2->YGraphMax(), form->Workspace().FirstRms + 0.05);
    // Later steps keep the top that the first step set.
    Invoke(form.get(), "Button2Click");
    QCOMPARE(chart2->YGraphMax(), form->Workspace().FirstRms + 0.05);
    QCOMPARE(chart2->XGraphMax(), 5.0);
  }

  void numbersUseTheUsersDecimalSeparator() {
    // The default locale is set before the window is opened again, because the form that init made
    // was built under the earlier one.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    OpenWindow(form, true);
    QCOMPARE(form->DecimalSeparator(), QChar(u','));
    QCOMPARE(MemoLines(form.get(), "Memo1")[1], QStringLiteral("1,000E-003 9,961E+001 5,0E-002"));
    Find<QSlider>(form.get(), "TrackBar1")->setValue(7);
    QCOMPARE(Find<QLabel>(form.get(), "Label3")->text(), QStringLiteral("step length : 0,7"));
    Invoke(form.get(), "Button3Click");
    QVERIFY(Message().isEmpty());
    Invoke(form.get(), "Button2Click");
    // value(0) gives an empty string when the memo has no line, so a missing line fails the
    // comparison and does not index out of range.
    const QString rms = MemoLines(form.get(), "Memo3").value(0);
    QCOMPARE(rms, QString::fromStdString(orvika::FormatFloat("%7.2e", form->Workspace().Rms, ',')));
    QVERIFY(rms.contains(u','));
  }
};

QTEST_MAIN(WindowInversionTest)
#include "window_inversion_test.moc"
