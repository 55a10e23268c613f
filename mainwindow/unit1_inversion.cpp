// "Start/Restart", "Invert, one step", "Invert, five steps" and the step
// length slider: read the controls, run the core, write the views.
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTabWidget>
#include <limits>
#include "core/method/inversion.h"
#include "core/formats/listings.h"
#include "core/method/texts.h"
#include "core/method/viewrules.h"
#include "views/lclcolors.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "plotpanel/plotpanel.h"
#include "views/curves.h"

using orvika::ToQColor;

namespace {

// Entries are read from index 1 up to the held count. Only a flag of exactly 1 adds to the sum, so
// flags 1, 0, 1 give 2.
std::int32_t IncludedPointCount(const orvika::TWorkspace &ws) {
  const std::int32_t held = orvika::HeldCount(ws.SoundingCount, ws.PointIncluded);
  std::int32_t included = 0;
  for (std::int32_t i = 1; i <= held; ++i) included += ws.PointIncluded[i] == 1 ? 1 : 0;
  return included;
}

double StepLengthOf(const QSlider *trackBar) {
  return orvika::StepLengthFromSlider(trackBar->value());
}

}  // namespace

void TForm1::Button3Click() {
  using namespace orvika::window;
  if (!Agreed()) return;
  orvika::TWorkspace &ws = FWorkspace;
  if (const std::int32_t included = IncludedPointCount(ws); included > orvika::texts::WindowPointCeiling) {
    SetMessage(StatusText(orvika::texts::TooManyPointsText(included).c_str()));
    return;
  }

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
  if (!orvika::StartDrewModel(result.Outcome)) {
    SetMessage(StatusText(orvika::texts::StartOutcomeText(result.Outcome)));
    return;
  }

  MisfitSeries->Clear();
  CurvePanel->ClearLayer(2);
  ModelPanel->ClearLayer(1);
  Memo2->clear();
  Memo3->clear();
  Memo3->setToolTip(QString());
  DrawSlopes(result.Slopes, ws.SubsetCount);
  if (result.ResponseFinite) DrawCalculatedCurve();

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
  emit ModelChanged();
}

bool TForm1::InversionStepWithViews() {
  orvika::TWorkspace &ws = FWorkspace;
  if (!Agreed()) return false;
  const orvika::TStepOutcome outcome = orvika::InversionStep(ws, StepLengthOf(TrackBar1));
  if (outcome != orvika::TStepOutcome::Done) {
    if (const char *why = orvika::texts::StepOutcomeText(outcome)) SetMessage(orvika::window::StatusText(why));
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
  // The list's own lines stay as they are; where a step raised the RMS the
  // list's tooltip says so.
  Memo3->setToolTip(QString::fromStdString(orvika::texts::RmsRiseNote(ws.StepRms)));

  DrawModelStaircase(ws.LayerCount);
  emit ModelChanged();
  return true;
}

void TForm1::Button2Click() { InversionStepWithViews(); }

void TForm1::Button8Click() {
  // Each press is a full single step, so every finished one adds its own misfit point and Memo3
  // line and sends its own ModelChanged.
  for (int press = 0; press < orvika::StepsPerFivePress; ++press) Button2Click();
}

void TForm1::TrackBar1Change() {
  Label3->setText(QStringLiteral("step length : ") +
                  FormatNumber("%3.1f", StepLengthOf(TrackBar1)));
}
