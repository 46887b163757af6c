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
  // Creates the dialog from the template and runs it over the window bound
  // to parentView (none when null), centred on the screen unless OnCreate
  // placed it; true when it ended with 'ok  '.
  bool RunModalFromTemplate(QWidget* parentView, const LDialogTemplate* dialogTemplate);
  // For dialogs that build everything in OnCreate: width and height count
  // in units of two points.
  bool CreateAndRunModal(QWidget* parentView, i32 width, i32 height);

  bool bIsPanel = false;
};
