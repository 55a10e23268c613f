// TForm1's creation, its wiring and the small helpers its handlers share.
#include "mainwindow/unit1.h"

#include <QApplication>
#include <QStringList>
#include <algorithm>

#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include "core/formats/listings.h"
#include "core/base/numtext.h"
#include "core/method/viewrules.h"
#include "mainwindow/filenameedit.h"
#include "mainwindow/interpretationwindow.h"
#include "views/lclcolors.h"
#include "mainwindow/tachart.h"
#include "mainwindow/updown.h"
#include "views/curves.h"
#include "views/panelsetup.h"
#include "plotpanel/plotformat.h"
#include "plotpanel/plotpanel.h"

using orvika::ToQColor;

namespace {

// The ancestor counts as within itself. A null widget, as when the focus leaves the application,
// is outside.
bool Within(const QWidget *w, const QWidget *ancestor) {
  return w != nullptr && (w == ancestor || ancestor->isAncestorOf(w));
}

}  // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent) {
  FErrorReporter = [this](const QString &message) {
    QMessageBox::critical(this, windowTitle(), message);
  };
  FBeeper = [] { QApplication::beep(); };
  FEdiDialogRunner = [](TEdiDialog &dialog) { return dialog.exec() == QDialog::Accepted; };
  BuildLayout();
  FormCreate();
  ConnectHandlers();
  BuildDepthOrderActions();
  BuildDataLimitsAction();
  BuildSaveMenus();
  BuildInterpretationAction();
}

TForm1::~TForm1() {
  // ~QWidget still moves the focus while it closes the window; by then this
  // is no longer a TForm1, so the focus watch must not reach the grid handler.
  disconnect(qApp, nullptr, this, nullptr);
  // The interpretation window reads the workspace: it goes first.
  FInterpretation.reset();
}

void TForm1::SetErrorReporter(std::function<void(const QString &)> reporter) {
  FErrorReporter = std::move(reporter);
}

void TForm1::SetBeeper(std::function<void()> beeper) { FBeeper = std::move(beeper); }

void TForm1::ReportError(const QString &message) {
  // An empty reporter drops the message silently.
  if (FErrorReporter) FErrorReporter(message);
}

void TForm1::Beep() {
  if (FBeeper) FBeeper();
}

QChar TForm1::DecimalSeparator() const { return plotpanel::UserDecimalSeparator(); }

