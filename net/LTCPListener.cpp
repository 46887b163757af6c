/*
 * Keeps one IPv4 listening socket alive on its own thread and hands over what it accepts. Run
 * enters AcceptLoop, which starts one socket life after another in ListenOnce, with a delay
 * between them. Within a life, an accepted descriptor goes through TakeSocket into a local slot
 * and then to OnConnection on this same thread, so a slow handler holds up the next accept. The
 * thread fills peer before that call and zeroes it after; iBoundPort is atomic so that other
 * threads can read it.
 */
#include "net/LTCPListener.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/LThreadNames.h"
#include "foundation/LUniqueFd.h"

namespace {

constexpr int kBacklog = 50;
constexpr int kSendBufferBytes = 262144;

// accept failures that concern one connection only.
bool IsTransientAcceptError(int iError) {
  return iError == ECONNABORTED || iError == EAGAIN || iError == EWOULDBLOCK || iError == EINTR || iError == EPROTO;
}

void SetNonBlocking(int fd) {
  int iOn = 1;
  (void)ioctl(fd, FIONBIO, &iOn);
}

}  // namespace

LTCPListener::~LTCPListener() {
  Stop();
}

void LTCPListener::Run() {
  LRegisterThreadName("LTCPListener");
  LSetThreadLongName("LTCPListener");
  AcceptLoop();
  LUnregisterThreadName();
}

void LTCPListener::TakeSocket(int* pSlot, int fd) {
  SetNonBlocking(fd);
  // The temporary owns the old descriptor just long enough to close it; overwriting the slot first
  // would leak it.
  LUniqueFd(*pSlot).Reset();
  *pSlot = fd;
}

void LTCPListener::AcceptLoop() {
  for (;;) {
    if (IsStopRequested()) return;
    ListenOnce();
    iBoundPort.store(0, std::memory_order_release);
    // A port in use or a failed socket is tried again after the delay.
    if (Sleep(iRetryDelayMs) || IsStopRequested()) return;
  }
}

void LTCPListener::ListenOnce() {
  const LUniqueFd listenSocket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listenSocket) return;
  const int listenFd = listenSocket.Get();
  // A connection can vanish between the poll and accept4; on a blocking socket accept4 would then
  // hang and miss a stop request.
  SetNonBlocking(listenFd);
  (void)setsockopt(listenFd, SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
  // Has to be set before bind, so that connections of an earlier life still in TIME_WAIT do not
  // keep the port busy.
  const int iOn = 1;
  (void)setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &iOn, sizeof iOn);

  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = iBindAddress;
  if (bind(listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno == EADDRINUSE) OnBindFailed();
    return;
  }
  if (listen(listenFd, kBacklog) != 0) return;
  // With port 0 the system chose the number, so it is read back from the socket.
  sockaddr_in bound{};
  socklen_t iBoundSize = sizeof bound;
  if (getsockname(listenFd, reinterpret_cast<sockaddr*>(&bound), &iBoundSize) == 0) {
    iBoundPort.store(ntohs(bound.sin_port), std::memory_order_release);
  }
  OnListening();

  for (;;) {
    if (WaitReadableNoTimeout(listenFd) != kLWaitReady) break;  // stop request or failed poll
    socklen_t iPeerSize = sizeof peer;
    const int acceptedFd = accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &iPeerSize, SOCK_CLOEXEC);
    if (acceptedFd < 0) {
      peer = sockaddr_in{};
      // Other errors, such as EMFILE, end this life: the pending connection keeps the socket
      // readable, and retrying at once would spin.
      if (IsTransientAcceptError(errno)) continue;
      break;
    }
    // A handler that keeps the connection takes it out of the slot.
    LUniqueFd connection;
    TakeSocket(connection.Slot(), acceptedFd);
    OnConnection(connection.Slot());
    peer = sockaddr_in{};
    connection.Reset();
    if (IsStopRequested()) break;
  }
}
