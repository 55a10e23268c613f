// The window before and after "Agree": the agreement panel, the start-up
// texts and grid, the example sounding in every view, "Decline" and "Exit".
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include "core/base/mathutil.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "tests/mainwindow/window_testing.h"
#include "mainwindow/updown.h"
#include "plotpanel/plotpanel.h"

namespace {

// An empty memo gives a list with one empty string, not an empty list, so tests for an empty memo
// look at toPlainText() directly. The memo has to exist, as the result of Find() is used
// unchecked.
QStringList Lines(QObject *form, const char *memo) {
  return Find<QPlainTextEdit>(form, memo)->toPlainText().split(u'\n');
}

}  // namespace

// The window opens here with the agreement still pending. Tests of the example sounding call
// Button6Click, the handler of "Agree", as their first step, and the others look at the window as
// it starts.
class WindowStartupTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<TForm1> form;

 private slots:
  void init() { OpenWindow(form, false); }
  void cleanup() { CloseWindow(form); }

  void windowIsFixedAndNamed() {
    QCOMPARE(form->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form->size(), QSize(760, 419));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QCOMPARE(form->windowTitle(), QStringLiteral(
        " Orvika v.1, 1-D magnetotelluric (MT) inversion,  https://orvika.example.org"));
    QCOMPARE(form->font().family(), QStringLiteral("Times New Roman"));
    // The font is given in pixels, so the text keeps its size against the fixed layout whatever
    // the screen resolution.
    QCOMPARE(form->font().pixelSize(), 17);
    auto *tabs = Find<QTabWidget>(form.get(), "PageControl1");
    QVERIFY(tabs);
    // The spaces around the captions are part of the texts and are compared with them.
    const QStringList captions{"   MT curve  and misfit   ", "   1-D model    ", "  Parameters   ",
                               "   Tabulated values  ", "  Forward tools  ", " Notes"};
    // The numbers in the sheet names do not follow the tab order: TabSheet4 is the second tab and
    // TabSheet2 the third. Code that needs a page has to go by its index or name, not by that
    // number.
    const QStringList sheets{"TabSheet1", "TabSheet4", "TabSheet2",
                             "TabSheet3", "TabSheet5", "TabSheet6"};
    QCOMPARE(tabs->count(), 6);
    for (int i = 0; i < 6; ++i) {
      QCOMPARE(tabs->tabText(i), captions[i]);
      QCOMPARE(tabs->widget(i)->objectName(), sheets[i]);
    }
    QCOMPARE(tabs->currentIndex(), 0);
  }

  void agreementPanelCoversTheClientArea() {
    auto *panel = Find<QFrame>(form.get(), "Panel4");
    auto *status = Find<QStatusBar>(form.get(), "StatusBar1");
    QVERIFY(panel && status);
    QVERIFY(panel->isVisible());
    // The panel leaves the status bar free, so the two together fill the height of 419.
    QCOMPARE(panel->geometry(), QRect(0, 0, 760, 419 - status->height()));
    // QRect::bottom() is the last row inside the rectangle, hence height - 1, which is 418 here.
    QCOMPARE(status->geometry().bottom(), form->height() - 1);
    // Whatever lies under the panel cannot be hit by the mouse.
    for (const char *name : {"Button3", "Button2", "Button8", "Button1", "PageControl1"}) {
      auto *w = Find<QWidget>(form.get(), name);
      // The centre is converted to the form's coordinates because childAt() expects them.
      const QPoint centre = w->mapTo(form.get(), w->rect().center());
      QWidget *hit = form->childAt(centre);
      // childAt() returns the innermost widget at the point, so a label or button on the panel is
      // as good a hit as the panel itself. The widget's name is the failure message.
      QVERIFY2(hit == panel || panel->isAncestorOf(hit), name);
    }
  }

  void statusBarBeforeAgree() {
    auto *panel0 = Find<QLabel>(form.get(), "StatusPanel0");
    auto *panel1 = Find<QLabel>(form.get(), "StatusPanel1");
    QVERIFY(panel0 && panel1);
    // The two labels sit inside the status bar, so the agreement panel does not cover them.
    QCOMPARE(panel0->parentWidget()->objectName(), QStringLiteral("StatusBar1"));
    QCOMPARE(panel0->text(), QStringLiteral(" orvika.teaching@example.org"));
    QCOMPARE(panel0->width(), 240);
    QVERIFY(panel1->text().isEmpty());
  }

  void gridHoldsTheDefaultModel() {
    auto *grid = Find<QTableWidget>(form.get(), "StringGrid1");
    QVERIFY(grid);
    // One heading row and three layers make four rows. Column 0 exists but is hidden, so the
    // resistivities are in column 1 and the thicknesses in column 2.
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->columnCount(), 3);
    QCOMPARE(grid->columnWidth(1), 80);
    QCOMPARE(grid->columnWidth(2), 90);
    QVERIFY(grid->isColumnHidden(0));
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("rho,ohm.m"));
    QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("thickness,m"));
    const QStringList rho{"100", "10", "300"};
    const QStringList thickness{"500", "500", "99999"};
    for (int row = 1; row <= 3; ++row) {
      // Grid rows count from 1 below the heading while the lists count from 0, hence row - 1.
      QCOMPARE(grid->item(row, 1)->text(), rho[row - 1]);
      QCOMPARE(grid->item(row, 2)->text(), thickness[row - 1]);
      // The workspace keeps the grid texts under the same row numbers, so grid and workspace must
      // agree from the start.
      QCOMPARE(QString::fromStdString(form->Workspace().GridRhoText[row]), rho[row - 1]);
      QCOMPARE(QString::fromStdString(form->Workspace().GridThicknessText[row]),
               thickness[row - 1]);
    }
  }

  void noticeAndNotesTexts() {
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE(Lines(form.get(), "Memo4"),
             (QStringList{"Dear friends, colleagues, and geothermal people.", "", "", "",
                          " Orvika teaching team", "Department of Earth Sciences",
                          "Orvika teaching project", "Anytown, 2026"}));
    const QStringList notes = Lines(form.get(), "Memo5");
    // The total fixes the layout of the notes, since the checks below address lines by number,
    // from the heading at 0 to the last address line at 20.
    QCOMPARE(notes.size(), 21);
    QCOMPARE(notes[0], QStringLiteral("A brief introduction"));
    QCOMPARE(notes[2],
             QStringLiteral("The input of Orvika v.1 is ASCII file, where the first line is the number "
                            "of the data, and the next lines are the data arranged into three "
                            "columns. The first column is period in seconds, the second column is "
                            "apparent resistivity  in ohm.m, and the last column is data error."));
    QCOMPARE(notes[3], QStringLiteral("The file may look like :"));
    QCOMPARE(notes.mid(5, 8),
             (QStringList{"7", "1.000E-003 9.961E+001 5.0E-002", "1.000E-002 1.121E+002 5.0E-002",
                          "1.000E-001 3.592E+001 5.0E-002", "1.000E+000 3.387E+001 5.0E-002",
                          "1.000E+001 1.106E+002 5.0E-002", "1.000E+002 2.116E+002 5.0E-002",
                          "1.000E+003 2.682E+002 5.0E-002"}));
    QCOMPARE(notes[14],
             QStringLiteral(
                 "The default extension is .mtx, although users may use their own desired "
                 "extension. By default, a dataset example is loaded into the memory, that can be "
                 "used for such an exercise. To load a file, click <Tabulated_values> tab and click "
                 "<Load_file_icon>. After a file is loaded, the program asks the user to exclude "
                 "spurious points (if any) on the apparent resistivity plot on the <Parameters> "
                 "tab. Use the <left> and <right> buttons to move the marker on the plot, and click "
                 "the <On/Off>  button to exclude or include the current point. When the <On/Off> "
                 "button is selected, the spacebar works as <On/Off> button also"));
    for (int blank : {1, 4, 13, 15, 17}) QVERIFY(notes[blank].isEmpty());
    QCOMPARE(notes[16], QStringLiteral("Have a nive day."));
    QCOMPARE(notes.mid(18), (QStringList{" Orvika teaching team", " orvika.teaching@example.org",
                                         " https://orvika.example.org"}));
  }

  void plotPanelsAtStartUp() {
    auto *curve = Find<TPlotPanel>(form.get(), "CurvePanel");
    auto *model = Find<TPlotPanel>(form.get(), "ModelPanel");
    QVERIFY(curve && model);
    // An empty layer already counts one entry. Entry 0 is not a data point, so a layer with n
    // points reports n + 1 and its points start at index 1.
    QCOMPARE(curve->LayerPointCount(1), 1);
    QCOMPARE(curve->LayerPointCount(2), 1);
    QVERIFY(curve->XScaleLog() && curve->YScaleLog());
    // The conversion gives both sides of QCOMPARE the same type, which the macro requires.
    QCOMPARE(double(curve->XMin()), 0.0001);
    QCOMPARE(double(curve->YMax()), 10000.0);
    // Resistivity is on a logarithmic axis and depth on a linear one that grows downwards.
    QVERIFY(model->XScaleLog() && !model->YScaleLog() && model->YInverted());
    QCOMPARE(double(model->XMax()), 1000.0);
    QCOMPARE(double(model->YMax()), 2.0);
    // The uniform-model line at the initial resistivity 0, from 0 to 2 km.
    QCOMPARE(model->LayerPointCount(1), 3);
    // The line has two points, at indices 1 and 2, which with entry 0 make the count of 3.
    QCOMPARE(double(model->LayerPoint(1, 1).y), 0.0);
    QCOMPARE(double(model->LayerPoint(1, 2).y), 2.0);
    QCOMPARE(form->Workspace().ModelDepthRangeKm, 2.0);
  }

  void commandsBeforeAgreeLeaveTheEmptyWorkspaceAlone() {
    for (const char *handler : {"Button3Click", "Button2Click", "Button8Click", "TrackBar7Click",
                                "TrackBar5Change", "Chart2DblClick", "TrackBar1Change"}) {
      // The panel keeps the mouse away from these controls, so the handlers are called directly to
      // show that each one also holds back by itself.
      Invoke(form.get(), handler);
    }
    const orvika::TWorkspace &ws = form->Workspace();
    QCOMPARE(ws.SoundingCount, 0);
    QCOMPARE(ws.SubsetCount, 0);
    QCOMPARE(ws.IterationCount, 0);
    QVERIFY(Find<QLabel>(form.get(), "StatusPanel1")->text().isEmpty());
    QVERIFY(Find<QFrame>(form.get(), "Panel4")->isVisible());
  }

  void agreeLoadsTheExampleAndStarts() {
    Invoke(form.get(), "Button6Click");
    const orvika::TWorkspace &ws = form->Workspace();
    QVERIFY(!Find<QFrame>(form.get(), "Panel4")->isVisible());
    QCOMPARE(Find<QLabel>(form.get(), "StatusPanel1")->text(),
             QStringLiteral(" Example dataset loaded"));
    QCOMPARE(ws.SoundingCount, 31);
    // Point 16 of the example starts excluded, so 31 points give a subset of 30, and the model has
    // one layer for each subset point.
    QCOMPARE(ws.SubsetCount, 30);
    QCOMPARE(ws.LayerCount, 30);
    QCOMPARE(ws.PointIncluded[16], 0);
    QCOMPARE(ws.IterationCount, 0);
    QCOMPARE(ws.FirstRms, 0.0);
    QVERIFY(Find<QPushButton>(form.get(), "Button2")->isEnabled());
    QVERIFY(Find<QPushButton>(form.get(), "Button8")->isEnabled());

    // The tolerances here and in the next line match values given to four significant figures:
    // 110.5 within 0.05 and 181300 within 50.
    QVERIFY(std::abs(ws.Depth[1] - 110.5) < 0.05);
    QVERIFY(std::abs(ws.Depth[30] - 181300.0) < 50.0);
    // Depths must rise strictly; two equal ones would fail as well. The loop starts at 2 because
    // each depth is compared with the one before it.
    for (int k = 2; k <= 30; ++k) QVERIFY(ws.Depth[k] > ws.Depth[k - 1]);
  }

  void agreeDrawsTheCurves() {
    Invoke(form.get(), "Button6Click");
    const orvika::TWorkspace &ws = form->Workspace();
    auto *curve = Find<TPlotPanel>(form.get(), "CurvePanel");
    // Each count is one above the number of points: 31 observed points give 32, and 30 calculated
    // ones give 31.
    QCOMPARE(curve->LayerPointCount(1), 32);
    QCOMPARE(curve->LayerPointCount(2), 31);
    const QColor red(255, 0, 0), blue(0, 0, 255);
    for (int j = 1; j <= 30; ++j) {
      // The starting model is uniform at 388, and over a uniform earth the apparent resistivity
      // equals that value at every period. The comparison is with the full value, not with a
      // rounded text.
      QCOMPARE(ws.CalcRhoApp[j], 388.0);
      // The logarithm is taken in long double and rounded to double once, so the expected value is
      // formed with the same precision as the drawn one.
      QCOMPARE(double(curve->LayerPoint(2, j).y), double(std::log10(388.0L)));
      QCOMPARE(curve->LayerPoint(2, j).c, red);
    }
    // Point 16 is drawn with the others although it is excluded.
    QCOMPARE(double(curve->LayerPoint(1, 16).y), double(std::log10(static_cast<long double>(43.87))));
    // The colour does not set point 16 apart on this plot either; its exclusion is marked by the
    // star on the Parameters chart.
    QCOMPARE(curve->LayerPoint(1, 16).c, blue);
    // This is the fourth of the medium symbol sizes, which apply when the user has chosen nothing
    // else.
    QCOMPARE(curve->PlotPen().width(), 6);
  }

  void agreeFillsTheDataTable() {
    Invoke(form.get(), "Button6Click");
    const QStringList memo1 = Lines(form.get(), "Memo1");
    // The count takes the first line and the 31 points follow, so the line number in the memo is
    // the point number.
    QCOMPARE(memo1.size(), 32);
    QCOMPARE(memo1[0], QStringLiteral("31"));
    QCOMPARE(memo1[1], QStringLiteral("1.000E-003 9.961E+001 5.0E-002"));
    // Point 16, the excluded one, is still listed, with its error of 0.2 against 0.05 for point 1.
    QCOMPARE(memo1[16], QStringLiteral("1.000E+000 4.387E+001 2.0E-001"));
    QVERIFY(Find<QPlainTextEdit>(form.get(), "Memo2")->toPlainText().isEmpty());
    QVERIFY(Find<QPlainTextEdit>(form.get(), "Memo3")->toPlainText().isEmpty());
  }

  void agreeSetsUpTheDataEditingChart() {
    Invoke(form.get(), "Button6Click");
    const orvika::TWorkspace &ws = form->Workspace();
    auto *chart5 = Find<TChart>(form.get(), "Chart5");
    // The axis runs from -4 to 4, and the initial-model line further down has its ends at the same
    // two values, so it crosses the whole chart.
    QCOMPARE(chart5->XGraphMin(), -4.0);
    QCOMPARE(chart5->XGraphMax(), 4.0);
    // The tolerance of 5e-5 accepts whatever rounds to the four decimals written here.
    QVERIFY(std::abs(chart5->YGraphMin() - 1.0852) < 5e-5);
    QVERIFY(std::abs(chart5->YGraphMax() - 2.7285) < 5e-5);
    QCOMPARE(chart5->BottomAxisTitle(), QStringLiteral("log(period), seconds"));
    QCOMPARE(chart5->LeftAxisTitle(), QStringLiteral("log(rho_app),ohm.m"));

    auto *trackBar2 = Find<QSlider>(form.get(), "TrackBar2");
    QCOMPARE(trackBar2->minimum(), 22);
    QCOMPARE(trackBar2->maximum(), 55);
    auto *upDown1 = Find<TUpDown>(form.get(), "UpDown1");
    // The range follows the sounding, one position for each of its 31 points, and the marker
    // starts at the first.
    QCOMPARE(upDown1->property("minimum").toInt(), 1);
    QCOMPARE(upDown1->property("maximum").toInt(), 31);
    QCOMPARE(upDown1->property("position").toInt(), 1);

    // Created in this order, so the stars are drawn over the squares.
    const std::vector<TSerie *> series = chart5->Series();
    // The literal is written as std::size_t because QCOMPARE wants both sides of one type.
    QCOMPARE(series.size(), std::size_t{4});
    QCOMPARE(series[0]->objectName(), QStringLiteral("InitialModelSeries"));
    QCOMPARE(series[1]->objectName(), QStringLiteral("CursorSeries"));
    QCOMPARE(series[2]->objectName(), QStringLiteral("DataSeries"));
    QCOMPARE(series[3]->objectName(), QStringLiteral("ExcludedSeries"));

    auto *initial = Find<TSerie>(form.get(), "InitialModelSeries");
    QCOMPARE(initial->Count(), 2);
    QCOMPARE(initial->XValue(0), -4.0);
    QCOMPARE(initial->XValue(1), 4.0);
    for (int i = 0; i < 2; ++i) {
      QCOMPARE(initial->YValue(i), orvika::Log10(388.0L));
      // log10(388) is 2.5888 to four decimals. The line before checks the exact value, and this
      // one ties it to a number that does not come from Log10().
      QVERIFY(std::abs(initial->YValue(i) - 2.5888) < 5e-5);
    }
    auto *data = Find<TSerie>(form.get(), "DataSeries");
    QCOMPARE(data->Count(), 31);
    // Series indices start at 0 and point numbers at 1, so the square at index 0 is labelled "1".
    for (int i = 0; i < 31; ++i) QCOMPARE(data->Label(i), QString::number(i + 1));
    auto *excluded = Find<TSerie>(form.get(), "ExcludedSeries");
    QCOMPARE(excluded->Count(), 1);
    // The only star belongs to point 16. Star indices count the excluded points, not the points of
    // the sounding.
    QCOMPARE(excluded->XValue(0), ws.SoundingLogPeriod[16]);
    QCOMPARE(excluded->YValue(0), ws.SoundingLogRhoApp[16]);
    auto *cursor = Find<TSerie>(form.get(), "CursorSeries");
    QCOMPARE(cursor->Count(), 1);
    QCOMPARE(cursor->XValue(0), ws.SoundingLogPeriod[1]);
    QCOMPARE(cursor->PointColor(0), QColor(255, 0, 0));
  }

  void agreeDrawsTheSlopes() {
    Invoke(form.get(), "Button6Click");
    auto *slopes = Find<TSerie>(form.get(), "SlopeSeries");
    // A slope joins two neighbouring subset points, so 30 points give 29 slopes, drawn at 1 to 29.
    QCOMPARE(slopes->Count(), 29);
    for (int i = 0; i < 29; ++i) QCOMPARE(slopes->XValue(i), double(i + 1));
    QCOMPARE(slopes->YValue(0), 0.0);
    // Index 14 is the slope drawn at x = 15.
    QVERIFY(std::abs(slopes->YValue(14) - 0.494) < 5e-4);
    auto *chart4 = Find<TChart>(form.get(), "Chart4");
    QCOMPARE(chart4->XGraphMin(), 0.0);
    // The axis runs from 0 to 31, so the first slope at 1 and the last at 29 both stay clear of
    // the frame.
    QCOMPARE(chart4->XGraphMax(), 31.0);
    // The expected minimum is negative, hence the double minus: the distance from -0.7579 is what
    // counts.
    QVERIFY(std::abs(chart4->YGraphMin() - -0.7579) < 5e-4);
    QVERIFY(std::abs(chart4->YGraphMax() - 0.6570) < 5e-4);
    QCOMPARE(chart4->TitleText(), QStringLiteral("Plot of the slope of the subset data "));
    QCOMPARE(chart4->FootText(), QStringLiteral("Note: Dipole slopes may lead to biased models"));
    QVERIFY(chart4->FootVisible());
  }

  void agreePreparesTheOtherCharts() {
    Invoke(form.get(), "Button6Click");
    auto *chart2 = Find<TChart>(form.get(), "Chart2");
    QCOMPARE(chart2->XGraphMin(), 0.0);
    QCOMPARE(chart2->YGraphMin(), 0.0);
    QCOMPARE(chart2->TitleText(), QStringLiteral("Plot of the convergence rate"));
    QCOMPARE(chart2->LeftAxisTitle(), QStringLiteral("RMS, log(data_space) "));
    QVERIFY(chart2->ZoomEnabled());
    // No step has run yet, so there is no misfit to plot; the first point needs an iteration.
    QCOMPARE(Find<TSerie>(form.get(), "MisfitSeries")->Count(), 0);
    auto *chart6 = Find<TChart>(form.get(), "Chart6");
    QCOMPARE(chart6->XGraphMin(), -4.0);
    QCOMPARE(chart6->XGraphMax(), 4.0);
    QCOMPARE(chart6->YGraphMin(), 0.0);
    QCOMPARE(chart6->YGraphMax(), 4.0);
    QCOMPARE(chart6->LeftAxisTitle(), QStringLiteral("log(app_res), ohm.m"));
    // Zooming is off on this chart and on Chart5, while Chart2 and Chart4 allow it.
    QVERIFY(!chart6->ZoomEnabled());
    QVERIFY(!Find<TChart>(form.get(), "Chart5")->ZoomEnabled());
    QVERIFY(Find<TChart>(form.get(), "Chart4")->ZoomEnabled());
  }

  void symbolSizes_data() {
    QTest::addColumn<bool>("small");
    QTest::addColumn<QList<int>>("sizes");
    // The first row touches no radio button and so also shows that medium is the default. The
    // small sizes are half the medium ones rounded up: 3 gives 2 and 7 gives 4.
    QTest::newRow("medium") << false << QList<int>{2, 3, 4, 6, 7};
    QTest::newRow("small") << true << QList<int>{1, 2, 2, 3, 4};
  }
  void symbolSizes() {
    QFETCH(bool, small);
    QFETCH(QList<int>, sizes);
    // The choice has to be made before "Agree", which reads it and stores the five sizes in the
    // workspace.
    if (small) Find<QRadioButton>(form.get(), "RadioButton1")->setChecked(true);
    Invoke(form.get(), "Button6Click");
    // The choice is fixed at "Agree".
    Find<QRadioButton>(form.get(), small ? "RadioButton2" : "RadioButton1")->setChecked(true);
    const orvika::TWorkspace &ws = form->Workspace();
    // The stored sizes come first and the widgets after them, so a failure tells whether the
    // choice or its use went wrong. The parentheses protect the commas from the macro.
    QCOMPARE((QList<int>{ws.SymbolSize1, ws.SymbolSize2, ws.SymbolSize3, ws.SymbolSize4,
                         ws.SymbolSize5}),
             sizes);
    QCOMPARE(Find<TSerie>(form.get(), "MisfitSeries")->PointerSize(), sizes[0]);
    // The second size is a pen width, not a symbol size. The stars here and the circles of
    // ForwardSeries share it.
    QCOMPARE(Find<TSerie>(form.get(), "ExcludedSeries")->PointerPenWidth(), sizes[1]);
    QCOMPARE(Find<TSerie>(form.get(), "DataSeries")->PointerSize(), sizes[2]);
    QCOMPARE(Find<TPlotPanel>(form.get(), "CurvePanel")->PlotPen().width(), sizes[3]);
    QCOMPARE(Find<TSerie>(form.get(), "CursorSeries")->PointerSize(), sizes[4]);
    QCOMPARE(Find<TSerie>(form.get(), "ForwardSeries")->PointerPenWidth(), sizes[1]);
  }

  // Each series of the agreement with its chart, style and colours; a
  // pointer pen of "default" or a pen width the design does not give is
  // not checked (invalid colour, width 0).
  void seriesStyles_data() {
    // The columns have to be declared in the order in which the row helper streams its values,
    // because QTest matches them by position and type.
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("chart");
    QTest::addColumn<bool>("lines");
    QTest::addColumn<bool>("points");
    QTest::addColumn<int>("pointer");
    QTest::addColumn<int>("size");
    QTest::addColumn<QColor>("pen");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<QColor>("colour");
    const QColor black(0, 0, 0), white(255, 255, 255), blue(0, 0, 255), gray(128, 128, 128);
    const auto row = [](const char *series, const char *chart, bool lines, bool points,
                        TSeriesPointerStyle pointer, int size, QColor pen, int penWidth,
                        QColor colour) {
      // The series name also serves as the row name. The pointer style travels as an int, so its
      // type need not be registered with the meta-object system.
      QTest::newRow(series) << QString::fromLatin1(series) << QString::fromLatin1(chart) << lines
                            << points << int(pointer) << size << pen << penWidth << colour;
    };
    // "medium" symbol sizes: 2, 3, 4, 6, 7.
    row("MisfitSeries", "Chart2", true, true, psCircle, 2, QColor(), 0, black);
    // The outline and the fill are separate colours: these circles are white inside with a black
    // edge, so the pen and the series colour are checked apart.
    row("SlopeSeries", "Chart4", true, true, psCircle, 4, black, 0, white);
    row("InitialModelSeries", "Chart5", true, false, psCircle, 2, blue, 0, blue);
    row("CursorSeries", "Chart5", false, true, psRectangle, 7, black, 0, black);
    row("DataSeries", "Chart5", false, true, psRectangle, 4, blue, 0, blue);
    // The stars take the largest size, 7, and the second size, 3, as their pen width. They are as
    // large as the cursor's square and larger than the data squares of 4.
    row("ExcludedSeries", "Chart5", false, true, psStar, 7, gray, 3, gray);
    row("ForwardSeries", "Chart6", false, true, psCircle, 2, black, 3, black);
  }
  void seriesStyles() {
    QFETCH(QString, series);
    QFETCH(QString, chart);
    QFETCH(bool, lines);
    QFETCH(bool, points);
    QFETCH(int, pointer);
    QFETCH(int, size);
    QFETCH(QColor, pen);
    QFETCH(int, penWidth);
    QFETCH(QColor, colour);
    Invoke(form.get(), "Button6Click");
    auto *s = Find<TSerie>(form.get(), series.toLatin1().constData());
    auto *owner = Find<TChart>(form.get(), chart.toLatin1().constData());
    // Both pointers are checked first, so a misspelt name in a row fails here and does not crash
    // the test.
    QVERIFY(s && owner);
    const std::vector<TSerie *> list = owner->Series();
    // Find() looks through the whole form, so finding the series does not prove where it is drawn.
    // It also has to be in the list of the chart named in the row.
    QVERIFY(std::find(list.begin(), list.end(), s) != list.end());
    QCOMPARE(s->Title(), QStringLiteral("line"));
    QCOMPARE(s->ShowLines(), lines);
    QCOMPARE(s->ShowPoints(), points);
    QCOMPARE(int(s->PointerStyle()), pointer);
    QCOMPARE(s->PointerSize(), size);
    if (pen.isValid()) QCOMPARE(s->PointerPenColor(), pen);
    if (penWidth > 0) QCOMPARE(s->PointerPenWidth(), penWidth);
    QCOMPARE(s->SeriesColor(), colour);
  }

  void agreeRunsOnce() {
    Invoke(form.get(), "Button6Click");
    Invoke(form.get(), "Button2Click");
    // A second "Agree" must do nothing. If it ran again, reloading the example would put the
    // iteration count back to 0, and creating or filling the series twice would spoil the 31 data
    // points.
    Invoke(form.get(), "Button6Click");
    QCOMPARE(form->Workspace().IterationCount, 1);
    QCOMPARE(Find<TSerie>(form.get(), "DataSeries")->Count(), 31);
  }

  void declineAndExitClose_data() {
    QTest::addColumn<bool>("agreeFirst");
    QTest::addColumn<QString>("button");
    QTest::newRow("Decline") << false << "Button4";
    // "Exit" lies under the agreement panel until "Agree", so its row agrees first. "Decline" is
    // used while the panel is still up.
    QTest::newRow("Exit") << true << "Button1";
  }
  void declineAndExitClose() {
    QFETCH(bool, agreeFirst);
    QFETCH(QString, button);
    if (agreeFirst) Invoke(form.get(), "Button6Click");
    QTest::mouseClick(Find<QPushButton>(form.get(), button.toLatin1().constData()),
                      Qt::LeftButton);
    // Closed at once, with no question to the user.
    QVERIFY(!form->isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // The list also holds hidden top-level widgets, such as the closed form, so the check is that
    // none is visible and not that the list is empty. It is kept in a variable because begin() and
    // end() have to come from the same list.
    const QWidgetList open = QApplication::topLevelWidgets();
    QVERIFY(std::none_of(open.begin(), open.end(), [](QWidget *w) { return w->isVisible(); }));
  }
};

// The macro supplies main() with a QApplication, which widgets need. The moc output is included
// below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(WindowStartupTest)
#include "window_startup_test.moc"