// Brings the window to its starting state. The initial layer texts go into the workspace first and
// the grid is filled from there, so both begin equal.
void TForm1::FormCreate() {
  using namespace orvika::window;
  // The client area is fixed at the design's size: the bottom row of
  // buttons ends at 387 and the 28-pixel status bar sits below it.
  setFixedSize(OuterWidth, OuterHeight);
  Panel4->setGeometry(0, 0, OuterWidth, OuterHeight - StatusBarHeight);

  BuildMakerNameAndContactLines();
  StatusPanel0->setFixedWidth(StatusPanel0Width);
  StatusPanel0->setText(QString::fromStdString(FWorkspace.MakerContactLine));
  FillNotice();
  BuildMakerWebLine();
  FillNotes();
  setWindowTitle(QStringLiteral(" Orvika v.1, 1-D magnetotelluric (MT) inversion, ") +
                 QString::fromStdString(FWorkspace.MakerWebLine));
  QFont statusFont = StatusBar1->font();
  statusFont.setPointSize(11);
  StatusBar1->setFont(statusFont);
  StatusPanel0->setFont(statusFont);
  StatusPanel1->setFont(statusFont);

  StringGrid1->setColumnWidth(0, 0);
  // Column 0 stays in the grid but hidden, so resistivity is column 1 and thickness column 2 in
  // all code that addresses cells.
  StringGrid1->setColumnHidden(0, true);
  StringGrid1->setColumnWidth(1, 80);
  StringGrid1->setColumnWidth(2, 90);
  const auto header = [this](int column, const QString &text) {
    auto *item = new QTableWidgetItem(text);
    // Enabled alone, without the selectable and editable flags, keeps the user from selecting or
    // typing over the heading cells in row 0.
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(palette().color(QPalette::Button));
    StringGrid1->setItem(0, column, item);
  };
  header(1, QStringLiteral("rho,ohm.m"));
  header(2, QStringLiteral("thickness,m"));
  // The index equals the grid row, and row 0 holds the headings, so the layers begin at 1. These
  // texts describe 100 ohm.m down to 500 m, 10 ohm.m from there to 1000 m, and 300 ohm.m below.
  FWorkspace.GridRhoText[1] = "100";
  FWorkspace.GridRhoText[2] = "10";
  FWorkspace.GridRhoText[3] = "300";
  FWorkspace.GridThicknessText[1] = "500";
  FWorkspace.GridThicknessText[2] = "500";
  FWorkspace.GridThicknessText[3] = "99999";
  for (int row = 1; row <= 3; ++row) {
    StringGrid1->setItem(row, 1,
                         new QTableWidgetItem(QString::fromStdString(FWorkspace.GridRhoText[row])));
    StringGrid1->setItem(
        row, 2, new QTableWidgetItem(QString::fromStdString(FWorkspace.GridThicknessText[row])));
  }

  // The panels are created here and not with the rest of the layout; ModelPanel must exist before
  // AddUniformModel draws into it below.
  ConfigureCurvePanel();
  ConfigureModelPanel();
  // The step-length label's design text has a period; write it in the user's
  // number format from the start, as every later move does.
  TrackBar1Change();

  // Set before the next line, which passes this range on to the starting model.
  FWorkspace.ModelDepthRangeKm = orvika::DefaultDepthRangeKm;
  orvika::views::AddUniformModel(*ModelPanel, FWorkspace.InitialRho, FWorkspace.ModelDepthRangeKm);
}

void TForm1::ConfigureCurvePanel() {
  CurvePanel = new TPlotPanel(TabSheet1);
  CurvePanel->setObjectName(QStringLiteral("CurvePanel"));
  orvika::SetupCurvePanel(*CurvePanel);
  CurvePanel->SetDecimalSeparator(DecimalSeparator());
}

void TForm1::ConfigureModelPanel() {
  ModelPanel = new TPlotPanel(TabSheet4);
  ModelPanel->setObjectName(QStringLiteral("ModelPanel"));
  orvika::SetupModelPanel(*ModelPanel);
  ModelPanel->SetDecimalSeparator(DecimalSeparator());
}

void TForm1::ConnectHandlers() {
  const auto onClick = [this](QPushButton *b, void (TForm1::*handler)()) {
    connect(b, &QPushButton::clicked, this, handler);
  };
  onClick(Button6, &TForm1::Button6Click);
  onClick(Button4, &TForm1::Button4Click);
  onClick(Button1, &TForm1::Button1Click);
  onClick(Button3, &TForm1::Button3Click);
  onClick(Button2, &TForm1::Button2Click);
  onClick(Button8, &TForm1::Button8Click);
  onClick(Button5, &TForm1::Button5Click);
  onClick(Button7, &TForm1::Button7Click);
  onClick(Button9, &TForm1::Button9Click);

  // Positions set by the program go through QSignalBlocker, so these run
  // only when the user moves a slider.
  const auto onMove = [this](QSlider *s, void (TForm1::*handler)()) {
    connect(s, &QSlider::valueChanged, this, handler);
  };
  onMove(TrackBar1, &TForm1::TrackBar1Change);
  onMove(TrackBar2, &TForm1::TrackBar2Change);
  onMove(TrackBar3, &TForm1::TrackBar3Change);
  onMove(TrackBar4, &TForm1::TrackBar4Change);
  onMove(TrackBar5, &TForm1::TrackBar5Change);
  onMove(TrackBar6, &TForm1::TrackBar6Change);

  connect(UpDown1, &TUpDown::Click, this, &TForm1::UpDown1Click);
  connect(UpDown2, &TUpDown::Click, this, &TForm1::UpDown2Click);
  connect(UpDown3, &TUpDown::Click, this, &TForm1::UpDown3Click);
  connect(Chart2, &TChart::DoubleClicked, this, &TForm1::Chart2DblClick);
  connect(PageControl1, &QTabWidget::currentChanged, this, &TForm1::OnPageChanged);

  FileNameEdit1->SetOnAcceptFileName([this](const QString &path) {
    // Raised afresh before each call, so an earlier refusal does not carry over: only what happens
    // to the flag during the handler decides whether the edit keeps the new name.
    FAcceptNewFileName = true;
    FileNameEdit1AcceptFileName(path);
    return FAcceptNewFileName;
  });

  // A cell editor is a descendant of the grid, so moving between cells and editors keeps both
  // widgets within it. The exit handler runs once the focus goes from inside the grid to a widget
  // outside it, or to none.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
    if (Within(old, StringGrid1) && !Within(now, StringGrid1)) StringGrid1Exit();
  });
}

