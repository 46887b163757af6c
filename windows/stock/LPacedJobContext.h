#pragma once

#include <chrono>
#include <string>

#include "foundation/LJobContext.h"

// A job context that passes a long search's many stop queries and status
// reports on to the task window at most once per interval. The task window
// keeps the interface alive by running the event loop on every query; asked
// for every line of a year of day files, that alone takes far longer than
// the search. Queries between two passes answer the last answer; the last
// status texts and progress reach the window when Flush is called.
class LPacedJobContext : public LJobContext {
 public:
  explicit LPacedJobContext(LJobContext* inner, std::chrono::milliseconds interval = std::chrono::milliseconds(20))
      : inner_(inner), interval_(interval) {}

  [[nodiscard]] bool IsStopRequested() override;
  bool Sleep(u32 ms) override { return inner_->Sleep(ms); }
  [[nodiscard]] int WaitReadable(int iFd, u32 ms) override { return inner_->WaitReadable(iFd, ms); }
  [[nodiscard]] int WaitReadableAny(LPollSet* pSet, u32 ms) override { return inner_->WaitReadableAny(pSet, ms); }
  void ShowMessage(const char* text) override { inner_->ShowMessage(text); }
  void SetStatusText(const char* text, int line) override;
  void SetProgress(double fraction) override;
  // Hands the last status texts and progress on.
  void Flush();

 private:
  [[nodiscard]] bool Due();

  LJobContext* inner_;
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point last_{};
  bool bStopped_ = false;
  std::string status_[2];
  bool bStatusPending_[2] = {false, false};
  double progress_ = -1;
};
