// Model limits from the data: the Parameters chart's menu entry that moves
// the two limit sliders to hold the included points' range, and the same
// setting applied after a transfer-function import when its dialog asks for it.
#include <QAction>
#include <QLabel>
#include <QSlider>
#include <algorithm>
#include "core/base/mathutil.h"
#include "core/method/texts.h"
#include "core/method/viewrules.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"

namespace {

QString SetLimitsText(const std::optional<orvika::TWindowDataLimits> &limits) {
  QString text = QString::fromLatin1(orvika::texts::SetLimitsFromData);
  if (!limits) return text;
  return text + QStringLiteral(" (%1)").arg(QString::fromStdString(
                    orvika::texts::LimitRangeText(limits->Sliders.RhoMin, limits->Sliders.RhoMax)));
}

}  // namespace

void TForm1::BuildDataLimitsAction() {
  SetLimitsFromDataAction = new QAction(SetLimitsText(std::nullopt), this);
  SetLimitsFromDataAction->setObjectName(QStringLiteral("SetLimitsFromDataAction"));
  SetLimitsFromDataAction->setEnabled(false);
  connect(SetLimitsFromDataAction, &QAction::triggered, this, &TForm1::SetLimitsFromDataClick);
  Chart5->addAction(SetLimitsFromDataAction);
}

void TForm1::UpdateDataLimitsAction() {
  if (!SetLimitsFromDataAction) return;
  const auto limits = Agreed() ? orvika::WindowLimitsFromData(FWorkspace) : std::nullopt;
  SetLimitsFromDataAction->setText(SetLimitsText(limits));
  SetLimitsFromDataAction->setEnabled(limits.has_value());
}

void TForm1::SetLimitsFromDataClick() {
  if (!Agreed()) return;
  const auto limits = orvika::WindowLimitsFromData(FWorkspace);
  if (!limits) return;
  // As a slider move does: stepping waits for Start/Restart.
  AskForRestart();
  ApplyDataLimits(*limits);
}

void TForm1::ApplyDataLimits(const orvika::TWindowDataLimits &limits) {
  SetSliderQuietly(TrackBar4, TrackBar4->minimum(), TrackBar4->maximum(), limits.Sliders.LowerPosition);
  SetSliderQuietly(TrackBar3, TrackBar3->minimum(), TrackBar3->maximum(), limits.Sliders.UpperPosition);
  WriteLabelValue(Label10, orvika::LimitFromSlider(TrackBar4->value()));
  WriteLabelValue(Label12, orvika::LimitFromSlider(TrackBar3->value()));
  // An initial model outside the new limits moves to the nearer one.
  const std::optional<double> initial = ReadLabelValue(Label2);
  if (initial && *initial > 0.0) {
    const double within = std::clamp(*initial, limits.Sliders.RhoMin, limits.Sliders.RhoMax);
    if (within != *initial) {
      WriteLabelValue(Label2, within);
      DrawInitialModelLine(orvika::Log10(within));
    }
  }
  if (!limits.Sliders.Reached)
    SetMessage(orvika::window::StatusText(orvika::texts::LimitsBeyondSlidersText(limits.Rule).c_str()));
}
