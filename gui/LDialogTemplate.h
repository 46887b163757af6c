#pragma once

#include "foundation/LTypes.h"

class LWindow;

// Places a dialog's controls with coordinates relative to (x, y) in points;
// the library calls it with (0, 0, 1).
using LDialogBuildFunction = void (*)(LWindow* window, i32 x, i32 y, i32 flags);

// A dialog's constant description: its content size in points, its title,
// whether it keeps the close button, and the function that places its
// controls (LWindow::CreateFromTemplate, LDialog::RunModalFromTemplate).
struct LDialogTemplate {
  i32 width = 0;
  i32 height = 0;
  char title[kLTextSize] = {};
  bool closable = true;
  LDialogBuildFunction build = nullptr;
};
