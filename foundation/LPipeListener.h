#pragma once

#include <sys/stat.h>

#include "foundation/LThread.h"
#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"

// A thread that listens on a local pipe (see LNamedPipe) and hands every
// accepted connection to OnNewConnection. The socket file exists while the
// loop runs: it appears, already listening, when the thread starts (replacing
// a stale file of an earlier run, or taking the path over from a listener
// still running) and is removed when the loop ends, unless another listener
// has taken the path over meanwhile. Connections from processes of another
// user are refused before OnNewConnection sees them.
//
// The loop ends on a stop request, when the path cannot be bound, or when the
// listening socket fails. A concrete listener must stop the thread in its own
// destructor (Stop) before its OnNewConnection goes away.
class LPipeListener : public LThread {
 public:
  char szPath[kLTextSize] = {};

  // Listens on the pipe of that name (LNamedPipe::MakePath).
  explicit LPipeListener(const char* pipeName);
  ~LPipeListener() override;

  // Receives an accepted, non-blocking, close-on-exec connection. A handler
  // that keeps the descriptor sets *pFd to -1; otherwise the loop closes it.
  virtual void OnNewConnection(i32* pFd) = 0;

  // Refuses peers whose user id differs from uid instead of the own one.
  void SetExpectedPeerUidForTesting(u32 uid) { expectedPeerUid_ = uid; }

 protected:
  void Run() override;

 private:
  LUniqueFd BindAndListen(struct stat* pBound);

  u32 expectedPeerUid_;
};
