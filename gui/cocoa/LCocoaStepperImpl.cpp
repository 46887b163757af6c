/*
 * Moves a number by one increment per arrow click, keeps it within the bounds and reports through
 * onStep. Holding an arrow repeats the click, so one press can report many times.
 */
#include "gui/cocoa/LCocoaStepperImpl.h"

#include <QToolButton>

#include <algorithm>

LCocoaStepperImpl::LCocoaStepperImpl(QWidget* parent)
    : QWidget(parent), pUp(new QToolButton(this)), pDown(new QToolButton(this)) {
  pUp->setArrowType(Qt::UpArrow);
  pDown->setArrowType(Qt::DownArrow);
  // Arrows without captions: a screen reader names them by these.
  pUp->setAccessibleName(QStringLiteral("Step Up"));
  pDown->setAccessibleName(QStringLiteral("Step Down"));
  for (QToolButton* arrow : {pUp, pDown}) {
    arrow->setAutoRepeat(true);
    arrow->setFocusPolicy(Qt::NoFocus);
  }
  connect(pUp, &QToolButton::clicked, this, [this] { step(true); });
  connect(pDown, &QToolButton::clicked, this, [this] { step(false); });
}

void LCocoaStepperImpl::step(bool bUp) {
  const double next = bUp ? fValue + fIncrement : fValue - fIncrement;
  // With the defaults, 100 stepped up gives 101 and is cut back to 100; onStep is still told.
  fValue = std::max(fMin, std::min(next, fMax));
  if (onStep) onStep();
}

QSize LCocoaStepperImpl::sizeHint() const {
  return QSize(15, 22);
}

void LCocoaStepperImpl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int half = height() / 2;
  pUp->setGeometry(0, 0, width(), half);
  // The lower arrow takes the odd point: a height of 23 splits into 11 and 12.
  pDown->setGeometry(0, half, width(), height() - half);
}
