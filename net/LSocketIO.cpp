/*
 * Moves bytes over plain and TLS sockets for a job, with time-outs and a stop request that is
 * noticed between short waits. Plain transfers use non-blocking calls and wait in WaitEvents, so a
 * silent peer cannot hold the thread past a slice without a look at the job. Reads on an
 * LSSLSocket pass through LSocketRead or LSocketReadUntil, which choose between read-ahead buffer,
 * socket and TLS session and count the bytes delivered. Functions that loop fix their start once
 * and hand on the remaining time, so inner calls share one time-out. A socket needs a single
 * reading thread, because buffered and peeked bytes are taken in a second step.
 */
#include "net/LSocketIO.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>

#include "foundation/LPoll.h"

namespace {

// The longest single wait between two looks at the job's stop request.
constexpr u32 kSliceMs = 200;

// A null job is allowed and means that nothing can stop the call.
bool StopRequested(LJobContext* pJob) {
  return pJob != nullptr && pJob->IsStopRequested();
}

// Waits one slice for the events on fd: ready, stopped or nothing happened
// (kLWaitTimedOut, also when the poll failed).
int WaitSlice(LJobContext* pJob, int fd, short iEvents, u32 ms) {
  if (pJob != nullptr) {
    LPollSet set;
    set.Add(fd, iEvents);
    const int iResult = pJob->WaitReadableAny(&set, ms);
    if (iResult != kLWaitReady) return iResult;
    // The job's wait may end without an event on this descriptor; that counts as an empty slice,
    // so the caller waits on.
    return set.arrFds[0].revents != 0 ? kLWaitReady : kLWaitTimedOut;
  }
  pollfd entry{fd, iEvents, 0};
  return LPollRetry(&entry, 1, ms) > 0 ? kLWaitReady : kLWaitTimedOut;
}

// Slices of 200 ms against a budget of timeoutMs + 200 that loses 200 per
// empty slice, so the wait ends after about timeoutMs.
int WaitEvents(LJobContext* pJob, const int* pFd, short iEvents, u32 timeoutMs) {
  // A ready or stopped result of WaitSlice is handed back unchanged, so kLWaitReady must equal
  // kLJobDone, with which the callers compare it.
  if (StopRequested(pJob)) return kLJobCancelled;
  // With 500 ms the budget is 700 and the slices are 200, 200 and 100; with 0 it is 200, which
  // gives a single look without waiting. The wider type keeps the addition from overflowing.
  i64 iBudget = static_cast<i64>(timeoutMs) + kSliceMs;
  for (;;) {
    // Read through the pointer on each round, so a descriptor that has turned negative meanwhile
    // ends the wait instead of being polled.
    if (*pFd < 0) return kLJobFailed;
    const u32 iSlice =
        timeoutMs == kLWaitForever || iBudget >= 2 * kSliceMs ? kSliceMs : static_cast<u32>(iBudget - kSliceMs);
    const int iResult = WaitSlice(pJob, *pFd, iEvents, iSlice);
    if (iResult != kLWaitTimedOut) return iResult;
    if (timeoutMs != kLWaitForever) {
      iBudget -= kSliceMs;
      // At 200 or less the time-out itself is used up, since the budget began 200 above it.
      if (iBudget < kSliceMs + 1) return kLJobFailed;
    }
    if (StopRequested(pJob)) return kLJobCancelled;
  }
}

// These errors say nothing about the connection: no data or room at the moment, or a signal that
// interrupted the call.
bool IsRetryable(int iError) {
  return iError == EAGAIN || iError == EWOULDBLOCK || iError == EINTR;
}

// Keeps a socket's stall mark (LSSLSocket::iSendStalledSinceMs) during one
// send call: set when the peer takes nothing, cleared when bytes move and
// when the call ends. A null mark is not kept.
class StallMark {
 public:
  explicit StallMark(std::atomic<u64>* pMark) : pMark_(pMark) {}
  // Clearing in the destructor covers the failure and stop returns too, so no stall outlives its
  // send.
  ~StallMark() { Moved(); }
  StallMark(const StallMark&) = delete;
  StallMark& operator=(const StallMark&) = delete;
  void Stalled() {
    // A mark already set is kept, so it tells when the stall began and not when it was last
    // noticed.
    if (pMark_ != nullptr && pMark_->load(std::memory_order_relaxed) == 0) {
      pMark_->store(LMonotonicMs(), std::memory_order_relaxed);
    }
  }
  void Moved() {
    if (pMark_ != nullptr) pMark_->store(0, std::memory_order_relaxed);
  }

