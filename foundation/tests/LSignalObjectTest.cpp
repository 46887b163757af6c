/*
 * Follows a signal backed by a pipe through its life: before Create, in use and after Close. Once
 * set it stays set until a reset, whichever thread set it.
 */
#include "foundation/LSignalObject.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <thread>

namespace {

TEST(LSignalObject, SetStaysUntilResetAndAccumulates) {
  LSignalObject signal;
  ASSERT_TRUE(signal.Create());
  EXPECT_FALSE(signal.IsSet());
  signal.Set();
  signal.Set();
  EXPECT_TRUE(signal.IsSet());
  EXPECT_TRUE(signal.IsSet()) << "asking does not consume the signal";
  signal.Reset();
  EXPECT_FALSE(signal.IsSet()) << "one reset empties every accumulated set";
}

TEST(LSignalObject, BothEndsAreNonBlockingAndCloseOnExec) {
  LSignalObject signal;
  ASSERT_TRUE(signal.Create());
  for (int iFd : {signal.ReadFd(), signal.WriteFd()}) {
    // Without the non-blocking flag, draining an empty pipe or writing to a full one would hang.
    // Close-on-exec keeps both ends out of programs this process starts.
    EXPECT_NE(fcntl(iFd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(iFd, F_GETFD) & FD_CLOEXEC, 0);
  }
  signal.Reset();  // a reset of an empty pipe returns at once
  EXPECT_FALSE(signal.IsSet());
}

TEST(LSignalObject, WaitSeesASetFromAnotherThreadAndTimesOutOtherwise) {
  LSignalObject signal;
  ASSERT_TRUE(signal.Create());
  EXPECT_FALSE(signal.Wait(20));
  std::thread setter([&] { signal.Set(); });
  // Works whether the thread sets the signal before or after this wait begins, since a set is
  // kept.
  EXPECT_TRUE(signal.Wait(kLWaitForever));
  setter.join();
}

TEST(LSignalObject, WithoutPipeNothingIsEverSet) {
  LSignalObject signal;  // never created
  signal.Set();
  EXPECT_FALSE(signal.IsSet());
  EXPECT_FALSE(signal.Wait(0));
  EXPECT_EQ(signal.ReadFd(), -1);
  ASSERT_TRUE(signal.Create());
  signal.Close();
  EXPECT_FALSE(signal.IsCreated());
}

}  // namespace
