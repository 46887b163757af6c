/*
 * Closes and replaces descriptors through their owner, which gives up the old value before close
 * is called.
 */
#include "foundation/LUniqueFd.h"

#include <fcntl.h>
#include <unistd.h>

void LUniqueFd::Reset(int fd) {
  const int old = fd_;
  fd_ = fd;
  // Resetting to the descriptor already held must not close it.
  if (old >= 0 && old != fd) ::close(old);
}

bool LUniqueFd::Close() {
  const int fd = Release();
  return fd >= 0 && ::close(fd) == 0;
}

void LCloseSlot(int* pSlot) {
  LUniqueFd(*pSlot).Reset();
  *pSlot = -1;
}

bool LMakePipe(LUniqueFd* pRead, LUniqueFd* pWrite, int flags) {
  int fds[2];
  if (pipe2(fds, flags) != 0) {
    pRead->Reset();
    pWrite->Reset();
    return false;
  }
  pRead->Reset(fds[0]);
  pWrite->Reset(fds[1]);
  return true;
}
