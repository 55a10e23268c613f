/*
 * Gives the two plot panels their size, axes, captions and drawing mode. Each public function
 * fills a TPanelLook with what is particular to its panel and passes it to Setup, which applies it
 * together with the shared colours, margin and fonts. Setup also clears the panel, so it belongs
 * before any plotting.
 */
#include "views/panelsetup.h"

#include <QFont>
#include "plotpanel/plotpanel.h"

namespace orvika {

namespace {

const QColor PanelWhite(255, 255, 255);
const QColor PanelGray(128, 128, 128);
const QColor PanelBlue(0, 0, 255);
constexpr int PanelMargin = 20;
constexpr int CurvePenWidth = 5;
constexpr int ModelPenWidth = 1;

QFont MarksFont() { return QFont(QStringLiteral("Times New Roman"), PanelMarksFontSize); }

// What tells the two panels apart; the rest of their look is shared.
struct TPanelLook {
  int Width;
  int PenWidth;
  const char *XLabel;
  const char *YLabel;
  const char *Title;
  long double XMin, XMax, YMin, YMax;
  bool YScaleLog;
  bool YInverted;
  long double XInterval, YInterval;
  TPlotMode Mode;
  int Layers;  // refreshed 1..Layers
};

void Setup(TPlotPanel &panel, const TPanelLook &look) {
  panel.SetBackColor(PanelWhite);
  panel.setGeometry(PanelLeft, PanelTop, look.Width, PlotPanelHeight);
  panel.SetMargin(PanelMargin);
  panel.SetPlotPenWidth(look.PenWidth);
  panel.SetGridColor(PanelGray);
  panel.SetXLabel(QString::fromLatin1(look.XLabel));
  panel.SetYLabel(QString::fromLatin1(look.YLabel));
  panel.SetXMarks(true);
  panel.SetYMarks(true);
  // The x axis is logarithmic for both panels, so each look needs a positive XMin.
  panel.SetXScaleLog(true);
  panel.SetYScaleLog(look.YScaleLog);
  panel.SetYInverted(look.YInverted);
  panel.SetXMin(look.XMin);
  panel.SetXMax(look.XMax);
  panel.SetYMin(look.YMin);
  panel.SetYMax(look.YMax);
  panel.setVisible(true);
  // This hold is released at the end of Setup; an early return in between would leave it on.
  panel.HoldUpdates(true);
  panel.ClearAll();
  panel.SetXInterval(look.XInterval);
  panel.SetYInterval(look.YInterval);
  panel.SetPlotPenColor(PanelBlue);
  panel.SetPlotMode(look.Mode);
  // Layers count from 1, so the curve panel refreshes 1 and 2 and the model panel only 1.
  for (int layer = 1; layer <= look.Layers; ++layer) panel.RefreshLayer(layer);
  panel.SetXMarksFont(MarksFont());
  panel.SetYMarksFont(MarksFont());
  panel.SetTitle(QString::fromLatin1(look.Title));
  panel.HoldUpdates(false);
}

}  // namespace

void SetupCurvePanel(TPlotPanel &panel) {
  // Values are matched to TPanelLook by position, so reordering its fields would silently change
  // their meaning here.
  Setup(panel, {CurvePanelWidth, CurvePenWidth, "period,seconds", "apparent resistivity, ohm.m",
                "Plot of app resistivity as a function of period", 0.0001L, 10000.0L, 1.0L, 10000.0L,
                /*YScaleLog=*/true, /*YInverted=*/false, 100.0L, 100.0L, pmDot, 2});
}

void SetupModelPanel(TPlotPanel &panel) {
  // Depth runs from 0, which a logarithmic scale cannot show, hence the linear y axis.
  Setup(panel, {ModelPanelWidth, ModelPenWidth, "resistivity, ohm.m", "depth, km",
                "Plot of resistivity as a function of depth", 1.0L, 1000.0L, 0.0L, 2.0L,
                /*YScaleLog=*/false, /*YInverted=*/true, 100.0L, 0.5L, pmLine, 1});
}

}  // namespace orvika
