// One heavy job per browser session at a time: a second request of the same
// session waits for the first, other sessions do not, and a waiting request
// whose browser has gone (or whose service stops) gives up.

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "webaccess/WebRequestJob.h"

namespace {

// The connection thread of a request, asked to stop (the service stops).
class StoppedJob : public LSyncJobContext {
 public:
  bool IsStopRequested() override { return true; }
};

std::unique_ptr<LWebRequest> RequestOf(const char* szSessionId) {
  auto pRequest = std::make_unique<LWebRequest>();
  LStrCopyN(pRequest->session.szId, szSessionId, sizeof pRequest->session.szId);
  return pRequest;
}

TEST(WebSessionJobTurnTest, ASessionRunsOneHeavyJobAtATime) {
  const auto first = RequestOf("sfirstsession1");
  const auto again = RequestOf("sfirstsession1");
  const auto other = RequestOf("sothersession2");
  std::atomic<bool> bSecondHeld{false};
  std::thread second;
  {
    const WebSessionJobTurn turn(first.get());
    ASSERT_TRUE(turn.IsHeld());
    second = std::thread([&] {
      const WebSessionJobTurn waiting(again.get());
      bSecondHeld = waiting.IsHeld();
    });
    // Another session is not held back meanwhile.
    const WebSessionJobTurn elsewhere(other.get());
    EXPECT_TRUE(elsewhere.IsHeld());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(bSecondHeld) << "the same session's second job ran beside the first";
  }
  second.join();
  EXPECT_TRUE(bSecondHeld) << "the second job got its turn once the first was done";

  // Waiting for a turn ends without one when the request's service stops.
  const WebSessionJobTurn turn(first.get());
  const auto stopped = RequestOf("sfirstsession1");
  StoppedJob job;
  stopped->pJob = &job;
  const WebSessionJobTurn waiting(stopped.get());
  EXPECT_FALSE(waiting.IsHeld());
  // A request without a session is not held back.
  const auto anonymous = RequestOf("");
  EXPECT_TRUE(WebSessionJobTurn(anonymous.get()).IsHeld());
}

}  // namespace
