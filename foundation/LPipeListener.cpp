#include "foundation/LPipeListener.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "foundation/LLogSeam.h"
#include "foundation/LNamedPipe.h"

namespace {

constexpr int kListenBacklog = 5;

// accept failures that concern one connection only; the listener goes on.
bool IsTransientAcceptError(int error) {
  return error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == ECONNABORTED || error == EPROTO;
}

}  // namespace

LPipeListener::LPipeListener(const char* pipeName) : expectedPeerUid_(static_cast<u32>(geteuid())) {
  LNamedPipe::MakePath(szPath, pipeName);
}

LPipeListener::~LPipeListener() { Stop(); }

void LPipeListener::Run() {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (std::strlen(szPath) >= sizeof address.sun_path) return;  // would bind a cut path
  std::strcpy(address.sun_path, szPath);

  unlink(szPath);
  const int listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listenFd < 0) return;
  if (bind(listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(listenFd);
    return;
  }
  // The socket file's identity, so that only our own file is removed at the end.
  struct stat bound = {};
  stat(szPath, &bound);
  // Reachable by the same user's processes; the folder keeps others out, and
  // every connection's peer is checked as well.
  chmod(szPath, 0777);
  bool bListening = listen(listenFd, kListenBacklog) == 0;

  while (bListening) {
    const int waited = WaitReadableNoTimeout(listenFd);
    if (waited != kLWaitReady) break;  // stop request or failed wait
    i32 clientFd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (clientFd < 0) {
      bListening = IsTransientAcceptError(errno);
      continue;
    }
    if (!LNamedPipe::PeerHasUid(clientFd, expectedPeerUid_)) {
      LLogSeamFormat(2, "Pipe %s: refused a connection from another user", szPath);
      close(clientFd);
      continue;
    }
    OnNewConnection(&clientFd);
    if (clientFd >= 0) close(clientFd);
  }

  close(listenFd);
  struct stat now = {};
  if (stat(szPath, &now) == 0 && now.st_dev == bound.st_dev && now.st_ino == bound.st_ino) unlink(szPath);
}
