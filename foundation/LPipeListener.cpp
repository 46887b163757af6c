#include "foundation/LPipeListener.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LLogSeam.h"
#include "foundation/LNamedPipe.h"
#include "foundation/LPath.h"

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

LPipeListener::~LPipeListener() {
  Stop();
}

// Binds a listening socket to a fresh name next to the path and renames it
// over the path once it listens. Clients therefore never meet a socket file
// that refuses them, a stale file is replaced in one step, and the identity
// of the file we made is known for the clean-up (the path is shared with
// whichever listener starts next). Returns the descriptor, or -1.
LUniqueFd LPipeListener::BindAndListen(struct stat* pBound) {
  char folder[kLTextSize];
  LGetParentFolder(folder, szPath);
  char temporary[kLTextSize];
  LFormatToBuffer(temporary, sizeof temporary, "%s/.spipe~%d", folder, static_cast<int>(gettid()));

  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // Paths that would be cut could never be reached by a client.
  if (std::strlen(szPath) >= sizeof address.sun_path || std::strlen(temporary) >= sizeof address.sun_path) return {};
  std::strcpy(address.sun_path, temporary);

  unlink(temporary);
  LUniqueFd listenFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!listenFd) return {};
  if (bind(listenFd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return {};
  // Reachable by the same user's processes; the folder keeps others out, and
  // every connection's peer is checked as well.
  if (stat(temporary, pBound) != 0 || chmod(temporary, 0777) != 0 || listen(listenFd.Get(), kListenBacklog) != 0 ||
      rename(temporary, szPath) != 0) {
    unlink(temporary);
    return {};
  }
  return listenFd;
}

void LPipeListener::Run() {
  struct stat bound = {};
  LUniqueFd listenFd = BindAndListen(&bound);
  if (!listenFd) return;

  bool bListening = true;
  while (bListening) {
    const int waited = WaitReadableNoTimeout(listenFd.Get());
    if (waited != kLWaitReady) break;  // stop request or failed wait
    LUniqueFd client(accept4(listenFd.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!client) {
      bListening = IsTransientAcceptError(errno);
      continue;
    }
    if (!LNamedPipe::PeerHasUid(client.Get(), expectedPeerUid_)) {
      LLogSeamFormat(2, "Pipe %s: refused a connection from another user", szPath);
      continue;
    }
    i32 clientFd = client.Release();
    OnNewConnection(&clientFd);
    client.Reset(clientFd);  // closes it unless the handler kept it
  }
  listenFd.Reset();
  // Another listener may have taken the path over meanwhile: leave its file alone.
  struct stat now = {};
  if (stat(szPath, &now) == 0 && now.st_dev == bound.st_dev && now.st_ino == bound.st_ino) unlink(szPath);
}
