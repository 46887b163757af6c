/*
 * Turns a pipe into a flag that poll can wait on: Set leaves a byte in it, Wait polls the read end
 * without consuming anything, and Reset drains it.
 */
#include "foundation/LSignalObject.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include "foundation/LPoll.h"

bool LSignalObject::Create() {
  return LMakePipe(&readFd_, &writeFd_, O_NONBLOCK | O_CLOEXEC);
}

void LSignalObject::Close() {
  readFd_.Reset();
  writeFd_.Reset();
}

void LSignalObject::Set() {
  if (!writeFd_) return;
  const char byte = 1;
  // A full pipe already reads as set, so a refused write loses nothing.
  while (write(writeFd_.Get(), &byte, 1) < 0 && errno == EINTR) {
  }
}

bool LSignalObject::IsSet() const {
  return Wait(0);
}

bool LSignalObject::Wait(u32 ms) const {
  if (!readFd_) return false;
  pollfd entry{readFd_.Get(), POLLIN, 0};
  return LPollRetry(&entry, 1, ms) > 0 && (entry.revents & POLLIN) != 0;
}

// The read end must be non-blocking: the loop stops only when a read brings no byte, and a
// blocking read would hang on the empty pipe.
void LSignalObject::Reset() {
  if (!readFd_) return;
  char buffer[64];
  for (;;) {
    const ssize_t iRead = read(readFd_.Get(), buffer, sizeof buffer);
    if (iRead > 0) continue;
    if (iRead < 0 && errno == EINTR) continue;
    return;  // empty (EAGAIN) or closed
  }
}
