#include "gui/LKeyDialog.h"

LKeyDialog::~LKeyDialog() {
  Detach();
}

bool LKeyDialog::OnShortcutKey(LKey key) {
  // No table of its own: the built-in shortcuts, whose Escape closes a
  // modal panel but never an ordinary window.
  return DispatchShortcut(this, key, nullptr, 0);
}
