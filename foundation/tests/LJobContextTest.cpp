/*
 * Checks the job interface through which an operation waits, reports progress and asks whether to
 * stop. A recording job turns the calls it receives into lines of text, so a test can compare a
 * whole sequence, order included. With it the tests cover the base class's defaults, the
 * formatting helpers and the wrapper that gives a step its share of an outer job's progress. The
 * last test runs the synchronous job on a real pipe.
 */
#include "foundation/LJobContext.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <string>
#include <vector>

#include "foundation/LOperationProgress.h"
#include "foundation/LSyncJobContext.h"

namespace {

// Records what reaches it; answers the stop query as told.
class RecordingJob : public LJobContext {
 public:
  bool bStop = false;
  std::vector<std::string> arrCalls;

  // Leaves no line in the record, so stop queries don't show up in the expected lists.
  bool IsStopRequested() override { return bStop; }
  // Returns at once whatever the time asked for, so a sleep without limit can be tested.
  bool Sleep(u32 ms) override {
    arrCalls.push_back("sleep " + std::to_string(ms));
    return bStop;
  }
  int WaitReadable(int iFd, u32 ms) override {
    arrCalls.push_back("wait " + std::to_string(iFd) + " " + std::to_string(ms));
    return kLWaitReady;
  }
  int WaitReadableAny(LPollSet* pSet, u32 ms) override {
    arrCalls.push_back("waitany " + std::to_string(pSet->iCount) + " " + std::to_string(ms));
    return kLWaitReady;
  }
  void ShowMessage(const char* szText) override { arrCalls.push_back(std::string("message ") + szText); }
  void SetStatusText(const char* szText, int iLine) override {
    arrCalls.push_back("status " + std::to_string(iLine) + " " + szText);
  }
  // std::to_string writes six decimals, hence "progress 0.750000" in the expected list.
  void SetProgress(double dFraction) override { arrCalls.push_back("progress " + std::to_string(dFraction)); }
  void SetIndeterminate() override { arrCalls.push_back("indeterminate on"); }
  void ClearIndeterminate() override { arrCalls.push_back("indeterminate off"); }
};

TEST(LJobContext, DefaultsWaitWithoutLimitThroughTheTimedSlots) {
  RecordingJob job;
  job.bStop = true;
  // The calls without a limit aren't overridden here; the base class sends them to the timed ones
  // with 4294967295, the largest u32.
  EXPECT_TRUE(job.WaitForStop());
  EXPECT_EQ(job.WaitReadableNoTimeout(7), kLWaitReady);
  LPollSet set;
  set.Add(7);
  EXPECT_EQ(job.WaitReadableAnyNoTimeout(&set), kLWaitReady);
  const std::vector<std::string> expected = {"sleep 4294967295", "wait 7 4294967295", "waitany 1 4294967295"};
  EXPECT_EQ(job.arrCalls, expected);
}

TEST(LJobContext, FormattingHelpersFillTheirSlots) {
  RecordingJob job;
  LJobContextShowMessageF(&job, "%s doesn't exist", "/tmp/x");
  LJobContextSetStatusF(&job, 1, "To: %s (%d)", "a@b.c", 2);
  const std::vector<std::string> expected = {"message /tmp/x doesn't exist", "status 1 To: a@b.c (2)"};
  EXPECT_EQ(job.arrCalls, expected);

  // A text longer than the 8192-byte buffer is cut, never overrun.
  const std::string sLong(20000, 'x');
  job.arrCalls.clear();
  LJobContextShowMessageF(&job, "%s", sLong.c_str());
  ASSERT_EQ(job.arrCalls.size(), 1u);
  // 8191 characters of text remain, as the buffer's last byte holds the terminator; the recorder
  // adds the "message " in front.
  EXPECT_EQ(job.arrCalls[0].size(), std::string("message ").size() + 8191);
}

TEST(LOperationProgress, ScalesProgressMovesStatusLinesAndForwardsTheRest) {
  RecordingJob outer;
  // The step starts at 0.5 and spans 0.25 of the outer job, so its 1.0 arrives as 0.5 + 1.0 * 0.25
  // = 0.75 and its 0.0 as 0.5.
  LOperationProgress step(&outer, 0.5, 0.25);
  step.SetProgress(1.0);
  step.SetProgress(0.0);
  step.SetStatusText("Reading", 0);
  // This call and the next have no entry in the expected list: the step keeps them from the outer
  // job.
  step.SetIndeterminate();
  step.ClearIndeterminate();
  step.ShowMessage("bad header");
  (void)step.Sleep(5);
  (void)step.WaitReadable(3, 9);
  const std::vector<std::string> expected = {"progress 0.750000",  "progress 0.500000", "status 1 Reading",
                                             "message bad header", "sleep 5",           "wait 3 9"};
  EXPECT_EQ(outer.arrCalls, expected);
  EXPECT_FALSE(step.IsStopRequested());
  // The step asks the outer job at each query, so a stop that comes after its construction is
  // seen.
  outer.bStop = true;
  EXPECT_TRUE(step.IsStopRequested());
}

TEST(LSyncJobContext, NeverStopsAndWaitsOnlyOnTheDescriptors) {
  LSyncJobContext job;
  EXPECT_FALSE(job.IsStopRequested());
  const u64 iStart = LMonotonicMs();
  EXPECT_FALSE(job.Sleep(30));
  EXPECT_GE(LMonotonicMs() - iStart, 29u) << "sleeps the full time";

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_EQ(job.WaitReadable(fds[0], 0), kLWaitTimedOut);
  LPollSet set;
  EXPECT_EQ(job.WaitReadableAny(&set, 0), kLWaitTimedOut) << "an empty set";
  set.Add(fds[0]);
  EXPECT_EQ(job.WaitReadableAny(&set, 10), kLWaitTimedOut);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  // The byte is already in the pipe, so a wait without limit returns. It is never read, so the
  // next wait finds it too.
  EXPECT_EQ(job.WaitReadable(fds[0], kLWaitForever), kLWaitReady);
  EXPECT_EQ(job.WaitReadableAny(&set, kLWaitForever), kLWaitReady);
  EXPECT_EQ(set.iCount, 1u) << "no stop descriptor is added";
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
