/*
 * Gives an otherwise empty widget its name, title, position and size.
 */
#include "mainwindow/unit2.h"

TForm2::TForm2(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Form2"));
  setGeometry(930, 302, 400, 300);
}
