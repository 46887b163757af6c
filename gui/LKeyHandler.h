#pragma once

#include "gui/LKey.h"

class LWindow;
class QWidget;

// A receiver of the key events of one window's content view. Each slot
// answers true when it used the key; the defaults use nothing. The handler
// is installed on the view by Attach and removed by Detach (the destructor
// detaches at the latest).
class LKeyHandler {
 public:
  LKeyHandler() = default;
  LKeyHandler(const LKeyHandler&) = delete;
  LKeyHandler& operator=(const LKeyHandler&) = delete;

  virtual bool OnChar(char c) { return false; }
  virtual bool OnKeyDown(LKey key) { return false; }
  virtual bool OnKeyRepeat(LKey key) { return false; }
  virtual bool OnKeyUp(LKey key) { return false; }
  virtual ~LKeyHandler() { Detach(); }

  // Remembers the window and its content view and installs itself there.
  void Attach(LWindow* pWindow);
  // Leaves the view (when this handler is the one installed) and forgets both.
  void Detach();

  // The window and view the handler serves (named apart from the window's
  // own members, since key-handling windows are their own handlers).
  LWindow* pKeyWindow = nullptr;
  QWidget* pKeyView = nullptr;
};
