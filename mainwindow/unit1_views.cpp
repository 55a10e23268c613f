// The result views' own controls: the tab changes, the model plot's range
// sliders and the convergence chart's restore.
#include <QPushButton>
#include <QSlider>
#include <initializer_list>
#include "core/inversion.h"
#include "core/viewrules.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "plotpanel/plotpanel.h"

namespace {

void ShowCommandButtons(std::initializer_list<QPushButton *> buttons, bool visible) {
  for (QPushButton *b : buttons) b->setVisible(visible);
}

}  // namespace

void TForm1::TabSheet1Show() { ShowCommandButtons({Button3, Button2, Button8}, true); }
void TForm1::TabSheet4Show() { ShowCommandButtons({Button3, Button2, Button8}, true); }
void TForm1::TabSheet2Show() { ShowCommandButtons({Button3, Button2, Button8}, true); }
void TForm1::TabSheet3Show() { ShowCommandButtons({Button3, Button2, Button8}, true); }
void TForm1::TabSheet5Show() { ShowCommandButtons({Button3, Button2, Button8}, false); }

void TForm1::TrackBar5Change() {
  const double xMax = orvika::ResistivityMaxForPosition(TrackBar5->value());
  if (xMax > 0.0) ModelPanel->SetXMax(xMax);
}

void TForm1::TrackBar7Click() {
  orvika::TWorkspace &ws = FWorkspace;
  ws.ModelDepthRangeKm = orvika::DepthRangeForPosition(TrackBar7->value(), ws.ModelDepthRangeKm);
  ModelPanel->ClearLayer(1);
  // Between a sounding load and the next start Depth belongs to the new
  // sounding; only the layers it has depths for are drawn.
  const int layers = orvika::BuildModelStaircase(ws);
  ModelPanel->SetYMax(ws.ModelDepthRangeKm);
  DrawModelStaircase(layers);
  ModelPanel->SetYInterval(orvika::DepthIntervalForRange(ws.ModelDepthRangeKm));
}

void TForm1::Chart2DblClick() {
  const orvika::TWorkspace &ws = FWorkspace;
  Chart2->SetXGraphMin(0.0);
  Chart2->SetXGraphMax(ws.IterationCount + 1);
  Chart2->SetYGraphMin(0.0);
  Chart2->SetYGraphMax(ws.FirstRms + orvika::RestoreRmsMargin);
}
