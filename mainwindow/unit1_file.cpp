// Loading a sounding file and the "Unable to read file" notice.
#include "mainwindow/unit1.h"

void TForm1::FileNameEdit1AcceptFileName(const QString &Value) { Q_UNUSED(Value); }

void TForm1::Button7Click() {}
