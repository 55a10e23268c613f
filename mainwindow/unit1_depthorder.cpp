// The depth order made solvable in the window: after a start refused for
// it, rings on the Parameters chart around the points that break it, and
// the curve charts' context menu that excludes them or puts every point back.
#include <QAction>
#include <QEvent>
#include "core/method/depthorder.h"
#include "core/method/texts.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "plotpanel/plotpanel.h"
#include "views/lclcolors.h"

namespace {

// A ring wider than the data square it surrounds, so both stay visible.
constexpr int RingMargin = 3;
constexpr int RingPenWidth = 2;

QString ExcludeBreakingText(std::size_t n) {
  return QStringLiteral("Exclude points that break the depth order (%1)").arg(n);
}

}  // namespace

void TForm1::BuildDepthOrderActions() {
  ExcludeBreakingAction = new QAction(ExcludeBreakingText(0), this);
  ExcludeBreakingAction->setObjectName(QStringLiteral("ExcludeBreakingAction"));
  ExcludeBreakingAction->setEnabled(false);
  IncludeAllAction = new QAction(QStringLiteral("Include all points"), this);
  IncludeAllAction->setObjectName(QStringLiteral("IncludeAllAction"));
  connect(ExcludeBreakingAction, &QAction::triggered, this, &TForm1::ExcludeBreakingPointsClick);
  connect(IncludeAllAction, &QAction::triggered, this, &TForm1::IncludeAllPointsClick);
  // Both charts that show the observed curve carry the entries, first in
  // their menus; the context-menu key opens the same menu.
  for (QWidget *chart : {static_cast<QWidget *>(Chart5), static_cast<QWidget *>(CurvePanel)}) {
    chart->setContextMenuPolicy(Qt::ActionsContextMenu);
    chart->addAction(ExcludeBreakingAction);
    chart->addAction(IncludeAllAction);
    chart->installEventFilter(this);
  }
}

QString TForm1::DepthOrderRefusalNote(std::size_t breaking) {
  if (breaking == 0) return QString();
  return breaking == 1 ? QStringLiteral(" (1 point breaks the depth order: ringed in red)")
                       : QStringLiteral(" (%1 points break the depth order: ringed in red)").arg(breaking);
}

void TForm1::UpdateDepthOrderActions() {
  if (!ExcludeBreakingAction) return;
  const std::size_t n = Agreed() ? orvika::PointsBreakingDepthOrder(FWorkspace).size() : 0;
  ExcludeBreakingAction->setText(ExcludeBreakingText(n));
  ExcludeBreakingAction->setEnabled(n > 0);
  IncludeAllAction->setEnabled(Agreed());
}

void TForm1::DrawBreakingMarks(const std::vector<std::int32_t> &points) {
  if (!Agreed()) return;
  const orvika::TWorkspace &ws = FWorkspace;
  if (!BreakingSeries) {
    BreakingSeries = new TSerie(Chart5, QStringLiteral("BreakingSeries"));
    BreakingSeries->SetTitle(QStringLiteral("breaks the depth order"));
    BreakingSeries->SetShowLines(false);
    BreakingSeries->SetShowPoints(true);
    BreakingSeries->SetPointerStyle(psCircle);
    BreakingSeries->SetPointerPenColor(orvika::ToQColor(orvika::clRed));
    BreakingSeries->SetPointerPenWidth(RingPenWidth);
    BreakingSeries->SetSeriesColor(orvika::ToQColor(orvika::clRed));
  }
  BreakingSeries->SetPointerSize(ws.SymbolSize5 + RingMargin);
  BreakingSeries->Clear();
  for (std::int32_t k : points) {
    if (k < 1 || k > ws.SoundingCount) continue;
    BreakingSeries->AddXY(ws.SoundingLogPeriod[k], ws.SoundingLogRhoApp[k], QString(),
                          QColor(Qt::transparent));
  }
}

void TForm1::ExcludeBreakingPointsClick() {
  if (!Agreed()) return;
  if (orvika::ExcludePoints(FWorkspace, orvika::PointsBreakingDepthOrder(FWorkspace)) == 0) return;
  DrawBreakingMarks({});
  DrawExcludedStars();
  AskForRestart();
  UpdateDepthOrderActions();
  emit ModelChanged();
}

void TForm1::IncludeAllPointsClick() {
  if (!Agreed()) return;
  if (orvika::IncludeAllPoints(FWorkspace) == 0) return;
  DrawBreakingMarks({});
  DrawExcludedStars();
  AskForRestart();
  UpdateDepthOrderActions();
  emit ModelChanged();
}
