#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LQueuedNotifyDataHandler.h"

// Notification codes a notifying context posts to its handler.
inline constexpr u32 kLNotifyJobMessage = 0;        // the text with its terminating zero
inline constexpr u32 kLNotifyJobStatus = 1;         // an LNotifyJobStatusRecord
inline constexpr u32 kLNotifyJobProgress = 2;       // the fraction as a double
inline constexpr u32 kLNotifyJobIndeterminate = 3;  // no data
inline constexpr u32 kLNotifyJobDeterminate = 4;    // no data

// The data of a status notification.
struct LNotifyJobStatusRecord {
  char szText[kLTextSize];
  u32 iLine;
};

// A job context for work on a worker thread whose reports the main thread
// shows: every call goes to the inner context, and messages, status lines,
// progress and the indeterminate mode are also posted to a handler, which
// receives them on the main thread.
class LNotifyingJobContext : public LJobContext {
 public:
  LNotifyingJobContext(LJobContext* pInnerJob, LQueuedNotifyDataHandler* pNotifyHandler)
      : pInner(pInnerJob), pHandler(pNotifyHandler) {}

  bool IsStopRequested() override { return pInner->IsStopRequested(); }
  bool Sleep(u32 ms) override { return pInner->Sleep(ms); }
  int WaitReadable(int iFd, u32 ms) override { return pInner->WaitReadable(iFd, ms); }
  int WaitReadableAny(LPollSet* pSet, u32 ms) override { return pInner->WaitReadableAny(pSet, ms); }
  bool WaitForStop() override { return pInner->WaitForStop(); }
  int WaitReadableNoTimeout(int iFd) override { return pInner->WaitReadableNoTimeout(iFd); }
  int WaitReadableAnyNoTimeout(LPollSet* pSet) override { return pInner->WaitReadableAnyNoTimeout(pSet); }
  void ShowMessage(const char* szText) override;
  void SetStatusText(const char* szText, int iLine) override;
  void SetProgress(double dFraction) override;
  void SetIndeterminate() override;
  void ClearIndeterminate() override;

 private:
  LJobContext* pInner;
  LQueuedNotifyDataHandler* pHandler;
};
