#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"

class LWindow;

// A job context for work done on the main thread while a window is up
// modally: every stop query, sleep and descriptor wait handles the pending
// events of the application (so the window repaints, its Cancel button
// works, timers fire and queued calls from other threads arrive) and blocks
// only in the event loop, until an event, a timer or a watched descriptor
// wakes it or the time runs out. No worker thread is involved.
//
// While the session is open the application's modal count is held (the
// main menu is off). Once cancelled, every query answers "stop" at once.
class LTaskProgress : public LJobContext {
 public:
  explicit LTaskProgress(LWindow* window);
  ~LTaskProgress() override;

  [[nodiscard]] bool IsStopRequested() override;
  bool Sleep(u32 ms) override;
  [[nodiscard]] int WaitReadable(int fd, u32 ms) override;
  [[nodiscard]] int WaitReadableAny(LPollSet* set, u32 ms) override;

  // Opens the session of the window (cancelled at once when the window is
  // not up) and takes a modal count. Handles pending events once.
  void BeginModalSession();
  // Closes the session, gives the modal count back and marks cancelled.
  void EndModalSession();
  [[nodiscard]] bool IsCancelled() const { return bCancelled; }
  [[nodiscard]] bool IsSessionOpen() const { return bSessionOpen; }

 protected:
  // Handles what is pending, without waiting.
  void RunSessionOnce();
  void SetCancelled() { bCancelled = true; }

  LWindow* pWindow;

 private:
  bool bSessionOpen = false;
  bool bCancelled = false;
};
