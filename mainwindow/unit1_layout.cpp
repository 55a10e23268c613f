// The window's controls at their design places, with their captions,
// fonts, colours, ranges, hints and object names.
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include "core/method/defaults.h"
#include "core/method/synthetic.h"
#include "core/method/texts.h"
#include "core/method/viewrules.h"
#include "mainwindow/filenameedit.h"
#include "mainwindow/landscape.h"
#include "mainwindow/listingfeed.h"
#include "views/fonts.h"
#include "views/lclcolors.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "mainwindow/updown.h"

using orvika::ToQColor;

namespace {

using orvika::views::CourierFont;
using orvika::views::TimesFont;

// Changes one colour role in a copy of the widget's palette and leaves the others alone. A plain
// child widget does not fill its own background, hence the auto fill. Memos are painted through
// Base, the role behind their text, instead of Window.
void Paint(QWidget *w, orvika::TColor colour, QPalette::ColorRole role = QPalette::Window) {
  QPalette p = w->palette();
  p.setColor(role, ToQColor(colour));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// Hands the same pointer back with its own type, so a control can be created, named and stored in
// one expression. The name is also used at run time: saving a picture of Chart2 proposes
// Chart2.png.
template <typename T>
T *Named(T *w, const char *name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &caption, int left, int top) {
  auto *l = Named(new QLabel(caption, parent), name);
  l->move(left, top);
  // The size is measured with the font in force now. Whoever changes a label's font afterwards has
  // to call adjustSize again, as BuildCurveTab does.
  l->adjustSize();
  return l;
}

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption, int left,
                        int top, int width, int height) {
  auto *b = Named(new QPushButton(caption, parent), name);
  b->setGeometry(left, top, width, height);
  return b;
}

// The platform's vertical track bars have their minimum at the top.
QSlider *MakeSlider(QWidget *parent, const char *name, Qt::Orientation o, int min, int max,
                    int pos, const QRect &place) {
  auto *s = Named(new QSlider(o, parent), name);
  // The range has to come before the value, because a slider clamps its value to the current
  // range. With Qt's initial 0 to 99, TrackBar6's 218 would be cut to 99.
  s->setRange(min, max);
  s->setValue(pos);
  // A click in the groove moves the slider by one position; Qt's default page step of 10 would
  // cross most of these short ranges at once.
  s->setPageStep(1);
  s->setTickPosition(QSlider::TicksBelow);
  if (o == Qt::Vertical) {
    // The first call turns the drawing over so that the minimum is on top; the second turns the
    // keys and the wheel to match it.
    s->setInvertedAppearance(true);
    s->setInvertedControls(true);
  }
  s->setGeometry(place);
  return s;
}

QPlainTextEdit *MakeMemo(QWidget *parent, const char *name, const QRect &place, bool wrap) {
  auto *m = Named(new QPlainTextEdit(parent), name);
  // Read-only stops typing but not the program, which still fills the memo through setPlainText
  // and appendPlainText.
  m->setReadOnly(true);
  m->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  m->setGeometry(place);
  return m;
}

QPlainTextEdit *MakeTableMemo(QWidget *parent, const char *name, const QRect &place,
                              Qt::ScrollBarPolicy vertical) {
  // Table lines are never wrapped and use a monospaced font; either change would break the
  // columns.
  auto *m = MakeMemo(parent, name, place, false);
  m->setFont(CourierFont(15));
  m->setVerticalScrollBarPolicy(vertical);
  Paint(m, orvika::clMoneyGreen, QPalette::Base);
  return m;
}

TChart *MakeChart(QWidget *parent, const char *name, const QRect &place, bool zoom) {
  auto *c = Named(new TChart(parent), name);
  c->setGeometry(place);
  c->SetZoomEnabled(zoom);
  return c;
}

// The forward tool's read-only count boxes and their up-down buttons.
QLineEdit *MakeCountEdit(QWidget *parent, const char *name, int value, int top) {
  // The box and its up-down hold the count separately and must start equal: callers pass the lower
  // bound here, and MakeCountUpDown starts at its minimum.
  auto *e = Named(new QLineEdit(QString::number(value), parent), name);
  e->setReadOnly(true);
  e->setGeometry(112, top, 40, 25);
  return e;
}

TUpDown *MakeCountUpDown(QWidget *parent, const char *name, int min, int max, int top) {
  auto *u = Named(new TUpDown(Qt::Vertical, parent), name);
  // The box ends at 112 + 40 = 152, so the up-down at 153 stands one pixel to its right, at the
  // same height if both get the same top.
  u->setGeometry(153, top, 17, 25);
  u->SetMinimum(min);
  u->SetMaximum(max);
  u->SetPosition(min);
  return u;
}

}  // namespace

