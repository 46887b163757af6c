/*
 * Checks how notifications posted by worker threads reach a handler on the main thread. A typical
 * test sets up a FakeMainLoop, posts from a std::thread, joins it so that everything is queued,
 * and then calls PumpEvents to run the deliveries. RecordingHandler keeps each delivery for the
 * assertions, CountingNotify counts notifications that carry nothing, and the last test sends job
 * reports through LNotifyingJobContext into the same recorder. The loop has to exist before a
 * worker posts, since a post without one is dropped.
 */
#include "foundation/LQueuedNotifyDataHandler.h"
#include "foundation/LThreadQueuedNotify.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tests/FakeMainLoop.h"
#include "testsupport/TestPatience.h"

namespace {

struct Delivery {
  u32 iCode;
  bool bHadData;
  std::string sBytes;
  // The byte count when data came along, the posted integer itself when the pointer was null.
  u64 iLengthOrValue;
  bool bOnMainThread;
};

class RecordingHandler : public LQueuedNotifyDataHandler {
 public:
  // Needs no lock, because deliveries come from PumpEvents on the test's own thread after the
  // workers have been joined.
  std::vector<Delivery> arrDelivered;
  void OnNotifyData(u32 iCode, const void* pData, u64 iLengthOrValue) override {
    // The bytes are copied so that they can be compared after this call has returned. With a null
    // pData the number is no size and may be any 64-bit value, so it must not be used to build a
    // string.
    arrDelivered.push_back({iCode, pData != nullptr,
                            pData ? std::string(static_cast<const char*>(pData), iLengthOrValue) : std::string(),
                            iLengthOrValue, LIsMainThread()});
  }
};

TEST(LQueuedNotifyDataHandler, BytesAreCopiedWhenPostedAndIntegersTravelAsThey) {
  FakeMainLoop loop;
  RecordingHandler handler;
  char buffer[8] = "abcde";
  std::thread worker([&] {
    handler.Post(7, buffer, 5);
    std::memcpy(buffer, "XXXXX", 5);  // the sender reuses its buffer at once
    // The value needs all 64 bits; cut to 32 it would arrive as 0x55667788.
    handler.Post(8, nullptr, 0x1122334455667788ull);
  });
  worker.join();
  EXPECT_TRUE(handler.arrDelivered.empty()) << "nothing runs before the main loop does";
  loop.PumpEvents();
  ASSERT_EQ(handler.arrDelivered.size(), 2u);
  EXPECT_EQ(handler.arrDelivered[0].iCode, 7u);
  EXPECT_EQ(handler.arrDelivered[0].sBytes, "abcde");
  EXPECT_EQ(handler.arrDelivered[0].iLengthOrValue, 5u);
  EXPECT_TRUE(handler.arrDelivered[0].bOnMainThread);
  EXPECT_EQ(handler.arrDelivered[1].iCode, 8u);
  EXPECT_FALSE(handler.arrDelivered[1].bHadData);
  EXPECT_EQ(handler.arrDelivered[1].iLengthOrValue, 0x1122334455667788ull);
}

TEST(LQueuedNotifyDataHandler, NotificationsOfOneSenderKeepTheirOrder) {
  FakeMainLoop loop;
  RecordingHandler handler;
  std::thread worker([&] {
    for (u32 i = 0; i < 200; ++i) handler.Post(i, nullptr, i);
  });
  worker.join();
  loop.PumpEvents();
  ASSERT_EQ(handler.arrDelivered.size(), 200u);
  for (u32 i = 0; i < 200; ++i) EXPECT_EQ(handler.arrDelivered[i].iCode, i);
}

TEST(LQueuedNotifyDataHandler, NothingReachesAHandlerThatHasGone) {
  FakeMainLoop loop;
  // On the heap, so that the handler can be destroyed while its notification is still queued.
  auto* pHandler = new RecordingHandler;
  std::thread worker([&] { pHandler->Post(1, "x", 1); });
  worker.join();
  EXPECT_EQ(loop.Pending(), 1u);
  delete pHandler;
  loop.PumpEvents();  // the queued notification reaches nothing (a sanitizer would see a use after free)
  EXPECT_EQ(loop.Pending(), 0u);

  RecordingHandler detached;
  detached.Detach();
  detached.Post(2, nullptr, 0);
  EXPECT_EQ(loop.Pending(), 0u) << "posts after Detach are dropped at once";
}

// The main thread's call waits for a worker that posts to the same handler
// meanwhile (a link told to stop while its reader hands on an event): the
// post must not wait for the running call.
TEST(LQueuedNotifyDataHandler, ACallWaitingForAPostingWorkerDoesNotBlockIt) {
  FakeMainLoop loop;
  class JoiningHandler : public LQueuedNotifyDataHandler {
   public:
    std::thread worker;
    std::atomic<int> iPosted{0};
    void OnNotifyData(u32 iCode, const void*, u64) override {
      // Code 2 comes back to this same method; without the return each delivery would start
      // another worker that posts yet another 2.
      if (iCode != 1) return;
      worker = std::thread([this] {
        Post(2, nullptr, 0);
        // Reached only once Post has returned, so a count of 1 proves that the post did not wait
        // for the call that is joining this thread.
        iPosted++;
      });
      worker.join();
    }
  } handler;
  handler.Post(1, nullptr, 0);
  // Pumping on a thread of its own lets the test watch iPosted while OnNotifyData is still joining
  // its worker.
  std::thread pump([&] { loop.PumpEvents(); });
  (void)KTest::WaitUntil([&] { return handler.iPosted != 0; });
  ASSERT_EQ(handler.iPosted, 1) << "the worker's post waited for the call that joins it";
  pump.join();
}

TEST(LQueuedNotifyDataHandler, WithoutAMainLoopPostsAreDropped) {
  RecordingHandler handler;
  handler.Post(1, "abc", 3);
  // The loop comes only after the post, which shows that the notification was dropped and not kept
  // for a later loop.
  FakeMainLoop loop;
  loop.PumpEvents();
  EXPECT_TRUE(handler.arrDelivered.empty());
}

class CountingNotify : public LThreadQueuedNotify {
 public:
  std::atomic<int> iCount{0};
  std::atomic<bool> bOnMain{false};
  void OnNotify() override {
    ++iCount;
    bOnMain = LIsMainThread();
  }
};

TEST(LThreadQueuedNotify, OnTheMainThreadTheReceiverRunsBeforePostReturns) {
  FakeMainLoop loop;
  CountingNotify notify;
  notify.Post();
  EXPECT_EQ(notify.iCount.load(), 1);
  EXPECT_EQ(loop.Pending(), 0u);
}

TEST(LThreadQueuedNotify, FromAWorkerItRunsLaterOnTheMainThread) {
  FakeMainLoop loop;
  CountingNotify notify;
  std::thread worker([&] { notify.Post(); });
  worker.join();
  EXPECT_EQ(notify.iCount.load(), 0) << "Post from a worker returns at once";
  loop.PumpEvents();
  EXPECT_EQ(notify.iCount.load(), 1);
  EXPECT_TRUE(notify.bOnMain.load());

  // This one is already queued when Detach is called, so the count has to stay at the 1 of the
  // first round.
  std::thread late([&] { notify.Post(); });
  late.join();
  notify.Detach();
  loop.PumpEvents();
  EXPECT_EQ(notify.iCount.load(), 1) << "a detached receiver gets nothing";
}

}  // namespace

