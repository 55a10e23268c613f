// Loading a sounding or transfer-function file and the "Unable to read file" notice.
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStringList>
#include <QTabWidget>
#include <algorithm>
#include <string>
#include "core/base/mathutil.h"
#include "core/formats/intake.h"
#include "core/method/texts.h"
#include "core/method/viewrules.h"
#include "mainwindow/filenameedit.h"
#include "mainwindow/interpretationwindow.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "mainwindow/updown.h"
#include "plotpanel/plotpanel.h"
#include "views/curves.h"

namespace {

// Panel8's design place, and the reason line under its caption.
constexpr QRect Panel8Place(288, 160, 170, 122);
constexpr auto ReasonLabelName = "Panel8Reason";
constexpr int ReasonPixelSize = 13;
constexpr int PanelMargin = 6;
constexpr int CaptionTop = 8;
constexpr int CaptionHeight = 24;
constexpr int ReasonGap = 4;
constexpr int ButtonGap = 8;
constexpr int PanelBottomMargin = 10;
// A token longer than this gets break chances between its characters, so
// that word wrap can keep it inside the panel.
constexpr qsizetype LongestUnbrokenWord = 12;

QString Breakable(const QString &reason) {
  constexpr QChar ZeroWidthSpace(0x200B);
  QStringList words = reason.split(u' ');
  for (QString &word : words) {
    if (word.size() <= LongestUnbrokenWord) continue;
    QString spaced;
    for (QChar c : word) spaced += QString(c) + ZeroWidthSpace;
    word = spaced;
  }
  return words.join(u' ');
}

QLabel *ReasonLabel(QFrame *panel) {
  if (auto *existing = panel->findChild<QLabel *>(QString::fromLatin1(ReasonLabelName))) return existing;
  auto *label = new QLabel(panel);
  label->setObjectName(QString::fromLatin1(ReasonLabelName));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QFont font = label->font();
  font.setPixelSize(ReasonPixelSize);
  label->setFont(font);
  return label;
}

}  // namespace

void TForm1::ShowReadFailure(const QString &reason) {
  // The design's 170 x 122 is the smallest size; a long reason makes the
  // panel taller around the same centre, never narrower or shorter.
  constexpr QRect designPlace = Panel8Place;
  QLabel *label = ReasonLabel(Panel8);
  label->setText(Breakable(reason));
  const int width = designPlace.width() - 2 * PanelMargin;
  const int reasonTop = CaptionTop + CaptionHeight + ReasonGap;
  const int reasonHeight = label->heightForWidth(width);
  const int buttonTop = reasonTop + reasonHeight + ButtonGap;
  const int height =
      std::max(designPlace.height(), buttonTop + Button7->height() + PanelBottomMargin);

  Panel8Caption->setGeometry(0, CaptionTop, designPlace.width(), CaptionHeight);
  label->setGeometry(PanelMargin, reasonTop, width, reasonHeight);
  Button7->move((designPlace.width() - Button7->width()) / 2,
                std::max(buttonTop, height - Button7->height() - PanelBottomMargin));
  Panel8->setGeometry(designPlace.x(), designPlace.center().y() - height / 2, designPlace.width(),
                      height);
  Panel8->raise();
  Panel8->setVisible(true);
}

