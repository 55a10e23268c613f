// "Agree", "Decline" and "Exit": the example sounding, the first start on
// it, the chart series and every view's first usable state.
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include "core/method/example.h"
#include "core/base/mathutil.h"
#include "core/formats/soundingfile.h"
#include "core/method/texts.h"
#include "core/method/viewrules.h"
#include "views/fonts.h"
#include "views/lclcolors.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "mainwindow/updown.h"
#include "plotpanel/plotpanel.h"

using orvika::ToQColor;

namespace {

constexpr int InitialModelPointerSize = 2;
// Log10 of resistivity, so 0 to 4 spans 1 to 10000 ohm.m on the forward chart's left axis.
constexpr double ForwardLogRhoMin = 0.0;
constexpr double ForwardLogRhoMax = 4.0;

// The entries below fill this by position, so the field order is part of the contract: swapping
// Lines and Points would still compile but turn line series into point series.
struct TSerieStyle {
  bool Lines;
  bool Points;
  TSeriesPointerStyle Pointer;
  int PointerSize;
  std::optional<orvika::TColor> PenColour;  // empty: the series' default pen
  int PenWidth;                             // 0: the default width
  orvika::TColor Colour;
};

// An empty pen colour or a zero pen width skips its setter, which leaves the series' own default
// in place instead of overwriting it.
TSerie *MakeSerie(TChart *chart, const char *name, const TSerieStyle &style) {
  auto *s = new TSerie(chart, QString::fromLatin1(name));
  s->SetTitle(QStringLiteral("line"));
  s->SetShowLines(style.Lines);
  s->SetShowPoints(style.Points);
  s->SetPointerStyle(style.Pointer);
  s->SetPointerSize(style.PointerSize);
  if (style.PenColour) s->SetPointerPenColor(ToQColor(*style.PenColour));
  if (style.PenWidth > 0) s->SetPointerPenWidth(style.PenWidth);
  s->SetSeriesColor(ToQColor(style.Colour));
  return s;
}

using orvika::views::ChartFont;

}  // namespace

// Sets only captions, fonts, colours and visibility; the axis ranges are set by Button6Click. It
// uses no series, so it can run before they exist.
void TForm1::StyleCharts() {
  const QColor black = ToQColor(orvika::clBlack);
  const QColor moneyGreen = ToQColor(orvika::clMoneyGreen);
  Chart2->SetBottomAxisTitle(QStringLiteral("iteration"));
  Chart2->SetBottomAxisVisible(true);
  Chart2->SetLeftAxisTitle(QStringLiteral("RMS, log(data_space) "));
  Chart2->SetLeftAxisVisible(true);
  Chart2->SetTitleVisible(true);
  Chart2->SetTitleText(QStringLiteral("Plot of the convergence rate"));
  Chart2->SetTitleFont(ChartFont(11));
  Chart2->SetTitleBackground(moneyGreen);
  Chart4->SetBottomAxisTitle(QStringLiteral("data space"));
  Chart4->SetLeftAxisTitle(QStringLiteral("dlog(rho)/dlog(T)"));
  Chart4->SetBottomAxisVisible(true);
  Chart4->SetLeftAxisVisible(true);
  Chart4->SetFootVisible(true);
  Chart4->SetFootText(QStringLiteral("Note: Dipole slopes may lead to biased models"));
  Chart4->SetFootFont(ChartFont(9));
  Chart4->SetFootColor(black);
  Chart4->SetFootBackground(moneyGreen);
  Chart4->SetTitleVisible(true);
  Chart4->SetTitleText(QStringLiteral("Plot of the slope of the subset data "));
  Chart4->SetTitleFont(ChartFont(11));
  Chart4->SetTitleBackground(moneyGreen);
  Chart5->SetBottomAxisTitle(QStringLiteral("log(period), seconds"));
  Chart5->SetLeftAxisTitle(QStringLiteral("log(rho_app),ohm.m"));
  Chart5->SetBottomAxisVisible(true);
  Chart5->SetLeftAxisVisible(true);
  Chart6->SetBottomAxisVisible(true);
  Chart6->SetLeftAxisVisible(true);
  Chart6->SetBottomAxisTitle(QStringLiteral("log(period), seconds"));
  Chart6->SetLeftAxisTitle(QStringLiteral("log(app_res), ohm.m"));
}

