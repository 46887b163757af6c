#pragma once

#include "foundation/LSyncJobContext.h"
#include "net/LWebRequest.h"

// The job context of work a page does for its request (a history search): it
// asks to stop once the browser has gone or the service stops, so that the
// work ends with its request instead of running on for nobody.
class WebRequestJob : public LSyncJobContext {
 public:
  explicit WebRequestJob(LWebRequest* pRequest) : pRequest_(pRequest) {}
  bool IsStopRequested() override { return pRequest_->ClientGone(); }

 private:
  LWebRequest* pRequest_;
};

// One heavy job (a report, a history search) per browser session at a time:
// a second request of the same session waits until the first is done, so
// that one session cannot keep several of them running at once. The wait
// ends without the turn (IsHeld false) once its browser has gone or the
// service stops. A request without a session id is not held back.
class WebSessionJobTurn {
 public:
  explicit WebSessionJobTurn(LWebRequest* pRequest);
  ~WebSessionJobTurn();
  WebSessionJobTurn(const WebSessionJobTurn&) = delete;
  WebSessionJobTurn& operator=(const WebSessionJobTurn&) = delete;
  [[nodiscard]] bool IsHeld() const { return bHeld_; }

 private:
  char szSessionId_[kLTextSize] = {};
  bool bHeld_ = false;
};
