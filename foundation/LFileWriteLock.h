#pragma once

#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"

// The writers' lock of a file that is only ever replaced whole (written to a
// temporary file, flushed and renamed over it). The lock lives on a companion
// file next to it, ".<name>.lock", which is never replaced, so every writer of
// every process locks the same file, and the data file itself is never
// created empty or truncated. Readers take no lock: a rename gives them either
// the whole old file or the whole new one.
//
// Held from a successful Acquire until the object ends or Release is called.
class LFileWriteLock {
 public:
  LFileWriteLock() = default;
  LFileWriteLock(const LFileWriteLock&) = delete;
  LFileWriteLock& operator=(const LFileWriteLock&) = delete;
  ~LFileWriteLock() = default;

  // Waits up to timeoutMs for the exclusive lock of path's companion file
  // (created with mode 0666, umask applied, when missing). False when the
  // lock could not be had in time or the companion file cannot be created.
  [[nodiscard]] bool Acquire(const char* path, u32 timeoutMs);
  void Release();
  bool IsHeld() const { return fd_.IsValid(); }

 private:
  LUniqueFd fd_;
};
