// TForm2: an empty second window, created at start-up and never shown.
#pragma once
#include <QWidget>

class TForm2 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm2(QWidget *parent = nullptr);
};