void TForm1::BuildLayout() {
  setObjectName(QStringLiteral("Form1"));
  // Set before any child exists, so that MakeLabel measures captions in the window's font.
  setFont(orvika::views::WindowFont());
  Paint(this, orvika::clSkyBlue);
  // The palette is fetched again after Paint, so setting the text colour keeps the new background.
  QPalette p = palette();
  p.setColor(QPalette::WindowText, ToQColor(orvika::clBlack));
  setPalette(p);
  // CustomizeWindowHint drops the default decorations and leaves only those listed: title, system
  // menu and close button, with no minimise or maximise. Changing flags hides a visible window, so
  // this belongs before it is shown.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  move(113, 73);

  PageControl1 = Named(new QTabWidget(this), "PageControl1");
  PageControl1->setGeometry(0, 0, 759, 357);
  // The pages start without a parent; addTab gives them to the tab widget, which then owns them.
  // This has to be done before the tab builders run, so that labels on the pages inherit the
  // window's font when they are measured.
  TabSheet1 = Named(new QWidget, "TabSheet1");
  TabSheet4 = Named(new QWidget, "TabSheet4");
  TabSheet2 = Named(new QWidget, "TabSheet2");
  TabSheet3 = Named(new QWidget, "TabSheet3");
  TabSheet5 = Named(new QWidget, "TabSheet5");
  TabSheet6 = Named(new QWidget, "TabSheet6");
  // The order of adding fixes the page indexes, and it does not follow the sheet numbers: index 1
  // is TabSheet4 and index 2 is TabSheet2. PageCurve and PageParameters are used as such indexes,
  // so moving a tab means checking them.
  PageControl1->addTab(TabSheet1, QStringLiteral("   MT curve  and misfit   "));
  PageControl1->addTab(TabSheet4, QStringLiteral("   1-D model    "));
  PageControl1->addTab(TabSheet2, QStringLiteral("  Parameters   "));
  PageControl1->addTab(TabSheet3, QStringLiteral("   Tabulated values  "));
  PageControl1->addTab(TabSheet5, QStringLiteral("  Forward tools  "));
  PageControl1->addTab(TabSheet6, QStringLiteral(" Notes"));
  PageControl1->setCurrentIndex(orvika::window::PageCurve);
  // The six captions, spaces included, fit side by side only with narrow tab padding.
  PageControl1->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 7px; }"));

  BuildCurveTab();
  BuildModelTab();
  BuildParametersTab();
  BuildTablesTab();
  BuildForwardTab();
  BuildNotesTab();

  // These buttons belong to the window, not to a page, so they stay in reach on every tab. Their
  // top at 362 leaves 5 pixels below the tab widget, which ends at 357.
  Button3 = MakeButton(this, "Button3", QStringLiteral("Start/Restart"), 8, 362, 124, 25);
  Button2 = MakeButton(this, "Button2", QStringLiteral("Invert, one step"), 136, 362, 124, 25);
  Button8 = MakeButton(this, "Button8", QStringLiteral("Invert, five steps"), 272, 362, 124, 25);
  Button1 = MakeButton(this, "Button1", QStringLiteral("Exit"), 632, 362, 124, 25);

  BuildStatusBar();
  BuildReadErrorPanel();
  // Created last so that it lies over every other control until "Agree".
  BuildAgreementPanel();
}

void TForm1::BuildCurveTab() {
  Chart2 = MakeChart(TabSheet1, "Chart2", QRect(452, 0, 304, 324), true);
  Chart2->setToolTip(QStringLiteral("drag a rectangle  to zoom in, \ndouble click to restore."));

  Label13 = MakeLabel(TabSheet1, "Label13", QStringLiteral("blue : observed"), 12, 300);
  Label13->setFont(TimesFont(15));
  Label13->setStyleSheet(QStringLiteral("color: %1").arg(ToQColor(orvika::clNavy).name()));
  Label13->adjustSize();
  Label14 = MakeLabel(TabSheet1, "Label14", QStringLiteral("red : calculated"), 112, 300);
  Label14->setFont(TimesFont(15));
  Label14->setStyleSheet(QStringLiteral("color: %1").arg(ToQColor(orvika::clRed).name()));
  Label14->adjustSize();
  Label3 = MakeLabel(TabSheet1, "Label3", QStringLiteral("step length : %1").arg(orvika::DefaultStepLength), 222, 300);
  TrackBar1 = MakeSlider(TabSheet1, "TrackBar1", Qt::Horizontal, 1, 10, orvika::SliderForStepLength(orvika::DefaultStepLength), QRect(352, 298, 96, 26));
}