 private:
  std::atomic<u64>* pMark_;
};

// The time-out is looked at when the socket takes nothing, so a transfer that keeps moving may run
// longer than timeoutMs. After a failure part of the data may already be sent, and the caller is
// not told how much.
int SendPlain(LJobContext* pJob, const int* pFd, const void* pData, u64 length, u32 timeoutMs, int iFlags,
              std::atomic<u64>* pStallMark) {
  if (length == 0) return kLJobDone;
  if (StopRequested(pJob)) return kLJobCancelled;
  StallMark mark(pStallMark);
  const u64 iStart = LMonotonicMs();
  const u8* pBytes = static_cast<const u8*>(pData);
  u64 iSent = 0;
  while (iSent < length) {
    if (*pFd < 0) return kLJobFailed;
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that could end
    // the process; MSG_DONTWAIT leaves the waiting to the sliced loop below.
    const ssize_t iDone = send(*pFd, pBytes + iSent, length - iSent, MSG_NOSIGNAL | MSG_DONTWAIT | iFlags);
    if (iDone > 0) {
      iSent += static_cast<u64>(iDone);
      mark.Moved();
      continue;
    }
    if (iDone < 0 && !IsRetryable(errno)) return kLJobFailed;
    mark.Stalled();
    const u32 iRemaining = LRemainingMs(iStart, timeoutMs);
    if (iRemaining == 0) return kLJobFailed;
    // Only a stop is taken from this wait. After a time-out or failure the loop comes round to
    // send again, which reports a real error itself, while LRemainingMs bounds the whole.
    const int iWait = LSocketWaitWritable(pJob, pFd, iRemaining < kSliceMs ? iRemaining : kSliceMs);
    if (iWait == kLJobCancelled) return kLJobCancelled;
    if (StopRequested(pJob)) return kLJobCancelled;
  }
  return kLJobDone;
}

}  // namespace

// Turns a start and a time-out into what is left: of 500 ms after 120 ms, 380; after 500 ms or
// more, 0 rather than a wrapped number. Waiting forever stays forever.
u32 LRemainingMs(u64 iStartMs, u32 timeoutMs) {
  if (timeoutMs == kLWaitForever) return kLWaitForever;
  const u64 iUsed = LMonotonicMs() - iStartMs;
  return iUsed >= timeoutMs ? 0 : static_cast<u32>(timeoutMs - iUsed);
}

int LSocketWaitReadable(LJobContext* pJob, const int* pFd, u32 timeoutMs) {
  return WaitEvents(pJob, pFd, POLLIN, timeoutMs);
}

int LSocketWaitReadableSelect(LJobContext* pJob, const int* pFd, u32 timeoutMs) {
  return WaitEvents(pJob, pFd, POLLIN, timeoutMs);
}

int LSocketWaitWritable(LJobContext* pJob, const int* pFd, u32 timeoutMs) {
  return WaitEvents(pJob, pFd, POLLOUT, timeoutMs);
}

// Delivers what one receive yields, which may be less than size. A close by the peer counts as
// failure, as recv then returns 0.
int LSocketRecv(LJobContext* pJob, const int* pFd, void* pBuffer, u64 size, u64* pReceived, u32 timeoutMs) {
  *pReceived = 0;
  // A receive of zero bytes would also return 0 and look like a closed connection.
  if (size == 0) return kLJobDone;
  const u64 iStart = LMonotonicMs();
  for (;;) {
    const int iWait = LSocketWaitReadable(pJob, pFd, LRemainingMs(iStart, timeoutMs));
    if (iWait != kLJobDone) return iWait;
    const ssize_t iGot = recv(*pFd, pBuffer, size, MSG_DONTWAIT);
    if (iGot > 0) {
      *pReceived = static_cast<u64>(iGot);
      return kLJobDone;
    }
    // Readable but nothing there: a wake-up without data; anything else ends it.
    if (iGot < 0 && IsRetryable(errno)) continue;
    return kLJobFailed;
  }
}

// On failure or stop *pReceived still tells how many bytes at the front of the buffer are valid.
int LSocketRecvAll(LJobContext* pJob, const int* pFd, void* pBuffer, u64 size, u64* pReceived, u32 timeoutMs) {
  *pReceived = 0;
  const u64 iStart = LMonotonicMs();
  while (*pReceived < size) {
    u64 iGot = 0;
    const int iResult = LSocketRecv(pJob, pFd, static_cast<u8*>(pBuffer) + *pReceived, size - *pReceived, &iGot,
                                    LRemainingMs(iStart, timeoutMs));
    *pReceived += iGot;
    if (iResult != kLJobDone) return iResult;
  }
  return kLJobDone;
}

