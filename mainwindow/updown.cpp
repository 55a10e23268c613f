#include "mainwindow/updown.h"

#include <QBoxLayout>
#include <QToolButton>
#include <algorithm>

TUpDown::TUpDown(Qt::Orientation orientation, QWidget *parent) : QWidget(parent) {
  const bool horizontal = orientation == Qt::Horizontal;
  QBoxLayout *layout = horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout(this))
                                  : static_cast<QBoxLayout *>(new QVBoxLayout(this));
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FUp = new QToolButton(this);
  FDown = new QToolButton(this);
  FUp->setObjectName(QStringLiteral("UpButton"));
  FDown->setObjectName(QStringLiteral("DownButton"));
  FUp->setArrowType(horizontal ? Qt::RightArrow : Qt::UpArrow);
  FDown->setArrowType(horizontal ? Qt::LeftArrow : Qt::DownArrow);
  for (QToolButton *b : {FUp, FDown}) {
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Held down, an arrow keeps stepping, as the platform's up-down does.
    b->setAutoRepeat(true);
    // A click leaves the focus where it was: a focused "On/Off" button keeps
    // answering the space bar while the user walks the cursor.
    b->setFocusPolicy(Qt::TabFocus);
  }
  // Left/down first, so the arrows stand where they point.
  if (horizontal) {
    layout->addWidget(FDown);
    layout->addWidget(FUp);
  } else {
    layout->addWidget(FUp);
    layout->addWidget(FDown);
  }
  connect(FUp, &QToolButton::clicked, this, [this] { Press(true); });
  connect(FDown, &QToolButton::clicked, this, [this] { Press(false); });
}

int TUpDown::Minimum() const { return FMin; }

void TUpDown::SetMinimum(int v) {
  FMin = v;
  FMax = std::max(FMax, v);
  FPosition = std::clamp(FPosition, FMin, FMax);
}

int TUpDown::Maximum() const { return FMax; }

void TUpDown::SetMaximum(int v) {
  FMax = v;
  FMin = std::min(FMin, v);
  FPosition = std::clamp(FPosition, FMin, FMax);
}

int TUpDown::Position() const { return FPosition; }

void TUpDown::SetPosition(int v) { FPosition = std::clamp(v, FMin, FMax); }

void TUpDown::Press(bool up) {
  // Compared before stepping, so a limit near INT_MAX cannot overflow.
  if (up ? FPosition >= FMax : FPosition <= FMin) return;
  FPosition += up ? 1 : -1;
  emit Click();
}

QToolButton *TUpDown::ArrowButton(bool up) const { return up ? FUp : FDown; }
