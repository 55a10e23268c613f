// The Parameters tab on the example sounding: the exclusion cursor,
// "On/Off", the initial-model slider, the two limit sliders and the slider
// that moves the cursor panel, driven as the user drives them.
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include "core/base/mathutil.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "mainwindow/updown.h"
#include "plotpanel/plotpanel.h"
#include "tests/mainwindow/window_testing.h"

namespace {

// The leading space belongs to the text, because the tests compare whole strings with what the
// second status panel shows.
const QString PressStart = QStringLiteral(" Press <Start/Restart> button when ready");

// Where the slider draws its thumb, in the slider's own coordinates.
QRect ThumbRect(QSlider *slider) {
  // QSlider keeps its own initStyleOption protected, so the option is filled by hand. The style
  // computes the handle rectangle from these fields alone, so each one has to mirror the slider's
  // present state.
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = slider->orientation();
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = slider->value();
  option.sliderValue = slider->value();
  // This is the rule QSlider itself follows. A vertical slider with normal appearance gets true
  // here and has its minimum at the bottom; with inverted appearance it gets false and the minimum
  // is at the top.
  option.upsideDown = slider->orientation() == Qt::Horizontal
                          ? slider->invertedAppearance() != (slider->layoutDirection() == Qt::RightToLeft)
                          : !slider->invertedAppearance();
  return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle,
                                         slider);
}

}  // namespace

