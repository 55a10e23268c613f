// Program start: the application object, the two forms, the event loop.
// `orvika FILE` opens FILE as the browse box would, once the notice was agreed to.
#include <QApplication>
#include <QStringList>
#include "mainwindow/unit1.h"
#include "mainwindow/unit2.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  // Where QSettings keeps what the window remembers between runs.
  QCoreApplication::setOrganizationName(QStringLiteral("Orvika"));
  QCoreApplication::setApplicationName(QStringLiteral("Orvika"));
  TForm1 form1;
  TForm2 form2;
  const QStringList args = QCoreApplication::arguments();
  if (args.size() > 1) form1.OpenFileAfterAgreement(args.at(1));
  form1.show();
  return app.exec();
}
