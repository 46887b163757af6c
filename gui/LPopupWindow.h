#pragma once

#include "gui/LDialog.h"

// A small transient panel that belongs to another window, shown without a
// modal loop as a floating panel (Escape closes it). It stays open when its
// owner is miniaturised, resized or loses key status; a popup still shown
// when its object goes is ended with 'ok  ' first.
class LPopupWindow : public LDialog {
 public:
  LPopupWindow() { bIsPanel = true; }
  ~LPopupWindow() override;

  // Slot 31: shows the panel without a modal loop over owner; false when it
  // was ended while being shown.
  bool DoModal(LWindow* owner, i32 mode) override;
  void OnDeactivate() override {}

  bool bAutoClose = false;
  bool bFloating = true;
};
