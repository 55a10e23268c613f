#include "mainwindow/interpretationwindow.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include "core/method/workspace.h"
#include "mainwindow/ensemblerunner.h"
#include "mainwindow/layeredrunner.h"
#include "mainwindow/methodsrunner.h"
#include "views/interpretationlayered.h"
#include "views/interpretationmethods.h"
#include "views/pictureexport.h"
#include "views/savefile.h"

namespace {

const QString GeometryKey = QStringLiteral("InterpretationWindow/geometry");
// Small enough that the whole layout fits a window of 90 % of a 1366 x 768
// laptop, or of a 1920 x 1080 projector at QT_SCALE_FACTOR=2 (960 x 540),
// with every row of the models table shown.
constexpr QSize PanelMinimum(200, 80);

// A plain 16 by 16 square, used in the table as the key to a model's colour.
QIcon Swatch(const QColor &colour) {
  QPixmap pixmap(16, 16);
  pixmap.fill(colour);
  return QIcon(pixmap);
}

}  // namespace

TInterpretationPanel::TInterpretationPanel(const QString &name, double linearStep, QWidget *parent)
    : QWidget(parent), FLinearStep(linearStep) {
  setObjectName(name);
  setMinimumSize(PanelMinimum);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// update() only schedules a repaint, so several changes in a row need not each cost a drawing.
void TInterpretationPanel::SetContent(orvika::views::TPlotContent content) {
  FContent = std::move(content);
  update();
}

// Size, font, area and step are captured by value as well, and the panel itself is not, so the
// drawing function does not depend on the panel still existing.
orvika::views::TPicture TInterpretationPanel::Picture() const {
  // The picture holds its own copy: a later refresh does not change a picture being written.
  return {size(), [content = FContent, step = FLinearStep, font = font(), area = QRectF(rect())](QPainter &p) {
            p.setFont(font);
            orvika::views::DrawPlot(p, area, content, step);
          }};
}

// Uses the same DrawPlot call, area and step as Picture(), which keeps a saved picture in line
// with the screen.
void TInterpretationPanel::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  orvika::views::DrawPlot(painter, QRectF(rect()), FContent, FLinearStep);
}

