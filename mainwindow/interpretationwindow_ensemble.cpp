// The interpretation window's model ensemble: it runs only when asked (it
// takes seconds, too long for every switched point), in the background with
// its progress in a bar and in its row; "Stop" ends the chains and shows the
// models kept so far; a change of the included points drops the run or the
// result, whose row then says so. Its histograms stand in the "Ensemble" tab
// beside the multiplier search.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <cmath>

#include "core/method/penetration.h"
#include "core/method/workspace.h"
#include "mainwindow/ensemblerunner.h"
#include "mainwindow/interpretationwindow.h"
#include "views/interpretationensemble.h"

namespace {

// Thousandths, cut down as the bar and the row both count whole percents.
constexpr int ProgressSteps = 1000;
// The seeds the window offers.
constexpr int MaxWindowSeed = 9999;
// The histograms share the search panel's place side by side.
constexpr QSize HistogramMinimum(130, 90);  // as low as the other panels, for a small screen

}  // namespace

QWidget *TInterpretationWindow::BuildEnsembleBox(QWidget *parent) {
  auto *box = new QWidget(parent);
  box->setObjectName(QStringLiteral("InterpretationEnsembleBox"));
  auto *layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  FInterfacePanel = new TInterpretationPanel(QStringLiteral("InterpretationInterfacePanel"), 1.0, box);
  FLayerCountPanel = new TInterpretationPanel(QStringLiteral("InterpretationLayerCountPanel"), 1.0, box);
  for (TInterpretationPanel *panel : {FInterfacePanel, FLayerCountPanel}) {
    panel->setMinimumSize(HistogramMinimum);
    layout->addWidget(panel, 1);
  }
  return box;
}

QWidget *TInterpretationWindow::BuildEnsembleControls(QWidget *parent) {
  namespace v = orvika::views;
  auto *row = new QWidget(parent);
  row->setObjectName(QStringLiteral("EnsembleControls"));
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // Short labels: the row must fit the narrowest window.
  auto *label = new QLabel(QStringLiteral("Iterations"), row);
  label->setToolTip(QStringLiteral("Iterations per chain (until converged: of the first round)"));
  FEnsembleIterations = new QSpinBox(row);
  FEnsembleIterations->setObjectName(QStringLiteral("EnsembleIterations"));
  FEnsembleIterations->setRange(static_cast<int>(v::EnsembleIterationsMin), static_cast<int>(v::EnsembleIterationsMax));
  FEnsembleIterations->setSingleStep(10000);
  FEnsembleIterations->setGroupSeparatorShown(true);
  FEnsembleIterations->setValue(static_cast<int>(v::EnsembleIterationsDefault()));
  label->setBuddy(FEnsembleIterations);
  const orvika::TEnsembleOptions defaults;
  auto *chainsLabel = new QLabel(QStringLiteral("chains"), row);
  FEnsembleChains = new QSpinBox(row);
  FEnsembleChains->setObjectName(QStringLiteral("EnsembleChains"));
  FEnsembleChains->setRange(1, orvika::MaxEnsembleChains);
  FEnsembleChains->setValue(defaults.Chains);
  chainsLabel->setBuddy(FEnsembleChains);
  auto *seedLabel = new QLabel(QStringLiteral("seed"), row);
  FEnsembleSeed = new QSpinBox(row);
  FEnsembleSeed->setObjectName(QStringLiteral("EnsembleSeed"));
  // Four digits keep the box narrow; larger seeds are orvika-cli's and the module's.
  FEnsembleSeed->setRange(0, MaxWindowSeed);
  FEnsembleSeed->setValue(static_cast<int>(defaults.Seed));
  seedLabel->setBuddy(FEnsembleSeed);
  FEnsembleUntilConverged = new QCheckBox(QStringLiteral("until converged"), row);
  layout->setSpacing(4);
  FEnsembleUntilConverged->setObjectName(QStringLiteral("EnsembleUntilConverged"));
  FEnsembleUntilConverged->setChecked(defaults.UntilConverged);
  FEnsembleUntilConverged->setToolTip(
      QStringLiteral("Rounds of twice the iterations until R-hat and the effective sample sizes pass"));
  FEnsembleRun = new QPushButton(QStringLiteral("Run ensemble"), row);
  FEnsembleRun->setObjectName(QStringLiteral("EnsembleRun"));
  FEnsembleStop = new QPushButton(QStringLiteral("Stop"), row);
  FEnsembleStop->setObjectName(QStringLiteral("EnsembleStop"));
  FEnsembleStop->setEnabled(false);
  FEnsembleProgress = new QProgressBar(row);
  FEnsembleProgress->setObjectName(QStringLiteral("EnsembleProgress"));
  FEnsembleProgress->setRange(0, ProgressSteps);
  FEnsembleProgress->setValue(0);
  layout->addWidget(label);
  layout->addWidget(FEnsembleIterations);
  layout->addWidget(chainsLabel);
  layout->addWidget(FEnsembleChains);
  layout->addWidget(seedLabel);
  layout->addWidget(FEnsembleSeed);
  layout->addWidget(FEnsembleUntilConverged);
  layout->addWidget(FEnsembleRun);
  layout->addWidget(FEnsembleStop);
  layout->addWidget(FEnsembleProgress, 1);
  connect(FEnsembleRun, &QPushButton::clicked, this, &TInterpretationWindow::RunEnsemble);
  connect(FEnsembleStop, &QPushButton::clicked, this, &TInterpretationWindow::StopEnsemble);
  return row;
}