void TForm1::Button6Click() {
  if (Agreed()) return;
  orvika::TWorkspace &ws = FWorkspace;

  Panel4->hide();
  SetMessage(orvika::window::StatusText(orvika::texts::ExampleLoaded));
  StyleCharts();

  orvika::SetSymbolSizes(ws, RadioButton2->isChecked());
  CurvePanel->SetPlotPenWidth(ws.SymbolSize4);

  MisfitSeries = MakeSerie(Chart2, "MisfitSeries",
                           {true, true, psCircle, ws.SymbolSize1, std::nullopt, 0, orvika::clBlack});
  Chart2->SetXGraphMin(0.0);
  Chart2->SetYGraphMin(0.0);

  SlopeSeries = MakeSerie(Chart4, "SlopeSeries",
                          {true, true, psCircle, ws.SymbolSize3, orvika::clBlack, 0, orvika::clWhite});

  InitialModelSeries =
      MakeSerie(Chart5, "InitialModelSeries",
                {true, false, psCircle, InitialModelPointerSize, orvika::clBlue, 0, orvika::clBlue});
  CursorSeries = MakeSerie(Chart5, "CursorSeries", {false, true, psRectangle, ws.SymbolSize5,
                                                    orvika::clBlack, 0, orvika::clBlack});
  DataSeries = MakeSerie(Chart5, "DataSeries",
                         {false, true, psRectangle, ws.SymbolSize3, orvika::clBlue, 0, orvika::clBlue});
  ExcludedSeries = MakeSerie(Chart5, "ExcludedSeries",
                             {false, true, psStar, ws.SymbolSize5, orvika::clGray, ws.SymbolSize2,
                              orvika::clGray});

  const orvika::TExampleLoad load = orvika::LoadExampleAndStart(ws);

  Chart5->SetXGraphMin(orvika::LogPeriodMin);
  Chart5->SetXGraphMax(orvika::LogPeriodMax);

  DrawDataPoints();
  DrawCursor(1);
  DrawExcludedStars();

  const double yMin = load.LogMin - orvika::RangeMargin;
  const double yMax = load.LogMax + orvika::RangeMargin;
  Chart5->SetYGraphMin(yMin);
  Chart5->SetYGraphMax(yMax);
  const int sliderMin = orvika::LogRhoSliderStep(yMin);
  const int sliderMax = orvika::LogRhoSliderStep(yMax);
  SetSliderQuietly(TrackBar2, sliderMin, sliderMax, TrackBar2->value());
  UpDown1->SetMinimum(1);
  UpDown1->SetMaximum(ws.SoundingCount);
  UpDown1->SetPosition(1);

  DrawInitialModelLine(orvika::Log10(ws.InitialRho));
  DrawObservedCurve();

  DrawSlopes(load.Slopes, ws.SubsetCount);
  DrawCalculatedCurve();

  FillMemo1();
  Memo2->clear();
  Memo3->clear();
  Memo3->setToolTip(QString());

  ForwardSeries = MakeSerie(Chart6, "ForwardSeries", {false, true, psCircle, ws.SymbolSize1,
                                                      orvika::clBlack, ws.SymbolSize2, orvika::clBlack});
  Chart6->SetXGraphMin(orvika::LogPeriodMin);
  Chart6->SetXGraphMax(orvika::LogPeriodMax);
  Chart6->SetYGraphMin(ForwardLogRhoMin);
  Chart6->SetYGraphMax(ForwardLogRhoMax);

  EnableInterpretationButton();
  OpenPendingFile();
}

// Leaves without creating any series, so Agreed() stays false.
void TForm1::Button4Click() { close(); }

void TForm1::Button1Click() { close(); }