void TForm1::FileNameEdit1AcceptFileName(const QString &Value) {
  // Before "Agree" there are no series to show a sounding in, and while the
  // notice is up only "OK" leads on; neither lets the box take the name.
  if (!Agreed() || !Panel8->isHidden()) {
    FAcceptNewFileName = false;
    return;
  }
  Label15->setText(FileNameEdit1->Text());

  const QByteArray encoded = QFile::encodeName(Value);
  const TSoundingLoad load =
      ReadSoundingForWindow(std::string(encoded.constData(), static_cast<std::size_t>(encoded.size())));
  if (load.Cancelled) {
    FAcceptNewFileName = false;
    return;
  }
  const orvika::TReadResult &read = load.Read;
  if (!ReadSucceeded(Value, read)) return;

  orvika::TWorkspace &ws = FWorkspace;
  const orvika::TInstallResult installed = orvika::InstallIntake(ws, read.Data, load.Intake).Installed;
  // Without the points that break it, the depth order holds.
  const bool invertible = installed.Invertible || load.Intake.ExcludeBreakers;
  SetMessage(invertible ? QString() : orvika::window::StatusText(orvika::texts::NotInvertible));
  DrawBreakingMarks({});

  SetSteppingEnabled(false);
  FillMemo1();

  ShowInstalledSounding(installed);

  // A transfer-function import may set the limits from the points it leaves in; data
  // that cannot be inverted as they stand say so first.
  if (load.LimitsFromData) {
    if (const auto limits = orvika::WindowLimitsFromData(ws)) ApplyDataLimits(*limits);
    if (!invertible) SetMessage(orvika::window::StatusText(orvika::texts::NotInvertible));
  }

  FLoadedTensor = load.Tensor;
  FLoadedModeShift = load.ModeShift;
  FLoadedMode = load.Mode;
  if (FInterpretation) {
    FInterpretation->SetTensor(FLoadedTensor);
    FInterpretation->SetModeShift(FLoadedModeShift, FLoadedMode);
  }

  Memo2->clear();
  Memo3->clear();
  Memo3->setToolTip(QString());
  UpdateDepthOrderActions();
  ShowParametersTab();
  emit ModelChanged();
}

bool TForm1::ReadSucceeded(const QString &path, const orvika::TReadResult &read) {
  switch (read.Status) {
    case orvika::TReadStatus::CannotOpen:
      FAcceptNewFileName = false;
      ReportError(QStringLiteral("Cannot open file %1: %2")
                      .arg(path, QString::fromLocal8Bit(read.Refusal.Reason.c_str())));
      return false;
    case orvika::TReadStatus::Unreadable:
      ShowReadFailure(QString::fromLocal8Bit(read.Refusal.Reason.c_str()));
      PageControl1->setEnabled(false);
      Button3->setEnabled(false);
      SetSteppingEnabled(false);
      return false;
    case orvika::TReadStatus::Ok:
      break;
  }
  return true;
}

void TForm1::ShowInstalledSounding(const orvika::TInstallResult &installed) {
  const orvika::TWorkspace &ws = FWorkspace;
  MisfitSeries->Clear();
  SlopeSeries->Clear();
  InitialModelSeries->Clear();
  // Each clear redraws what is left: the old sounding, which may be long, goes first.
  CurvePanel->ClearLayer(orvika::views::ObservedLayer);
  CurvePanel->ClearLayer(orvika::views::CalculatedLayer);
  DrawObservedCurve();
  DrawDataPoints();
  DrawExcludedStars();
  DrawCursor(1);

  Chart5->SetYGraphMin(installed.YMin);
  Chart5->SetYGraphMax(installed.YMax);
  const int lo = orvika::LogRhoSliderStep(installed.YMin);
  const int hi = orvika::LogRhoSliderStep(installed.YMax);
  WriteLabelValue(Label2, ws.InitialRho);
  const int start = orvika::InitialLogRhoSliderPosition(lo, hi);
  SetSliderQuietly(TrackBar2, lo, hi, start);
  DrawInitialModelLine(installed.V);

  DrawSlopes(installed.Slopes, ws.SoundingCount);

  UpDown1->SetMinimum(1);
  UpDown1->SetMaximum(ws.SoundingCount);
  UpDown1->SetPosition(1);
}

void TForm1::Button7Click() {
  // "OK" answers the notice only; without it Label15 is no previous name.
  if (Panel8->isHidden()) return;
  Panel8->setVisible(false);
  PageControl1->setEnabled(true);
  Button3->setEnabled(true);
  FileNameEdit1->SetText(Label15->text());
  // Stepping comes back only where the model still belongs to the data;
  // after a load that no start has followed, it waits for Start/Restart.
  SetSteppingEnabled(FWorkspace.StepReady);
}
