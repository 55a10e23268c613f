// An up-down button: two arrows stepping a position between a minimum
// and a maximum, without wrapping. Setting the position from code runs no
// handler; Click is emitted only when the user presses an arrow and the
// position has already changed (a press at the end of the range moves
// nothing and emits nothing).
#pragma once
#include <QWidget>

class QToolButton;

class TUpDown : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int minimum READ Minimum WRITE SetMinimum)
  Q_PROPERTY(int maximum READ Maximum WRITE SetMaximum)
  Q_PROPERTY(int position READ Position WRITE SetPosition)
 public:
  // Horizontal: left and right arrows; vertical: up and down.
  explicit TUpDown(Qt::Orientation orientation, QWidget *parent = nullptr);

  int Minimum() const;
  void SetMinimum(int v);
  int Maximum() const;
  void SetMaximum(int v);
  int Position() const;
  void SetPosition(int v);  // clamped to minimum..maximum; emits nothing

  // The user's press, as if the up/right (true) or down/left (false) arrow was clicked.
  void Press(bool up);

  // The arrow button that steps up/right (true) or down/left (false).
  QToolButton *ArrowButton(bool up) const;

 signals:
  void Click();

 private:
  QToolButton *FUp = nullptr;
  QToolButton *FDown = nullptr;
  int FMin = 0;
  int FMax = 100;
  int FPosition = 0;
};