void TForm1::BuildModelTab() {
  Chart4 = MakeChart(TabSheet4, "Chart4", QRect(412, 0, 336, 324), true);
  TrackBar7 = MakeSlider(TabSheet4, "TrackBar7", Qt::Horizontal, 1, 5, 2, QRect(8, 298, 110, 26));
  TrackBar7->setToolTip(QStringLiteral("depth range of the model plot"));
  // Ends at 300 + 110 = 410, two pixels short of Chart4.
  TrackBar5 = MakeSlider(TabSheet4, "TrackBar5", Qt::Horizontal, 1, 4, 3, QRect(300, 298, 110, 26));
  TrackBar5->setToolTip(QStringLiteral("resistivity range of the model plot"));
  // TrackBar7 acts on a mouse click only, never on keyboard changes.
  TrackBar7->installEventFilter(this);
}

void TForm1::BuildParametersTab() {
  Panel1 = Named(new QFrame(TabSheet2), "Panel1");
  Panel1->setGeometry(0, 0, 755, 326);
  // The limit row has to fit between the design places of its labels.
  Panel1->setFont(TimesFont(15));

  Label1 = MakeLabel(Panel1, "Label1", QStringLiteral("Initial model"), 4, 2);
  TrackBar2 = MakeSlider(Panel1, "TrackBar2", Qt::Vertical, 10, 30, 25, QRect(8, 20, 25, 264));
  TrackBar2->setTickPosition(QSlider::NoTicks);
  Label2 = MakeLabel(Panel1, "Label2", QString::number(orvika::DefaultInitialRho), 4, 284);
  Label17 = MakeLabel(Panel1, "Label17", QStringLiteral("ohm.m"), 4, 303);
  Label9 = MakeLabel(Panel1, "Label9", QStringLiteral("limit of resistivity model: min, ohm.m:"), 148, 2);
  Label10 = MakeLabel(Panel1, "Label10", QString::number(orvika::DefaultRhoMin), 380, 2);
  TrackBar4 = MakeSlider(Panel1, "TrackBar4", Qt::Horizontal, orvika::LowerLimitSliderMin,
                         orvika::LowerLimitSliderMax, orvika::SliderForLimit(orvika::DefaultRhoMin), QRect(412, 1, 60, 20));
  TrackBar4->setTickInterval(2);
  TrackBar4->setTickPosition(QSlider::NoTicks);
  Label16 = MakeLabel(Panel1, "Label16", QStringLiteral("max, ohm.m :"), 492, 2);
  Label12 = MakeLabel(Panel1, "Label12", QString::number(orvika::DefaultRhoMax), 596, 2);
  TrackBar3 = MakeSlider(Panel1, "TrackBar3", Qt::Horizontal, orvika::UpperLimitSliderMin,
                         orvika::UpperLimitSliderMax, orvika::SliderForLimit(orvika::DefaultRhoMax), QRect(644, 1, 100, 20));
  TrackBar3->setTickPosition(QSlider::NoTicks);
  // Room for the five-character values the sliders write, right-aligned up
  // to the slider that follows each limit.
  Label2->setMinimumWidth(44);
  Label10->setFixedWidth(412 - 380);
  Label12->setFixedWidth(644 - 596);
  Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label12->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  Chart5 = MakeChart(Panel1, "Chart5", QRect(36, 21, 688, 302), false);
  Chart5->setToolTip(QStringLiteral("crossed out : excluded"));
  Chart5->SetBackColor(ToQColor(orvika::clCream));
  Label2->raise();
  Label17->raise();

  TrackBar6 = MakeSlider(Panel1, "TrackBar6", Qt::Vertical, 34, 218, 218, QRect(720, 26, 25, 212));
  TrackBar6->setTickInterval(10);

  Panel5 = Named(new QFrame(Panel1), "Panel5");
  Panel5->setGeometry(574, 218, 132, 56);
  Panel5->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel5->setLineWidth(2);
  Paint(Panel5, orvika::clTeal);
  UpDown1 = Named(new TUpDown(Qt::Horizontal, Panel5), "UpDown1");
  UpDown1->setGeometry(4, 4, 124, 23);
  UpDown1->setToolTip(QStringLiteral(
      "when On/Off button is selected, space bar can also be used as toogle."));
  Button5 = MakeButton(Panel5, "Button5", QStringLiteral("On/Off"), 4, 28, 124, 25);
  Button5->setToolTip(QStringLiteral(
      "when On/Off button is selected, space bar can also be used as toogle"));
  Panel5->raise();
}