TInterpretationWindow::TInterpretationWindow(const orvika::TWorkspace &ws, QWidget *parent)
    : QMainWindow(parent), FWorkspace(ws) {
  setObjectName(QStringLiteral("InterpretationWindow"));
  setWindowTitle(QStringLiteral("Orvika: interpretation"));
  FAskSaveFile = [this](const QString &caption, const QString &proposed, const QString &filter) {
    return QFileDialog::getSaveFileName(this, caption, proposed, filter);
  };
  FReportError = [this](const QString &message) { QMessageBox::critical(this, windowTitle(), message); };

  auto *central = new QWidget(this);
  central->setObjectName(QStringLiteral("InterpretationCentral"));
  auto *grid = new QGridLayout(central);
  FRhoPanel = new TInterpretationPanel(QStringLiteral("InterpretationRhoPanel"), 1.0, central);
  FPhasePanel = new TInterpretationPanel(QStringLiteral("InterpretationPhasePanel"),
                                         orvika::views::PhaseGridStep, central);
  FModelPanel = new TInterpretationPanel(QStringLiteral("InterpretationModelPanel"), 1.0, central);
  FTabs = new QTabWidget(central);
  FTabs->setObjectName(QStringLiteral("InterpretationTabs"));
  FTabs->addTab(BuildSearchBox(FTabs), QStringLiteral("Multiplier search"));
  FTabs->addTab(BuildEnsembleBox(FTabs), QStringLiteral("Ensemble"));
  FTabs->addTab(BuildLayeredBox(FTabs), orvika::views::LayeredModelName());
  FTabs->addTab(BuildDimensionalityBox(FTabs), QStringLiteral("Dimensionality"));
  FTabs->addTab(BuildShiftBox(FTabs), QStringLiteral("Static shift"));
  QWidget *controls = BuildEnsembleControls(central);
  FWarning = new QLabel(central);
  FWarning->setObjectName(QStringLiteral("InterpretationWarning"));
  FWarning->setWordWrap(true);
  {
    QPalette palette = FWarning->palette();
    palette.setColor(QPalette::WindowText, orvika::views::WarningColour());
    FWarning->setPalette(palette);
  }
  FWarning->hide();
  FTable = new QTableWidget(central);
  FTable->setObjectName(QStringLiteral("InterpretationTable"));
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->verticalHeader()->hide();
  FTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  FTable->horizontalHeader()->setStretchLastSection(true);
  FTable->setSelectionMode(QAbstractItemView::NoSelection);
  FTable->setFocusPolicy(Qt::NoFocus);
  FTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FModelPanel->setToolTip(orvika::views::ModelPanelTip());
  // Left: rho_a over phase on one period axis; right: the models over the
  // smooth model's multiplier search and the ensemble's histograms; below:
  // the ensemble's controls and the table.
  grid->addWidget(FRhoPanel, 0, 0);
  grid->addWidget(FPhasePanel, 1, 0);
  grid->addWidget(FModelPanel, 0, 1);
  grid->addWidget(FTabs, 1, 1);
  grid->addWidget(controls, 2, 0, 1, 2);
  grid->addWidget(FWarning, 3, 0, 1, 2);
  grid->addWidget(FTable, 4, 0, 1, 2);
  grid->setRowStretch(0, 3);
  grid->setRowStretch(1, 2);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);
  setCentralWidget(central);
  for (TInterpretationPanel *panel :
       {FRhoPanel, FPhasePanel, FModelPanel, FSearchPanel, FInterfacePanel, FLayerCountPanel, FSkewPanel,
        FEllipticityPanel, FStrikePanel, FShiftPanel})
    AddPanelActions(panel);
  FRunner = new TMethodsRunner(this);
  connect(FRunner, &TMethodsRunner::Ready, this, &TInterpretationWindow::ShowModels);
  FShiftRunner = new TMethodsRunner(this, {orvika::views::SmoothModelKey});
  connect(FShiftRunner, &TMethodsRunner::Ready, this, &TInterpretationWindow::ShowModels);
  FLayered = new TLayeredRunner(this);
  connect(FLayered, &TLayeredRunner::Ready, this, &TInterpretationWindow::ShowModels);
  FEnsemble = new TEnsembleRunner(this);
  connect(FEnsemble, &TEnsembleRunner::ProgressChanged, this, &TInterpretationWindow::ShowEnsembleProgress);
  connect(FEnsemble, &TEnsembleRunner::Finished, this, &TInterpretationWindow::ShowModels);

  if (!restoreGeometry(QSettings().value(GeometryKey).toByteArray())) FitToScreen();
  Refresh();
}

// The first size and fonts from the screen it opens on: that of the window
// the student works in, else the primary one.
void TInterpretationWindow::FitToScreen() {
  const QWidget *from = QApplication::activeWindow();
  QScreen *screen = from && from->screen() ? from->screen() : QGuiApplication::primaryScreen();
  if (!screen) {
    resize(orvika::views::InterpretationPictureSize());
    return;
  }
  const QRect room = screen->availableGeometry();
  const orvika::views::TWindowFit fit = orvika::views::InterpretationWindowFit(room.size());
  if (fit.FontScale < 1.0) {
    QFont smaller = font();
    smaller.setPointSizeF(smaller.pointSizeF() * fit.FontScale);
    setFont(smaller);
  }
  resize(fit.Size);
  move(room.center() - QPoint(fit.Size.width() / 2, fit.Size.height() / 2));
}

// A closed window has already saved its geometry in closeEvent; this covers one destroyed while
// still on screen.
TInterpretationWindow::~TInterpretationWindow() {
  if (isVisible()) SaveGeometry();
}

void TInterpretationWindow::SaveGeometry() const { QSettings().setValue(GeometryKey, saveGeometry()); }

