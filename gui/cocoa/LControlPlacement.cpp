/*
 * Makes the frames of new controls, snapping placed ones to device pixels at the window's scale,
 * or at 1.0 without a window.
 */
#include "gui/cocoa/LControlPlacement.h"

#include <QWidget>

#include "gui/cocoa/LScreenGeometry.h"

QRect LControlFrame(const LWindowGeometry* window, i32 x, i32 y, i32 w, i32 h) {
  return LBackingAlignedRect(QRectF(x, y, w, h), window ? window->GetScale() : 1.0);
}

QRect LUnplacedFrame(i32 w, i32 h) {
  return QRect(kLUnplacedX, kLUnplacedY, w, h);
}

void LShowAddedControl(QWidget* control) {
  if (control) control->show();
}
