// The result views' own controls: tab changes and the command buttons,
// the model plot's range sliders, and a depth-range click on a model whose
// depths belong to another sounding.
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QtTest>
#include <cmath>
#include <memory>
#include "core/formats/soundingfile.h"
#include "mainwindow/unit1.h"
#include "tests/fixtures.h"
#include "tests/mainwindow/window_testing.h"
#include "plotpanel/plotpanel.h"

namespace {

// The first lambda multiplies by ten every four indexes and passes 1.0 at index 3, so it is
// positive and rising at any count; the second adds 10 per index and gives 80 at index 3.
orvika::TSoundingData SmoothSounding(int count) {
  return orvika::fixtures::SoundingOf(
      count, [](int i) { return std::pow(10.0, (i - 3) / 4.0); }, [](int i) { return 50.0 + 10.0 * i; });
}

}  // namespace

// Each test function and each data row gets a newly created window from init and loses it in
// cleanup, so slider positions, tabs and workspace contents never carry over from one row to the
// next.
class WindowViewsTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<TForm1> form;

  // A widget reports isVisible only while its ancestors are shown too, so this needs the window
  // that init has put on screen. The order is Button3, Button2, Button8.
  QList<bool> CommandButtonsVisible() {
    return {Find<QPushButton>(form.get(), "Button3")->isVisible(),
            Find<QPushButton>(form.get(), "Button2")->isVisible(),
            Find<QPushButton>(form.get(), "Button8")->isVisible()};
  }
  TPlotPanel *ModelPanel() { return Find<TPlotPanel>(form.get(), "ModelPanel"); }

 private slots:
  void init() { OpenWindow(form, true); }
  void cleanup() { CloseWindow(form); }

  // What the buttons do depends on the route, not just on the last page: the forward page hides
  // them, the notes page leaves them as they were, and the curve, model, parameter and table pages
  // bring them back.
  void tabsShowAndHideTheCommandButtons_data() {
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<bool>("visible");
    using namespace orvika::window;
    QTest::newRow("forward tools") << QList<int>{PageForward} << false;
    QTest::newRow("forward, then notes") << QList<int>{PageForward, PageNotes} << false;
    QTest::newRow("notes from the first tab") << QList<int>{PageNotes} << true;
    QTest::newRow("forward, then curve") << QList<int>{PageForward, PageCurve} << true;
    QTest::newRow("forward, then model") << QList<int>{PageForward, PageModel} << true;
    QTest::newRow("forward, then parameters") << QList<int>{PageForward, PageParameters} << true;
    QTest::newRow("forward, then tables") << QList<int>{PageForward, PageTables} << true;
    QTest::newRow("forward, notes, tables")
        << QList<int>{PageForward, PageNotes, PageTables} << true;
  }
  void tabsShowAndHideTheCommandButtons() {
    QFETCH(QList<int>, pages);
    QFETCH(bool, visible);
    auto *step = Find<QPushButton>(form.get(), "Button2");
    // Disabled beforehand so that a tab handler which also switched the enabled state would be
    // caught below.
    step->setEnabled(false);
    for (int page : pages) Find<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(page);
    QCOMPARE(CommandButtonsVisible(), (QList<bool>{visible, visible, visible}));
    QVERIFY(Find<QPushButton>(form.get(), "Button1")->isVisible());
    // Only the visibility changes.
    QVERIFY(!step->isEnabled());
    QVERIFY(Find<QPushButton>(form.get(), "Button8")->isEnabled());
  }

  // The steps are uneven: positions 1 to 3 give as many kilometres, 4 gives 5 and 5 gives 9. The
  // grid interval changes with them, from 0.25 to 1.
  void depthRangeSlider_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("rangeKm");
    QTest::addColumn<double>("interval");
    QTest::newRow("1") << 1 << 1.0 << 0.25;
    QTest::newRow("2") << 2 << 2.0 << 0.5;
    QTest::newRow("3") << 3 << 3.0 << 0.5;
    QTest::newRow("4") << 4 << 5.0 << 0.5;
    QTest::newRow("5") << 5 << 9.0 << 1.0;
  }
  void depthRangeSlider() {
    QFETCH(int, position);
    QFETCH(double, rangeKm);
    QFETCH(double, interval);
    Find<QSlider>(form.get(), "TrackBar7")->setValue(position);
    // Moving the slider is not enough; the click handler is what carries its position into the
    // workspace and the plot.
    Invoke(form.get(), "TrackBar7Click");
    QCOMPARE(form->Workspace().ModelDepthRangeKm, rangeKm);
    QCOMPARE(double(ModelPanel()->YMax()), rangeKm);
    QCOMPARE(double(ModelPanel()->YInterval()), interval);
    // The staircase of the uniform example model: 388 ohm.m down to about 181 km.
    QCOMPARE(ModelPanel()->LayerPointCount(1), 61);
    // Counting starts at 1 because point 0 is not part of the staircase, and 60 vertices follow
    // it. The x values are compared as logarithms, since that is how the panel stores them on a
    // logarithmic axis.
    for (int m = 1; m <= 60; ++m) {
      QCOMPARE(double(ModelPanel()->LayerPoint(1, m).x), double(std::log10(388.0L)));
    }
    // The deepest vertex lies far below the largest range of 9 km, so the range limits the view
    // and does not cut the stored points.
    QVERIFY(std::abs(double(ModelPanel()->LayerPoint(1, 60).y) - 181.3) < 0.05);
  }

  void depthRangeFollowsTheMouseNotTheKeyboard() {
    auto *trackBar7 = Find<QSlider>(form.get(), "TrackBar7");
    trackBar7->setFocus();
    // The key moves the slider from 2 to 3, yet the range stays at the 2 km of position 2.
    QTest::keyClick(trackBar7, Qt::Key_Right);
    QCOMPARE(trackBar7->value(), 3);
    QCOMPARE(form->Workspace().ModelDepthRangeKm, 2.0);

    trackBar7->setValue(5);
    // The click lands at the right-hand end, where the slider already stands at 5, so the value
    // does not change and only the click itself can apply the 9 km.
    QTest::mouseClick(trackBar7, Qt::LeftButton, {}, QPoint(trackBar7->width() - 2,
                                                            trackBar7->height() / 2));
    QCOMPARE(trackBar7->value(), 5);
    QCOMPARE(form->Workspace().ModelDepthRangeKm, 9.0);
    QCOMPARE(double(ModelPanel()->YMax()), 9.0);
  }

  void resistivityRangeSlider_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("xMax");
    QTest::newRow("1") << 1 << 10.0;
    QTest::newRow("2") << 2 << 100.0;
    QTest::newRow("3") << 3 << 1000.0;
    QTest::newRow("4") << 4 << 10000.0;
  }
  // No click handler is invoked here, unlike for the depth slider: the change of value alone must
  // set the axis end, to ten to the power of the position.
  void resistivityRangeSlider() {
    QFETCH(int, position);
    QFETCH(double, xMax);
    auto *trackBar5 = Find<QSlider>(form.get(), "TrackBar5");
    // Start from another position so that every row is a move.
    trackBar5->setValue(position == 1 ? 4 : 1);
    trackBar5->setValue(position);
    QCOMPARE(double(ModelPanel()->XMax()), xMax);
    QCOMPARE(double(ModelPanel()->XMin()), 1.0);
  }

  // The staircase has two vertices for each layer that has a depth, so the expected count is twice
  // the smaller of points and 30: 6 gives 12, while 40 gives 60.
  void depthRangeClickAfterALoadOfFewerPoints_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("vertices");
    QTest::addColumn<int>("deepestLayer");
    QTest::newRow("6 points for 30 layers") << 6 << 12 << 6;
    QTest::newRow("1 point for 30 layers") << 1 << 2 << 1;
    QTest::newRow("40 points for 30 layers") << 40 << 60 << 30;
  }
  void depthRangeClickAfterALoadOfFewerPoints() {
    QFETCH(int, points);
    QFETCH(int, vertices);
    QFETCH(int, deepestLayer);
    Invoke(form.get(), "Button2Click");
    orvika::TWorkspace &ws = form->Workspace();
    // Replacing the sounding renews the depths but keeps the model's 30 layers. With 6 points
    // Depth ends at index 6, and a handler that ran through all 30 layers would read past it.
    orvika::InstallSounding(ws, SmoothSounding(points));
    QCOMPARE(ws.LayerCount, 30);
    QCOMPARE(int(ws.Depth.size()), points + 1);

    Find<QSlider>(form.get(), "TrackBar7")->setValue(5);
    Invoke(form.get(), "TrackBar7Click");

    // Point 0 of a layer is the panel's own; the staircase follows it.
    QCOMPARE(ModelPanel()->LayerPointCount(1), 1 + vertices);
    QCOMPARE(double(ModelPanel()->YMax()), 9.0);
    // Depths are held in metres and plotted in kilometres. With 40 points the last vertex is
    // Depth[30], not the end of the array.
    QCOMPARE(double(ModelPanel()->LayerPoint(1, vertices).y), ws.Depth[deepestLayer] / 1000.0);
  }
};

QTEST_MAIN(WindowViewsTest)
#include "window_views_test.moc"
