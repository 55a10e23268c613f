// The main window TForm1: the agreement panel, the six tabs, the command
// buttons and the status bar, with every event handler of the program.
#pragma once
#include <QChar>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "core/method/datalimits.h"
#include "core/method/slopes.h"
#include "core/method/synthetic.h"
#include "core/formats/soundingfile.h"
#include "core/formats/tftensor.h"
#include "core/method/shiftestimate.h"
#include "core/method/workspace.h"
#include "mainwindow/edidialog.h"

class QDragEnterEvent;
class QDropEvent;
class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QLineEdit;
class TChart;
class TListingFeed;
class TSerie;
class TUpDown;
class TFileNameEdit;
class TPlotPanel;
class TInterpretationWindow;

namespace orvika::window {

inline constexpr int OuterWidth = 760;
inline constexpr int OuterHeight = 419;
inline constexpr int StatusBarHeight = 28;
inline constexpr int StatusPanel0Width = 240;
inline constexpr int StatusPanel1Width = 400;

// A shared text as the status bar shows it: after one leading space.
inline QString StatusText(const char *text) {
  return QLatin1Char(' ') + QString::fromLatin1(text);
}

// Page indices of PageControl1.
inline constexpr int PageCurve = 0;
inline constexpr int PageModel = 1;
inline constexpr int PageParameters = 2;
inline constexpr int PageTables = 3;
inline constexpr int PageForward = 4;
inline constexpr int PageNotes = 5;

}  // namespace orvika::window

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(QWidget *parent = nullptr);
  ~TForm1() override;

  orvika::TWorkspace &Workspace() { return FWorkspace; }

  // Headless tests replace the dialog and the beep.
  void SetErrorReporter(std::function<void(const QString &)> reporter);
  void SetBeeper(std::function<void()> beeper);
  // Runs the EDI import dialog; true when the user accepted it. The window
  // shows it modally; headless tests set its controls and answer instead.
  using TEdiDialogRunner = std::function<bool(TEdiDialog &)>;
  void SetEdiDialogRunner(TEdiDialogRunner runner);
  // The user's decimal separator, used for every number written into or
  // read from a control.
  QChar DecimalSeparator() const;

  // Saving tables and pictures, opening files from outside the browse box
  // (unit1_export.cpp).
  // Asks for a file name to save under: caption, proposed path, filter;
  // "" when the user cancels. Tests replace the dialog with their answer.
  using TSaveFileAsker =
      std::function<QString(const QString &caption, const QString &proposed, const QString &filter)>;
  void SetSaveFileAsker(TSaveFileAsker asker);
  // A file named on the command line: opened as the browse box opens one,
  // at once when the notice was agreed to, otherwise right after "Agree".
  void OpenFileAfterAgreement(const QString &path);
  // As OpenFileAfterAgreement, then the interpretation window opens on the
  // file (on the example when path is "").
  void InterpretAfterAgreement(const QString &path);
  // The program's arguments after its name: "FILE" opens FILE,
  // "--interpret [FILE]" also opens the interpretation window.
  void TakeCommandLine(const QStringList &arguments);
  // The interpretation window once opened, otherwise null.
  TInterpretationWindow *InterpretationWindow() const { return FInterpretation.get(); }

 signals:
  // After every change of the sounding's points in use or of the model: a
  // start, a step, a file, a point switched on or off.
  void ModelChanged();

 public slots:
  // Agreement panel and exit.
  void Button6Click();
  void Button4Click();
  void Button1Click();
  // Inversion.
  void Button3Click();
  void Button2Click();
  void Button8Click();
  void TrackBar1Change();
  // Result views.
  void TabSheet1Show();
  void TabSheet4Show();
  void TabSheet2Show();
  void TabSheet3Show();
  void TabSheet5Show();
  void TrackBar5Change();
  void TrackBar7Click();
  void Chart2DblClick();
  // Parameters tab (unit1_parameters.cpp).
  void Button5Click();
  void UpDown1Click();
  void TrackBar2Change();
  void TrackBar3Change();
  void TrackBar4Change();
  void TrackBar6Change();
  // Sounding file (unit1_file.cpp). Clear FAcceptNewFileName to make the
  // box keep its previous text.
  void FileNameEdit1AcceptFileName(const QString &Value);
  void Button7Click();
  // The curve charts' context menu (unit1_depthorder.cpp): the points that
  // break the depth order excluded, or every point included, as "On/Off"
  // would change them.
  void ExcludeBreakingPointsClick();
  void IncludeAllPointsClick();
  // The Parameters chart's menu (unit1_datalimits.cpp): the limit sliders
  // moved to hold the included points' range.
  void SetLimitsFromDataClick();
  // Forward tool (unit1_forward.cpp).
  void Button9Click();
  void UpDown2Click();
  void UpDown3Click();
  void StringGrid1Exit();
  // The interpretation window (unit1_interpretation.cpp): opened, or raised
  // when open; only once the notice was agreed to.
  void OpenInterpretationWindow();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  void FormCreate();
  void BuildLayout();
  void BuildAgreementPanel();
  void BuildCurveTab();
  void BuildModelTab();
  void BuildParametersTab();
  void BuildTablesTab();
  void BuildForwardTab();
  void BuildNotesTab();
  void BuildStatusBar();
  void BuildReadErrorPanel();
  void ConfigureCurvePanel();
  void ConfigureModelPanel();
  // Titles, feet and axis captions of the four charts, set on Agree.
  void StyleCharts();
  void BuildMakerNameAndContactLines();
  void BuildMakerWebLine();
  void FillNotice();
  void FillNotes();
  void ConnectHandlers();
  void OnPageChanged(int index);

  // Helpers the handlers share.
  bool Agreed() const { return DataSeries != nullptr; }
  void SetMessage(const QString &text);
  void SetSteppingEnabled(bool enabled);
  void ShowParametersTab();
  // Slope chart from FWorkspace.Slope[1..range.Count] for n input points.
  void DrawSlopes(const orvika::TSlopeRange &range, int n);
  // Memo1: the count, then one line per point of the loaded sounding.
  void FillMemo1();
  // Memo2: one line per layer of the current model.
  void FillMemo2();
  // The calculated curve (layer 2 of CurvePanel) from the subset response.
  void DrawCalculatedCurve();
  // The observed curve: layer 1 of CurvePanel cleared and refilled with
  // every point of the loaded sounding, excluded ones included.
  void DrawObservedCurve();
  // Chart5: every point as a labelled square (DataSeries), a star over each
  // excluded point (ExcludedSeries), the cursor square on point k
  // (CursorSeries), the initial model line at y (InitialModelSeries). Each
  // replaces what its series held.
  void DrawDataPoints();
  void DrawExcludedStars();
  void DrawCursor(int k);
  void DrawInitialModelLine(double y);
  // Range and position set by the program, which runs no change handler.
  static void SetSliderQuietly(QSlider *slider, int min, int max, int position);
  // The model staircase on ModelPanel from ModelPlotRho / ModelPlotDepthKm.
  void DrawModelStaircase(int layers);
  // The user's separator as the core takes it ('.' when it has no one-byte form).
  char SeparatorForCore() const;
  // A number text in one of the program's patterns, with the user's separator.
  QString FormatNumber(std::string_view pattern, long double value) const;
  // "%5.0f" into a label that later reads it back.
  void WriteLabelValue(QLabel *label, double value);
  std::optional<double> ReadLabelValue(const QLabel *label) const;
  // One inversion step with every view it changes; false when none was made.
  bool InversionStepWithViews();
  void ReportError(const QString &message);
  void Beep();

  // Parameters tab and sounding file (unit1_parameters.cpp, unit1_file.cpp).
  // Stepping off and the message asking for Start/Restart.
  void AskForRestart();

  void BuildSaveMenus();
  void BuildInterpretationAction();
  void EnableInterpretationButton();
  void AddPictureActions(QWidget *picture);
  void AddMemoActions(QPlainTextEdit *memo, const QString &what, std::function<std::string()> csv);
  QString AskSaveFileName(const QString &caption, const QString &name, const QString &filter);
  void RememberFolder(const QString &path);
  void OpenPendingFile();
  // Panel8 shown with the one-line reason a file was refused.
  void ShowReadFailure(const QString &reason);
  // False, once it has said why, when the file gave no sounding.
  bool ReadSucceeded(const QString &path, const orvika::TReadResult &read);
  // The curves, sliders and point cursor of a sounding just installed.
  void ShowInstalledSounding(const orvika::TInstallResult &installed);

  // The import (unit1_edi.cpp): the file read once, and for a
  // transfer-function file the dialog's answer; Cancelled when the user cancelled it.
  struct TSoundingLoad {
    orvika::TReadResult Read;
    bool Cancelled = false;
    orvika::TIntakeChoices Intake;  // a sounding file's: the defaults
    bool LimitsFromData = false;    // an import asks for the limits from the data
    // A transfer-function file's tensor analysis, as orvika-cli tensor
    // gives it; none for a sounding file.
    std::optional<orvika::TStationTensor> Tensor;
    // Its modes' estimate of the static factor and the mode read, for the
    // interpretation window; none for a sounding file.
    std::optional<orvika::TModeShift> ModeShift;
    orvika::TTfMode Mode = orvika::TTfMode::Xy;
  };
  TSoundingLoad ReadSoundingForWindow(const std::string &path);

  // Limits from the data (unit1_datalimits.cpp).
  void BuildDataLimitsAction();
  // The entry's range and state from the include flags of now.
  void UpdateDataLimitsAction();
  // The sliders, their labels and an initial model outside them set; says
  // so when the sliders fall short of the data.
  void ApplyDataLimits(const orvika::TWindowDataLimits &limits);

  // Depth order (unit1_depthorder.cpp).
  void BuildDepthOrderActions();
  // The exclude entry's count and state from the include flags of now.
  void UpdateDepthOrderActions();
  // What the status adds to the refusal of a start for the depth order.
  static QString DepthOrderRefusalNote(std::size_t breaking);
  // Rings around the given points on Chart5 (1-based numbers); none clears them.
  void DrawBreakingMarks(const std::vector<std::int32_t> &points);

 private:
  // Controls, named as the program names them. Tests and scripts reach them
  // by object name (findChild), never through these pointers.
  QTabWidget *PageControl1 = nullptr;
  QWidget *TabSheet1 = nullptr;
  QWidget *TabSheet4 = nullptr;
  QWidget *TabSheet2 = nullptr;
  QWidget *TabSheet3 = nullptr;
  QWidget *TabSheet5 = nullptr;
  QWidget *TabSheet6 = nullptr;
  QPushButton *Button1 = nullptr;
  QPushButton *Button2 = nullptr;
  QPushButton *Button3 = nullptr;
  QPushButton *Button8 = nullptr;
  QStatusBar *StatusBar1 = nullptr;
  QLabel *StatusPanel0 = nullptr;
  QLabel *StatusPanel1 = nullptr;

  // Agreement panel.
  QFrame *Panel4 = nullptr;
  QPlainTextEdit *Memo4 = nullptr;
  QLabel *Image1 = nullptr;
  QGroupBox *GroupBox1 = nullptr;
  QRadioButton *RadioButton1 = nullptr;
  QRadioButton *RadioButton2 = nullptr;
  QPushButton *Button6 = nullptr;
  QPushButton *Button4 = nullptr;

  // "Unable to read file" panel.
  QFrame *Panel8 = nullptr;
  QLabel *Panel8Caption = nullptr;
  QPushButton *Button7 = nullptr;

  // MT curve and misfit.
  TPlotPanel *CurvePanel = nullptr;
  TChart *Chart2 = nullptr;
  QSlider *TrackBar1 = nullptr;
  QLabel *Label3 = nullptr;
  QLabel *Label13 = nullptr;
  QLabel *Label14 = nullptr;

  // 1-D model.
  TPlotPanel *ModelPanel = nullptr;
  TChart *Chart4 = nullptr;
  QSlider *TrackBar5 = nullptr;
  QSlider *TrackBar7 = nullptr;

  // Parameters.
  QFrame *Panel1 = nullptr;
  TChart *Chart5 = nullptr;
  QLabel *Label1 = nullptr;
  QLabel *Label2 = nullptr;
  QLabel *Label9 = nullptr;
  QLabel *Label10 = nullptr;
  QLabel *Label12 = nullptr;
  QLabel *Label16 = nullptr;
  QLabel *Label17 = nullptr;
  QSlider *TrackBar2 = nullptr;
  QSlider *TrackBar3 = nullptr;
  QSlider *TrackBar4 = nullptr;
  QSlider *TrackBar6 = nullptr;
  QFrame *Panel5 = nullptr;
  TUpDown *UpDown1 = nullptr;
  QPushButton *Button5 = nullptr;

  // Tabulated values.
  QPlainTextEdit *Memo1 = nullptr;
  TListingFeed *Memo1Feed = nullptr;  // a child of Memo1
  QPlainTextEdit *Memo2 = nullptr;
  QPlainTextEdit *Memo3 = nullptr;
  QLabel *Label4 = nullptr;
  QLabel *Label5 = nullptr;
  QLabel *Label6 = nullptr;
  QLabel *Label11 = nullptr;
  QLabel *Label15 = nullptr;
  TFileNameEdit *FileNameEdit1 = nullptr;

  // Forward tools.
  QFrame *Panel3 = nullptr;
  QLabel *Label18 = nullptr;
  QLabel *Label19 = nullptr;
  QLabel *Label20 = nullptr;
  QLineEdit *Edit1 = nullptr;
  QLineEdit *Edit2 = nullptr;
  TUpDown *UpDown2 = nullptr;
  TUpDown *UpDown3 = nullptr;
  QTableWidget *StringGrid1 = nullptr;
  QPushButton *Button9 = nullptr;
  QPlainTextEdit *Memo6 = nullptr;
  TChart *Chart6 = nullptr;

  // Notes.
  QPlainTextEdit *Memo5 = nullptr;

  // Chart series, created at agreement.
  TSerie *MisfitSeries = nullptr;
  TSerie *SlopeSeries = nullptr;
  TSerie *InitialModelSeries = nullptr;
  TSerie *CursorSeries = nullptr;
  TSerie *DataSeries = nullptr;
  TSerie *ExcludedSeries = nullptr;
  TSerie *ForwardSeries = nullptr;
  TSerie *BreakingSeries = nullptr;  // created with the first marks
  QAction *ExcludeBreakingAction = nullptr;
  QAction *IncludeAllAction = nullptr;
  QAction *SetLimitsFromDataAction = nullptr;
  QToolButton *InterpretationButton = nullptr;  // at the status bar's right end

  orvika::TIntakeChoices FEdiChoice = orvika::window::FirstEdiChoice();
  bool FEdiLimitsFromData = true;  // the import dialog's box, kept for the run
  TEdiDialogRunner FEdiDialogRunner;

  orvika::TWorkspace FWorkspace;
  std::function<void(const QString &)> FErrorReporter;
  std::function<void()> FBeeper;
  // Set by FileNameEdit1AcceptFileName: false keeps the box's previous text.
  bool FAcceptNewFileName = true;
  TSaveFileAsker FSaveFileAsker;
  QString FPendingOpen;
  bool FPendingInterpret = false;
  std::unique_ptr<TInterpretationWindow> FInterpretation;
  // The tensor of the file the workspace was last loaded from, for the
  // interpretation window; none for a sounding file and the example.
  std::optional<orvika::TStationTensor> FLoadedTensor;
  std::optional<orvika::TModeShift> FLoadedModeShift;
  orvika::TTfMode FLoadedMode = orvika::TTfMode::Xy;
  // The forward tool's last result, for its CSV.
  orvika::TSyntheticSounding FForwardResult;
};
