/*
 * Sets up a plain horizontal line whose colour comes from the foreground role, the palette's Mid.
 */
#include "gui/cocoa/LCocoaSeparatorImpl.h"

LCocoaSeparatorImpl::LCocoaSeparatorImpl(QWidget* parent, const QRect& frame) : QFrame(parent) {
  setFrameShape(QFrame::HLine);
  setFrameShadow(QFrame::Plain);
  setLineWidth(1);
  setForegroundRole(QPalette::Mid);
  setGeometry(frame);
}
