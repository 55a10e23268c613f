// What the window's file tests share: the sample files, a record of what
// a refused file must leave as it was, and the window they drive.
#pragma once
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "core/formats/filebytes.h"
#include "core/formats/listings.h"
#include "core/base/mathutil.h"
#include "mainwindow/filenameedit.h"
#include "mainwindow/listingfeed.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "mainwindow/updown.h"
#include "plotpanel/plotpanel.h"
#include "tests/mainwindow/window_testing.h"
#include "tests/fixtures.h"

// The sample file of the notes.
inline const QByteArray SampleFile = orvika::fixtures::NotesSample;

// Points 2 and 3 share rho * T, so their depths are equal; point 4's error
// of exactly 0.1 starts it excluded.
inline const QByteArray EqualDepthFile =
    "4 points\n"
    "0.5 40 0.05\n"
    "1 40 0.05 remark\n"
    "2 20 0.05\n"
    "8 60 0.1\n";

// The leading space is part of the text, and the tests compare the whole string.
inline const QString PressStart = QStringLiteral(" Press <Start/Restart> button when ready");
inline const QString NotInvertible =
    QStringLiteral(" The data seem un-invertable, please exclude spurious points");

// Splitting an empty text would give a list with one empty string, so an empty memo is handled
// apart and has no lines.
inline QStringList MemoLines(QObject *form, const char *memo) {
  const QString text = Find<QPlainTextEdit>(form, memo)->toPlainText();
  return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// Newlines go between the lines and not after the last, "a" and "b" giving "a\nb", which is the
// form toPlainText() returns.
inline std::string Join(const std::vector<std::string> &lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\n" : "") + lines[i];
  return text;
}

// A sounding file of n points whose depths rise everywhere.
inline QByteArray RisingSounding(int n) {
  // The period grows with i while the resistivity stays at 100, so the depth grows as well. With n
  // = 8, i = 4 gives 10^0 = 1 and i = 8 gives 10^4.
  const orvika::TSoundingData d = orvika::fixtures::SoundingOf(
      n, [n](int i) { return std::pow(10.0, -4.0 + 8.0 * i / n); }, [](int) { return 100.0; });
  return QByteArray::fromStdString(orvika::fixtures::SoundingFileText(d));
}

// What a refused file must leave as it was.
struct TShown {
  // Held by value, so later changes in the window don't reach a record already taken.
  orvika::TWorkspace ws;
  QString memo1, memo2, memo3, label2, message;
  int dataPoints = 0, stars = 0, misfitPoints = 0, slopePoints = 0, curve1 = 0, curve2 = 0,
      model1 = 0, slider2 = 0, upDownMax = 0;
  double chart5Min = 0.0, chart5Max = 0.0;

  // Reads the window and changes nothing in it. Take one record before the file is chosen and one
  // after, then pass both to Compare.
  static TShown Of(TForm1 *form) {
    TShown s;
    s.ws = form->Workspace();
    s.memo1 = Find<QPlainTextEdit>(form, "Memo1")->toPlainText();
    s.memo2 = Find<QPlainTextEdit>(form, "Memo2")->toPlainText();
    s.memo3 = Find<QPlainTextEdit>(form, "Memo3")->toPlainText();
    s.label2 = Find<QLabel>(form, "Label2")->text();
    s.message = Find<QLabel>(form, "StatusPanel1")->text();
    s.dataPoints = Find<TSerie>(form, "DataSeries")->Count();
    s.stars = Find<TSerie>(form, "ExcludedSeries")->Count();
    s.misfitPoints = Find<TSerie>(form, "MisfitSeries")->Count();
    s.slopePoints = Find<TSerie>(form, "SlopeSeries")->Count();
    s.curve1 = Find<TPlotPanel>(form, "CurvePanel")->LayerPointCount(1);
    s.curve2 = Find<TPlotPanel>(form, "CurvePanel")->LayerPointCount(2);
    s.model1 = Find<TPlotPanel>(form, "ModelPanel")->LayerPointCount(1);
    s.slider2 = Find<QSlider>(form, "TrackBar2")->value();
    s.upDownMax = Find<TUpDown>(form, "UpDown1")->Maximum();
    s.chart5Min = Find<TChart>(form, "Chart5")->YGraphMin();
    s.chart5Max = Find<TChart>(form, "Chart5")->YGraphMax();
    return s;
  }

  // Stops at the first difference, with the workspace checked first. The failure is recorded, but
  // the caller's own code goes on after it.
  static void Compare(const TShown &a, const TShown &b) {
    QVERIFY(a.ws == b.ws);
    QCOMPARE(a.memo1, b.memo1);
    QCOMPARE(a.memo2, b.memo2);
    QCOMPARE(a.memo3, b.memo3);
    QCOMPARE(a.label2, b.label2);
    QCOMPARE(a.message, b.message);
    QCOMPARE(a.dataPoints, b.dataPoints);
    QCOMPARE(a.stars, b.stars);
    QCOMPARE(a.misfitPoints, b.misfitPoints);
    QCOMPARE(a.slopePoints, b.slopePoints);
    QCOMPARE(a.curve1, b.curve1);
    QCOMPARE(a.curve2, b.curve2);
    QCOMPARE(a.model1, b.model1);
    QCOMPARE(a.slider2, b.slider2);
    QCOMPARE(a.upDownMax, b.upDownMax);
    QCOMPARE(a.chart5Min, b.chart5Min);
    QCOMPARE(a.chart5Max, b.chart5Max);
  }
};

// The window under test, opened before each test and closed after it.
class TFileWindow {
 protected:
  // Empty outside a test. The helpers below look things up in this window, so they need OpenForm
  // to have run.
  std::unique_ptr<TForm1> form;
  std::unique_ptr<QTemporaryDir> dir;
  // Messages from the error reporter since the window was opened.
  QStringList reported;

  template <typename T>
  T *Get(const char *name) {
    // The name alone is not enough: T has to fit the widget's or series' class as well.
    return Find<T>(form.get(), name);
  }
  // Hands on WriteFile's result, the path the tests give straight to Choose.
  QString Write(const QString &name, const QByteArray &bytes) { return WriteFile(dir->filePath(name), bytes); }
  // The user picks the file in the browse dialog.
  void Choose(const QString &path) { ChooseFile(form.get(), path); }
  QString BoxText() { return Get<TFileNameEdit>("FileNameEdit1")->Text(); }
  QString Message() { return Get<QLabel>("StatusPanel1")->text(); }
  bool SteppingEnabled() {
    return Get<QPushButton>("Button2")->isEnabled() && Get<QPushButton>("Button8")->isEnabled();
  }
  bool SteppingDisabled() {
    // Not the opposite of SteppingEnabled: with one button on and the other off, both functions
    // return false.
    return !Get<QPushButton>("Button2")->isEnabled() && !Get<QPushButton>("Button8")->isEnabled();
  }
  // isVisible() is true only while the window itself is shown too.
  bool NoticeShown() { return Get<QFrame>("Panel8")->isVisible(); }
  void StepTwice() {
    // Calls the handler directly, without a mouse click on the button.
    Invoke(form.get(), "Button2Click");
    Invoke(form.get(), "Button2Click");
  }
  void MoveCursorTo(int k) {
    // Presses up one point at a time, as a user would. It never moves down, and k must not exceed
    // the maximum, because the position stops there and the loop would not end.
    auto *upDown = Get<TUpDown>("UpDown1");
    while (upDown->Position() < k) upDown->Press(true);
  }

  // Each test gets an empty folder of its own, so file names may repeat between tests. The
  // reporter is set only once the window is open, so messages from the opening itself are not
  // recorded.
  void OpenForm() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    reported.clear();
    OpenWindow(form, true);
    form->SetErrorReporter([this](const QString &message) { reported << message; });
  }
  void CloseForm() {
    // The window goes first, so the folder with its files is still there while it closes.
    CloseWindow(form);
    dir.reset();
  }
};
