// The interpretation window's layered model: it is fitted in the background
// (its row says "computing..." and the window answers meanwhile), then
// drawn as its staircase inside the band of its equivalence limits, with
// its curves and a note giving the layers, the RMS and what is resolved;
// it follows a change of the included points, the last change winning; and
// closing the window, or the program, during a fit neither crashes nor
// hangs.
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>
#include <cmath>
#include <memory>
#include "core/method/mtdata.h"
#include "core/method/response.h"
#include "mainwindow/backgroundrun.h"
#include "mainwindow/interpretationwindow.h"
#include "mainwindow/unit1.h"
#include "mainwindow/updown.h"
#include "tests/mainwindow/window_testing.h"

namespace {

const QString LayeredName = QStringLiteral("Layered model");

const orvika::views::TInterpretedModel *LayeredRow(TInterpretationWindow *w) {
  for (const auto &m : w->Models())
    if (m.Name == LayeredName) return &m;
  return nullptr;
}

QString LayeredNote(TInterpretationWindow *w) {
  auto *table = Find<QTableWidget>(w, "InterpretationTable");
  for (int row = 0; row < table->rowCount(); ++row)
    if (table->item(row, 0) && table->item(row, 0)->text() == LayeredName)
      return table->item(row, table->columnCount() - 1)->text();
  return {};
}

const orvika::views::TPlotSeries *SeriesNamed(TInterpretationWindow *w, const char *panel, const QString &name) {
  for (const auto &s : Find<TInterpretationPanel>(w, panel)->Content().Series)
    if (s.Name == name) return &s;
  return nullptr;
}

}  // namespace

class WindowLayeredTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<TForm1> form;
  std::unique_ptr<QTemporaryDir> dir;

  TInterpretationWindow *Open() { return OpenInterpretation(form.get()); }
  void LoadThreeLayers() { LoadThreeLayerEarth(form.get(), *dir); }
  void SwitchPoint(int position) {
    Find<TUpDown>(form.get(), "UpDown1")->SetPosition(position);
    Invoke(form.get(), "Button5Click");
  }

 private slots:
  void initTestCase() {
    UsePrivateSettings(QStringLiteral("window_layered_test"));
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
  }
  void init() { OpenWindow(form, true); }
  void cleanup() { CloseWindow(form); }

  // Computed away from the screen, then the staircase in its band, the
  // curves on both data panels and the note.
  void comesInTheBackgroundWithItsLimits() {
    LoadThreeLayers();
    TInterpretationWindow *w = Open();
    QVERIFY(w->LayeredComputing());
    QCOMPARE(LayeredNote(w), QStringLiteral("computing..."));
    ORVIKA_TRY_VERIFY(!w->LayeredComputing());
    const orvika::views::TInterpretedModel m = *LayeredRow(w);
    QVERIFY(m.Fit);
    QCOMPARE(m.Fit->Count, std::size_t{50});
    QVERIFY2(m.Fit->Rms < 1.0, qPrintable(QString::number(m.Fit->Rms)));
    const QString note = LayeredNote(w);
    QVERIFY2(note.startsWith(QStringLiteral("3 layers, RMS ")), qPrintable(note));
    QVERIFY2(note.contains(QStringLiteral("resolved: 1 ")) && note.contains(QStringLiteral("half-space ")),
             qPrintable(note));

    // The band holds the model at every depth and the true conductor's
    // resistivity at its middle (1.2 km).
    QCOMPARE(m.Shape, orvika::views::TModelShape::Band);
    QCOMPARE(m.Rho.size(), m.Depth.size());
    QVERIFY(m.Depth.size() >= 3);
    std::size_t conductor = 0;
    for (std::size_t i = 0; i < m.Depth.size(); ++i) {
      QVERIFY(m.RhoLow[i] <= m.Rho[i] * (1.0 + 1e-12) && m.Rho[i] <= m.RhoHigh[i] * (1.0 + 1e-12));
      if (m.Depth[i] <= 1200.0) conductor = i;
    }
    QVERIFY2(m.RhoLow[conductor] <= 10.0 && 10.0 <= m.RhoHigh[conductor],
             qPrintable(QStringLiteral("%1..%2").arg(m.RhoLow[conductor]).arg(m.RhoHigh[conductor])));
    const orvika::views::TPlotSeries *band = SeriesNamed(w, "InterpretationModelPanel", LayeredName);
    QVERIFY(band);
    QCOMPARE(band->Style, orvika::views::TSeriesStyle::Band);
    const orvika::views::TPlotSeries *layers =
        SeriesNamed(w, "InterpretationModelPanel", LayeredName + QStringLiteral(" layers"));
    QVERIFY(layers);
    QCOMPARE(layers->Style, orvika::views::TSeriesStyle::Line);
    for (const char *panel : {"InterpretationRhoPanel", "InterpretationPhasePanel"})
      QVERIFY2(SeriesNamed(w, panel, LayeredName) && !SeriesNamed(w, panel, LayeredName)->X.empty(), panel);
  }

  // Other points: the model goes at once and comes back for the new
  // points; of two quick changes the last wins; a teaching step keeps it.
  void followsAChangeOfThePoints() {
    LoadThreeLayers();
    TInterpretationWindow *w = Open();
    ORVIKA_TRY_VERIFY(!w->LayeredComputing());
    const std::size_t before = LayeredRow(w)->Fit->RhoCount;
    Invoke(form.get(), "Button3Click");
    Invoke(form.get(), "Button2Click");
    QVERIFY(!w->LayeredComputing());

    SwitchPoint(2);
    QVERIFY(w->LayeredComputing());
    QCOMPARE(LayeredNote(w), QStringLiteral("computing..."));
    QVERIFY(!LayeredRow(w)->Fit);
    SwitchPoint(20);
    ORVIKA_TRY_VERIFY(!w->LayeredComputing());
    QCOMPARE(LayeredRow(w)->Fit->RhoCount, before - 2);
    QCOMPARE(LayeredRow(w)->Fit->RhoCount, orvika::IncludedMtData(form->Workspace()).Size());
  }

  // Closing the window drops a fit under way (no worker is left, nothing
  // waits); opening it again shows the model of its points. Closing the program during a fit
  // returns at once.
  void closingDuringAComputationNeitherCrashesNorHangs() {
    LoadThreeLayers();
    TInterpretationWindow *w = Open();
    QVERIFY(w->LayeredComputing());
    w->close();
    ORVIKA_TRY_VERIFY(NoComputationLeft(w));
    // Dropped, it is fitted anew; a fit that had ended before the close
    // (its result not yet shown) stays.
    w = Open();
    ORVIKA_TRY_VERIFY(!w->LayeredComputing());
    QVERIFY(LayeredRow(w)->Fit);

    SwitchPoint(5);
    QVERIFY(w->LayeredComputing());
    CloseWindow(form);  // destroys both windows with the fit under way
    ORVIKA_TRY_COMPARE(BackgroundPool()->activeThreadCount(), 0);
    OpenWindow(form, true);
  }
};

QTEST_MAIN(WindowLayeredTest)
#include "window_layered_test.moc"
