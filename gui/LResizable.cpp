/*
 * Reports the window's client size to OnResize, with task acceptance switched off during the call.
 */
#include "gui/LResizable.h"

#include "gui/LWindow.h"

void LResizable::Relayout() {
  if (!pWindow) return;
  i32 w = 0;
  i32 h = 0;
  pWindow->GetClientSize(&w, &h);
  iLastClientWidth = w;
  iLastClientHeight = h;
  pWindow->SetAcceptsTasks(false);
  OnResize(w, h);
  pWindow->SetAcceptsTasks(true);
}
