#pragma once

#include "foundation/LTypes.h"

class LWindow;

// The resize handler of a resizable window. The window manager feeds it the
// new client size (device pixels) whenever that changes, and may send the
// window a sizing message during a live resize (iSizingMessage, -1 none),
// a command instead of zooming (iZoomCommand when not zoomed,
// iUnzoomCommand when zoomed; below 1 none) and a command when the window is
// miniaturized (iMiniaturizeCommand; above 0 sends). The minimum window size
// is a property of the platform window, not of this record.
class LResizable {
 public:
  LResizable() = default;
  LResizable(const LResizable&) = delete;
  LResizable& operator=(const LResizable&) = delete;
  virtual ~LResizable() = default;

  // The window's client area is now iWidth x iHeight device pixels.
  virtual void OnResize(i32 iWidth, i32 iHeight) = 0;
  virtual void OnResizeExtra() {}

  // Reads the window's client size and calls OnResize with it, remembering
  // it as the last size reported.
  void Relayout();

  LWindow* pWindow = nullptr;
  i32 iLastClientWidth = 0;
  i32 iLastClientHeight = 0;
  i32 iSizingMessage = -1;
  i32 iZoomCommand = -1;
  i32 iUnzoomCommand = -1;
  i32 iMiniaturizeCommand = -1;
};
