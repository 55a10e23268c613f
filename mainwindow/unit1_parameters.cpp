// The Parameters tab: the exclusion cursor, "On/Off", the initial model
// and the model limits.
#include "mainwindow/unit1.h"

void TForm1::Button5Click() {}

void TForm1::UpDown1Click() {}

void TForm1::TrackBar2Change() {}

void TForm1::TrackBar3Change() {}

void TForm1::TrackBar4Change() {}

void TForm1::TrackBar6Change() {}
