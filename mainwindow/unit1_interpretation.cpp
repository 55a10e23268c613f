// The way from the teaching window to the interpretation window: a button
// at the right end of the status bar (the room beside its two panels, so no
// control of the window moves and no text changes), the entry in the plots'
// and charts' menus, Ctrl+I, and the command line's --interpret. The window
// follows every change the teaching window makes.
#include <QAction>
#include <QStatusBar>
#include <QToolButton>
#include "mainwindow/interpretationwindow.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "plotpanel/plotpanel.h"

void TForm1::BuildInterpretationAction() {
  auto *action = new QAction(QStringLiteral("Open the interpretation window"), this);
  action->setObjectName(QStringLiteral("InterpretationAction"));
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
  action->setShortcutContext(Qt::WindowShortcut);
  connect(action, &QAction::triggered, this, &TForm1::OpenInterpretationWindow);
  addAction(action);
  for (QWidget *picture : std::initializer_list<QWidget *>{CurvePanel, ModelPanel, Chart2, Chart4, Chart5, Chart6}) {
    picture->setContextMenuPolicy(Qt::ActionsContextMenu);
    picture->addAction(action);
  }
  InterpretationButton = new QToolButton(StatusBar1);
  InterpretationButton->setObjectName(QStringLiteral("InterpretationButton"));
  InterpretationButton->setText(QStringLiteral("Interpretation..."));
  InterpretationButton->setToolTip(
      QStringLiteral("Open the interpretation window (Ctrl+I): every model of the sounding side by side, "
                     "with the misfit of each"));
  InterpretationButton->setAutoRaise(true);
  // Nothing to interpret before the notice is agreed to (EnableInterpretationButton).
  InterpretationButton->setEnabled(false);
  connect(InterpretationButton, &QToolButton::clicked, this, &TForm1::OpenInterpretationWindow);
  StatusBar1->addPermanentWidget(InterpretationButton);
}

void TForm1::EnableInterpretationButton() { InterpretationButton->setEnabled(Agreed()); }

void TForm1::OpenInterpretationWindow() {
  if (!Agreed()) return;
  if (!FInterpretation) {
    FInterpretation = std::make_unique<TInterpretationWindow>(FWorkspace);
    FInterpretation->SetTensor(FLoadedTensor);
    FInterpretation->SetModeShift(FLoadedModeShift, FLoadedMode);
    connect(this, &TForm1::ModelChanged, FInterpretation.get(), &TInterpretationWindow::Refresh);
  } else {
    FInterpretation->Refresh();
  }
  FInterpretation->show();
  FInterpretation->raise();
  FInterpretation->activateWindow();
}

void TForm1::InterpretAfterAgreement(const QString &path) {
  FPendingInterpret = true;
  if (!path.isEmpty()) FPendingOpen = path;
  if (Agreed()) OpenPendingFile();
}

void TForm1::TakeCommandLine(const QStringList &arguments) {
  if (arguments.isEmpty()) return;
  if (arguments.front() == QLatin1String("--interpret"))
    InterpretAfterAgreement(arguments.size() > 1 ? arguments.at(1) : QString());
  else
    OpenFileAfterAgreement(arguments.front());
}
