// The forward tool in the window: the result list and plot of the typed
// model, the layer and period counts, the held grid texts, refused cells,
// and the user's decimal separator.
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>
#include <cmath>
#include <memory>

#include "core/formats/listings.h"
#include "core/base/mathutil.h"
#include "core/method/synthetic.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "mainwindow/updown.h"
#include "tests/mainwindow/window_testing.h"

namespace {

// The lines of Memo6 for a model computed straight by the core.
QStringList ExpectedLines(const QList<double> &rho, const QList<double> &h, int perDecade,
                          char separator) {
  // The core's arrays are read from index 1, so both get L + 1 slots and slot 0 stays an unused 0.
  // For three layers that is rho[0..2] copied to r[1..3]. h must be at least as long as rho, since
  // the loop indexes both by rho's size.
  const int L = static_cast<int>(rho.size());
  orvika::DArray r(L + 1, 0.0);
  orvika::DArray t(L + 1, 0.0);
  for (int i = 1; i <= L; ++i) {
    r[i] = rho[i - 1];
    t[i] = h[i - 1];
  }
  QStringList lines{QString::fromLatin1(orvika::ForwardResultHeader)};
  const auto s = orvika::ComputeSyntheticSounding(r, t, L, perDecade);
  for (const std::string &line : orvika::ForwardResultLines(s, separator)) {
    lines << QString::fromStdString(line);
  }
  return lines;
}

// A snapshot of what a calculation may change: the list, the plot, the typed cells and the held
// texts. Taking one before and one after an attempt lets a single comparison show that a refusal
// left all four alone.
struct TForwardState {
  QString memo6;
  QList<QPointF> points;
  QStringList grid;
  QStringList held;

  bool operator==(const TForwardState &) const = default;
};

}  // namespace

