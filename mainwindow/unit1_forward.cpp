// The forward calculation tool.
#include "mainwindow/unit1.h"

void TForm1::Button9Click() {}

void TForm1::UpDown2Click() {}

void TForm1::UpDown3Click() {}

void TForm1::StringGrid1Exit() {}
