#pragma once

#include "foundation/LDetachedThread.h"
#include "foundation/LPipeListener.h"
#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"

// A thread serving one pipe connection: it owns the descriptor and closes it
// when it is destroyed. Concrete classes read and write the connection in Run.
class LPipeConnectionThread : public LDetachedThread {
 public:
  explicit LPipeConnectionThread(i32 connectionFd) : fd(connectionFd) {}

  LUniqueFd fd;
};

// A pipe listener that runs one detached thread of class T (derived from
// LPipeConnectionThread, constructed from the descriptor) per connection.
// Destroying the listener stops it first, so no connection is added any
// more, then stops and deletes the connection threads still running.
template <class T>
class LPipeListenerWithThreads : public LPipeListener {
 public:
  static constexpr int kConnectionPriority = kLThreadPriorityNormal;

  explicit LPipeListenerWithThreads(const char* pipeName) : LPipeListener(pipeName) {}
  ~LPipeListenerWithThreads() override {
    Stop();
    threads.StopAll();
  }

  void OnNewConnection(i32* pFd) override {
    T* thread = new T(*pFd);
    *pFd = -1;
    threads.Add(thread);
    if (thread->Start(&threads, kConnectionPriority) != 0) threads.Remove(thread);
  }

  LDetachedThreadList threads;
};
