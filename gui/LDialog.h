#pragma once

#include "gui/LWindow.h"

// A window that can run modally: the base of every window class of the
// program. A panel-flagged dialog is made as a panel and is destroyed by its
// destructor when still up; every other dialog must be ended before its
// object goes.
class LDialog : public LWindow {
 public:
  LDialog() = default;
  ~LDialog() override;

  // Slot 31: runs the dialog modally over owner (LWindow::RunModal).
  virtual bool DoModal(LWindow* owner, i32 mode);

  // Creates the dialog (titled, closable; a panel when bIsPanel) sized in
  // character units and runs it with DoModal over the window bound to
  // parentView, centred on its screen.
  bool RunModalInChars(QWidget* parentView, float widthChars, float heightChars);

  bool bIsPanel = false;
};
