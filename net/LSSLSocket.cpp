#include "net/LSSLSocket.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cassert>

#include "net/LSocketIO.h"

void LSSLSocket::Close() {
  assert(pTlsSession == nullptr && "plain connections only in this build");
  if (fd >= 0) close(fd);
  fd = -1;
  szHost[0] = 0;
}

void LSSLSocket::Attach(i32* pFd) {
  Close();
  fd = *pFd;
  *pFd = -1;
}

int LSSLSocket::WaitReadable(LJobContext* pJob, u32 timeoutMs) {
  if (fd < 0) return kLJobFailed;
  return LSocketWaitReadable(pJob, &fd, timeoutMs);
}

u64 LSSLSocket::BytesAvailable() const {
  int iPending = 0;
  if (fd < 0 || ioctl(fd, FIONREAD, &iPending) != 0 || iPending < 0) return 0;
  return static_cast<u64>(iPending);
}