bool TInterpretationWindow::EnsembleRunning() const { return FEnsemble->Running(); }

void TInterpretationWindow::RunEnsemble() {
  const orvika::TMtData points = orvika::IncludedMtData(FWorkspace);
  const auto options = orvika::views::WindowEnsembleOptions(
      FEnsembleIterations->value(), FEnsembleChains->value(), static_cast<std::uint64_t>(FEnsembleSeed->value()),
      FEnsembleUntilConverged->isChecked());
  if (!FEnsemble->Start(points, options)) return;
  FEnsemblePoints = points;
  FEnsembleDropped = false;
  FTabs->setCurrentWidget(FInterfacePanel->parentWidget());
  FEnsembleStop->setEnabled(true);
  ShowModels();
}

void TInterpretationWindow::StopEnsemble() {
  FEnsemble->Stop();
  FEnsembleStop->setEnabled(false);  // the chains end at their next check
}

void TInterpretationWindow::FollowEnsemblePoints(const orvika::TMtData &points) {
  if (!FEnsemblePoints || orvika::SamePoints(*FEnsemblePoints, points)) return;
  FEnsemble->Drop();
  FEnsemblePoints.reset();
  FEnsembleDropped = true;
}

orvika::views::TInterpretedModel TInterpretationWindow::EnsembleRow() const {
  namespace v = orvika::views;
  if (FEnsemble->Running())
    return v::EnsembleStateModel(v::TEnsembleState::Running, FEnsemble->Progress(), FEnsemble->RoundRhat(),
                                 FEnsemble->RoundIterations());
  if (const auto &result = FEnsemble->Result())
    return v::EnsembleModel(*result, FEnsemblePoints ? orvika::PenetrationDepthM(*FEnsemblePoints) : NAN);
  return v::EnsembleStateModel(FEnsembleDropped ? v::TEnsembleState::Dropped : v::TEnsembleState::NotRun);
}

// The histograms and the controls as the runner stands.
void TInterpretationWindow::ShowEnsemble() {
  namespace v = orvika::views;
  const bool running = FEnsemble->Running();
  const auto &result = FEnsemble->Result();
  const orvika::TEnsembleResult *shown = running || !result ? nullptr : &*result;
  // On the model panel's depth axis, so an interface lines up with the band's steps.
  FInterfacePanel->SetContent(v::InterfacePanel(shown, FModelPanel->Content().Y));
  FLayerCountPanel->SetContent(v::LayerCountPanel(shown));
  FEnsembleRun->setEnabled(!running);
  for (QWidget *control : {static_cast<QWidget *>(FEnsembleIterations), static_cast<QWidget *>(FEnsembleChains),
                           static_cast<QWidget *>(FEnsembleSeed), static_cast<QWidget *>(FEnsembleUntilConverged)})
    control->setEnabled(!running);
  if (!running) FEnsembleStop->setEnabled(false);
  // A stopped run's bar stays where it stopped.
  if (running || !result || !result->Cancelled) {
    const double done = running ? FEnsemble->Progress() : result && !result->Refusal ? 1.0 : 0.0;
    FEnsembleProgress->setValue(static_cast<int>(std::floor(done * ProgressSteps)));
  }
}

// Only the bar and the row's note: the models stay as they are.
void TInterpretationWindow::ShowEnsembleProgress(double fraction) {
  FEnsembleProgress->setValue(static_cast<int>(std::floor(fraction * ProgressSteps)));
  const QString note = orvika::views::EnsembleRunningNote(fraction, FEnsemble->RoundRhat(), FEnsemble->RoundIterations());
  const int noteColumn = static_cast<int>(orvika::views::ModelTableHeader().size()) - 1;
  for (std::size_t row = 0; row < FModels.size(); ++row) {
    if (FModels[row].Name != orvika::views::EnsembleModelName()) continue;
    FModels[row].OwnFigure = note;
    if (QTableWidgetItem *item = FTable->item(static_cast<int>(row), noteColumn)) item->setText(note);
  }
}
