// The up-down button: clamped position without wrap, silent setters, and
// Click after the step a user's press made.
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <climits>

#include "mainwindow/updown.h"

// Drives a TUpDown by its setters, by Press, by its Qt properties and by mouse clicks on its two
// arrows, then compares the position and the number of Click signals. A slot ending in _data fills
// the table that Qt Test feeds row by row to the slot of the same name without the suffix. Each
// test builds its own button, so nothing is shared and the order of the slots does not matter.
class TUpDownTest : public QObject {
  Q_OBJECT
 private slots:
  void PressStepsWithinTheRangeWithoutWrap_data();
  void PressStepsWithinTheRangeWithoutWrap();
  void ClickSeesThePositionAlreadyChanged();
  void SettersAreClampedAndSilent_data();
  void SettersAreClampedAndSilent();
  void PropertiesReachTheSameValues();
  void ArrowButtonsPressAsTheyPoint_data();
  void ArrowButtonsPressAsTheyPoint();
  void ClickingAnArrowLeavesTheFocusWhereItWas();
};

void TUpDownTest::PressStepsWithinTheRangeWithoutWrap_data() {
  QTest::addColumn<int>("min");
  QTest::addColumn<int>("max");
  QTest::addColumn<int>("start");
  QTest::addColumn<bool>("up");
  QTest::addColumn<int>("expected");
  QTest::addColumn<int>("clicks");
  QTest::newRow("up inside") << 1 << 31 << 5 << true << 6 << 1;
  QTest::newRow("down inside") << 1 << 31 << 5 << false << 4 << 1;
  // A press against the end emits nothing as well as leaving the position: 31 in 1..31 stays 31
  // with 0 clicks, where a wrap would give 1.
  QTest::newRow("up at the top stays") << 1 << 31 << 31 << true << 31 << 0;
  QTest::newRow("down at the bottom stays") << 1 << 31 << 1 << false << 1 << 0;
  QTest::newRow("one-point range") << 1 << 1 << 1 << true << 1 << 0;
  // 40000 is past 32767, so a position held in a signed 16-bit integer would fail here.
  QTest::newRow("beyond 16 bits") << 1 << 40000 << 39999 << true << 40000 << 1;
  // INT_MAX + 1 is undefined behaviour in C++, so the end has to be tested before the step is
  // added.
  QTest::newRow("at INT_MAX no overflow") << 1 << INT_MAX << INT_MAX << true << INT_MAX << 0;
  QTest::newRow("at INT_MIN no overflow") << INT_MIN << 0 << INT_MIN << false << INT_MIN << 0;
}

void TUpDownTest::PressStepsWithinTheRangeWithoutWrap() {
  QFETCH(int, min);
  QFETCH(int, max);
  QFETCH(int, start);
  QFETCH(bool, up);
  QFETCH(int, expected);
  QFETCH(int, clicks);
  TUpDown u(Qt::Horizontal);
  // The range goes in before the start, because SetPosition clamps to the range in force when it
  // is called.
  u.SetMinimum(min);
  u.SetMaximum(max);
  u.SetPosition(start);
  QSignalSpy spy(&u, &TUpDown::Click);
  u.Press(up);
  QCOMPARE(u.Position(), expected);
  QCOMPARE(spy.count(), clicks);
}

void TUpDownTest::ClickSeesThePositionAlreadyChanged() {
  TUpDown u(Qt::Horizontal);
  u.SetMinimum(1);
  u.SetMaximum(31);
  u.SetPosition(1);
  QList<int> seen;
  // The slot runs during the emission and reads the position then. A Click sent before the step
  // would record 1, 2, 3.
  connect(&u, &TUpDown::Click, this, [&] { seen << u.Position(); });
  u.Press(true);
  u.Press(true);
  u.Press(false);
  QCOMPARE(seen, (QList<int>{2, 3, 2}));
}

void TUpDownTest::SettersAreClampedAndSilent_data() {
  QTest::addColumn<int>("min");
  QTest::addColumn<int>("max");
  QTest::addColumn<int>("position");
  QTest::addColumn<int>("expected");
  QTest::newRow("inside") << 3 << 7 << 5 << 5;
  QTest::newRow("above") << 3 << 7 << 9 << 7;
  QTest::newRow("below") << 3 << 7 << -2 << 3;
}

