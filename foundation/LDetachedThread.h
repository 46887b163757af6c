#pragma once

#include <pthread.h>

#include <vector>

#include "foundation/LLockObject.h"
#include "foundation/LThread.h"

class LDetachedThreadList;

// A thread that serves one connection and deletes itself when its body
// returns. It lives on the heap, linked into the list of its listener; at
// shut-down the listener's LDetachedThreadList::StopAll stops and deletes the
// threads still in the list. Start it with LDetachedThread::Start only.
//
// Whoever creates detached threads for a list must have stopped doing so
// before StopAll is called (stop the listener thread first).
//
// A thread that ends on its own deletes its object at once, but the platform
// thread goes on for a moment after that: the thread-local clean-up of the
// libraries it used (Qt's per-thread data, for one) runs after its body. So
// the list joins every thread it started: those that ended are reaped as new
// ones are added, and StopAll returns only when all have gone, so that the
// process never exits under a thread still cleaning up.
class LDetachedThread : public LThread {
 public:
  LDetachedThread() : LThread(LWithoutPipes{}) { bDetached = true; }

  // Starts the body detached and waits until it has begun. Returns 0 on
  // success, the platform's error code when the thread was not created, or
  // the wait's result (1 when a stop request came first, 2 when the wait
  // failed); the priority is applied only on success. The caller links the
  // thread into the list (before or after the start).
  [[nodiscard]] int Start(LDetachedThreadList* pOwningList, int iPriority);

 private:
  friend class LDetachedThreadList;
  static void* DetachedEntry(void* pArg);

  LDetachedThread* pNext = nullptr;
  LDetachedThreadList* pList = nullptr;
  // The platform thread is joinable (started for a list); set by the thread
  // before its body begins.
  bool bJoinable = false;
};

// The owning list of a listener's detached threads, with its own lock. The
// lock is never held while waiting for a thread.
class LDetachedThreadList {
 public:
  LDetachedThreadList() = default;
  LDetachedThreadList(const LDetachedThreadList&) = delete;
  LDetachedThreadList& operator=(const LDetachedThreadList&) = delete;
  // The owner calls StopAll first; a list is never destroyed with threads in it.
  ~LDetachedThreadList();

  // Links a thread at the front.
  void Add(LDetachedThread* pThread);
  // Unlinks the thread and, when it was in the list, stops it, waits for its
  // end and deletes it. Threads not in the list are left alone.
  void Remove(LDetachedThread* pThread);
  // Asks every thread of the list to stop, without waiting.
  void SignalStopAll();
  // Stops, waits for and deletes every thread of the list, until it is
  // empty, and waits until every thread the list started has ended.
  void StopAll();

  // The number of threads in the list (kept, not counted).
  u64 Count();
  LLockObject& Lock() { return lock; }

 private:
  friend class LDetachedThread;
  // Unlinks under the lock held by the caller; true when it was linked.
  bool Unlink(LDetachedThread* pThread);
  static void StopAndDelete(LDetachedThread* pThread);
  // Joins the threads whose objects are gone: all of them, or (bWait false)
  // those that have already ended.
  void JoinEnded(bool bWait);

  LDetachedThread* pHead = nullptr;
  u64 iCount = 0;
  // Threads that deleted their objects and are still to be joined (under lock).
  std::vector<pthread_t> ended;
  LLockObject lock;
};
