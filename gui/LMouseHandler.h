#pragma once

#include "foundation/LTypes.h"

class LWindow;
class QWidget;

// A receiver of the mouse events of one view. Points are device pixels
// relative to the view (below a window's toolbar band, they count from the
// top of the client area); a wheel delta is in steps, 8 per notch of a
// wheel mouse. Every default does nothing. The destructor detaches the
// handler from its view.
class LMouseHandler {
 public:
  LMouseHandler() = default;
  LMouseHandler(const LMouseHandler&) = delete;
  LMouseHandler& operator=(const LMouseHandler&) = delete;
  virtual ~LMouseHandler();

  virtual void OnMouseEnter() {}
  virtual void OnMouseLeave() {}
  virtual void OnLButtonDown(i32 x, i32 y) {}
  virtual void OnLButtonDblClk(i32 x, i32 y) {}
  virtual void OnLButtonUp(i32 x, i32 y) {}
  virtual void OnRButtonUp(i32 x, i32 y) {}
  virtual void OnRButtonDown(i32 x, i32 y) {}
  virtual void OnMouseMove(i32 x, i32 y) {}
  virtual void OnMouseHook() {}
  virtual void OnMouseWheel(i32 x, i32 y, i32 delta) {}
  virtual void OnMouseHWheel(i32 x, i32 y, i32 delta) {}

  // Installs the handler on view (a view of ours) for window.
  void Attach(LWindow* window, QWidget* view);
  // Leaves the view and forgets window and view.
  void Detach();

  LWindow* pWindow = nullptr;
  QWidget* pView = nullptr;
  void* pEventMonitor = nullptr;
};
