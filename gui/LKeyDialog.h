#pragma once

#include "gui/LDialog.h"
#include "gui/LKeyHandler.h"

// A dialog that is its own key handler: every key reaching its content view
// goes to OnShortcutKey first.
class LKeyDialog : public LDialog, public LKeyHandler {
 public:
  LKeyDialog() = default;
  ~LKeyDialog() override;

  // Slot 34. The built-in shortcuts without a table of its own
  // (LWindow::DispatchShortcut); a window with a key table overrides it.
  virtual bool OnShortcutKey(LKey key);

  bool OnKeyDown(LKey key) override { return OnShortcutKey(key); }
};