#include "foundation/LNotifyingJobContext.h"
#include "foundation/LSyncJobContext.h"

namespace {

TEST(LNotifyingJobContext, ReportsOfAWorkerReachTheMainThreadInOrder) {
  FakeMainLoop loop;
  RecordingHandler handler;
  std::thread worker([&] {
    // Both contexts end with the worker, before the loop is pumped, so a queued report cannot lean
    // on them.
    LSyncJobContext inner;
    LNotifyingJobContext job(&inner, &handler);
    job.ShowMessage("Unsupported format");
    job.SetStatusText("Decoding", 1);
    job.SetProgress(0.25);
    job.SetIndeterminate();
    job.ClearIndeterminate();
    EXPECT_FALSE(job.IsStopRequested());
  });
  worker.join();
  loop.PumpEvents();
  ASSERT_EQ(handler.arrDelivered.size(), 5u);
  EXPECT_EQ(handler.arrDelivered[0].iCode, kLNotifyJobMessage);
  // The text has 18 characters; the length of 19 takes in the zero behind them.
  EXPECT_EQ(handler.arrDelivered[0].sBytes, std::string("Unsupported format", 19)) << "with its terminating zero";
  EXPECT_EQ(handler.arrDelivered[1].iCode, kLNotifyJobStatus);
  ASSERT_EQ(handler.arrDelivered[1].sBytes.size(), sizeof(LNotifyJobStatusRecord));
  LNotifyJobStatusRecord status;
  // Copied instead of cast, because the bytes of a std::string need not be aligned for the record.
  std::memcpy(&status, handler.arrDelivered[1].sBytes.data(), sizeof status);
  EXPECT_STREQ(status.szText, "Decoding");
  EXPECT_EQ(status.iLine, 1u);
  double dFraction = 0;
  ASSERT_EQ(handler.arrDelivered[2].sBytes.size(), sizeof dFraction);
  std::memcpy(&dFraction, handler.arrDelivered[2].sBytes.data(), sizeof dFraction);
  // 0.25 has an exact binary form, so comparing for equality is sound here.
  EXPECT_EQ(dFraction, 0.25);
  EXPECT_EQ(handler.arrDelivered[3].iCode, kLNotifyJobIndeterminate);
  EXPECT_FALSE(handler.arrDelivered[3].bHadData);
  EXPECT_EQ(handler.arrDelivered[4].iCode, kLNotifyJobDeterminate);
}

}  // namespace