// Peeks first, so that bytes past the delimiter stay in the socket: of "AB\nCD" with '\n' as
// delimiter, three bytes are taken and "CD" remains. Without a delimiter the piece that has
// arrived is delivered, so the caller must look at its last byte.
int LSocketRecvUntil(LJobContext* pJob, const int* pFd, void* pBuffer, u64 size, u64* pReceived,
                     const char* szDelimiters, u32 timeoutMs) {
  *pReceived = 0;
  if (size == 0) return kLJobDone;
  const u64 iStart = LMonotonicMs();
  for (;;) {
    const int iWait = LSocketWaitReadable(pJob, pFd, LRemainingMs(iStart, timeoutMs));
    if (iWait != kLJobDone) return iWait;
    const ssize_t iPeeked = recv(*pFd, pBuffer, size, MSG_PEEK | MSG_DONTWAIT);
    if (iPeeked < 0 && IsRetryable(errno)) continue;
    if (iPeeked <= 0) return kLJobFailed;
    const u8* pBytes = static_cast<const u8*>(pBuffer);
    u64 iTake = static_cast<u64>(iPeeked);
    for (u64 i = 0; i < static_cast<u64>(iPeeked); ++i) {
      // strchr also finds the terminator of szDelimiters, so without the first test a zero byte in
      // the data would pass for a delimiter.
      if (pBytes[i] != 0 && std::strchr(szDelimiters, pBytes[i]) != nullptr) {
        iTake = i + 1;
        break;
      }
    }
    // Takes exactly the peeked bytes that are delivered; they are still the
    // first in the socket because this thread alone reads it.
    const ssize_t iTaken = recv(*pFd, pBuffer, iTake, MSG_DONTWAIT);
    if (iTaken <= 0) return kLJobFailed;
    *pReceived = static_cast<u64>(iTaken);
    return kLJobDone;
  }
}

int LSocketSendAllPoll(LJobContext* pJob, const int* pFd, const void* pData, u64 length, u32 timeoutMs) {
  return LSocketSendAllFlags(pJob, pFd, pData, length, timeoutMs, 0);
}

int LSocketSendAllFlags(LJobContext* pJob, const int* pFd, const void* pData, u64 length, u32 timeoutMs, int iFlags) {
  return SendPlain(pJob, pFd, pData, length, timeoutMs, iFlags, nullptr);
}

static int ReadOnce(LJobContext* pJob, LSSLSocket* pSocket, void* pBuffer, u64 size, u64* pReceived, u32 timeoutMs) {
  *pReceived = 0;
  if (size == 0) return kLJobDone;
  // Buffered bytes came off the socket earlier and must go out first to keep the order. They are
  // returned without waiting, even when fewer than size.
  if (pSocket->readAhead.Count() > 0) {
    *pReceived = pSocket->readAhead.Take(pBuffer, size, nullptr);
    return kLJobDone;
  }
  const u64 iStart = LMonotonicMs();
  for (;;) {
    const int iWait = pSocket->WaitReadable(pJob, LRemainingMs(iStart, timeoutMs));
    if (iWait != kLJobDone) return iWait;
    // Nothing to take after readability means the peer closed (or failed).
    const u64 iAvailable = pSocket->BytesAvailable();
    if (iAvailable == 0) return kLJobFailed;
    // Asks for no more than is reported as available, so a large size still returns with a short
    // piece.
    const u64 iAsk = iAvailable < size ? iAvailable : size;
    if (pSocket->IsTls()) {
      // Raw bytes may hold only part of a record: then nothing is decrypted
      // yet and the wait starts again while the session stands.
      const i64 iGot = pSocket->TlsRead(pBuffer, iAsk);
      if (iGot > 0) {
        *pReceived = static_cast<u64>(iGot);
        return kLJobDone;
      }
      // A session that has ended will decrypt nothing more, so waiting again would be useless.
      if (!LTlsSessionIsConnected(pSocket->pTlsSession)) return kLJobFailed;
      continue;
    }
    const ssize_t iGot = recv(pSocket->fd.Get(), pBuffer, iAsk, MSG_DONTWAIT);
    if (iGot < 0 && IsRetryable(errno)) continue;
    if (iGot <= 0) return kLJobFailed;
    *pReceived = static_cast<u64>(iGot);
    return kLJobDone;
  }
}

