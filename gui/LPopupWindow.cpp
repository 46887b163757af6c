/*
 * Shows a popup modelessly and ends one still created on destruction.
 */
#include "gui/LPopupWindow.h"

LPopupWindow::~LPopupWindow() {
  if (IsCreated()) EndDialog(kLCmdOK);
}

bool LPopupWindow::DoModal(LWindow* owner, i32 mode) {
  return ShowModeless(owner, mode, /*bShow=*/true) && !IsClosing();
}
