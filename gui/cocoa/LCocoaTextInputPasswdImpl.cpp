/*
 * Adds only the hidden echo; editing and reporting are inherited.
 */
#include "gui/cocoa/LCocoaTextInputPasswdImpl.h"

LCocoaTextInputPasswdImpl::LCocoaTextInputPasswdImpl(QWidget* parent, const QRect& frame)
    : LCocoaTextInputImpl(parent, frame) {
  setEchoMode(QLineEdit::Password);
}