// The one place where plain reads are counted; functions built on it must not add to iBytesTaken
// again. On failure the count is 0 and the sum stays as it was.
int LSocketRead(LJobContext* pJob, LSSLSocket* pSocket, void* pBuffer, u64 size, u64* pReceived, u32 timeoutMs) {
  const int iResult = ReadOnce(pJob, pSocket, pBuffer, size, pReceived, timeoutMs);
  pSocket->iBytesTaken += *pReceived;
  return iResult;
}

int LSocketReceiveAllCount(LJobContext* pJob, LSSLSocket* pSocket, void* pBuffer, u64 size, u64* pReceived,
                           u32 timeoutMs) {
  *pReceived = 0;
  const u64 iStart = LMonotonicMs();
  while (*pReceived < size) {
    u64 iGot = 0;
    const int iResult = LSocketRead(pJob, pSocket, static_cast<u8*>(pBuffer) + *pReceived, size - *pReceived, &iGot,
                                    LRemainingMs(iStart, timeoutMs));
    *pReceived += iGot;
    if (iResult != kLJobDone) return iResult;
  }
  return kLJobDone;
}

// Drops the partial count; callers that need it after a failure use LSocketReceiveAllCount.
int LSocketReceiveAll(LJobContext* pJob, LSSLSocket* pSocket, void* pBuffer, u64 size, u32 timeoutMs) {
  u64 iReceived = 0;
  return LSocketReceiveAllCount(pJob, pSocket, pBuffer, size, &iReceived, timeoutMs);
}

// LSocketReadUntil on a plain socket with its read-ahead on: one receive takes
// whatever has arrived, and the bytes past the delimiter wait in the buffer.
static int ReadUntilBuffered(LJobContext* pJob, LSSLSocket* pSocket, void* pBuffer, u64 size, u64* pCount,
                             const char* szDelimiters, u32 timeoutMs) {
  LReadAhead& ahead = pSocket->readAhead;
  *pCount = 0;
  if (size == 0) return kLJobDone;
  const u64 iStart = LMonotonicMs();
  // Waits only while the buffer is empty, so a piece left by an earlier receive is served even if
  // the peer has since become silent.
  while (ahead.Count() == 0) {
    const int iWait = LSocketWaitReadable(pJob, pSocket->fd.Slot(), LRemainingMs(iStart, timeoutMs));
    if (iWait != kLJobDone) return iWait;
    const i64 iGot = ahead.Fill(pSocket->fd.Get());
    if (iGot < 0 && IsRetryable(errno)) continue;
    if (iGot <= 0) return kLJobFailed;
  }
  // A piece cut by the buffer's end or by the network: what has arrived of
  // its rest is taken too, as a peek of the socket would have seen it.
  if (ahead.Count() < size && !ahead.HoldsDelimiter(size, szDelimiters)) (void)ahead.Fill(pSocket->fd.Get());
  *pCount = ahead.Take(pBuffer, size, szDelimiters);
  return kLJobDone;
}

// Picks the way to find a delimiter: the read-ahead buffer when it is on, a peek on a plain socket
// without it, or the TLS layer, whose decrypted bytes a peek of the socket could not see.
static int ReadUntilOnce(LJobContext* pJob, LSSLSocket* pSocket, void* pBuffer, u64 size, u64* pCount,
                         const char* szDelimiters, u32 timeoutMs) {
  if (!pSocket->IsTls() && pSocket->readAhead.IsOn()) {
    return ReadUntilBuffered(pJob, pSocket, pBuffer, size, pCount, szDelimiters, timeoutMs);
  }
  if (!pSocket->IsTls())
    return LSocketRecvUntil(pJob, pSocket->fd.Slot(), pBuffer, size, pCount, szDelimiters, timeoutMs);
  *pCount = 0;
  if (size == 0) return kLJobDone;
  const u64 iStart = LMonotonicMs();
  for (;;) {
    const int iWait = pSocket->WaitReadable(pJob, LRemainingMs(iStart, timeoutMs));
    if (iWait != kLJobDone) return iWait;
    if (pSocket->BytesAvailable() == 0) return kLJobFailed;
    const i64 iGot = pSocket->TlsReadUntil(pBuffer, size, szDelimiters);
    if (iGot > 0) {
      *pCount = static_cast<u64>(iGot);
      return kLJobDone;
    }
    // Would-block on a standing session means that the record is still incomplete; other results
    // without data end the read.
    if (iGot != kLTlsWouldBlock || !LTlsSessionIsConnected(pSocket->pTlsSession)) return kLJobFailed;
  }
}

