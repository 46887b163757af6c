/*
 * Sits between a long job and its task window, holding back status texts and progress until a stop
 * query falls due and flushes them. Stop queries in between are answered without reaching the
 * window.
 */
#include "windows/stock/LPacedJobContext.h"

bool LPacedJobContext::Due() {
  const auto now = std::chrono::steady_clock::now();
  if (now - last_ < interval_) return false;
  last_ = now;
  return true;
}

bool LPacedJobContext::IsStopRequested() {
  // Once seen, a stop is final: later queries neither flush nor ask the window again.
  if (bStopped_) return true;
  if (!Due()) return false;
  Flush();
  bStopped_ = inner_->IsStopRequested();
  return bStopped_;
}

void LPacedJobContext::SetStatusText(const char* text, int line) {
  if (line < 0 || line > 1) {
    inner_->SetStatusText(text, line);
    return;
  }
  status_[line] = text ? text : "";
  bStatusPending_[line] = true;
}

void LPacedJobContext::SetProgress(double fraction) {
  progress_ = fraction;
}

void LPacedJobContext::Flush() {
  for (int line = 0; line < 2; line++) {
    if (!bStatusPending_[line]) continue;
    inner_->SetStatusText(status_[line].c_str(), line);
    bStatusPending_[line] = false;
  }
  if (progress_ >= 0) {
    inner_->SetProgress(progress_);
    // -1 means nothing is pending, so the same progress is not sent twice.
    progress_ = -1;
  }
}