void TInterpretationWindow::closeEvent(QCloseEvent *event) {
  SaveGeometry();
  // Nobody watches a closed window: its runs end, a finished result stays
  // (opening it again refreshes, which asks for the layered model anew).
  if (FLayered->Running()) FLayered->Drop();
  if (FEnsemble->Running()) {
    FEnsemble->Drop();
    FEnsemblePoints.reset();
    ShowModels();
  }
  QMainWindow::closeEvent(event);
}

QWidget *TInterpretationWindow::BuildSearchBox(QWidget *parent) {
  auto *box = new QWidget(parent);
  box->setObjectName(QStringLiteral("InterpretationSearchBox"));
  auto *layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  FSearchPanel = new TInterpretationPanel(QStringLiteral("InterpretationSearchPanel"), 1.0, box);
  FSearchPanel->setToolTip(orvika::views::SearchPanelTip());
  layout->addWidget(FSearchPanel, 1);
  auto *row = new QHBoxLayout;
  auto *label = new QLabel(QStringLiteral("Smooth model, iteration:"), box);
  FSearchIteration = new QSpinBox(box);
  FSearchIteration->setObjectName(QStringLiteral("SearchIteration"));
  label->setBuddy(FSearchIteration);
  row->addWidget(label);
  row->addWidget(FSearchIteration);
  row->addStretch(1);
  layout->addLayout(row);
  connect(FSearchIteration, &QSpinBox::valueChanged, this, [this] { ShowSearch(); });
  return box;
}

bool TInterpretationWindow::Computing() const {
  return !FRunner->Results() || LayeredComputing() || ShiftComputing();
}

bool TInterpretationWindow::LayeredComputing() const { return FLayered->Pending(); }

orvika::views::TInterpretedModel TInterpretationWindow::LayeredRow() const {
  namespace v = orvika::views;
  if (const auto &result = FLayered->Result()) return v::LayeredModel(FLayered->ResultData(), *result);
  return v::PendingModel(v::LayeredModelName(), v::LayeredModelColour());
}

void TInterpretationWindow::Refresh() {
  // Asking for the same points again starts nothing: a teaching step keeps
  // the smooth model as it is, and the ensemble too.
  const orvika::TMtData points = orvika::IncludedMtData(FWorkspace);
  FRunner->Request(points);
  FLayered->Request(points, LayeredSettings());
  RequestShifted();
  FollowEnsemblePoints(points);
  ShowModels();
}

void TInterpretationWindow::ShowModels() {
  namespace v = orvika::views;
  FModels = v::StandardModels(FWorkspace);
  for (v::TInterpretedModel &m : v::BackgroundModels(FRunner->Results())) FModels.push_back(std::move(m));
  // Beside the ensemble: two views of what the data leave open.
  if (auto shifted = ShiftedRow()) FModels.push_back(std::move(*shifted));
  FModels.push_back(LayeredRow());
  FModels.push_back(EnsembleRow());
  const v::TSoundingPoints points = v::SoundingPoints(FWorkspace);
  FRhoPanel->SetContent(v::RhoPanel(points, FModels));
  FPhasePanel->SetContent(v::PhasePanel(points, FModels));
  FModelPanel->SetContent(v::ModelPanel(FModels));
  ShowSearch();
  ShowEnsemble();
  ShowLayered();
  ShowShift();

  const QString warnings = v::ModelWarnings(FModels);
  FWarning->setText(warnings);
  FWarning->setVisible(!warnings.isEmpty());

  const QStringList header = v::ModelTableHeader();
  const std::optional<double> best = v::BestPossibleRms(FModels);
  FTable->setColumnCount(static_cast<int>(header.size()));
  FTable->setHorizontalHeaderLabels(header);
  const QStringList tips = v::ModelTableHeaderTips();
  for (int column = 0; column < FTable->columnCount() && column < tips.size(); ++column)
    FTable->horizontalHeaderItem(column)->setToolTip(tips[column]);
  FTable->setRowCount(static_cast<int>(FModels.size()));
  for (int row = 0; row < static_cast<int>(FModels.size()); ++row) {
    const v::TInterpretedModel &model = FModels[static_cast<std::size_t>(row)];
    const QStringList cells = v::ModelTableRow(model, best);
    for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
      auto *item = new QTableWidgetItem(cells[column]);
      if (column == 0) item->setIcon(Swatch(model.Colour));
      FTable->setItem(row, column, item);
    }
  }
  // Exactly as tall as its rows: the plots take the rest.
  int height = FTable->horizontalHeader()->sizeHint().height() + 2 * FTable->frameWidth();
  for (int row = 0; row < FTable->rowCount(); ++row) height += FTable->rowHeight(row);
  FTable->setFixedHeight(height);
}

