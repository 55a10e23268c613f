// Makes the README's screenshots of the window, off screen:
//   orvika-screenshots DIR
// writes DIR/example-start.png, example-50-steps.png, parameters.png and
// forward-tool.png, and context-menu.png (the curve panel's menu over the window);
// interpretation-example.png (the interpretation window after the 50 steps) and,
//   orvika-screenshots DIR STATION.edi
// interpretation-edi.png: the station's determinant after a start and 50 steps,
// and interpretation-ensemble.png: its model ensemble, run to the end.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMetaObject>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include "mainwindow/interpretationwindow.h"
#include "mainwindow/unit1.h"

namespace {

bool Save(QWidget &form, const QDir &dir, const char *name) {
  QApplication::processEvents();
  const QString path = dir.filePath(QString::fromLatin1(name));
  if (!form.grab().save(path)) {
    std::fprintf(stderr, "orvika-screenshots: cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

// A popup menu is its own window; the picture composes it over the window
// where a right click at `at` (in the widget) would open it.
bool SaveWithMenu(QWidget &form, QWidget &widget, QPoint at, const QDir &dir, const char *name) {
  QApplication::processEvents();
  QMenu menu;
  menu.addActions(widget.actions());
  menu.ensurePolished();
  menu.resize(menu.sizeHint());
  QPixmap picture = form.grab();
  {
    QPainter painter(&picture);
    painter.drawPixmap(widget.mapTo(&form, at), menu.grab());
  }
  const QString path = dir.filePath(QString::fromLatin1(name));
  if (!picture.save(path)) {
    std::fprintf(stderr, "orvika-screenshots: cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

void Invoke(QWidget &form, const char *handler) { QMetaObject::invokeMethod(&form, handler); }

// The models the interpretation window computes in the background, given
// a minute at most: a picture taken before shows their rows "computing...".
void WaitForModels(const TInterpretationWindow &window) {
  QElapsedTimer clock;
  clock.start();
  while (window.Computing() && clock.elapsed() < 60000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
  QApplication::processEvents();
}

void ShowPage(QWidget &form, int index) {
  form.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(index);
}

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: orvika-screenshots DIR [STATION.edi]\n");
    return 1;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  if (!dir.exists() && !QDir().mkpath(dir.path())) {
    std::fprintf(stderr, "orvika-screenshots: cannot make %s\n", argv[1]);
    return 1;
  }
  TForm1 form;
  form.show();
  Invoke(form, "Button6Click");
  bool ok = Save(form, dir, "example-start.png");
  for (int i = 0; i < 10; ++i) Invoke(form, "Button8Click");
  ok = Save(form, dir, "example-50-steps.png") && ok;
  if (QWidget *panel = form.findChild<QWidget *>(QStringLiteral("CurvePanel")))
    ok = SaveWithMenu(form, *panel, QPoint(160, 120), dir, "context-menu.png") && ok;
  ShowPage(form, orvika::window::PageModel);
  ok = Save(form, dir, "model-50-steps.png") && ok;
  ShowPage(form, orvika::window::PageParameters);
  ok = Save(form, dir, "parameters.png") && ok;
  ShowPage(form, orvika::window::PageForward);
  Invoke(form, "Button9Click");
  ok = Save(form, dir, "forward-tool.png") && ok;
  Invoke(form, "OpenInterpretationWindow");
  TInterpretationWindow *interpretation = form.InterpretationWindow();
  if (interpretation) WaitForModels(*interpretation);
  ok = interpretation && Save(*interpretation, dir, "interpretation-example.png") && ok;
  if (argc == 3 && interpretation) {
    form.SetEdiDialogRunner([](TEdiDialog &) { return true; });
    QMetaObject::invokeMethod(&form, "FileNameEdit1AcceptFileName", Q_ARG(QString, QString::fromLocal8Bit(argv[2])));
    Invoke(form, "Button3Click");
    for (int i = 0; i < 10; ++i) Invoke(form, "Button8Click");
    WaitForModels(*interpretation);
    ok = Save(*interpretation, dir, "interpretation-edi.png") && ok;
    if (auto *run = interpretation->findChild<QPushButton *>(QStringLiteral("EnsembleRun"))) run->click();
    while (interpretation->EnsembleRunning()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ok = Save(*interpretation, dir, "interpretation-ensemble.png") && ok;
  }
  return ok ? 0 : 1;
}
