// The way from the teaching window to the interpretation window: the entry
// in the plots' and charts' menus, Ctrl+I, and the command line's
// --interpret. The window follows every change the teaching window makes.
#include <QAction>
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
}

void TForm1::OpenInterpretationWindow() {
  if (!Agreed()) return;
  if (!FInterpretation) {
    FInterpretation = std::make_unique<TInterpretationWindow>(FWorkspace);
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
