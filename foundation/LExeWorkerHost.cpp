/*
 * Runs a registered worker by name and carries its progress, messages and data to the parent as
 * tagged byte frames. The worker gets the host as its job context, so its waits and stop queries
 * come back here. Waits go through WaitSliced, which calls IsStopRequested before every slice;
 * that call both sends the keep-alive and looks at the parent's input. Output goes through
 * SendBytes without a lock, so frames stay whole only while one thread at a time uses the host.
 */
#include "foundation/LExeWorkerHost.h"

#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

#include "foundation/LThreadNames.h"

namespace {

constexpr u32 kSliceMs = 300;
constexpr u64 kProgressIntervalMs = 250;
constexpr u64 kKeepAliveIntervalMs = 1000;

std::mutex gWorkerLock;
LExeWorker* gpWorkers = nullptr;

// Lowest byte first, whatever the machine's byte order: 300 in two bytes gives 0x2C, 0x01.
void PutLittleEndian(u8* pOut, u64 iValue, int iBytes) {
  for (int i = 0; i < iBytes; ++i) pOut[i] = static_cast<u8>(iValue >> (8 * i));
}

}  // namespace

void LRegisterExeWorker(LExeWorker* pWorker) {
  std::lock_guard hold(gWorkerLock);
  pWorker->pNext = gpWorkers;
  gpWorkers = pWorker;
}

void LUnregisterExeWorker(LExeWorker* pWorker) {
  std::lock_guard hold(gWorkerLock);
  // Walks the links instead of the nodes, so removing the first worker needs no special case. A
  // worker that is not in the list changes nothing.
  for (LExeWorker** ppLink = &gpWorkers; *ppLink != nullptr; ppLink = &(*ppLink)->pNext) {
    if (*ppLink == pWorker) {
      *ppLink = pWorker->pNext;
      return;
    }
  }
}

LExeWorker* LFindExeWorker(const char* szName) {
  std::lock_guard hold(gWorkerLock);
  for (LExeWorker* pWorker = gpWorkers; pWorker != nullptr; pWorker = pWorker->pNext) {
    if (std::strcmp(pWorker->Name(), szName) == 0) return pWorker;
  }
  return nullptr;
}

int LExeWorkerHost::Run(const char* szWorkerName) {
  const char* szName = szWorkerName != nullptr ? szWorkerName : "";
  LSetThreadName(szName);
  // A crashing worker should end as a crash, not in handlers of the parent's.
  for (int iSignal : {SIGQUIT, SIGILL, SIGFPE, SIGBUS, SIGSEGV}) signal(iSignal, SIG_DFL);
  LExeWorker* pWorker = LFindExeWorker(szName);
  if (pWorker == nullptr) return kLJobFailed;
  LExeWorkerHost host(STDIN_FILENO, STDOUT_FILENO);
  return host.RunWorker(pWorker);
}

void LExeWorkerHost::SendBytes(const void* pData, u64 iSize) {
  // Frames go straight to the descriptor: nothing waits in a buffer.
  const char* p = static_cast<const char*>(pData);
  // write may take only part of the block, so the loop goes on from the first byte not yet taken.
  while (iSize > 0) {
    const ssize_t iWritten = write(iOutFd, p, iSize);
    if (iWritten < 0) {
      if (errno == EINTR) continue;
      return;  // the parent has gone; nobody reads the rest
    }
    p += iWritten;
    iSize -= static_cast<u64>(iWritten);
  }
}

void LExeWorkerHost::SendText(u8 iTag, const char* szText) {
  u64 iLength = szText != nullptr ? std::strlen(szText) : 0;
  // The length field has two bytes, so longer text is cut to what it can state. A null text
  // becomes a frame of length 0.
  if (iLength > 0xFFFF) iLength = 0xFFFF;
  u8 header[3] = {iTag, 0, 0};
  PutLittleEndian(header + 1, iLength, 2);
  SendBytes(header, sizeof header);
  SendBytes(szText, iLength);
}

bool LExeWorkerHost::IsStopRequested() {
  const u64 iNow = LMonotonicMs();
  // Zero means that none was sent yet, so the first query sends a keep-alive at once.
  if (iLastKeepAliveMs == 0 || iNow - iLastKeepAliveMs >= kKeepAliveIntervalMs) {
    iLastKeepAliveMs = iNow;
    const u8 iKeepAlive = 0x13;
    SendBytes(&iKeepAlive, 1);
  }
  // A zero timeout only looks. The input is left unread, so a stop request stays visible to later
  // queries as well.
  pollfd entry{iInFd, POLLIN, 0};
  return LPollRetry(&entry, 1, 0) > 0;
}

