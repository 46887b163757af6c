/*
 * Forwards each report to the inner context first, on the calling thread, then posts the same
 * report to the handler under its notification code.
 */
#include "foundation/LNotifyingJobContext.h"

#include <cstring>

#include "foundation/LTextRoutines.h"

void LNotifyingJobContext::ShowMessage(const char* szText) {
  pInner->ShowMessage(szText);
  // Null becomes an empty string, so the posted data always holds at least the terminating zero:
  // "abc" posts 4 bytes, null posts 1.
  const char* szSafe = szText != nullptr ? szText : "";
  pHandler->Post(kLNotifyJobMessage, szSafe, std::strlen(szSafe) + 1);
}

void LNotifyingJobContext::SetStatusText(const char* szText, int iLine) {
  pInner->SetStatusText(szText, iLine);
  LNotifyJobStatusRecord record{};
  LStrCopyN(record.szText, szText != nullptr ? szText : "", sizeof record.szText);
  record.iLine = static_cast<u32>(iLine);
  pHandler->Post(kLNotifyJobStatus, &record, sizeof record);
}

void LNotifyingJobContext::SetProgress(double dFraction) {
  pInner->SetProgress(dFraction);
  pHandler->Post(kLNotifyJobProgress, &dFraction, sizeof dFraction);
}

void LNotifyingJobContext::SetIndeterminate() {
  pInner->SetIndeterminate();
  pHandler->Post(kLNotifyJobIndeterminate, nullptr, 0);
}

void LNotifyingJobContext::ClearIndeterminate() {
  pInner->ClearIndeterminate();
  pHandler->Post(kLNotifyJobDeterminate, nullptr, 0);
}
