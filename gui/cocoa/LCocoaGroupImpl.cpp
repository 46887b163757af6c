/*
 * Titled frame that takes no keyboard focus; its enabled flag is stored and asks for a repaint
 * without calling Qt's setEnabled.
 */
#include "gui/cocoa/LCocoaGroupImpl.h"

#include "views/LQStringFromUTF8.h"

LCocoaGroupImpl::LCocoaGroupImpl(QWidget* parent, const QRect& frame, const char* title) : QGroupBox(parent) {
  setGeometry(frame);
  setTitle(title);
  setFocusPolicy(Qt::NoFocus);
}

void LCocoaGroupImpl::setTitle(const char* title) {
  QGroupBox::setTitle(title && *title ? LQStringFromUTF8(title) : QString());
}

void LCocoaGroupImpl::setEnabledFlag(bool b) {
  bEnabledFlag = b;
  update();
}
