/*
 * Treats the lock as an open descriptor on the companion file: held while fd_ is valid, given up
 * by resetting it.
 */
#include "foundation/LFileWriteLock.h"

#include <fcntl.h>
#include <unistd.h>

#include "foundation/LFileLock.h"
#include "foundation/LFormat.h"
#include "foundation/LPath.h"

bool LFileWriteLock::Acquire(const char* path, u32 timeoutMs) {
  // A lock already held is dropped first, so a failed Acquire leaves nothing held.
  Release();
  char folder[kLTextSize];
  char name[kLTextSize];
  LGetParentFolder(folder, path);
  LGetFileName(name, path);
  char lockName[kLTextSize];
  LFormatToBuffer(lockName, sizeof lockName, ".%s.lock", name);
  char lockPath[kLTextSize];
  LPathJoin(lockPath, folder, lockName, "");
  fd_ = LOpenLocked(lockPath, O_RDWR | O_CREAT, 0666, kLLockExclusive, timeoutMs, nullptr);
  return fd_.IsValid();
}

void LFileWriteLock::Release() {
  fd_.Reset();
}
