// Conventions: docs/methods/interpretation-window.md
// The interpretation window: every model of the sounding side by side. The
// apparent resistivity and the phase share the period axis on the left, the
// models stand against depth on the right, their misfits in the table below.
// It shows what the teaching window holds and follows it as the student
// steps; it changes nothing there.
#pragma once
#include <QMainWindow>
#include <QString>
#include <functional>
#include <optional>
#include <vector>
#include "core/formats/tftensor.h"
#include "core/method/layered.h"
#include "core/method/shiftestimate.h"
#include "core/method/mtdata.h"
#include "views/interpretation.h"
#include "views/pictureexport.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class TEnsembleRunner;
class QCheckBox;
class QDoubleSpinBox;
class QComboBox;
class TMethodsRunner;
class TLayeredRunner;

namespace orvika {
struct TWorkspace;
}

// One panel: draws its plot with a painter, at any size and pixel ratio.
class TInterpretationPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TInterpretationPanel(const QString &name, double linearStep, QWidget *parent = nullptr);
  void SetContent(orvika::views::TPlotContent content);
  const orvika::views::TPlotContent &Content() const { return FContent; }
  // The panel as a picture of its current size.
  orvika::views::TPicture Picture() const;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  orvika::views::TPlotContent FContent;
  double FLinearStep;
};

class TInterpretationWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Reads the workspace on every Refresh; it must outlive the window.
  explicit TInterpretationWindow(const orvika::TWorkspace &ws, QWidget *parent = nullptr);
  ~TInterpretationWindow() override;

  // The models shown: those drawn from the workspace, then those computed
  // in the background (a row saying so while they are computed).
  const std::vector<orvika::views::TInterpretedModel> &Models() const { return FModels; }
  // True while the background models of the current points are computed
  // (the smooth model, the best possible fit and the layered model).
  bool Computing() const;
  // True while the layered model of the current points is computed.
  bool LayeredComputing() const;
  // True while the model ensemble runs (it runs only when asked: "Run ensemble").
  bool EnsembleRunning() const;

  // Saving asks for a file name (caption, proposed name, filter: "" when
  // cancelled) and reports what failed; headless tests answer instead.
  using TSaveFileAsker =
      std::function<QString(const QString &caption, const QString &proposed, const QString &filter)>;
  void SetSaveFileAsker(TSaveFileAsker asker) { FAskSaveFile = std::move(asker); }
  void SetErrorReporter(std::function<void(const QString &)> reporter) { FReportError = std::move(reporter); }

  // The tensor analysis of the file the workspace was loaded from, for the
  // "Dimensionality" tab; none: a sounding file or the example.
  void SetTensor(std::optional<orvika::TStationTensor> tensor);
  // The loaded file's modes' estimate of the static factor and the mode the
  // workspace holds, for the "Static shift" tab; none: a sounding file or
  // the example. Offered there, never applied unasked.
  void SetModeShift(std::optional<orvika::TModeShift> estimate, orvika::TTfMode mode);
  // The factor by hand on the included points' rho_a (1: none).
  double StaticShift() const;
  // True while the smooth model of the shifted points is computed.
  bool ShiftComputing() const;

 public slots:
  // Rebuilds the models from the workspace and redraws every panel.
  void Refresh();

 protected:
  void closeEvent(QCloseEvent *event) override;
  // The Dimensionality tab's panels follow its width.
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void AddPanelActions(TInterpretationPanel *panel);
  QWidget *BuildSearchBox(QWidget *parent);
  // The ensemble's controls and its histograms (interpretationwindow_ensemble.cpp).
  QWidget *BuildEnsembleControls(QWidget *parent);
  QWidget *BuildEnsembleBox(QWidget *parent);
  // The "Dimensionality" tab (interpretationwindow_tensor.cpp).
  QWidget *BuildDimensionalityBox(QWidget *parent);
  void ShowDimensionalityPanels();
  // The "Static shift" tab (interpretationwindow_shift.cpp).
  QWidget *BuildShiftBox(QWidget *parent);
  void RequestShifted();
  void ShowShift();
  std::optional<orvika::views::TInterpretedModel> ShiftedRow() const;
  void RunEnsemble();
  void StopEnsemble();
  // Drops the ensemble when the included points are no longer those it ran on.
  void FollowEnsemblePoints(const orvika::TMtData &points);
  orvika::views::TInterpretedModel EnsembleRow() const;
  orvika::views::TInterpretedModel LayeredRow() const;
  // The layered model's tab: its layer count, its stop and its parameter
  // table, whose checks hold a value fixed (interpretationwindow_layered.cpp).
  QWidget *BuildLayeredBox(QWidget *parent);
  orvika::TLayeredSettings LayeredSettings() const;
  void AskLayered();
  void StopLayered();
  void LayeredCountChanged(int count);
  void LayeredCheckChanged(QTableWidgetItem *item);
  void ShowLayered();
  void ShowEnsemble();
  void ShowEnsembleProgress(double fraction);
  void ShowModels();
  void ShowSearch();
  void SaveGeometry() const;
  void FitToScreen();

  const orvika::TWorkspace &FWorkspace;
  std::vector<orvika::views::TInterpretedModel> FModels;
  TInterpretationPanel *FRhoPanel = nullptr;
  TInterpretationPanel *FPhasePanel = nullptr;
  TInterpretationPanel *FModelPanel = nullptr;
  TInterpretationPanel *FSearchPanel = nullptr;
  QSpinBox *FSearchIteration = nullptr;
  QLabel *FWarning = nullptr;  // the models' warnings, hidden when there are none
  QTableWidget *FTable = nullptr;
  TMethodsRunner *FRunner = nullptr;
  TLayeredRunner *FLayered = nullptr;
  QTabWidget *FTabs = nullptr;
  TInterpretationPanel *FInterfacePanel = nullptr;
  TInterpretationPanel *FLayerCountPanel = nullptr;
  TInterpretationPanel *FSkewPanel = nullptr;
  TInterpretationPanel *FEllipticityPanel = nullptr;
  TInterpretationPanel *FStrikePanel = nullptr;
  QLabel *FDimensionalitySummary = nullptr;
  QComboBox *FDimensionalityChoice = nullptr;
  bool FHasTensor = false;
  QSpinBox *FEnsembleIterations = nullptr;
  QSpinBox *FEnsembleChains = nullptr;
  QSpinBox *FEnsembleSeed = nullptr;
  QCheckBox *FEnsembleUntilConverged = nullptr;
  QPushButton *FEnsembleRun = nullptr;
  QPushButton *FEnsembleStop = nullptr;
  QProgressBar *FEnsembleProgress = nullptr;
  TEnsembleRunner *FEnsemble = nullptr;
  std::optional<orvika::TMtData> FEnsemblePoints;  // the points of the run or result shown
  bool FEnsembleDropped = false;                   // the last one went when the points changed
  QSpinBox *FLayeredCount = nullptr;  // 0: auto
  QPushButton *FLayeredStop = nullptr;
  QLabel *FLayeredStatus = nullptr;
  QTableWidget *FLayeredTable = nullptr;
  std::vector<orvika::TLayerFix> FLayeredFixed;       // the values held fixed, by a check in the table
  std::optional<orvika::TMtData> FLayeredTablePoints;  // the points of the model the table shows
  QDoubleSpinBox *FShiftFactor = nullptr;
  QPushButton *FShiftUseEstimate = nullptr;
  QLabel *FShiftEstimate = nullptr;
  QLabel *FShiftComparison = nullptr;
  TInterpretationPanel *FShiftPanel = nullptr;
  TMethodsRunner *FShiftRunner = nullptr;  // the smooth model of the shifted points
  std::optional<double> FModeShiftFactor;  // the modes' estimate for the mode shown
  TSaveFileAsker FAskSaveFile;
  std::function<void(const QString &)> FReportError;
};
