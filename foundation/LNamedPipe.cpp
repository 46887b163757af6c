#include "foundation/LNamedPipe.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "foundation/LFileSystem.h"
#include "foundation/LFormat.h"
#include "foundation/LPath.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LUniqueFd.h"

namespace {

// The service's pipe lives in the Shared folder, which both of its processes reach.
constexpr const char kServicePipeName[] = "rivirezer";
// One wait for the socket to become writable.
constexpr u32 kSendSliceMs = 200;
// Each fruitless wait costs 2 of this budget; a wait that finds less than 3 left gives up.
constexpr int kSendWaitBudget = 1000;

}  // namespace

void LNamedPipe::MakePath(char out[kLTextSize], const char* name) {
  char folder[kLTextSize];
  if (std::strcmp(name, kServicePipeName) == 0) {
    LGetSharedFolder(folder);
  } else {
    LGetCachesFolder(folder);
  }
  char fileName[kLTextSize];
  LFormatToBuffer(fileName, sizeof fileName, ".spipe.%s", name);
  LPathJoin(out, folder, fileName, "");
}

bool LNamedPipe::PeerHasUid(i32 socketFd, u32 uid) {
  struct ucred credentials = {};
  socklen_t size = sizeof credentials;
  if (getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
  return size == sizeof credentials && credentials.uid == uid;
}

void LNamedPipe::Connect(i32* pFd, const char* name) {
  *pFd = -1;
  char path[kLTextSize];
  MakePath(path, name);
  if (!LFileExists(path)) return;

  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (std::strlen(path) >= sizeof address.sun_path) return;  // would be cut: another file
  std::strcpy(address.sun_path, path);

  LUniqueFd socketFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socketFd) return;
  const int fd = socketFd.Get();
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      !PeerHasUid(fd, static_cast<u32>(geteuid())) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
    return;
  }
  *pFd = socketFd.Release();
}

bool LNamedPipe::Connect(const char* name) {
  Close();
  Connect(fd.Slot(), name);
  return fd.IsValid();
}

void LNamedPipe::Close() {
  fd.Reset();
}

bool LNamedPipe::SendAll(i32* pFd, const void* bytes, u64 length) {
  return SendAllWithSliceForTesting(pFd, bytes, length, kSendSliceMs);
}

bool LNamedPipe::SendAllWithSliceForTesting(i32* pFd, const void* bytes, u64 length, u32 sliceMs) {
  if (*pFd < 0) return false;
  const char* next = static_cast<const char*>(bytes);
  u64 left = length;
  int budget = kSendWaitBudget;
  for (;;) {
    while (left) {
      // MSG_NOSIGNAL: a peer that went away fails the send instead of killing the process.
      const ssize_t sent = send(*pFd, next, left, MSG_NOSIGNAL);
      if (sent > 0) {
        next += sent;
        left -= static_cast<u64>(sent);
        continue;
      }
      if (sent < 0 && errno == EINTR) continue;
      if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      LCloseSlot(pFd);
      return false;
    }
    if (!left) return true;

    // poll rather than select: descriptors above FD_SETSIZE are legal here.
    pollfd writable = {*pFd, POLLOUT, 0};
    const int ready = poll(&writable, 1, static_cast<int>(sliceMs));
    if (ready > 0) continue;
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0 && budget >= 3) {
      budget -= 2;
      continue;
    }
    LCloseSlot(pFd);
    return false;
  }
}
