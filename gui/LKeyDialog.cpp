#include "gui/LKeyDialog.h"

#include "gui/cocoa/LCocoaWindowImpl.h"

LKeyDialog::~LKeyDialog() {
  Detach();
}

bool LKeyDialog::OnShortcutKey(LKey key) {
  // Escape closes a modal panel, never an ordinary window.
  if (key.code == kLKeyEscape && pNSWindow && pNSWindow->isModalPanelLevel()) {
    SendCommand(kLCmdCancel);
    return true;
  }
  return false;
}
