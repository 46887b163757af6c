#pragma once

#include "foundation/LTypes.h"

class LWindow;
class QWidget;

// A receiver of messages addressed to one window's view. Registered
// handlers pair the window with the handler in a process-wide registry; the
// handler's destructor removes its entry. Messages are handled on the main
// thread, and only while the window is alive.
class LInterWinMessageHandler {
 public:
  LInterWinMessageHandler() = default;
  LInterWinMessageHandler(const LInterWinMessageHandler&) = delete;
  LInterWinMessageHandler& operator=(const LInterWinMessageHandler&) = delete;
  virtual ~LInterWinMessageHandler();

  virtual void OnInterWinMessage(u32 message, u64 data1, u64 data2) = 0;

  // Enters the handler for the window (replacing the window's earlier
  // handler); nothing for a negative id.
  static void Register(LInterWinMessageHandler* handler, LWindow* window, i32 id);

  LWindow* pWindow = nullptr;
};

// Message 0xFFFFFFFF delivers data1 as a command (data2 its extra detail) to
// the window bound to view. Any other message goes to the handler registered
// for the window whose view is view, waiting until it was handled (at once
// on the main thread). False when nothing receives it.
bool LSendInterWinMessage(QWidget* view, u32 message, u64 data1, u64 data2);
bool LSendInterWinMessageForward(QWidget* view, u32 message, u64 data1, u64 data2);
// True when a handler is registered for the window whose view is view.
bool LIsInterWinMessageReceiver(QWidget* view);
