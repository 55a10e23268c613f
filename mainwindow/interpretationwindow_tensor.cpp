// The interpretation window's "Dimensionality" tab: the loaded
// transfer-function file's tensor analysis, which the teaching window hands
// over on every load (the workspace holds one curve, not the tensor). It
// changes only with the file, never with a teaching step.
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "mainwindow/interpretationwindow.h"
#include "views/interpretationtensor.h"

namespace {

// A plot needs about this width for its frame between the axis texts
// (views/logplot.h: PlotFrame). Where the tab has room for three, the
// panels stand side by side; in a narrower one a list chooses the one
// shown, so that no panel is squeezed past legibility and the window keeps
// the minimum size it had.
constexpr int ReadablePanelWidth = 130;
constexpr int PanelSpacing = 2;
constexpr QSize TensorPanelMinimum(1, 80);  // as low as the search panel

}  // namespace

QWidget *TInterpretationWindow::BuildDimensionalityBox(QWidget *parent) {
  auto *box = new QWidget(parent);
  box->setObjectName(QStringLiteral("InterpretationDimensionalityBox"));
  box->installEventFilter(this);
  auto *layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *row = new QHBoxLayout;
  row->setSpacing(PanelSpacing);
  FSkewPanel = new TInterpretationPanel(QStringLiteral("InterpretationSkewPanel"), 1.0, box);
  FEllipticityPanel = new TInterpretationPanel(QStringLiteral("InterpretationEllipticityPanel"), 1.0, box);
  FStrikePanel = new TInterpretationPanel(QStringLiteral("InterpretationStrikePanel"), 1.0, box);
  for (TInterpretationPanel *panel : {FSkewPanel, FEllipticityPanel, FStrikePanel}) {
    panel->setMinimumSize(TensorPanelMinimum);
    panel->setToolTip(orvika::views::DimensionalityTip());
    row->addWidget(panel, 1);
  }
  layout->addLayout(row, 1);
  auto *line = new QHBoxLayout;
  FDimensionalityChoice = new QComboBox(box);
  FDimensionalityChoice->setObjectName(QStringLiteral("DimensionalityChoice"));
  FDimensionalityChoice->addItems({QStringLiteral("Skew beta"), QStringLiteral("Ellipticity"), QStringLiteral("Strike")});
  FDimensionalityChoice->setToolTip(QStringLiteral("The panel shown while the tab is too narrow for all three"));
  connect(FDimensionalityChoice, &QComboBox::currentIndexChanged, this, [this] { ShowDimensionalityPanels(); });
  FDimensionalitySummary = new QLabel(box);
  FDimensionalitySummary->setObjectName(QStringLiteral("DimensionalitySummary"));
  FDimensionalitySummary->setWordWrap(true);
  FDimensionalitySummary->setToolTip(QString::fromStdString(orvika::VerdictRuleText({})));
  line->addWidget(FDimensionalityChoice, 0, Qt::AlignTop);
  line->addWidget(FDimensionalitySummary, 1);
  layout->addLayout(line);
  SetTensor(std::nullopt);
  return box;
}

void TInterpretationWindow::SetTensor(std::optional<orvika::TStationTensor> tensor) {
  const orvika::views::TDimensionalityView view = orvika::views::DimensionalityView(tensor);
  FSkewPanel->SetContent(view.Skew);
  FEllipticityPanel->SetContent(view.Ellipticity);
  FStrikePanel->SetContent(view.Strike);
  FHasTensor = view.HasTensor;
  FDimensionalitySummary->setText(view.Summary);
  // Alone, the note stands where the panels would.
  FDimensionalitySummary->setAlignment(view.HasTensor ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
  ShowDimensionalityPanels();
}

void TInterpretationWindow::ShowDimensionalityPanels() {
  const QWidget *box = FSkewPanel->parentWidget();
  const bool all = box->width() >= 3 * ReadablePanelWidth + 2 * PanelSpacing;
  FDimensionalityChoice->setVisible(FHasTensor && !all);
  const int chosen = FDimensionalityChoice->currentIndex();
  int index = 0;
  for (TInterpretationPanel *panel : {FSkewPanel, FEllipticityPanel, FStrikePanel})
    panel->setVisible(FHasTensor && (all || chosen == index++));
}

bool TInterpretationWindow::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Resize && FSkewPanel && watched == FSkewPanel->parentWidget())
    ShowDimensionalityPanels();
  return QMainWindow::eventFilter(watched, event);
}