void TUpDownTest::SettersAreClampedAndSilent() {
  QFETCH(int, min);
  QFETCH(int, max);
  QFETCH(int, position);
  QFETCH(int, expected);
  TUpDown u(Qt::Vertical);
  // Attached before the setters, unlike in the press test, so that a Click from any of them is
  // counted.
  QSignalSpy spy(&u, &TUpDown::Click);
  u.SetMinimum(min);
  u.SetMaximum(max);
  u.SetPosition(position);
  QCOMPARE(u.Position(), expected);
  // A new range pulls the position into it, still without a Click.
  u.SetMaximum(min);
  // The range is now 3..3, so the rows that stood at 5 and 7 end at 3 too.
  QCOMPARE(u.Position(), min);
  QCOMPARE(spy.count(), 0);
}

void TUpDownTest::PropertiesReachTheSameValues() {
  TUpDown u(Qt::Horizontal);
  QSignalSpy spy(&u, &TUpDown::Click);
  // setProperty returns false for a name the class does not declare, so these checks also catch a
  // missing property.
  QVERIFY(u.setProperty("minimum", 1));
  QVERIFY(u.setProperty("maximum", 70000));
  // 65536 cut to 16 bits would be 0.
  QVERIFY(u.setProperty("position", 65536));
  QCOMPARE(u.Minimum(), 1);
  QCOMPARE(u.Maximum(), 70000);
  QCOMPARE(u.property("position").toInt(), 65536);
  QCOMPARE(spy.count(), 0);
}

void TUpDownTest::ArrowButtonsPressAsTheyPoint_data() {
  QTest::addColumn<int>("orientation");
  QTest::addColumn<int>("upArrow");
  QTest::addColumn<int>("downArrow");
  QTest::newRow("horizontal") << int(Qt::Horizontal) << int(Qt::RightArrow) << int(Qt::LeftArrow);
  QTest::newRow("vertical") << int(Qt::Vertical) << int(Qt::UpArrow) << int(Qt::DownArrow);
}

void TUpDownTest::ArrowButtonsPressAsTheyPoint() {
  QFETCH(int, orientation);
  QFETCH(int, upArrow);
  QFETCH(int, downArrow);
  TUpDown u(static_cast<Qt::Orientation>(orientation));
  u.resize(124, 23);
  u.SetMinimum(3);
  u.SetMaximum(7);
  u.SetPosition(3);
  u.show();
  QCOMPARE(int(u.ArrowButton(true)->arrowType()), upArrow);
  QCOMPARE(int(u.ArrowButton(false)->arrowType()), downArrow);
  QSignalSpy spy(&u, &TUpDown::Click);
  QTest::mouseClick(u.ArrowButton(true), Qt::LeftButton);
  QCOMPARE(u.Position(), 4);
  QTest::mouseClick(u.ArrowButton(false), Qt::LeftButton);
  // The second click down meets the minimum: 3, 4, 3, 3, so three mouse clicks give two Click
  // signals.
  QTest::mouseClick(u.ArrowButton(false), Qt::LeftButton);
  QCOMPARE(u.Position(), 3);
  QCOMPARE(spy.count(), 2);
}

void TUpDownTest::ClickingAnArrowLeavesTheFocusWhereItWas() {
  QWidget window;
  // The window owns both children and deletes them when it goes out of scope.
  auto *u = new TUpDown(Qt::Horizontal, &window);
  u->setGeometry(4, 4, 124, 23);
  u->SetMinimum(1);
  u->SetMaximum(31);
  auto *onOff = new QPushButton(QStringLiteral("On/Off"), &window);
  onOff->setGeometry(4, 28, 124, 25);
  window.show();
  // QApplication::focusWidget() needs an active window, so the wait comes before setFocus.
  QVERIFY(QTest::qWaitForWindowActive(&window));
  onOff->setFocus();
  QTest::mouseClick(u->ArrowButton(true), Qt::LeftButton);
  QCOMPARE(u->Position(), 2);
  QCOMPARE(QApplication::focusWidget(), onOff);
  QSignalSpy pressed(onOff, &QPushButton::clicked);
  // Space goes to whichever widget holds the focus; an arrow that had taken it would step the
  // position to 3.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  QCOMPARE(pressed.count(), 1);
  QCOMPARE(u->Position(), 2);
}

QTEST_MAIN(TUpDownTest)
#include "updown_test.moc"
