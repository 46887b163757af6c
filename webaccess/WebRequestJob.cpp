/*
 * Makes heavy jobs of one session id take turns within the process. The constructor enters the id
 * in a mutex-guarded set, waiting while it is there; the destructor removes it and wakes the
 * waiters.
 */
#include "webaccess/WebRequestJob.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>

#include "foundation/LTextRoutines.h"

namespace {

// How often a waiting request looks whether its browser is still there.
constexpr auto kTurnPoll = std::chrono::milliseconds(100);

struct SessionJobs {
  std::mutex mutex;
  std::condition_variable done;
  std::set<std::string> running;  // session ids with a heavy job under way
};

SessionJobs& Jobs() {
  static auto* pJobs = new SessionJobs;
  return *pJobs;
}

}  // namespace

WebSessionJobTurn::WebSessionJobTurn(LWebRequest* pRequest) {
  LStrCopyN(szSessionId_, pRequest->session.szId, sizeof szSessionId_);
  if (szSessionId_[0] == 0) {
    bHeld_ = true;
    return;
  }
  SessionJobs& jobs = Jobs();
  std::unique_lock<std::mutex> hold(jobs.mutex);
  while (jobs.running.count(szSessionId_) != 0) {
    jobs.done.wait_for(hold, kTurnPoll);
    if (jobs.running.count(szSessionId_) == 0) break;
    // The browser check runs without the mutex, so other sessions can start and finish jobs
    // meanwhile.
    hold.unlock();
    const bool bGone = pRequest->ClientGone();
    hold.lock();
    if (bGone) return;
  }
  jobs.running.insert(szSessionId_);
  bHeld_ = true;
}

WebSessionJobTurn::~WebSessionJobTurn() {
  if (!bHeld_ || szSessionId_[0] == 0) return;
  SessionJobs& jobs = Jobs();
  {
    std::lock_guard<std::mutex> hold(jobs.mutex);
    jobs.running.erase(szSessionId_);
  }
  // All sessions share this condition variable, so everyone is woken and looks for its own id.
  jobs.done.notify_all();
}
