// Program start: the application object, the two forms, the event loop.
#include <QApplication>
#include "mainwindow/unit1.h"
#include "mainwindow/unit2.h"

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  TForm1 form1;
  TForm2 form2;
  form1.show();
  return app.exec();
}
