#pragma once

#include "gui/LDialog.h"
#include "gui/LKeyHandler.h"

// A dialog that is its own key handler: every key reaching its content view
// goes to OnShortcutKey first.
class LKeyDialog : public LDialog, public LKeyHandler {
 public:
  LKeyDialog() = default;
  ~LKeyDialog() override;

  // Slot 34. The built-in shortcut without a table: Escape sends 'not!' when
  // the window runs modally (a modal panel), and nothing else is handled.
  virtual bool OnShortcutKey(LKey key);

  bool OnKeyDown(LKey key) override { return OnShortcutKey(key); }
};