int LSocketReadUntil(LJobContext* pJob, LSSLSocket* pSocket, void* pBuffer, u64 size, u64* pCount,
                     const char* szDelimiters, u32 timeoutMs) {
  const int iResult = ReadUntilOnce(pJob, pSocket, pBuffer, size, pCount, szDelimiters, timeoutMs);
  pSocket->iBytesTaken += *pCount;
  return iResult;
}

// TLS sends: a record the layer could not write completely is retried with
// the same bytes once the descriptor can take more (or, during a key update,
// has input), within the time-out counted from the call.
static int SendAllTls(LJobContext* pJob, LSSLSocket* pSocket, const u8* pBytes, u64 length, u32 timeoutMs) {
  StallMark mark(&pSocket->iSendStalledSinceMs);
  const u64 iStart = LMonotonicMs();
  u64 iSent = 0;
  while (iSent < length) {
    // iSent moves only by what was accepted, so after would-block the next round passes the same
    // pointer and length again.
    const i64 iDone = pSocket->TlsWrite(pBytes + iSent, length - iSent);
    if (iDone > 0) {
      iSent += static_cast<u64>(iDone);
      mark.Moved();
      continue;
    }
    if (iDone != kLTlsWouldBlock) return kLJobFailed;
    mark.Stalled();
    const u32 iRemaining = LRemainingMs(iStart, timeoutMs);
    if (iRemaining == 0) return kLJobFailed;
    // A slice of at most 200 ms makes WaitEvents wait once and return, which brings the loop back
    // to the write and the overall time-out.
    const u32 iSlice = iRemaining < kSliceMs ? iRemaining : kSliceMs;
    const short iEvents = LTlsSessionWantsRead(pSocket->pTlsSession) ? POLLIN : POLLOUT;
    if (WaitEvents(pJob, pSocket->fd.Slot(), iEvents, iSlice) == kLJobCancelled) return kLJobCancelled;
    if (StopRequested(pJob)) return kLJobCancelled;
  }
  return kLJobDone;
}

// On TLS, a pending szHeaderAfterStatusLine is slipped in behind the first line sent. For
// "HTTP/1.1 200 OK\r\n" and more, iLine is 17: those bytes go out, then the header, then the rest.
// Data without '\n' passes unchanged and leaves the header pending for a later call.
int LSocketSendAll(LJobContext* pJob, LSSLSocket* pSocket, const void* pData, u64 length, u32 timeoutMs) {
  if (!pSocket->IsTls()) {
    return SendPlain(pJob, pSocket->fd.Slot(), pData, length, timeoutMs, 0, &pSocket->iSendStalledSinceMs);
  }
  if (length == 0) return kLJobDone;
  if (StopRequested(pJob)) return kLJobCancelled;
  const u8* pBytes = static_cast<const u8*>(pData);
  if (pSocket->szHeaderAfterStatusLine != nullptr) {
    const void* pBreak = std::memchr(pBytes, '\n', length);
    if (pBreak != nullptr) {
      const u64 iLine = static_cast<u64>(static_cast<const u8*>(pBreak) - pBytes) + 1;
      const char* szHeader = pSocket->szHeaderAfterStatusLine;
      // Cleared before sending, so that the header is not inserted a second time, even when this
      // send fails. Its text must stay valid until then.
      pSocket->szHeaderAfterStatusLine = nullptr;
      const u64 iStart = LMonotonicMs();
      int iResult = SendAllTls(pJob, pSocket, pBytes, iLine, timeoutMs);
      if (iResult == kLJobDone) {
        // If the first part used up the time, 0 is passed on, which still allows a write that
        // needs no waiting.
        iResult = SendAllTls(pJob, pSocket, reinterpret_cast<const u8*>(szHeader), std::strlen(szHeader),
                             LRemainingMs(iStart, timeoutMs));
      }
      if (iResult != kLJobDone || iLine == length) return iResult;
      return SendAllTls(pJob, pSocket, pBytes + iLine, length - iLine, LRemainingMs(iStart, timeoutMs));
    }
  }
  return SendAllTls(pJob, pSocket, pBytes, length, timeoutMs);
}

// The terminating zero is not sent, and an empty text sends nothing.
int LSocketSendText(LJobContext* pJob, LSSLSocket* pSocket, const char* szText, u32 timeoutMs) {
  return LSocketSendAll(pJob, pSocket, szText, std::strlen(szText), timeoutMs);
}