// Each test, and each data row, gets its own window from init() and gives it up in cleanup(), so
// no slider position or excluded point carries over to the next one.
class WindowParametersTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<TForm1> form;

  template <typename T>
  T *Get(const char *name) {
    return Find<T>(form.get(), name);
  }
  QString Message() { return Get<QLabel>("StatusPanel1")->text(); }
  // Both buttons have to agree. If only one of them were enabled, this function and
  // SteppingDisabled() would both return false, so neither can be replaced by negating the other.
  bool SteppingEnabled() {
    return Get<QPushButton>("Button2")->isEnabled() && Get<QPushButton>("Button8")->isEnabled();
  }
  bool SteppingDisabled() {
    return !Get<QPushButton>("Button2")->isEnabled() && !Get<QPushButton>("Button8")->isEnabled();
  }
  // The user drags a slider to p; a slider already at p is moved off first
  // so that the change is really made.
  void Drag(const char *slider, int p) {
    auto *s = Get<QSlider>(slider);
    // setValue() with the present value emits no signal. The detour goes down only at the maximum,
    // where p + 1 would be clamped back to p: with a maximum of 55, a drag to 55 goes through 54.
    if (s->value() == p) s->setValue(p == s->maximum() ? p - 1 : p + 1);
    s->setValue(p);
  }
  void MoveCursorTo(int k) {
    // k has to lie within the range of the up-down, 1 to 31 for the example. The control stops at
    // its ends, so a k outside the range would keep the loop clicking for ever.
    auto *upDown = Get<TUpDown>("UpDown1");
    while (upDown->Position() < k) QTest::mouseClick(upDown->ArrowButton(true), Qt::LeftButton);
    while (upDown->Position() > k) QTest::mouseClick(upDown->ArrowButton(false), Qt::LeftButton);
  }

 private slots:
  void init() {
    OpenWindow(form, true);
    Get<QTabWidget>("PageControl1")->setCurrentIndex(orvika::window::PageParameters);
    QVERIFY(SteppingEnabled());
  }
  void cleanup() { CloseWindow(form); }

  // The three rows agree with a fall of 0.05 in the logarithm for each slider step. Position 25 is
  // log10(388) = 2.5888; three steps up give 2.7388, or 548, and thirty steps down give 1.0888, or
  // 12.27, shown as 12. Labels are padded to five characters.
  void initialModelSlider_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("label");
    QTest::newRow("top") << 22 << QStringLiteral("  548");
    QTest::newRow("design position") << 25 << QStringLiteral("  388");
    QTest::newRow("bottom") << 55 << QStringLiteral("   12");
  }
  void initialModelSlider() {
    QFETCH(int, position);
    QFETCH(QString, label);
    Drag("TrackBar2", position);
    QCOMPARE(Get<QLabel>("Label2")->text(), label);
    QVERIFY(SteppingDisabled());
    QCOMPARE(Message(), PressStart);
    auto *line = Get<TSerie>("InitialModelSeries");
    QCOMPARE(line->Count(), 2);
    QCOMPARE(line->XValue(0), -4.0);
    QCOMPARE(line->XValue(1), 4.0);
    for (int i = 0; i < 2; ++i) QCOMPARE(line->YValue(i), orvika::Log10(label.toDouble()));
  }

  void initialModelLineIsAtTheShownValue() {
    // 10^v is almost never a whole number; the line must sit at the label's
    // rounded value at every position, not at 10^v.
    auto *slider = Get<QSlider>("TrackBar2");
    auto *line = Get<TSerie>("InitialModelSeries");
    for (int p = slider->minimum(); p <= slider->maximum(); ++p) {
      Drag("TrackBar2", p);
      // At position 55, for example, the label shows 12, so the line belongs at log10(12) = 1.0792
      // and not at 1.0888.
      const double shown = Get<QLabel>("Label2")->text().toDouble();
      QCOMPARE(line->YValue(0), orvika::Log10(shown));
      QCOMPARE(line->YValue(1), orvika::Log10(shown));
    }
  }

  void initialModelRisesWithTheThumb() {
    auto *slider = Get<QSlider>("TrackBar2");
    Drag("TrackBar2", slider->minimum());
    const int topY = ThumbRect(slider).center().y();
    const double topValue = Get<QLabel>("Label2")->text().toDouble();
    Drag("TrackBar2", slider->maximum());
    // Widget coordinates grow downwards, so the larger y at the maximum means a lower thumb, and
    // the resistivity has to be lower with it.
    QVERIFY(ThumbRect(slider).center().y() > topY);
    QVERIFY(Get<QLabel>("Label2")->text().toDouble() < topValue);
  }

  void limitSliders_data() {
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("shown");
    // The entry for p is 10^(p/10) rounded to a whole number, so neighbouring positions can share
    // a label: p = 0 and p = 1 give 1.00 and 1.26, both shown as 1.
    const int lower[] = {1, 1, 2, 2, 3, 3, 4, 5, 6, 8, 10};
    for (int p = 0; p <= 10; ++p) {
      QTest::addRow("TrackBar4 at %d", p)
          << "TrackBar4" << "Label10" << p << QStringLiteral("%1").arg(lower[p], 5);
    }
    // The same rule continues from p = 20, hence the index p - 20: p = 23 gives 199.5, shown as
    // 200, and p = 40 gives 10000.
    const int upper[] = {100,  126,  158,  200,  251,  316,  398,  501,  631,  794,  1000,
                         1259, 1585, 1995, 2512, 3162, 3981, 5012, 6310, 7943, 10000};
    for (int p = 20; p <= 40; ++p) {
      QTest::addRow("TrackBar3 at %d", p)
          << "TrackBar3" << "Label12" << p << QStringLiteral("%1").arg(upper[p - 20], 5);
    }
  }
  void limitSliders() {
    QFETCH(QString, slider);
    QFETCH(QString, label);
    QFETCH(int, position);
    QFETCH(QString, shown);
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid throughout the call.
    Drag(slider.toLatin1().constData(), position);
    QCOMPARE(Get<QLabel>(label.toLatin1().constData())->text(), shown);
    QVERIFY(SteppingDisabled());
    QCOMPARE(Message(), PressStart);
  }

  void limitsReachTheStart() {
    Drag("TrackBar4", 9);
    Drag("TrackBar3", 23);
    Invoke(form.get(), "Button3Click");
    // The start takes the rounded values from the labels: position 9 is 7.94 but counts as 8, and
    // position 23 is 199.5 but counts as 200.
    QCOMPARE(form->Workspace().RhoMin, 8.0);
    QCOMPARE(form->Workspace().RhoMax, 200.0);
    QVERIFY(SteppingEnabled());
  }

  void onOffTwiceRestoresThePoint() {
    // ws is a reference and follows the window through the clicks, while the next line takes a
    // copy to compare against.
    const orvika::TWorkspace &ws = form->Workspace();
    const orvika::TWorkspace before = ws;
    auto *stars = Get<TSerie>("ExcludedSeries");
    auto *data = Get<TSerie>("DataSeries");
    auto *curve = Get<TPlotPanel>("CurvePanel");
    const int curvePoints = curve->LayerPointCount(1);
    QCOMPARE(stars->Count(), 1);  // point 16 of the example starts excluded

    MoveCursorTo(5);
    QTest::mouseClick(Get<QPushButton>("Button5"), Qt::LeftButton);
    QCOMPARE(ws.PointIncluded[5], 0);
    QCOMPARE(stars->Count(), 2);
    // The stars are in point order, so the newly excluded point 5 comes first, ahead of point 16.
    QCOMPARE(stars->XValue(0), ws.SoundingLogPeriod[5]);
    QCOMPARE(stars->YValue(0), ws.SoundingLogRhoApp[5]);
    QCOMPARE(stars->PointColor(0), QColor(128, 128, 128));
    QVERIFY(SteppingDisabled());
    QCOMPARE(Message(), PressStart);
    // The star alone marks the change: the point keeps its square and its
    // place on the curve, and nothing of the model moves before a start.
    QCOMPARE(data->Count(), 31);
    QCOMPARE(curve->LayerPointCount(1), curvePoints);
    QCOMPARE(ws.SubsetCount, before.SubsetCount);
    QCOMPARE(ws.ModelRho, before.ModelRho);

    QTest::mouseClick(Get<QPushButton>("Button5"), Qt::LeftButton);
    QCOMPARE(ws.PointIncluded, before.PointIncluded);
    QCOMPARE(stars->Count(), 1);
    QCOMPARE(stars->XValue(0), ws.SoundingLogPeriod[16]);
    // The inclusion flags are back to their first state, but stepping stays off: any press of the
    // button asks for a new start.
    QVERIFY(SteppingDisabled());
    QCOMPARE(Message(), PressStart);
  }

  void onOffIncludesAnExcludedPoint() {
    MoveCursorTo(16);
    QTest::mouseClick(Get<QPushButton>("Button5"), Qt::LeftButton);
    QCOMPARE(form->Workspace().PointIncluded[16], 1);
    QCOMPARE(Get<TSerie>("ExcludedSeries")->Count(), 0);
    Invoke(form.get(), "Button3Click");
    // The star disappears at the click, but the subset grows from 30 to 31 points only when the
    // start rebuilds it.
    QCOMPARE(form->Workspace().SubsetCount, 31);
  }

  void spaceBarPressesTheFocusedOnOff() {
    form->activateWindow();
    // A widget receives keyboard focus only in an active window, so the test waits for activation
    // before it calls setFocus().
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    auto *onOff = Get<QPushButton>("Button5");
    onOff->setFocus();
    MoveCursorTo(3);  // the arrows leave the focus on "On/Off"
    QVERIFY(onOff->hasFocus());
    QTest::keyClick(onOff, Qt::Key_Space);
    QCOMPARE(form->Workspace().PointIncluded[3], 0);
    QTest::keyClick(onOff, Qt::Key_Space);
    QCOMPARE(form->Workspace().PointIncluded[3], 1);
  }

  void cursorWalksWithoutChangingAnything() {
    const orvika::TWorkspace before = form->Workspace();
    const QString message = Message();
    auto *cursor = Get<TSerie>("CursorSeries");
    auto *upDown = Get<TUpDown>("UpDown1");

    QTest::mouseClick(upDown->ArrowButton(false), Qt::LeftButton);  // already at point 1
    QCOMPARE(upDown->Position(), 1);
    MoveCursorTo(7);
    QCOMPARE(cursor->Count(), 1);
    QCOMPARE(cursor->XValue(0), before.SoundingLogPeriod[7]);
    QCOMPARE(cursor->YValue(0), before.SoundingLogRhoApp[7]);
    QCOMPARE(cursor->PointColor(0), QColor(255, 0, 0));
    MoveCursorTo(31);
    QTest::mouseClick(upDown->ArrowButton(true), Qt::LeftButton);  // no wrap past the last point
    QCOMPARE(upDown->Position(), 31);
    QCOMPARE(cursor->XValue(0), before.SoundingLogPeriod[31]);

    // The whole workspace is compared, so a walk that touched a flag, the subset or the model
    // would show up here.
    QVERIFY(form->Workspace() == before);
    QVERIFY(SteppingEnabled());
    QCOMPARE(Message(), message);
  }

  void panelSliderMovesTheCursorPanel() {
    auto *panel = Get<QFrame>("Panel5");
    auto *slider = Get<QSlider>("TrackBar6");
    QCOMPARE(panel->pos(), QPoint(574, 218));
    // Measured before the drag, while the slider still stands at its opening position.
    const int bottomThumb = ThumbRect(slider).center().y();
    Drag("TrackBar6", 34);
    // The slider value is the panel's y coordinate itself; x stays at 574.
    QCOMPARE(panel->pos(), QPoint(574, 34));
    // Thumb up, panel up.
    QVERIFY(ThumbRect(slider).center().y() < bottomThumb);
    Drag("TrackBar6", 218);
    QCOMPARE(panel->pos(), QPoint(574, 218));
    QVERIFY(SteppingEnabled());
  }

  void nothingRunsBeforeAgreement() {
    // This replaces the window init() opened with a new one that has not been agreed to, so the
    // handlers meet an empty workspace.
    form = std::make_unique<TForm1>();
    const orvika::TWorkspace before = form->Workspace();
    for (const char *handler : {"Button5Click", "UpDown1Click", "TrackBar2Change",
                                "TrackBar3Change", "TrackBar4Change", "TrackBar6Change"}) {
      Invoke(form.get(), handler);
    }
    QVERIFY(form->Workspace() == before);
    // The text has no padding here. A handler that had run would have written "  388", so this
    // shows the label was left alone.
    QCOMPARE(Get<QLabel>("Label2")->text(), QStringLiteral("388"));
    QCOMPARE(Get<QLabel>("Label12")->text(), QStringLiteral("1000"));
    QCOMPARE(Get<QFrame>("Panel5")->pos(), QPoint(574, 218));
  }
};

QTEST_MAIN(WindowParametersTest)
#include "window_parameters_test.moc"