// Each test drives a real window: it writes cells or presses the counters, calls the calculation,
// then reads the list, plot, message line and workspace. Expected lists are computed by the core
// from plain numbers, so the tests check how the window reads, refuses and shows a model, while a
// few literal values pin the numbers themselves.
class WindowForwardTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<TForm1> form;
  // Counts calls of the replaced beeper. The tests expect one for each refused calculation and
  // none for a successful one.
  int beeps = 0;

  // Can be called again inside a test to reopen the window under other conditions, as the locale
  // and agreement tests do. The beeper belongs to the form, so it has to be set again for each new
  // one, and the count restarts with it.
  void Create(bool agree) {
    OpenWindow(form, agree);
    beeps = 0;
    form->SetBeeper([this] { ++beeps; });
    if (agree) Find<QTabWidget>(form.get(), "PageControl1")->setCurrentIndex(orvika::window::PageForward);
  }

  QTableWidget *Grid() { return Find<QTableWidget>(form.get(), "StringGrid1"); }
  TUpDown *Layers() { return Find<TUpDown>(form.get(), "UpDown2"); }
  TUpDown *PerDecade() { return Find<TUpDown>(form.get(), "UpDown3"); }
  TSerie *Series() { return Find<TSerie>(form.get(), "ForwardSeries"); }
  QString Message() { return Find<QLabel>(form.get(), "StatusPanel1")->text(); }
  // Splitting an empty string would give a list with one empty line, so an empty memo is turned
  // into an empty list to make the size count real lines.
  QStringList Memo6Lines() {
    const QString text = Find<QPlainTextEdit>(form.get(), "Memo6")->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
  }
  void Calculate() { Invoke(form.get(), "Button9Click"); }

  // A grid position may have no item at all; that reads as an empty string, the same as an item
  // with empty text.
  QString Cell(int row, int column) {
    const QTableWidgetItem *item = Grid()->item(row, column);
    return item != nullptr ? item->text() : QString();
  }
  // Writes the item directly, without opening an editor, so the held texts do not follow by
  // themselves. A new item is handed over to the table, which owns it from then on.
  void SetCell(int row, int column, const QString &text) {
    if (QTableWidgetItem *item = Grid()->item(row, column)) {
      item->setText(text);
    } else {
      Grid()->setItem(row, column, new QTableWidgetItem(text));
    }
  }
  // Pairs run rho, thickness for layers 1 to MaxForwardLayers, so layer i stands at indexes 2(i -
  // 1) and 2(i - 1) + 1: layer 3 at 4 and 5. Tests cut the list with mid(0, 2 * layers) to look at
  // the layers in use.
  QStringList HeldTexts() {
    QStringList held;
    for (int i = 1; i <= orvika::MaxForwardLayers; ++i) {
      held << QString::fromStdString(form->Workspace().GridRhoText[i])
           << QString::fromStdString(form->Workspace().GridThicknessText[i]);
    }
    return held;
  }
  TForwardState State() {
    TForwardState s;
    s.memo6 = Find<QPlainTextEdit>(form.get(), "Memo6")->toPlainText();
    // The series does not exist in a window without the agreement, so the points then stay empty.
    if (Series() != nullptr) {
      for (int i = 0; i < Series()->Count(); ++i)
        s.points << QPointF(Series()->XValue(i), Series()->YValue(i));
    }
    // Row 0 and column 0 are left out; the typed values are in columns 1 (rho) and 2 (thickness),
    // which gives two texts per layer.
    for (int row = 1; row < Grid()->rowCount(); ++row) s.grid << Cell(row, 1) << Cell(row, 2);
    s.held = HeldTexts();
    return s;
  }
  // Types into a cell through its editor, as the user does, and leaves the
  // editor open.
  void TypeIntoCell(int row, int column, const QString &text) {
    QTableWidget *grid = Grid();
    grid->setFocus();
    grid->setCurrentCell(row, column);
    grid->editItem(grid->item(row, column));
    // The table opens its editor as a child widget with the focus, so the focus widget is the way
    // to reach it. If the focus were elsewhere the keys would go to the wrong widget, hence the
    // check before typing.
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor != nullptr && grid->isAncestorOf(editor));
    QTest::keySequence(editor, QKeySequence::SelectAll);
    QTest::keyClicks(editor, text);
  }

 private slots:
  // Qt Test runs this before every test function and every data row, so each starts from a new
  // window with the startup model and no beeps.
  void init() { Create(true); }
  void cleanup() { CloseWindow(form); }

  void countsStartAtTheirLowerEnds() {
    QCOMPARE(Layers()->Minimum(), 3);
    QCOMPARE(Layers()->Maximum(), 7);
    QCOMPARE(Layers()->Position(), 3);
    QCOMPARE(PerDecade()->Minimum(), 5);
    QCOMPARE(PerDecade()->Maximum(), 10);
    QCOMPARE(PerDecade()->Position(), 5);
    for (const char *name : {"Edit1", "Edit2"})
      QVERIFY(Find<QLineEdit>(form.get(), name)->isReadOnly());
    QCOMPARE(Find<QLineEdit>(form.get(), "Edit1")->text(), QStringLiteral("3"));
    QCOMPARE(Find<QLineEdit>(form.get(), "Edit2")->text(), QStringLiteral("5"));
  }

  void startupModelListsAndPlotsItsCurve() {
    // Planted so that the later check of a single blank proves the calculation cleared the line,
    // not that it was blank all along.
    Find<QLabel>(form.get(), "StatusPanel1")->setText(QStringLiteral(" an earlier message"));
    Calculate();
    QCOMPARE(beeps, 0);
    QCOMPARE(Message(), QStringLiteral(" "));
    const QStringList lines = Memo6Lines();
    // One header and 41 periods: 8 decades from 1E-004 to 1E+004 at 5 points each, plus the
    // closing end point.
    QCOMPARE(lines.size(), 42);
    QCOMPARE(lines[0], QStringLiteral("period,sec.; app resist.,ohm.m"));
    QCOMPARE(lines[1], QStringLiteral("1.00E-004 1.00E+002 "));
    QCOMPARE(lines[41], QStringLiteral("1.00E+004 2.90E+002 "));
    const QStringList decades{"1.00E-003 9.96E+001 ", "1.00E-002 1.12E+002 ",
                              "1.00E-001 3.59E+001 ", "1.00E+000 3.39E+001 ",
                              "1.00E+001 1.11E+002 ", "1.00E+002 2.12E+002 ",
                              "1.00E+003 2.68E+002 "};
    for (int k = 0; k < decades.size(); ++k) QCOMPARE(lines[6 + 5 * k], decades[k]);

    // The plot holds the same values as log10 pairs, in black, unlabelled.
    TSerie *series = Series();
    QCOMPARE(series->Count(), 41);
    orvika::DArray rho{0, 100, 10, 300};
    orvika::DArray h{0, 500, 500, 99999};
    const auto s = orvika::ComputeSyntheticSounding(rho, h, 3, 5);
    // The core's results count from 1 and the series from 0, hence the i - 1.
    for (int i = 1; i <= 41; ++i) {
      QCOMPARE(series->XValue(i - 1), orvika::Log10(s.Period[i]));
      QCOMPARE(series->YValue(i - 1), orvika::Log10(s.AppRho[i]));
      QCOMPARE(series->PointColor(i - 1), QColor(Qt::black));
      QVERIFY(series->Label(i - 1).isEmpty());
    }
    QCOMPARE(series->XValue(0), -4.0);
    QCOMPARE(series->XValue(20), 0.0);
    QCOMPARE(series->XValue(40), 4.0);
    // Point 20 is the middle one, at a period of 1 s. It is the value listed as 3.39E+001, checked
    // here to more digits than the list shows.
    QVERIFY(qAbs(series->YValue(20) - std::log10(33.87)) < 1e-3);
  }

  void pointsPerDecadeSetTheLength_data() {
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("perDecade");
    QTest::newRow("5, the start") << 0 << 5;
    QTest::newRow("7") << 2 << 7;
    QTest::newRow("10") << 5 << 10;
    // Eight presses from 5 would reach 13; the counter stops at its maximum of 10.
    QTest::newRow("10, pressed beyond") << 8 << 10;
  }
  void pointsPerDecadeSetTheLength() {
    QFETCH(int, presses);
    QFETCH(int, perDecade);
    for (int i = 0; i < presses; ++i) PerDecade()->Press(true);
    QCOMPARE(Find<QLineEdit>(form.get(), "Edit2")->text(), QString::number(perDecade));
    Calculate();
    const int count = 8 * perDecade + 1;
    const QStringList lines = Memo6Lines();
    QCOMPARE(lines, ExpectedLines({100, 10, 300}, {500, 500, 99999}, perDecade, '.'));
    QCOMPARE(lines.size(), count + 1);
    QCOMPARE(Series()->Count(), count);
    QVERIFY(lines[1].startsWith(QStringLiteral("1.00E-004 ")));
    QVERIFY(lines[1 + perDecade].startsWith(QStringLiteral("1.00E-003 ")));
    QVERIFY(lines[count].startsWith(QStringLiteral("1.00E+004 ")));
  }

  void moreLayersShowAnEmptyRowThatStopsTheCalculation() {
    Calculate();
    const TForwardState before = State();
    Layers()->Press(true);
    QCOMPARE(Find<QLineEdit>(form.get(), "Edit1")->text(), QStringLiteral("4"));
    QCOMPARE(Grid()->rowCount(), 5);
    QCOMPARE(Cell(4, 1), QString());
    QCOMPARE(Cell(4, 2), QString());
    // Three rows of two cells: adding a layer must not disturb the rows already there.
    QCOMPARE(State().grid.mid(0, 6), before.grid);
    Calculate();
    QCOMPARE(beeps, 1);
    QCOMPARE(Message(), QStringLiteral(" Error reading rho at row : 4"));
    QCOMPARE(Memo6Lines().size(), 42);
    QCOMPARE(State().points, before.points);
  }

  void badCellsAreRefusedAndChangeNothing_data() {
    QTest::addColumn<QStringList>("rho");
    QTest::addColumn<QStringList>("thickness");
    QTest::addColumn<QString>("message");
    const QStringList goodRho{"100", "10", "300"};
    // The bottom thickness is 1000 and not the startup 99999, because a successful calculation
    // would rewrite it to 99999. A refused one must leave the 1000 standing.
    const QStringList goodH{"500", "500", "1000"};
    QTest::newRow("text") << QStringList{"100", "abc", "300"} << goodH
                          << " Error reading rho at row : 2";
    QTest::newRow("empty") << QStringList{"", "10", "300"} << goodH
                           << " Error reading rho at row : 1";
    QTest::newRow("blanks only") << QStringList{"100", "  ", "300"} << goodH
                                 << " Error reading rho at row : 2";
    QTest::newRow("comma in a period locale")
        << QStringList{"1,5", "10", "300"} << goodH << " Error reading rho at row : 1";
    QTest::newRow("two points") << QStringList{"100", "1.2.3", "300"} << goodH
                                << " Error reading rho at row : 2";
    // The bottom thickness has no effect on the curve, yet its text must still be a number.
    QTest::newRow("non-numeric bottom thickness")
        << goodRho << QStringList{"500", "500", "deep"} << " Error reading thickness at row : 3";
    QTest::newRow("exponent without digits")
        << goodRho << QStringList{"5e", "500", "1000"} << " Error reading thickness at row : 1";
    // Both cells are bad; the message shows that cells are read row by row, rho before thickness,
    // and that the first failure ends the reading.
    QTest::newRow("row 1 thickness before row 2 rho")
        << QStringList{"100", "x", "300"} << QStringList{"y", "500", "1000"}
        << " Error reading thickness at row : 1";
    QTest::newRow("zero resistivity")
        << QStringList{"100", "0", "300"} << goodH << " Resistivity must be positive at row : 2";
    QTest::newRow("negative bottom resistivity")
        << QStringList{"100", "10", "-300"} << goodH << " Resistivity must be positive at row : 3";
    QTest::newRow("negative first resistivity")
        << QStringList{"-1e2", "10", "300"} << goodH << " Resistivity must be positive at row : 1";
    QTest::newRow("negative thickness above the bottom")
        << goodRho << QStringList{"500", "-1", "1000"}
        << " Thickness must not be negative at row : 2";
  }
  void badCellsAreRefusedAndChangeNothing() {
    QFETCH(QStringList, rho);
    QFETCH(QStringList, thickness);
    QFETCH(QString, message);
    // This first success supplies a list, a plot and held texts, without which there would be
    // nothing for the refusal to preserve.
    Calculate();
    for (int row = 1; row <= 3; ++row) {
      SetCell(row, 1, rho[row - 1]);
      SetCell(row, 2, thickness[row - 1]);
    }
    const TForwardState before = State();
    Calculate();
    QCOMPARE(beeps, 1);
    QCOMPARE(Message(), message);
    // The bottom thickness keeps the typed text, and the last result and the
    // held texts stay.
    QCOMPARE(State(), before);
    QCOMPARE(Memo6Lines().size(), 42);
    QCOMPARE(Series()->Count(), 41);
    // These are the startup texts held by the first calculation, not the typed ones: a model is
    // held only when the calculation accepts it.
    QCOMPARE(HeldTexts().mid(0, 6), (QStringList{"100", "500", "10", "500", "300", "99999"}));
  }

  void theMessageLineShowsOnlyTheLastAttempt() {
    SetCell(2, 1, QStringLiteral("?"));
    Calculate();
    QCOMPARE(Message(), QStringLiteral(" Error reading rho at row : 2"));
    SetCell(2, 1, QStringLiteral("10"));
    SetCell(1, 2, QStringLiteral("-"));
    Calculate();
    QCOMPARE(Message(), QStringLiteral(" Error reading thickness at row : 1"));
    SetCell(1, 2, QStringLiteral("500"));
    Calculate();
    QCOMPARE(Message(), QStringLiteral(" "));
    QCOMPARE(beeps, 2);
  }

  void theBottomThicknessIsNotUsed_data() {
    QTest::addColumn<QString>("bottom");
    QTest::newRow("1000") << "1000";
    QTest::newRow("zero") << "0";
    // Refused in any row above the bottom, but accepted here because the value is not used.
    QTest::newRow("negative") << "-5";
    QTest::newRow("blanks around") << " 2.5e3 ";
  }
  void theBottomThicknessIsNotUsed() {
    QFETCH(QString, bottom);
    SetCell(3, 2, bottom);
    Calculate();
    QCOMPARE(beeps, 0);
    // After a success the bottom cell is overwritten with 99999, and the held text with it,
    // whatever number was typed.
    QCOMPARE(Cell(3, 2), QStringLiteral("99999"));
    QCOMPARE(form->Workspace().GridThicknessText[3], std::string("99999"));
    QCOMPARE(Memo6Lines(), ExpectedLines({100, 10, 300}, {500, 500, 99999}, 5, '.'));
  }

  void aSuccessfulCalculationHoldsTheTypedModel() {
    Layers()->Press(true);
    // The blanks are skipped when the number is read but kept in the held text, as the check below
    // expects.
    SetCell(2, 1, QStringLiteral(" 20 "));
    // With four layers row 3 is no longer the bottom, so its startup 99999 gives way to a real
    // thickness. The 1 typed in row 4 is the one replaced by 99999.
    SetCell(3, 2, QStringLiteral("700"));
    SetCell(4, 1, QStringLiteral("1000"));
    SetCell(4, 2, QStringLiteral("1"));
    Calculate();
    QCOMPARE(Memo6Lines(), ExpectedLines({100, 20, 300, 1000}, {500, 500, 700, 99999}, 5, '.'));
    QCOMPARE(HeldTexts().mid(0, 8),
             (QStringList{"100", "500", " 20 ", "500", "300", "700", "1000", "99999"}));
    // Back to three layers: row 3 is again what was held for it, and the
    // bottom row's thickness from four layers stays 700.
    Layers()->Press(false);
    QCOMPARE(Grid()->rowCount(), 4);
    QCOMPARE(Cell(3, 2), QStringLiteral("700"));
  }

  void rowsComeBackFromTheHeldTexts() {
    Layers()->Press(true);
    SetCell(4, 1, QStringLiteral("50"));
    SetCell(4, 2, QStringLiteral("200"));
    // Leaving the grid stores its cells as held texts without any calculation. Without this call
    // row 4 would have nothing to come back from.
    Invoke(form.get(), "StringGrid1Exit");
    Layers()->Press(false);
    QCOMPARE(Grid()->rowCount(), 4);
    QCOMPARE(Find<QLineEdit>(form.get(), "Edit1")->text(), QStringLiteral("3"));
    // A row typed into but never held is rewritten too.
    SetCell(1, 1, QStringLiteral("77"));
    // Changing the layer count refills the whole grid from the held texts, so the 77, written past
    // the exit handler, gives way to the held 100.
    Layers()->Press(true);
    QCOMPARE(Grid()->rowCount(), 5);
    QCOMPARE(Cell(4, 1), QStringLiteral("50"));
    QCOMPARE(Cell(4, 2), QStringLiteral("200"));
    QCOMPARE(Cell(1, 1), QStringLiteral("100"));
  }

  void sevenLayersAtMost() {
    // Two presses more than needed: the count goes 4, 5, 6, 7 and stays there. The grid then has 8
    // rows, including the header.
    for (int i = 0; i < 6; ++i) Layers()->Press(true);
    QCOMPARE(Grid()->rowCount(), 8);
    QCOMPARE(Find<QLineEdit>(form.get(), "Edit1")->text(), QStringLiteral("7"));
    for (int row = 4; row <= 7; ++row) {
      SetCell(row, 1, QString::number(row * 10));
      SetCell(row, 2, QStringLiteral("100"));
    }
    Calculate();
    QCOMPARE(Message(), QStringLiteral(" "));
    QCOMPARE(Memo6Lines(), ExpectedLines({100, 10, 300, 40, 50, 60, 70},
                                         {500, 500, 99999, 100, 100, 100, 99999}, 5, '.'));
    // Row 3 got its 99999 as the bottom of the startup model; now inside the model, it stays and
    // counts as an ordinary thickness.
    QCOMPARE(Cell(3, 2), QStringLiteral("99999"));
  }

  void theUsersDecimalSeparatorIsRead() {
    // The default locale is changed before the window is created again, since init has already
    // opened one under the previous locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Create(true);
    SetCell(2, 1, QStringLiteral("12,5"));
    // A point is still read as the decimal separator beside the locale's comma, while the list is
    // written with commas only.
    SetCell(1, 2, QStringLiteral("500.5"));
    Calculate();
    QCOMPARE(Message(), QStringLiteral(" "));
    const QStringList lines = Memo6Lines();
    QCOMPARE(lines, ExpectedLines({100, 12.5, 300}, {500.5, 500, 99999}, 5, ','));
    QCOMPARE(lines[1], QStringLiteral("1,00E-004 1,00E+002 "));
  }

  void editingThenCalculatingUsesTheTypedCell() {
    form->activateWindow();
    // Keyboard focus, and so the cell editor, depends on the window being active.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    TypeIntoCell(2, 1, QStringLiteral("25"));
    // A real click while the editor is still open: the typed text has to reach the cell before the
    // calculation reads it.
    QTest::mouseClick(Find<QPushButton>(form.get(), "Button9"), Qt::LeftButton);
    QCOMPARE(Message(), QStringLiteral(" "));
    QCOMPARE(Memo6Lines(), ExpectedLines({100, 25, 300}, {500, 500, 99999}, 5, '.'));
    QCOMPARE(form->Workspace().GridRhoText[2], std::string("25"));
  }

  void editingThenChangingTheLayersKeepsTheTypedCell() {
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    TypeIntoCell(2, 1, QStringLiteral("25"));
    // The layer change refills the rows from the held texts, so the open editor's 25 must be
    // stored first or the old 10 would return.
    QTest::mouseClick(Layers()->ArrowButton(true), Qt::LeftButton);
    QCOMPARE(Grid()->rowCount(), 5);
    QCOMPARE(Cell(2, 1), QStringLiteral("25"));
    QCOMPARE(form->Workspace().GridRhoText[2], std::string("25"));
    // The editor is closed: nothing later writes an old text over the rows.
    for (const QLineEdit *editor : Grid()->findChildren<QLineEdit *>())
      QVERIFY(!editor->isVisible());
  }

  void calculatingBeforeTheAgreementListsWithoutAPlot() {
    Create(false);
    Calculate();
    QCOMPARE(Message(), QStringLiteral(" "));
    QCOMPARE(Memo6Lines(), ExpectedLines({100, 10, 300}, {500, 500, 99999}, 5, '.'));
    // The calculation itself does not need the agreement; only the plot is absent, so the code
    // must cope with a missing series.
    QVERIFY(Series() == nullptr);
  }
};

QTEST_MAIN(WindowForwardTest)
#include "window_forward_test.moc"
