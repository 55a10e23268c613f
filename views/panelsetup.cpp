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

}  // namespace

void SetupCurvePanel(TPlotPanel &panel) {
  panel.SetBackColor(PanelWhite);
  panel.setGeometry(PanelLeft, PanelTop, CurvePanelWidth, PlotPanelHeight);
  panel.SetMargin(PanelMargin);
  panel.SetPlotPenWidth(CurvePenWidth);
  panel.SetGridColor(PanelGray);
  panel.SetXLabel(QStringLiteral("period,seconds"));
  panel.SetYLabel(QStringLiteral("apparent resistivity, ohm.m"));
  panel.SetXMarks(true);
  panel.SetYMarks(true);
  panel.SetXScaleLog(true);
  panel.SetYScaleLog(true);
  panel.SetXMin(0.0001L);
  panel.SetXMax(10000.0L);
  panel.SetYMin(1.0L);
  panel.SetYMax(10000.0L);
  panel.setVisible(true);
  panel.HoldUpdates(true);
  panel.ClearAll();
  panel.SetXInterval(100.0L);
  panel.SetYInterval(100.0L);
  panel.SetPlotPenColor(PanelBlue);
  panel.SetPlotMode(pmDot);
  panel.RefreshLayer(1);
  panel.RefreshLayer(2);
  panel.SetXMarksFont(MarksFont());
  panel.SetYMarksFont(MarksFont());
  panel.SetTitle(QStringLiteral("Plot of app resistivity as a function of period"));
  panel.HoldUpdates(false);
}

void SetupModelPanel(TPlotPanel &panel) {
  panel.SetBackColor(PanelWhite);
  panel.setGeometry(PanelLeft, PanelTop, ModelPanelWidth, PlotPanelHeight);
  panel.SetMargin(PanelMargin);
  panel.SetPlotPenWidth(ModelPenWidth);
  panel.SetGridColor(PanelGray);
  panel.SetYLabel(QStringLiteral("depth, km"));
  panel.SetXLabel(QStringLiteral("resistivity, ohm.m"));
  panel.SetXMarks(true);
  panel.SetYMarks(true);
  panel.SetXScaleLog(true);
  panel.SetYInverted(true);
  panel.SetTitle(QStringLiteral("Plot of resistivity as a function of depth"));
  panel.SetXMin(1.0L);
  panel.SetXMax(1000.0L);
  panel.SetYMin(0.0L);
  panel.SetYMax(2.0L);
  panel.setVisible(true);
  panel.HoldUpdates(true);
  panel.ClearAll();
  panel.SetPlotMode(pmLine);
  panel.SetXInterval(100.0L);
  panel.SetYInterval(0.5L);
  panel.SetPlotPenColor(PanelBlue);
  panel.RefreshLayer(1);
  panel.SetXMarksFont(MarksFont());
  panel.SetYMarksFont(MarksFont());
  panel.HoldUpdates(false);
}

}  // namespace orvika