// The multiplier search of the iteration the spin box names (the last one
// when the smooth model is new).
void TInterpretationWindow::ShowSearch() {
  const auto &results = FRunner->Results();
  const int count = results ? static_cast<int>(results->Smooth.Iterations.size()) : 0;
  // setRange and setValue can emit valueChanged, which is connected to this very method; blocking
  // the signals prevents a nested call.
  const QSignalBlocker quiet(FSearchIteration);
  FSearchIteration->setEnabled(count > 0);
  // Must be read before setRange changes the maximum. Going from no results to 8 iterations sets
  // the range to 1 to 8 and selects 8; if the user then picks 3, the maximum still matches and 3
  // is kept.
  const bool fresh = FSearchIteration->maximum() != count;
  FSearchIteration->setRange(count > 0 ? 1 : 0, count);
  if (fresh) FSearchIteration->setValue(count);
  const orvika::TOccamResult none;
  // The spin box counts from 1 and the search from 0, so iteration 3 is passed as index 2. Without
  // results the box holds 0, and the lower bound stops the index from becoming negative.
  FSearchPanel->SetContent(orvika::views::SearchPanel(results ? results->Smooth : none,
                                                   static_cast<std::size_t>(std::max(FSearchIteration->value() - 1, 0))));
}

// The actions belong to the panel, and the ActionsContextMenu policy makes Qt show them on a right
// click without further code. The panel's object name is also the proposed file name, for example
// "InterpretationRhoPanel.png", so renaming a panel changes what users are offered.
void TInterpretationWindow::AddPanelActions(TInterpretationPanel *panel) {
  panel->setContextMenuPolicy(Qt::ActionsContextMenu);
  const auto add = [panel](const QString &text) {
    auto *action = new QAction(text, panel);
    panel->addAction(action);
    return action;
  };
  connect(add(QStringLiteral("Copy picture")), &QAction::triggered, this, [panel] {
    orvika::views::CopyPictureToClipboard(*panel);
  });
  connect(add(QStringLiteral("Save picture as...")), &QAction::triggered, this, [this, panel] {
    const QString path = FAskSaveFile(QStringLiteral("Save picture as"), panel->objectName() + QStringLiteral(".png"),
                                      orvika::views::PictureFileFilter());
    if (path.isEmpty()) return;
    // The picture is taken after the file dialog has closed, so it shows the panel as it is then.
    // An empty string from the save means success.
    const QString problem = orvika::views::SavePicture(panel->Picture(), path, panel->devicePixelRatioF());
    if (!problem.isEmpty()) FReportError(problem);
  });
  connect(add(QStringLiteral("Save data as CSV...")), &QAction::triggered, this, [this, panel] {
    const QString path = FAskSaveFile(QStringLiteral("Save data as"), panel->objectName() + QStringLiteral(".csv"),
                                      QStringLiteral("CSV table (*.csv)"));
    if (path.isEmpty()) return;
    // Writes the panel's stored content rather than the picture, so the table comes from the same
    // data as the plot.
    const QString problem =
        orvika::views::SaveFileAtomically(path, QByteArray::fromStdString(orvika::views::PlotCsv(panel->Content())));
    if (!problem.isEmpty()) FReportError(problem);
  });
}
