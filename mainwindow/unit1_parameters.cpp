// The Parameters tab: the exclusion cursor, "On/Off", the initial model
// and the model limits.
#include <QFrame>
#include <QLabel>
#include <QSlider>
#include "core/mathutil.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "mainwindow/updown.h"

namespace {

constexpr long double LimitSliderStepsPerDecade = 10.0L;

// 10^(p/10): the quotient is stored as a double before the power is taken.
double LimitValueOf(const QSlider *trackBar) {
  const double exponent =
      static_cast<double>(static_cast<long double>(trackBar->value()) / LimitSliderStepsPerDecade);
  return orvika::Power10(exponent);
}

}  // namespace

void TForm1::AskForRestart() {
  SetSteppingEnabled(false);
  SetMessage(QString::fromLatin1(orvika::window::MsgPressStart));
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
}

void TForm1::TrackBar2Change() {
  if (!Agreed()) return;
  const int lo = TrackBar2->minimum();
  const int hi = TrackBar2->maximum();
  // The program never gives the slider an empty range; a v of 0 keeps the
  // label a number should it ever have one.
  const long double share =
      hi != lo ? static_cast<long double>(hi + lo - TrackBar2->value()) / (hi - lo) : 0.0L;
  const long double span =
      static_cast<long double>(Chart5->YGraphMax()) - static_cast<long double>(Chart5->YGraphMin());
  const double v = static_cast<double>(share * span);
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
