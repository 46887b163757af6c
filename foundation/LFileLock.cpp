#include "foundation/LFileLock.h"

#include "foundation/LPoll.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "foundation/LFileReplace.h"

namespace {

// 0 granted, 1 held elsewhere, 2 any other failure.
int TryLock(i32 fd, i32 operation) {
  while (flock(fd, operation) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? 1 : 2;
  }
  return 0;
}

}  // namespace

bool LFlockWait(i32 fd, i32 operation, u32 timeoutMs) {
  u64 step = timeoutMs / 32 + 1;
  for (;;) {
    const int tried = TryLock(fd, operation);
    if (tried != 1) return tried == 0;
    LSleepMs(static_cast<u32>(step));
    step *= 2;
    if (step >= timeoutMs) return TryLock(fd, operation) == 0;
  }
}

bool LIsFileLocked(const char* path) {
  const LUniqueFd fd(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return false;
  return TryLock(fd.Get(), LOCK_EX | LOCK_NB) == 1;
}

bool LAppendToFile(const char* path, const void* bytes, u64 length, u32 lockWaitMs) {
  // The file may be replaced by a rewrite while we wait: append only to the
  // file that is at the path once the lock is held.
  const LUniqueFd fd = LOpenLocked(path, O_RDWR | O_CREAT, 0666, kLLockExclusive, lockWaitMs, nullptr);
  if (!fd) return false;
  return lseek(fd.Get(), 0, SEEK_END) >= 0 && LWriteAll(fd.Get(), bytes, length);
}

LUniqueFd LOpenLocked(const char* path, i32 openFlags, u32 mode, i32 operation, u32 timeoutMs,
                      LOpenLockedResult* pResult) {
  LOpenLockedResult ignored;
  if (!pResult) pResult = &ignored;
  // Each retry means another process replaced the file and so made progress;
  // the bound only guards against a pathological loop.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    LUniqueFd fd(open(path, openFlags | O_CLOEXEC, mode));
    if (!fd) {
      *pResult = LOpenLockedResult::kOpenFailed;
      return {};
    }
    if (!LFlockWait(fd.Get(), operation, timeoutMs)) {
      const int savedErrno = errno;
      fd.Reset();
      errno = savedErrno;
      *pResult = LOpenLockedResult::kLockTimedOut;
      return {};
    }
    struct stat held;
    struct stat named;
    if (fstat(fd.Get(), &held) == 0 && stat(path, &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      *pResult = LOpenLockedResult::kLocked;
      return fd;
    }
    // Without O_CREAT a path that vanished stays an open failure on the next pass.
  }
  errno = EAGAIN;
  *pResult = LOpenLockedResult::kLockTimedOut;
  return {};
}