void TForm1::BuildTablesTab() {
  // Each heading shares its left edge with the memo below it, at 4, 308 and 642, so the two have
  // to be moved together.
  Label4 = MakeLabel(TabSheet3, "Label4",
                     QStringLiteral("Nf,    Period,s    rhoapp, ohm.m      error"), 4, 6);
  Label5 = MakeLabel(TabSheet3, "Label5",
                     QString::fromLatin1(orvika::texts::ModelTableHeader), 308, 6);
  Label6 = MakeLabel(TabSheet3, "Label6", QString::fromLatin1(orvika::texts::RmsHeader), 642, 6);
  Memo1 = MakeTableMemo(TabSheet3, "Memo1", QRect(4, 28, 302, 262), Qt::ScrollBarAsNeeded);
  // The feed works on Memo1 and so comes after it. A long listing may still be filling in, which
  // is why saving or selecting all of the text calls FinishListing first.
  Memo1Feed = new TListingFeed(Memo1);
  Memo2 = MakeTableMemo(TabSheet3, "Memo2", QRect(308, 28, 331, 262), Qt::ScrollBarAlwaysOn);
  Memo3 = MakeTableMemo(TabSheet3, "Memo3", QRect(642, 28, 105, 262), Qt::ScrollBarAsNeeded);

  Label11 = MakeLabel(TabSheet3, "Label11", QStringLiteral("Load file"), 4, 298);
  FileNameEdit1 = Named(new TFileNameEdit(TabSheet3), "FileNameEdit1");
  FileNameEdit1->setGeometry(80, 295, 300, 27);
  FileNameEdit1->SetText(QStringLiteral("*.mtx"));
  // A hidden store, not a caption: accepting a file copies the box's text here before reading, and
  // Button7Click puts it back into the box after a failed read.
  Label15 = MakeLabel(TabSheet3, "Label15", QStringLiteral("*.mtx"), 400, 298);
  Label15->setVisible(false);
}

void TForm1::BuildForwardTab() {
  Panel3 = Named(new QFrame(TabSheet5), "Panel3");
  Panel3->setGeometry(0, 0, 755, 326);

  Label19 = MakeLabel(Panel3, "Label19", QStringLiteral("Forward Calculation"), 8, 4);
  Label18 = MakeLabel(Panel3, "Label18", QStringLiteral("# of layers"), 8, 34);
  Edit1 = MakeCountEdit(Panel3, "Edit1", orvika::MinForwardLayers, 31);
  UpDown2 = MakeCountUpDown(Panel3, "UpDown2", orvika::MinForwardLayers, orvika::MaxForwardLayers, 31);
  Label20 = MakeLabel(Panel3, "Label20", QStringLiteral("# points/dec."), 8, 64);
  Edit2 = MakeCountEdit(Panel3, "Edit2", orvika::MinPerDecade, 61);
  UpDown3 = MakeCountUpDown(Panel3, "UpDown3", orvika::MinPerDecade, orvika::MaxPerDecade, 61);

  // Layers are kept in rows from 1 on, with resistivity in column 1 and thickness in column 2, so
  // four rows hold three layers. UpDown2Click keeps this rule by setting one row more than the
  // layer count.
  StringGrid1 = Named(new QTableWidget(4, 3, Panel3), "StringGrid1");
  StringGrid1->setGeometry(8, 94, 196, 196);
  StringGrid1->setFont(TimesFont(15));
  // Qt's own headers lie outside the row and column numbers, so hiding them shifts no index.
  StringGrid1->horizontalHeader()->setVisible(false);
  StringGrid1->verticalHeader()->setVisible(false);
  // As a default size it also applies to rows that UpDown2Click adds later.
  StringGrid1->verticalHeader()->setDefaultSectionSize(24);

  Button9 = MakeButton(Panel3, "Button9", QStringLiteral("Calculate"), 8, 296, 100, 25);
  // Wide enough for the header line in a monospaced font, so the columns line up.
  Memo6 = MakeMemo(Panel3, "Memo6", QRect(212, 4, 272, 318), false);
  Memo6->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Memo6->setFont(CourierFont(13));
  Chart6 = MakeChart(Panel3, "Chart6", QRect(488, 0, 264, 324), false);
}

