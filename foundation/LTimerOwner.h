#pragma once

#include "foundation/LLockObject.h"
#include "foundation/LMainLoop.h"
#include "foundation/LTypes.h"

// One-shot timers on the main loop, identified per owner by a small
// non-negative id. Setting a timer that is already armed only moves its fire
// time, so a burst of changes that each re-arm the same id (say 100 ms)
// fires once, that long after the last change. A fired timer stays idle
// until it is set again. The destructor removes every timer, so none fires
// after its owner has gone.
//
// Timers are set, fired and removed on the main thread. OnTimer runs without
// the lock held, so it may set or remove timers of the same owner. A class
// whose OnTimer uses its own members calls RemoveAll() in its destructor.
class LTimerOwner {
 public:
  LTimerOwner() = default;
  LTimerOwner(const LTimerOwner&) = delete;
  LTimerOwner& operator=(const LTimerOwner&) = delete;
  virtual ~LTimerOwner();

  // Arms the timer of the id to fire once after ms; re-arming an armed timer
  // replaces its fire time. Negative ids are ignored.
  void SetTimer(int iId, u32 ms);
  // Removes the timer of the id; unknown and negative ids are ignored.
  void Remove(int iId);
  // Removes every timer of the owner.
  void RemoveAll();
  void StopTimers() { RemoveAll(); }

  // Called on the main thread when the timer of the id fires.
  virtual void OnTimer(int iId) = 0;

 private:
  struct TimerNode {
    TimerNode* pNext;
    int iId;  // -1 marks a node that is not dispatched
    LMainLoopTimer* pTimer;
  };

  static void TimerCallback(LMainLoopTimer* pTimer, void* pOwner);
  void DispatchTimer(LMainLoopTimer* pTimer);

  LLockObject lock;
  TimerNode* pHead = nullptr;  // newest first
};
