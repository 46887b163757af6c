/*
 * Opens non-blocking IPv4 connections for bare descriptors and for LSSLSocket. The public
 * functions all end in Connect, which starts the attempt and then waits for the socket to become
 * writable in slices, looking for a stop request and counting down the time-out between them. The
 * two list functions walk the addresses and go on to the next one only after kLJobFailed, so
 * success and cancellation both end the walk.
 */
#include "net/LTcpConnect.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

#include "foundation/LPoll.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUniqueFd.h"

namespace {

constexpr u32 kSliceMs = 200;
constexpr int kSendBufferBytes = 262144;
constexpr int kReceiveBufferBytes = 524288;

// The slot is set to -1 before the close, so it never holds the number of a closed descriptor.
void CloseFd(int* pFd) {
  LUniqueFd(std::exchange(*pFd, -1)).Reset();
}

// The shared connect; bReceiveBuffer asks for the larger receive buffer.
int Connect(LJobContext* pJob, int* pFd, const sockaddr_in* pAddress, u32 timeoutMs, bool bReceiveBuffer) {
  CloseFd(pFd);
  if (pJob != nullptr && pJob->IsStopRequested()) return kLJobCancelled;
  if (pAddress->sin_addr.s_addr == INADDR_NONE) return kLJobFailed;  // an unresolved name
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return kLJobFailed;
  int iOn = 1;
  (void)ioctl(fd, FIONBIO, &iOn);
  (void)setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
  // Set before connect, because TCP agrees on the window scale during its handshake and a later
  // change could not raise it.
  if (bReceiveBuffer) (void)setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof kReceiveBufferBytes);
  *pFd = fd;
  if (connect(fd, reinterpret_cast<const sockaddr*>(pAddress), sizeof *pAddress) == 0) return kLJobDone;
  if (errno != EINPROGRESS) {
    CloseFd(pFd);
    return kLJobFailed;
  }
  // The time-out is counted in whole slices, rounded up, with at least one. For 250 ms the budget
  // starts at 450; one empty slice leaves 250, which is still 201 or more, and the second leaves
  // 50 and fails after about 400 ms. The 64-bit sum cannot wrap for a large timeoutMs.
  i64 iBudget = static_cast<i64>(timeoutMs) + kSliceMs;
  for (;;) {
    LPollSet set;
    set.Add(fd, POLLOUT);
    int iWait = kLWaitTimedOut;
    if (pJob != nullptr) {
      iWait = pJob->WaitReadableAny(&set, kSliceMs);
    } else if (LPollRetry(set.arrFds, 1, kSliceMs) > 0) {
      iWait = kLWaitReady;
    }
    if (iWait == kLWaitStopped) {
      CloseFd(pFd);
      return kLJobCancelled;
    }
    if (iWait == kLWaitReady && set.arrFds[0].revents != 0) {
      // A refused connection also reports an error or a hang-up.
      int iError = 0;
      socklen_t iSize = sizeof iError;
      // Writable only says that the attempt has ended, so POLLOUT must stand alone and SO_ERROR
      // must hold no pending error.
      if (set.arrFds[0].revents == POLLOUT && getsockopt(fd, SOL_SOCKET, SO_ERROR, &iError, &iSize) == 0 &&
          iError == 0) {
        return kLJobDone;
      }
      CloseFd(pFd);
      return kLJobFailed;
    }
    if (timeoutMs != kLWaitForever) {
      iBudget -= kSliceMs;
      if (iBudget < kSliceMs + 1) {
        CloseFd(pFd);
        return kLJobFailed;
      }
    }
    if (pJob != nullptr && pJob->IsStopRequested()) {
      CloseFd(pFd);
      return kLJobCancelled;
    }
  }
}

}  // namespace

int LTcpConnectAddress(LJobContext* pJob, int* pFd, const sockaddr_in* pAddress, u32 timeoutMs) {
  return Connect(pJob, pFd, pAddress, timeoutMs, /*bReceiveBuffer=*/true);
}

int LTcpConnectAny(LJobContext* pJob, int* pFd, const LIPv4AddressList* pList, u32 timeoutMs) {
  // Each address gets the full timeoutMs: four silent hosts at 5000 ms take about 20 s before the
  // call fails.
  for (u64 i = 0; i < pList->iCount && i < 4; ++i) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(pList->iPort);
    address.sin_addr.s_addr = pList->arrAddresses[i];
    const int iResult = LTcpConnectAddress(pJob, pFd, &address, timeoutMs);
    if (iResult != kLJobFailed) return iResult;
  }
  return kLJobFailed;
}

int LTcpConnectTimeout(LJobContext* pJob, LSSLSocket* pSocket, const char* szHostText, const sockaddr_in* pAddress,
                       u32 timeoutMs) {
  pSocket->Close();
  // Keeps the bare name: "example.com:443" is stored as "example.com".
  LCopyUntilAny(szHostText, ":", pSocket->szHost);
  const int iResult = Connect(pJob, pSocket->fd.Slot(), pAddress, timeoutMs, /*bReceiveBuffer=*/false);
  if (iResult != kLJobDone) pSocket->Close();
  return iResult;
}

int LSocketConnectHost(LJobContext* pJob, LSSLSocket* pSocket, const char* szHostText, const LIPv4AddressList* pList,
                       u32 timeoutMs) {
  // An open socket keeps its host for now, since an empty list or an early stop returns before
  // anything is closed. LTcpConnectTimeout replaces the host once it has closed the old
  // connection.
  if (!pSocket->fd.IsValid()) LCopyUntilAny(szHostText, ":", pSocket->szHost);
  if (pList->iCount == 0) return kLJobFailed;
  for (u64 i = 0; i < pList->iCount && i < 4; ++i) {
    if (pJob != nullptr && pJob->IsStopRequested()) return kLJobCancelled;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(pList->iPort);
    address.sin_addr.s_addr = pList->arrAddresses[i];
    const int iResult = LTcpConnectTimeout(pJob, pSocket, szHostText, &address, timeoutMs);
    if (iResult != kLJobFailed) return iResult;
  }
  return kLJobFailed;
}
