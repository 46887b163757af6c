#pragma once

#include "foundation/LJobContext.h"

// A context for one step of a longer operation: the step's progress 0 to 1
// fills its share [offset, offset + scale] of the outer context's progress,
// and its status lines move one line down so that the outer line 0 keeps the
// overall caption. Stop queries, waits and messages go to the outer context;
// the indeterminate mode stays the outer operation's business.
class LOperationProgress : public LJobContext {
 public:
  LOperationProgress(LJobContext* pInnerJob, double dOffsetValue, double dScaleValue)
      : pInner(pInnerJob), dOffset(dOffsetValue), dScale(dScaleValue) {}

  bool IsStopRequested() override { return pInner->IsStopRequested(); }
  bool Sleep(u32 ms) override { return pInner->Sleep(ms); }
  int WaitReadable(int iFd, u32 ms) override { return pInner->WaitReadable(iFd, ms); }
  int WaitReadableAny(LPollSet* pSet, u32 ms) override { return pInner->WaitReadableAny(pSet, ms); }
  bool WaitForStop() override { return pInner->WaitForStop(); }
  int WaitReadableNoTimeout(int iFd) override { return pInner->WaitReadableNoTimeout(iFd); }
  int WaitReadableAnyNoTimeout(LPollSet* pSet) override { return pInner->WaitReadableAnyNoTimeout(pSet); }
  void ShowMessage(const char* szText) override { pInner->ShowMessage(szText); }
  void SetStatusText(const char* szText, int iLine) override { pInner->SetStatusText(szText, iLine + 1); }
  void SetProgress(double dFraction) override { pInner->SetProgress(dFraction * dScale + dOffset); }
  void SetIndeterminate() override {}
  void ClearIndeterminate() override {}

 private:
  LJobContext* pInner;
  double dOffset;
  double dScale;
};