void TForm1::BuildNotesTab() {
  // The notes are running text without columns, so this memo wraps.
  Memo5 = MakeMemo(TabSheet6, "Memo5", QRect(0, 0, 755, 326), true);
  Memo5->setFont(CourierFont(15));
  // With the bar always there, the width for wrapping stays the same whether the text is short or
  // long.
  Memo5->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Paint(Memo5, orvika::clMoneyGreen, QPalette::Base);
}

void TForm1::BuildStatusBar() {
  StatusBar1 = Named(new QStatusBar(this), "StatusBar1");
  // Placed by hand, so it sits at the bottom edge only while the window is OuterHeight tall.
  StatusBar1->setGeometry(0, orvika::window::OuterHeight - orvika::window::StatusBarHeight,
                          orvika::window::OuterWidth, orvika::window::StatusBarHeight);
  // A grip would invite resizing, which the controls at fixed places do not follow.
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setToolTip(QStringLiteral("Click <Tab_vals><Load_file_icon> to load a file."));
  StatusPanel0 = Named(new QLabel(StatusBar1), "StatusPanel0");
  StatusPanel1 = Named(new QLabel(StatusBar1), "StatusPanel1");
  for (QLabel *panel : {StatusPanel0, StatusPanel1}) {
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }
  // Fixed widths keep both panels in place when their texts change length.
  StatusPanel0->setFixedWidth(orvika::window::StatusPanel0Width);
  StatusPanel1->setFixedWidth(orvika::window::StatusPanel1Width);
  StatusBar1->addWidget(StatusPanel0);
  StatusBar1->addWidget(StatusPanel1);
}

void TForm1::BuildReadErrorPanel() {
  Panel8 = Named(new QFrame(this), "Panel8");
  // The same numbers as Panel8Place in the file that loads soundings, so change both together.
  // ShowReadFailure places the caption, button and panel anew each time: a reason 60 pixels tall
  // needs 36 + 60 + 8 + 25 + 10 = 139, more than the 122 given here.
  Panel8->setGeometry(288, 160, 170, 122);
  Panel8->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Paint(Panel8, orvika::clYellow);
  Panel8Caption = new QLabel(QStringLiteral("Unable to read file"), Panel8);
  Panel8Caption->setAlignment(Qt::AlignCenter);
  Panel8Caption->setGeometry(0, 20, 170, 40);
  // The left edge is the centred one, (170 - 75) / 2 = 47 in whole pixels, as ShowReadFailure
  // computes it again.
  Button7 = MakeButton(Panel8, "Button7", QStringLiteral("OK"), 47, 78, 75, 25);
  // The explicit hide matters: without it the panel would appear with the window, and the file box
  // refuses every name while Panel8 is not hidden.
  Panel8->setVisible(false);
}

void TForm1::BuildAgreementPanel() {
  Panel4 = Named(new QFrame(this), "Panel4");
  Paint(Panel4, orvika::clMoneyGreen);

  Memo4 = MakeMemo(Panel4, "Memo4", QRect(30, 24, 232, 280), true);
  Memo4->setFont(TimesFont(16));

  Image1 = Named(new QLabel(Panel4), "Image1");
  Image1->setGeometry(290, 24, 450, 349);
  // A label does not scale its picture by default, so a smaller one stays in the upper left
  // corner.
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1->setPixmap(QPixmap::fromImage(orvika::DrawLandscape()));

  GroupBox1 = Named(new QGroupBox(QStringLiteral("Symbol size"), Panel4), "GroupBox1");
  GroupBox1->setGeometry(32, 308, 113, 68);
  GroupBox1->setFont(TimesFont(15));
  // Radio buttons with the same parent exclude each other, so both belong to GroupBox1; checking
  // "medium" below makes it the starting choice.
  RadioButton1 = Named(new QRadioButton(QStringLiteral("small"), GroupBox1), "RadioButton1");
  RadioButton1->setGeometry(10, 20, 95, 20);
  RadioButton2 = Named(new QRadioButton(QStringLiteral("medium"), GroupBox1), "RadioButton2");
  RadioButton2->setGeometry(10, 42, 95, 20);
  RadioButton2->setChecked(true);

  // Both buttons end at 158 + 104 = 262, in line with the right edge of Memo4 at 30 + 232.
  Button6 = MakeButton(Panel4, "Button6", QStringLiteral("Agree"), 158, 320, 104, 25);
  Button4 = MakeButton(Panel4, "Button4", QStringLiteral("Decline"), 158, 348, 104, 25);
  // This lifts the panel above the siblings that exist now; one created later would lie over it.
  Panel4->raise();
}