// Watches events of the widgets this filter is installed on and passes each one on, since the base
// class does not consume it. TrackBar7 is handled here on button release, so its work is done once
// per drag and not at every position, unlike the sliders connected to valueChanged.
bool TForm1::eventFilter(QObject *watched, QEvent *event) {
  // The slider has already moved by the time the button comes up.
  if (watched == TrackBar7 && event->type() == QEvent::MouseButtonRelease) TrackBar7Click();
  // The menu's count follows the include flags of the moment it opens.
  if (event->type() == QEvent::ContextMenu) {
    UpdateDepthOrderActions();
    UpdateDataLimitsAction();
  }
  return QWidget::eventFilter(watched, event);
}

// Compares page widgets and not index numbers, so the tabs can be reordered without touching this.
// With no current page the index is -1, the widget is null and nothing is called.
void TForm1::OnPageChanged(int index) {
  const QWidget *page = PageControl1->widget(index);
  if (page == TabSheet1) TabSheet1Show();
  else if (page == TabSheet4) TabSheet4Show();
  else if (page == TabSheet2) TabSheet2Show();
  else if (page == TabSheet3) TabSheet3Show();
  else if (page == TabSheet5) TabSheet5Show();
}

void TForm1::SetMessage(const QString &text) { StatusPanel1->setText(text); }

// Switches the two stepping buttons together so they cannot disagree.
void TForm1::SetSteppingEnabled(bool enabled) {
  Button2->setEnabled(enabled);
  Button8->setEnabled(enabled);
}

void TForm1::ShowParametersTab() { PageControl1->setCurrentIndex(orvika::window::PageParameters); }

QString TForm1::FormatNumber(std::string_view pattern, long double value) const {
  return QString::fromStdString(orvika::FormatFloat(pattern, value, SeparatorForCore()));
}

// The label keeps no decimals, so ReadLabelValue gives back the rounded value: 1234.6 is written
// as 1235 and read as 1235.
void TForm1::WriteLabelValue(QLabel *label, double value) {
  label->setText(FormatNumber("%5.0f", value));
}

// Parses with the same separator that FormatNumber writes, so the two must change together.
// Callers have to allow for an empty result when the text is not a number.
std::optional<double> TForm1::ReadLabelValue(const QLabel *label) const {
  return orvika::ParseControlReal(label->text().toStdString(), SeparatorForCore());
}


// The core takes the separator as a single char. toLatin1 gives 0 for a character outside Latin-1,
// such as the Arabic decimal separator U+066B, and a period is used then.
char TForm1::SeparatorForCore() const {
  const char sep = DecimalSeparator().toLatin1();
  return sep != 0 ? sep : '.';
}
