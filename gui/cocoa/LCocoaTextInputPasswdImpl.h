#pragma once

#include "gui/cocoa/LCocoaTextInputImpl.h"

// A password input: typing shows bullets. It sends only the commands
// attached to its text-changed and lost-focus event kinds (never its own
// id); the factories do not make it read-only.
class LCocoaTextInputPasswdImpl : public LCocoaTextInputImpl {
 public:
  LCocoaTextInputPasswdImpl(QWidget* parent, const QRect& frame);

 protected:
  bool HasFullEditingCallbacks() const override { return false; }
};
