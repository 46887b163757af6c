#pragma once

#include <memory>

#include "foundation/LTypes.h"

class LWindow;
class LWindowMouseMonitor;
class QWidget;

// A receiver of the mouse events of one view. Points are device pixels
// relative to the view (below a window's toolbar band, they count from the
// top of the client area); a wheel delta is in steps, 8 per notch of a
// wheel mouse. Every default does nothing. The destructor detaches the
// handler from its view.
class LMouseHandler {
 public:
  LMouseHandler();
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
  // Feeds the handler with the mouse events of the whole window when its
  // content view carries the frame-window mark (points then are screen
  // pixels of the main screen); otherwise attaches it to the content view.
  void InstallWindowMonitor(LWindow* window);
  // Leaves the view (and the window's events) and forgets window and view.
  void Detach();

  // Holds the mouse: every mouse event of the program goes to this handler
  // (points in pixels of its view) until released. Answers the handler that
  // held it before (null when none).
  LMouseHandler* SetCapture();
  static LMouseHandler* GetCapture();
  static void ReleaseCapture();

  LWindow* pWindow = nullptr;
  QWidget* pView = nullptr;
  std::unique_ptr<LWindowMouseMonitor> pEventMonitor;
};
