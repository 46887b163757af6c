#include "foundation/LSignalObject.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "foundation/LPoll.h"

bool LSignalObject::Create() {
  Close();
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  iReadFd = fds[0];
  iWriteFd = fds[1];
  return true;
}

void LSignalObject::Close() {
  if (iReadFd >= 0) close(iReadFd);
  if (iWriteFd >= 0) close(iWriteFd);
  iReadFd = -1;
  iWriteFd = -1;
}

void LSignalObject::Set() {
  if (iWriteFd < 0) return;
  const char byte = 1;
  // A full pipe already reads as set, so a refused write loses nothing.
  while (write(iWriteFd, &byte, 1) < 0 && errno == EINTR) {
  }
}

bool LSignalObject::IsSet() const { return Wait(0); }

bool LSignalObject::Wait(u32 ms) const {
  if (iReadFd < 0) return false;
  pollfd entry{iReadFd, POLLIN, 0};
  return LPollRetry(&entry, 1, ms) > 0 && (entry.revents & POLLIN) != 0;
}

void LSignalObject::Reset() {
  if (iReadFd < 0) return;
  char buffer[64];
  for (;;) {
    const ssize_t iRead = read(iReadFd, buffer, sizeof buffer);
    if (iRead > 0) continue;
    if (iRead < 0 && errno == EINTR) continue;
    return;  // empty (EAGAIN) or closed
  }
}
