// "Start/Restart", "Invert, one step", "Invert, five steps" and the step
// length slider: read the controls, run the core, write the views.
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTabWidget>
#include <limits>
#include "core/inversion.h"
#include "core/listings.h"
#include "core/texts.h"
#include "core/viewrules.h"
#include "views/lclcolors.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "plotpanel/plotpanel.h"
#include "views/curves.h"

using orvika::ToQColor;

namespace {

double StepLengthOf(const QSlider *trackBar) {
  return orvika::StepLengthFromSlider(trackBar->value());
}

}  // namespace

void TForm1::Button3Click() {
  using namespace orvika::window;
  if (!Agreed()) return;
  orvika::TWorkspace &ws = FWorkspace;

  // A label that does not hold a number reaches the core as NaN, which it
  // refuses like any other unusable setting.
  constexpr double Unreadable = std::numeric_limits<double>::quiet_NaN();
  const orvika::TStartSettings settings{StepLengthOf(TrackBar1),
                                        ReadLabelValue(Label10).value_or(Unreadable),
                                        ReadLabelValue(Label12).value_or(Unreadable),
                                        ReadLabelValue(Label2).value_or(Unreadable)};
  const orvika::TStartResult result = orvika::StartInversion(ws, settings);
  // Refusals leave everything as it was; a model that cannot be stepped is
  // still drawn below.
  if (result.Outcome != orvika::TStartOutcome::Ready &&
      result.Outcome != orvika::TStartOutcome::NotInvertible) {
    SetMessage(StatusText(orvika::texts::StartOutcomeText(result.Outcome)));
    return;
  }

  MisfitSeries->Clear();
  CurvePanel->ClearLayer(2);
  ModelPanel->ClearLayer(1);
  Memo2->clear();
  Memo3->clear();
  DrawSlopes(result.Slopes, ws.SubsetCount);
  DrawCalculatedCurve();

  if (result.Outcome == orvika::TStartOutcome::NotInvertible) {
    SetMessage(StatusText(orvika::texts::NotInvertible) + DepthOrderRefusalNote(result.BreakingPoints.size()));
    DrawBreakingMarks(result.BreakingPoints);
    SetSteppingEnabled(false);
    ShowParametersTab();
  } else {
    DrawBreakingMarks({});
    SetMessage(QString());
    SetSteppingEnabled(true);
    if (PageControl1->currentIndex() == PageParameters) PageControl1->setCurrentIndex(PageCurve);
  }

  orvika::views::AddUniformModel(*ModelPanel, ws.InitialRho, ws.ModelDepthRangeKm);
  UpdateDepthOrderActions();
}

bool TForm1::InversionStepWithViews() {
  orvika::TWorkspace &ws = FWorkspace;
  if (!Agreed()) return false;
  if (orvika::InversionStep(ws, StepLengthOf(TrackBar1)) != orvika::TStepOutcome::Done) {
    return false;
  }

  CurvePanel->ClearLayer(2);
  ModelPanel->ClearLayer(1);
  DrawCalculatedCurve();

  MisfitSeries->AddY(ws.Rms, QString(), ToQColor(orvika::clBlack));
  if (ws.IterationCount == 1) Chart2->SetYGraphMax(ws.FirstRms + orvika::FirstRmsMargin);
  Chart2->SetXGraphMax(ws.IterationCount + 1);

  FillMemo2();
  Memo3->appendPlainText(QString::fromStdString(orvika::RmsLine(ws.Rms, SeparatorForCore())));

  DrawModelStaircase(ws.LayerCount);
  return true;
}

void TForm1::Button2Click() { InversionStepWithViews(); }

void TForm1::Button8Click() {
  for (int press = 0; press < orvika::StepsPerFivePress; ++press) Button2Click();
}

void TForm1::TrackBar1Change() {
  Label3->setText(QStringLiteral("step length : ") +
                  FormatNumber("%3.1f", StepLengthOf(TrackBar1)));
}
