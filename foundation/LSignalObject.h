#pragma once

#include "foundation/LPoll.h"
#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"

// A one-way signal made of a pipe, so that it can be polled together with
// sockets and files. Setting writes one byte to the write end; the signal then
// stays set until Reset empties the pipe (several sets accumulate bytes).
// Both ends are non-blocking and close-on-exec. When the pipe cannot be made
// both descriptors are -1: Set does nothing and the signal never reads as set.
//
// Set, IsSet and Wait may be called from any thread at the same time; Create,
// Reset and Close belong to the owner.
class LSignalObject {
 public:
  LSignalObject() = default;
  LSignalObject(const LSignalObject&) = delete;
  LSignalObject& operator=(const LSignalObject&) = delete;
  ~LSignalObject() = default;

  // Makes the pipe (closing an earlier one); false when that failed.
  bool Create();
  void Close();
  bool IsCreated() const { return readFd_.IsValid(); }

  void Set();
  [[nodiscard]] bool IsSet() const;
  // Waits until the signal is set or ms have passed (kLWaitForever: no limit);
  // true when it is set. An interrupted poll goes on for the remaining time.
  [[nodiscard]] bool Wait(u32 ms) const;
  // Reads until the pipe is empty; the signal is clear afterwards.
  void Reset();

  // The descriptor to poll for input; -1 when there is no pipe.
  int ReadFd() const { return readFd_.Get(); }
  int WriteFd() const { return writeFd_.Get(); }

 private:
  LUniqueFd readFd_;
  LUniqueFd writeFd_;
};
