/*
 * Holds one stream connection that can start plain and be turned into TLS in place, together with
 * a buffer for bytes received ahead of need. StartTls and AcceptTls each create a session and pass
 * it to Handshake, which drives it on the same descriptor and stores it in pTlsSession only on
 * success. Waiting and counting take the buffered bytes into account besides the descriptor,
 * because bytes already taken from the kernel no longer show there.
 */
#include "net/LSSLSocket.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/LPoll.h"
#include "net/LSocketIO.h"

namespace {

// A handshake without a limit still ends when its peer stops answering.
constexpr u32 kHandshakeCapMs = 60000;
constexpr u32 kSliceMs = 200;

bool IsDelimiter(char c, const char* szDelimiters) {
  return c != 0 && szDelimiters != nullptr && std::strchr(szDelimiters, c) != nullptr;
}

}  // namespace

u64 LReadAhead::Take(void* pBuffer, u64 size, const char* szDelimiters) {
  const u64 iLimit = Count() < size ? Count() : size;
  const char* pFrom = pBytes.get() + iStart;
  u64 iTake = iLimit;
  for (u64 i = 0; i < iLimit; ++i) {
    if (IsDelimiter(pFrom[i], szDelimiters)) {
      iTake = i + 1;
      break;
    }
  }
  std::memcpy(pBuffer, pFrom, iTake);
  iStart += iTake;
  if (iStart == iEnd) Clear();
  return iTake;
}

bool LReadAhead::HoldsDelimiter(u64 size, const char* szDelimiters) const {
  const u64 iLimit = Count() < size ? Count() : size;
  for (u64 i = 0; i < iLimit; ++i) {
    if (IsDelimiter(pBytes[iStart + i], szDelimiters)) return true;
  }
  return false;
}

i64 LReadAhead::Fill(int fd) {
  if (!pBytes) pBytes = std::make_unique<char[]>(kCapacity);
  // Bytes move only when the end of the room is reached: with iStart 16000 and iEnd 16384, the 384
  // unread bytes go to the front and 16000 bytes become free.
  if (iEnd == kCapacity && iStart > 0) {
    std::memmove(pBytes.get(), pBytes.get() + iStart, Count());
    iEnd -= iStart;
    iStart = 0;
  }
  // Still full means nothing was consumed. A receive into no room would return 0 and look like a
  // closed peer, hence the error.
  if (iEnd == kCapacity) {
    errno = ENOBUFS;
    return -1;
  }
  const ssize_t iGot = recv(fd, pBytes.get() + iEnd, kCapacity - iEnd, MSG_DONTWAIT);
  if (iGot > 0) iEnd += static_cast<u64>(iGot);
  return iGot;
}

void LSSLSocket::Close() {
  // The closing alert travels over the descriptor, so the session has to end before fd does.
  if (pTlsSession != nullptr) {
    LTlsSessionShutdown(pTlsSession);
    LTlsSessionFree(pTlsSession);
    pTlsSession = nullptr;
  }
  fd.Reset();
  szHost[0] = 0;
  readAhead.Clear();
}

void LSSLSocket::Attach(i32* pFd) {
  Close();
  fd.Reset(*pFd);
  *pFd = -1;
}

int LSSLSocket::WaitReadable(LJobContext* pJob, u32 timeoutMs) {
  if (!fd) return kLJobFailed;
  if (pTlsSession != nullptr && LTlsSessionBuffered(pTlsSession) > 0) return kLJobDone;
  if (readAhead.Count() > 0) return kLJobDone;
  return LSocketWaitReadable(pJob, fd.Slot(), timeoutMs);
}

u64 LSSLSocket::BytesAvailable() const {
  if (pTlsSession != nullptr) {
    if (!LTlsSessionIsConnected(pTlsSession)) return 0;
    const u64 iBuffered = LTlsSessionBuffered(pTlsSession);
    if (iBuffered > 0) return iBuffered;
  }
  int iPending = 0;
  if (!fd || ioctl(fd.Get(), FIONREAD, &iPending) != 0 || iPending < 0) return readAhead.Count();
  return readAhead.Count() + static_cast<u64>(iPending);
}

bool LSSLSocket::StartTls(u32 timeoutMs, LJobContext* pJob) {
  if (!fd || pTlsSession != nullptr) return false;
  return Handshake(LTlsSessionCreate(fd.Get(), szHost), timeoutMs, pJob);
}

bool LSSLSocket::AcceptTls(const LTlsServerContext& context, u32 timeoutMs, LJobContext* pJob) {
  if (!fd || pTlsSession != nullptr) return false;
  // Bytes taken ahead of a handshake would be lost to it.
  if (readAhead.Count() > 0) return false;
  return Handshake(context.NewSession(fd.Get()), timeoutMs, pJob);
}

bool LSSLSocket::Handshake(LTlsSession* pSession, u32 timeoutMs, LJobContext* pJob) {
  if (pSession == nullptr) return false;
  if (timeoutMs == kLWaitForever || timeoutMs > kHandshakeCapMs) timeoutMs = kHandshakeCapMs;
  const u64 iStart = LMonotonicMs();
  for (;;) {
    bool bWantWrite = false;
    const i64 iStatus = LTlsSessionHandshake(pSession, &bWantWrite);
    if (iStatus == 0) {
      pTlsSession = pSession;
      return true;
    }
    // Measured after the attempt, so a limit of 0 still gets one try. A failure, the end of the
    // time or a stop request frees the session, and pTlsSession stays null.
    const u32 iRemaining = LRemainingMs(iStart, timeoutMs);
    if (iStatus != kLTlsWouldBlock || iRemaining == 0 || (pJob != nullptr && pJob->IsStopRequested())) {
      LTlsSessionFree(pSession);
      return false;
    }
    // Polls for the direction the handshake asked for; waiting for input while it has output to
    // send could stall both sides. With 50 ms left it waits 50, otherwise at most 200, so a stop
    // request is noticed soon.
    pollfd entry{fd.Get(), static_cast<short>(bWantWrite ? POLLOUT : POLLIN), 0};
    (void)LPollRetry(&entry, 1, iRemaining < kSliceMs ? iRemaining : kSliceMs);
  }
}

i64 LSSLSocket::TlsRead(void* pBuffer, u64 size) {
  if (pTlsSession == nullptr) return kLTlsIoError;
  return LTlsSessionRead(pTlsSession, pBuffer, size);
}

i64 LSSLSocket::TlsWrite(const void* pData, u64 size) {
  if (pTlsSession == nullptr) return kLTlsIoError;
  return LTlsSessionWrite(pTlsSession, pData, size);
}

i64 LSSLSocket::TlsReadUntil(void* pBuffer, u64 size, const char* szDelimiters) {
  u8* pBytes = static_cast<u8*>(pBuffer);
  u64 iStored = 0;
  while (iStored < size) {
    const i64 iGot = TlsRead(pBytes + iStored, 1);
    if (iGot == 1) {
      const u8 c = pBytes[iStored++];
      if (c != 0 && std::strchr(szDelimiters, c) != nullptr) break;
      continue;
    }
    // A would-block with bytes pending on the descriptor is tried again, since those may complete
    // a record; with none pending, what was stored so far is returned.
    if (iGot == kLTlsWouldBlock && BytesAvailable() > 0) continue;
    if (iStored > 0) break;
    if (iGot == kLTlsClosedGraceful || iGot == kLTlsClosedAbort) return 0;
    return iGot < 0 ? iGot : 0;
  }
  return static_cast<i64>(iStored);
}
