#pragma once

#include <poll.h>

#include "foundation/LFormat.h"
#include "foundation/LPoll.h"
#include "foundation/LTypes.h"

// Room for a caller's descriptors in one WaitReadableAny.
inline constexpr u64 kLPollSetSize = 256;

// The descriptors of one WaitReadableAny: up to 256 poll entries and their
// count. A thread context appends its stop descriptor as a further entry when
// there is room, so the count grows by one and stays so.
struct LPollSet {
  pollfd arrFds[kLPollSetSize];
  u64 iCount = 0;

  // Appends an entry asking for input; false when the set is full.
  bool Add(int iFd, short iEvents = POLLIN) {
    if (iCount >= kLPollSetSize) return false;
    arrFds[iCount++] = pollfd{iFd, iEvents, 0};
    return true;
  }
};

// The interface every long operation receives: it asks whether it should
// stop, waits on time or on descriptors in a way a stop request cuts short,
// and reports messages, status lines and progress.
//
// Waits return kLWaitReady (0) when the awaited thing is ready, kLWaitStopped
// (1) when a stop was requested and kLWaitTimedOut (2) when the time ran out
// or the wait failed; ms = kLWaitForever waits without limit. Operations that
// take a context return kLJobDone, kLJobCancelled or kLJobFailed.
//
// The reporting operations do nothing unless an implementation shows them.
class LJobContext {
 public:
  LJobContext() = default;
  LJobContext(const LJobContext&) = delete;
  LJobContext& operator=(const LJobContext&) = delete;
  virtual ~LJobContext() = default;

  [[nodiscard]] virtual bool IsStopRequested() = 0;
  // True when a stop request ended the sleep before the time was up.
  virtual bool Sleep(u32 ms) = 0;
  // Waits until iFd has input.
  [[nodiscard]] virtual int WaitReadable(int iFd, u32 ms) = 0;
  // Waits until any entry of the set is ready.
  [[nodiscard]] virtual int WaitReadableAny(LPollSet* pSet, u32 ms) = 0;

  // Sleeps until a stop is requested; true when one came.
  virtual bool WaitForStop() { return Sleep(kLWaitForever); }
  [[nodiscard]] virtual int WaitReadableNoTimeout(int iFd) { return WaitReadable(iFd, kLWaitForever); }
  [[nodiscard]] virtual int WaitReadableAnyNoTimeout(LPollSet* pSet) { return WaitReadableAny(pSet, kLWaitForever); }

  virtual void ShowMessage(const char* /*szText*/) {}
  virtual void SetStatusText(const char* /*szText*/, int /*iLine*/) {}
  // Fraction of the work done, 0 to 1.
  virtual void SetProgress(double /*dFraction*/) {}
  // Progress without a known end: on, then off.
  virtual void SetIndeterminate() {}
  virtual void ClearIndeterminate() {}
};

// Size of the text the formatting helpers below build.
inline constexpr u64 kLJobTextSize = 8192;

// Formats a message (cut at 8191 bytes) and shows it through the context.
template <class... A>
void LJobContextShowMessageF(LJobContext* pJob, const char* szFormat, const A&... args) {
  char szText[kLJobTextSize];
  LFormatToBuffer(szText, sizeof szText, szFormat, args...);
  pJob->ShowMessage(szText);
}

// Formats a status line (cut at 8191 bytes) and sets it on the context.
template <class... A>
void LJobContextSetStatusF(LJobContext* pJob, int iLine, const char* szFormat, const A&... args) {
  char szText[kLJobTextSize];
  LFormatToBuffer(szText, sizeof szText, szFormat, args...);
  pJob->SetStatusText(szText, iLine);
}
