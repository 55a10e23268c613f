// The Parameters tab: the exclusion cursor, "On/Off", the initial model
// and the model limits.
#include <QFrame>
#include <QLabel>
#include <QSlider>
#include "core/base/mathutil.h"
#include "core/method/texts.h"
#include "core/method/viewrules.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "mainwindow/updown.h"

namespace {

double LimitValueOf(const QSlider *trackBar) { return orvika::LimitFromSlider(trackBar->value()); }

}  // namespace

void TForm1::AskForRestart() {
  SetSteppingEnabled(false);
  SetMessage(orvika::window::StatusText(orvika::texts::PressStart));
}

void TForm1::UpDown1Click() {
  if (!Agreed()) return;
  DrawCursor(UpDown1->Position());
}

void TForm1::Button5Click() {
  if (!Agreed()) return;
  orvika::TWorkspace &ws = FWorkspace;
  const int k = UpDown1->Position();
  if (k < 1 || k > ws.SoundingCount) return;
  ws.PointIncluded[k] = ws.PointIncluded[k] == 1 ? 0 : 1;
  DrawExcludedStars();
  AskForRestart();
  UpdateDepthOrderActions();
  emit ModelChanged();
}

void TForm1::TrackBar2Change() {
  if (!Agreed()) return;
  const double v = orvika::InitialLogRhoFromSlider(TrackBar2->value(), TrackBar2->minimum(),
                                                   TrackBar2->maximum(), Chart5->YGraphMin(),
                                                   Chart5->YGraphMax());
  WriteLabelValue(Label2, orvika::Power10(v));
  AskForRestart();

  // The line shows the value in effect, which is the rounded one in the
  // label; a label of 0 has no logarithm, so no line is drawn for it.
  const std::optional<double> shown = ReadLabelValue(Label2);
  if (shown && *shown > 0.0) {
    DrawInitialModelLine(orvika::Log10(*shown));
  } else {
    InitialModelSeries->Clear();
  }
}

void TForm1::TrackBar3Change() {
  if (!Agreed()) return;
  WriteLabelValue(Label12, LimitValueOf(TrackBar3));
  AskForRestart();
}

void TForm1::TrackBar4Change() {
  if (!Agreed()) return;
  WriteLabelValue(Label10, LimitValueOf(TrackBar4));
  AskForRestart();
}

void TForm1::TrackBar6Change() {
  if (!Agreed()) return;
  Panel5->move(Panel5->x(), TrackBar6->value());
}
