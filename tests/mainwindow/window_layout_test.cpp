// The window's design as the user sees it before any handler has run:
// where each control stands, what it says, its hint, its font and colour,
// the sliders' ranges and the memos' scrolling and wrapping.
#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QStatusBar>
#include <QtTest>
#include <memory>
#include "views/lclcolors.h"
#include "mainwindow/unit1.h"
#include "tests/mainwindow/window_testing.h"

namespace {

// Compares a newly opened window with tables of design values. Each _data function fills rows that
// QtTest hands, one at a time, to the function of the same name without the suffix, which looks up
// the widget by its object name and checks its properties. No test here invokes a handler, so what
// is read is what opening the window set. Unset in a row means that the value is not compared.
constexpr int Unset = -1;

// The text a control shows: a button's or a label's caption.
QString CaptionOf(const QWidget *w) {
  if (const auto *b = qobject_cast<const QAbstractButton *>(w)) return b->text();
  if (const auto *l = qobject_cast<const QLabel *>(w)) return l->text();
  return QString();
}

}  // namespace

// The form is opened and closed for every row, so no row depends on the one before it.
class WindowLayoutTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<TForm1> form;

 private slots:
  void init() { OpenWindow(form, false); }
  void cleanup() { CloseWindow(form); }

  // Places are left, top within the parent the design puts them in; a
  // width or height of Unset is one the design leaves to the platform. A
  // null caption or hint is not checked.
  void controlsStandWhereTheDesignPutsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    // A null caption or hint becomes a null QString, which the test skips; an empty literal would
    // become a non-null string and be compared. The control's name is also the row's name, so a
    // failure report says which control is out of place.
    const auto row = [](const char *name, const char *parent, QRect place, const char *caption,
                        const char *hint = nullptr) {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << place
                          << (caption ? QString::fromLatin1(caption) : QString())
                          << (hint ? QString::fromLatin1(hint) : QString());
    };
    // QRect keeps -1 as a size: at(4, 2) stores the right edge 4 - 1 - 1 = 2, and width() gives 2
    // - 4 + 1 = -1 back, so Unset survives the trip through the rectangle.
    const auto at = [](int left, int top, int width = Unset, int height = Unset) {
      return QRect(left, top, width, height);
    };
    row("PageControl1", "Form1", at(0, 0, 759, 357), nullptr);
    row("Button3", "Form1", at(8, 362, 124, 25), "Start/Restart");
    row("Button2", "Form1", at(136, 362, 124, 25), "Invert, one step");
    row("Button8", "Form1", at(272, 362, 124, 25), "Invert, five steps");
    row("Button1", "Form1", at(632, 362, 124, 25), "Exit");
    // Panel8 is a child of the form, not of a tab sheet, and its place lies within the area of
    // PageControl1, so it covers the pages whichever tab is open.
    row("Panel8", "Form1", at(288, 160, 170, 122), nullptr);
    row("Button7", "Panel8", at(Unset, Unset), "OK");
    // The top is 391, which puts the bar's lower edge at 419.
    row("StatusBar1", "Form1", at(0, 419 - 28, 760, 28), nullptr,
        "Click <Tab_vals><Load_file_icon> to load a file.");
    row("StatusPanel0", "StatusBar1", at(Unset, Unset, 240), nullptr);
    row("StatusPanel1", "StatusBar1", at(Unset, Unset, 400), nullptr);

    row("Memo4", "Panel4", at(30, 24, 232, 280), nullptr);
    row("Image1", "Panel4", at(290, 24, 450, 349), nullptr);
    row("GroupBox1", "Panel4", at(32, 308, 113, 68), nullptr);
    row("RadioButton1", "GroupBox1", at(Unset, Unset), "small");
    row("RadioButton2", "GroupBox1", at(Unset, Unset), "medium");
    // Both buttons end at 158 + 104 = 262, the right edge of Memo4 above them (30 + 232).
    row("Button6", "Panel4", at(158, 320, 104, 25), "Agree");
    row("Button4", "Panel4", at(158, 348, 104, 25), "Decline");

    row("CurvePanel", "TabSheet1", at(3, 3, 452, 295), nullptr);
    // Hints are compared character by character, so the double space and the line break in this
    // one count.
    row("Chart2", "TabSheet1", at(452, 0, 304, 324), nullptr,
        "drag a rectangle  to zoom in, \ndouble click to restore.");
    row("Label13", "TabSheet1", at(Unset, Unset), "blue : observed");
    row("Label14", "TabSheet1", at(Unset, Unset), "red : calculated");
    // This is position 5 of TrackBar1 in tenths. The separator in it follows the default locale,
    // as WindowLocaleTest shows.
    row("Label3", "TabSheet1", at(Unset, Unset), "step length : 0.5");

    row("ModelPanel", "TabSheet4", at(3, 3, 413, 295), nullptr);
    row("Chart4", "TabSheet4", at(412, 0, 336, 324), nullptr);

    row("Panel1", "TabSheet2", at(Unset, Unset), nullptr);
    row("Label1", "Panel1", at(4, 2), "Initial model");
    row("TrackBar2", "Panel1", at(8, 20, 25, 264), nullptr);
    row("Label2", "Panel1", at(4, 284), "388");
    row("Label17", "Panel1", at(4, 303), "ohm.m");
    row("Label9", "Panel1", at(148, 2), "limit of resistivity model: min, ohm.m:");
    row("Label10", "Panel1", at(380, 2), "10");
    row("TrackBar4", "Panel1", at(412, 1, 60), nullptr);
    row("Label16", "Panel1", at(492, 2), "max, ohm.m :");
    row("Label12", "Panel1", at(596, 2), "1000");
    row("TrackBar3", "Panel1", at(644, 1, 100), nullptr);
    row("Chart5", "Panel1", at(36, 21, 688, 302), nullptr, "crossed out : excluded");
    // Panel5 lies within the area of Chart5, though both are children of Panel1. Its own children
    // are placed from its corner, so UpDown1 at (4, 4) appears at (578, 222) in Panel1.
    row("Panel5", "Panel1", at(574, 218, 132, 56), nullptr);
    // This hint ends with a full stop and the one of Button5 does not; the comparison is exact, so
    // each row has to keep its own form.
    row("UpDown1", "Panel5", at(4, 4, 124, 23), nullptr,
        "when On/Off button is selected, space bar can also be used as toogle.");
    row("Button5", "Panel5", at(4, 28, 124, 25), "On/Off",
        "when On/Off button is selected, space bar can also be used as toogle");
    row("TrackBar6", "Panel1", at(720, 26, 25, 212), nullptr);

    // The three memos share top and height and stand side by side: the first ends at 306 and the
    // second at 639, just before the next begins. Widening one means moving its neighbours.
    row("Memo1", "TabSheet3", at(4, 28, 302, 262), nullptr);
    row("Memo2", "TabSheet3", at(308, 28, 331, 262), nullptr);
    row("Memo3", "TabSheet3", at(642, 28, 105, 262), nullptr);
    row("Label4", "TabSheet3", at(Unset, Unset), "Nf,    Period,s    rhoapp, ohm.m      error");
    row("Label5", "TabSheet3", at(Unset, Unset), " rho,ohm.m       depth,m        thickness,m");
    row("Label6", "TabSheet3", at(Unset, Unset), "RMS");
    row("Label11", "TabSheet3", at(Unset, Unset), "Load file");
    row("Label15", "TabSheet3", at(Unset, Unset), "*.mtx");

    // From here on only the parent and any caption are checked, because the positions are left to
    // the platform.
    row("Panel3", "TabSheet5", at(Unset, Unset), nullptr);
    row("Label19", "Panel3", at(Unset, Unset), "Forward Calculation");
    row("Label18", "Panel3", at(Unset, Unset), "# of layers");
    row("Label20", "Panel3", at(Unset, Unset), "# points/dec.");
    row("Button9", "Panel3", at(Unset, Unset), "Calculate");
    row("Memo5", "TabSheet6", at(Unset, Unset), nullptr);
  }
  void controlsStandWhereTheDesignPutsThem() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    auto *w = Find<QWidget>(form.get(), name.toLatin1().constData());
    // QVERIFY returns from the test on failure, so the lines below can use the pointer without a
    // check.
    QVERIFY(w);
    // The parent is checked first because geometry() is relative to it: the same left and top in
    // another parent would be another place on the screen.
    QCOMPARE(w->parentWidget()->objectName(), parent);
    const QRect g = w->geometry();
    if (place.left() != Unset) QCOMPARE(g.left(), place.left());
    if (place.top() != Unset) QCOMPARE(g.top(), place.top());
    if (place.width() != Unset) QCOMPARE(g.width(), place.width());
    if (place.height() != Unset) QCOMPARE(g.height(), place.height());
    // The test is for null, not for empty, so a row can still ask for a caption that is blank.
    if (!caption.isNull()) QCOMPARE(CaptionOf(w), caption);
    if (!hint.isNull()) QCOMPARE(w->toolTip(), hint);
  }

  // The role says which colour is meant: Window or Base for a background, WindowText or Text for
  // the letters. Role and colour travel as plain integers and are converted back in the test.
  void fontsAndColours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("role");
    QTest::addColumn<quint32>("colour");
    const auto row = [](const char *name, const char *family, int pixelSize, QPalette::ColorRole role,
                        orvika::TColor colour) {
      QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(family) << pixelSize
                          << int(role) << quint32(colour);
    };
    row("Form1", "Times New Roman", 17, QPalette::Window, orvika::clSkyBlue);
    row("Panel4", "Times New Roman", 17, QPalette::Window, orvika::clMoneyGreen);
    row("Memo4", "Times New Roman", 16, QPalette::Text, orvika::clBlack);
    row("GroupBox1", "Times New Roman", 15, QPalette::WindowText, orvika::clBlack);
    row("Panel8", "Times New Roman", 17, QPalette::Window, orvika::clYellow);
    // For Panel5 only the family and the colour are checked, not the size.
    row("Panel5", "Times New Roman", Unset, QPalette::Window, orvika::clTeal);
    row("Label13", "Times New Roman", 15, QPalette::WindowText, orvika::clNavy);
    row("Label14", "Times New Roman", 15, QPalette::WindowText, orvika::clRed);
    row("Memo1", "Courier New", 15, QPalette::Base, orvika::clMoneyGreen);
    row("Memo2", "Courier New", 15, QPalette::Base, orvika::clMoneyGreen);
    row("Memo3", "Courier New", 15, QPalette::Base, orvika::clMoneyGreen);
    row("Memo5", "Courier New", 15, QPalette::Base, orvika::clMoneyGreen);
  }
  void fontsAndColours() {
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(int, pixelSize);
    QFETCH(int, role);
    QFETCH(quint32, colour);
    // Form1 is the form itself, so it is used directly and not looked up among its children.
    QWidget *w = name == QStringLiteral("Form1") ? form.get()
                                                 : Find<QWidget>(form.get(), name.toLatin1().constData());
    QVERIFY(w);
    // A style may set font and palette only when a widget is polished, which otherwise happens
    // before it is first shown; controls on hidden pages may not have got that far.
    w->ensurePolished();
    // family() returns the family that was asked for, not the one the system found, so the font
    // need not be installed.
    QCOMPARE(w->font().family(), family);
    // pixelSize() is -1 for a font sized in points, so these controls have to be given their size
    // in pixels.
    if (pixelSize != Unset) QCOMPARE(w->font().pixelSize(), pixelSize);
    QCOMPARE(w->palette().color(static_cast<QPalette::ColorRole>(role)), orvika::ToQColor(colour));
  }

  // The status bar is sized in points, for which pixelSize() would give -1, so it is checked apart
  // from the table. The label is checked too, because a font of its own would override the bar's.
  void statusBarFontSize() {
    QCOMPARE(Find<QStatusBar>(form.get(), "StatusBar1")->font().pointSize(), 11);
    QCOMPARE(Find<QLabel>(form.get(), "StatusPanel1")->font().pointSize(), 11);
  }

  // Vertical sliders have their minimum at the top.
  void slidersAtTheirDesignRanges_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("position");
    const auto row = [](const char *name, Qt::Orientation o, int min, int max, int pos) {
      QTest::newRow(name) << QString::fromLatin1(name) << int(o) << min << max << pos;
    };
    // A QSlider clamps its value to the current range, which is 0 to 99 at first. The range of
    // TrackBar6 therefore has to be set before its position: 218 set first would end as 99.
    row("TrackBar1", Qt::Horizontal, 1, 10, 5);
    row("TrackBar2", Qt::Vertical, 10, 30, 25);
    row("TrackBar3", Qt::Horizontal, 20, 40, 30);
    row("TrackBar4", Qt::Horizontal, 0, 10, 10);
    row("TrackBar5", Qt::Horizontal, 1, 4, 3);
    row("TrackBar6", Qt::Vertical, 34, 218, 218);
    row("TrackBar7", Qt::Horizontal, 1, 5, 2);
  }
  void slidersAtTheirDesignRanges() {
    QFETCH(QString, name);
    QFETCH(int, orientation);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, position);
    auto *s = Find<QSlider>(form.get(), name.toLatin1().constData());
    QVERIFY(s);
    QCOMPARE(int(s->orientation()), orientation);
    QCOMPARE(s->minimum(), minimum);
    QCOMPARE(s->maximum(), maximum);
    QCOMPARE(s->value(), position);
    // Qt draws a vertical slider with its minimum at the bottom unless its appearance is inverted.
    // Horizontal sliders are not checked for this.
    if (s->orientation() == Qt::Vertical) QVERIFY(s->invertedAppearance());
  }

  // A bar of Unset is one the design leaves to the platform.
  void memosScrollAndWrapAsDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("verticalBar");
    const auto row = [](const char *name, bool wrap, int bar) {
      QTest::newRow(name) << QString::fromLatin1(name) << wrap << bar;
    };
    row("Memo1", false, Qt::ScrollBarAsNeeded);
    row("Memo2", false, Qt::ScrollBarAlwaysOn);
    row("Memo3", false, Qt::ScrollBarAsNeeded);
    row("Memo4", true, Unset);
    row("Memo5", true, Qt::ScrollBarAlwaysOn);
    row("Memo6", false, Qt::ScrollBarAsNeeded);
  }
  void memosScrollAndWrapAsDesigned() {
    QFETCH(QString, name);
    QFETCH(bool, wrap);
    QFETCH(int, verticalBar);
    auto *m = Find<QPlainTextEdit>(form.get(), name.toLatin1().constData());
    QVERIFY(m);
    QVERIFY(m->isReadOnly());
    // Any mode other than NoWrap counts as wrapping, so the table needs only a yes or no.
    QCOMPARE(m->lineWrapMode() != QPlainTextEdit::NoWrap, wrap);
    if (verticalBar != Unset) QCOMPARE(int(m->verticalScrollBarPolicy()), verticalBar);
  }
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
