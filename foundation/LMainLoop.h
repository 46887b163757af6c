#pragma once

#include <functional>

#include "foundation/LTypes.h"

// A one-shot timer on the main loop. Arm sets the next fire time (moving it
// when the timer is already armed, so bursts coalesce into one firing);
// Cancel disarms it. Used on the main thread only.
class LMainLoopTimer {
 public:
  virtual ~LMainLoopTimer() = default;
  virtual void Arm(u32 ms) = 0;
  virtual void Cancel() = 0;
  // Disarms and frees the timer; safe from inside its own callback.
  virtual void Destroy() = 0;
};

// Called on the main thread when a timer fires.
using LMainLoopTimerCallback = void (*)(LMainLoopTimer* pTimer, void* pContext);

// The main thread's event loop as the library sees it. The library itself
// links no toolkit: the platform layer implements this interface on its event
// loop and registers it at start-up with LSetMainLoop. Until one is
// registered, posts are dropped and waits on the main thread only sleep.
class LMainLoop {
 public:
  virtual ~LMainLoop() = default;

  virtual bool IsMainThread() = 0;
  // Queues a call for the main thread; from any thread. Calls run in the
  // order they were posted.
  virtual void Post(std::function<void()> fnCall) = 0;
  // Handles every pending event without waiting (main thread).
  virtual void PumpEvents() = 0;
  // Waits for events and handles what arrived, returning after at most ms
  // (kLWaitForever: until something was handled) (main thread).
  virtual void RunOnce(u32 ms) = 0;
  // A new idle timer that calls fnFire with itself and pContext (main thread).
  virtual LMainLoopTimer* CreateTimer(LMainLoopTimerCallback fnFire, void* pContext) = 0;
};

// Registers the process's main loop (null removes it). Done once at start-up,
// before worker threads post.
void LSetMainLoop(LMainLoop* pLoop);
LMainLoop* LGetMainLoop();
// True on the main loop's thread; false while no loop is registered.
bool LIsMainThread();