int LExeWorkerHost::WaitSliced(pollfd* pFds, u64 iCount, u32 ms) {
  // The parent's input rides along in every slice, so a stop request ends
  // the wait at once; the slices keep the keep-alives going.
  pollfd arrAll[kLPollSetSize + 1];
  // Slot 0 is the parent's input, so the caller's entry i sits at i + 1 throughout.
  arrAll[0] = pollfd{iInFd, POLLIN, 0};
  for (u64 i = 0; i < iCount; ++i) arrAll[i + 1] = pFds[i];
  const u64 iStart = LMonotonicMs();
  for (;;) {
    if (IsStopRequested()) return kLWaitStopped;
    const u64 iElapsed = LMonotonicMs() - iStart;
    if (ms != kLWaitForever && iElapsed >= ms) return kLWaitTimedOut;
    u32 iSlice = kSliceMs;
    // The last slice is shortened to end at the deadline: a wait of 700 ms runs as about 300, 300
    // and 100.
    if (ms != kLWaitForever && ms - iElapsed < iSlice) iSlice = static_cast<u32>(ms - iElapsed);
    for (u64 i = 0; i <= iCount; ++i) arrAll[i].revents = 0;
    const int iReady = LPollRetry(arrAll, iCount + 1, iSlice);
    if (iReady < 0) return kLWaitTimedOut;
    // When only the parent wrote, the next pass reports it through IsStopRequested.
    if (iReady == 0 || (iReady == 1 && arrAll[0].revents != 0)) continue;  // nothing, or only the parent
    // The caller's entries are filled in only on this path; after a stop or a timeout their
    // revents are unchanged.
    for (u64 i = 0; i < iCount; ++i) pFds[i].revents = arrAll[i + 1].revents;
    return kLWaitReady;
  }
}

bool LExeWorkerHost::Sleep(u32 ms) {
  // With no entries to wait for, the wait can end only by a stop or by time running out.
  return WaitSliced(nullptr, 0, ms) == kLWaitStopped;
}

int LExeWorkerHost::WaitReadable(int iFd, u32 ms) {
  pollfd entry{iFd, POLLIN, 0};
  return WaitSliced(&entry, 1, ms);
}

int LExeWorkerHost::WaitReadableAny(LPollSet* pSet, u32 ms) {
  return WaitSliced(pSet->arrFds, pSet->iCount, ms);
}

void LExeWorkerHost::ShowMessage(const char* szText) {
  SendText(0x80, szText);
}

void LExeWorkerHost::SetStatusText(const char* szText, int iLine) {
  if (iLine < 0 || iLine > 2) return;
  SendText(static_cast<u8>(0x81 + iLine), szText);
}

void LExeWorkerHost::SetProgress(double dFraction) {
  const u64 iNow = LMonotonicMs();
  // The first report and any fraction of 1 or more skip the limit, so completion is never dropped.
  if (dFraction < 1.0 && bProgressSent && iNow - iLastProgressMs < kProgressIntervalMs) return;
  bProgressSent = true;
  iLastProgressMs = iNow;
  u64 iBits = 0;
  static_assert(sizeof iBits == sizeof dFraction);
  std::memcpy(&iBits, &dFraction, sizeof iBits);
  u8 frame[9] = {0x10};
  PutLittleEndian(frame + 1, iBits, 8);
  SendBytes(frame, sizeof frame);
}

void LExeWorkerHost::SetIndeterminate() {
  const u8 iTag = 0x11;
  SendBytes(&iTag, 1);
}

void LExeWorkerHost::ClearIndeterminate() {
  const u8 iTag = 0x12;
  SendBytes(&iTag, 1);
}

void LExeWorkerHost::SendData(int iKind, const void* pData, u64 iSize) {
  const u8 iTag = iKind == 0 ? 0x01 : iKind == 1 ? 0x02 : 0x00;
  SendBytes(&iTag, 1);
  if (iKind != 1) SendBytes(pData, iSize);
}

i64 LExeWorkerHost::ReadInput(void* pBuffer, u64 iSize) {
  for (;;) {
    const ssize_t iRead = read(iInFd, pBuffer, iSize);
    if (iRead >= 0 || errno != EINTR) return iRead;
  }
}
