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
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool bLocked = TryLock(fd, LOCK_EX | LOCK_NB) == 1;
  close(fd);
  return bLocked;
}

bool LAppendToFile(const char* path, const void* bytes, u64 length, u32 lockWaitMs) {
  // The file may be replaced by a rewrite while we wait: append only to the
  // file that is at the path once the lock is held.
  const int fd = LOpenLocked(path, O_RDWR | O_CREAT, 0666, kLLockExclusive, lockWaitMs, nullptr);
  if (fd < 0) return false;
  const bool bDone = lseek(fd, 0, SEEK_END) >= 0 && LWriteAll(fd, bytes, length);
  close(fd);
  return bDone;
}

i32 LOpenLocked(const char* path, i32 openFlags, u32 mode, i32 operation, u32 timeoutMs, LOpenLockedResult* pResult) {
  LOpenLockedResult ignored;
  if (!pResult) pResult = &ignored;
  // Each retry means another process replaced the file and so made progress;
  // the bound only guards against a pathological loop.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const int fd = open(path, openFlags | O_CLOEXEC, mode);
    if (fd < 0) {
      *pResult = LOpenLockedResult::kOpenFailed;
      return -1;
    }
    if (!LFlockWait(fd, operation, timeoutMs)) {
      const int savedErrno = errno;
      close(fd);
      errno = savedErrno;
      *pResult = LOpenLockedResult::kLockTimedOut;
      return -1;
    }
    struct stat held;
    struct stat named;
    if (fstat(fd, &held) == 0 && stat(path, &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      *pResult = LOpenLockedResult::kLocked;
      return fd;
    }
    close(fd);
    // Without O_CREAT a path that vanished stays an open failure on the next pass.
  }
  errno = EAGAIN;
  *pResult = LOpenLockedResult::kLockTimedOut;
  return -1;
}
