// Program start: the application object, the two forms, the event loop.
// `orvika FILE` opens FILE as the browse box would, once the notice was agreed to;
// `orvika --interpret FILE` then also opens the interpretation window.
#include <QApplication>
#include "mainwindow/unit1.h"
#include "mainwindow/unit2.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  // Where QSettings keeps what the window remembers between runs.
  QCoreApplication::setOrganizationName(QStringLiteral("Orvika"));
  QCoreApplication::setApplicationName(QStringLiteral("Orvika"));
  TForm1 form1;
  TForm2 form2;
  form1.TakeCommandLine(QCoreApplication::arguments().mid(1));
  form1.show();
  return app.exec();
}
