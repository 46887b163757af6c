#include "foundation/LUniqueFd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace {

bool IsOpen(int fd) {
  return fd >= 0 && fcntl(fd, F_GETFD) != -1;
}

int OpenNull() {
  return open("/dev/null", O_RDONLY | O_CLOEXEC);
}

}  // namespace

TEST(LUniqueFd, ClosesWhenItGoesOutOfScope) {
  int raw = -1;
  {
    const LUniqueFd fd(OpenNull());
    raw = fd.Get();
    ASSERT_TRUE(IsOpen(raw));
  }
  EXPECT_FALSE(IsOpen(raw));
}

TEST(LUniqueFd, MovingHandsTheDescriptorOverAndClosesItOnce) {
  LUniqueFd first(OpenNull());
  const int raw = first.Get();
  LUniqueFd second(std::move(first));
  EXPECT_FALSE(first.IsValid());
  EXPECT_EQ(second.Get(), raw);
  LUniqueFd third;
  third = std::move(second);
  EXPECT_FALSE(second.IsValid());
  EXPECT_TRUE(IsOpen(raw));
  // Assigning another descriptor closes the held one.
  third = LUniqueFd(OpenNull());
  EXPECT_NE(third.Get(), -1);
  // The number may be reused by the new descriptor; either way the old one
  // is closed exactly once and the new one is open.
  EXPECT_TRUE(IsOpen(third.Get()));
  third = std::move(third);  // self-move keeps the descriptor
  EXPECT_TRUE(IsOpen(third.Get()));
}

TEST(LUniqueFd, ReleaseGivesUpWithoutClosing) {
  LUniqueFd fd(OpenNull());
  const int raw = fd.Release();
  EXPECT_FALSE(fd.IsValid());
  EXPECT_TRUE(IsOpen(raw));
  fd.Reset(raw);
  fd.Reset(raw);  // the same descriptor again is not closed
  EXPECT_TRUE(IsOpen(raw));
  fd.Reset();
  EXPECT_FALSE(IsOpen(raw));
}

TEST(LUniqueFd, CloseReportsTheResultAndLeavesNothingBehind) {
  LUniqueFd fd(OpenNull());
  EXPECT_TRUE(fd.Close());
  EXPECT_FALSE(fd.IsValid());
  EXPECT_FALSE(fd.Close());  // nothing left to close
}

TEST(LUniqueFd, SlotFollowsACallThatClosesAndClearsTheDescriptor) {
  LUniqueFd fd(OpenNull());
  const int raw = fd.Get();
  int* slot = fd.Slot();
  close(*slot);
  *slot = -1;
  EXPECT_FALSE(fd.IsValid());
  EXPECT_FALSE(IsOpen(raw));
}

TEST(LUniqueFd, MakePipeGivesTwoOwnedEnds) {
  LUniqueFd readEnd;
  LUniqueFd writeEnd;
  ASSERT_TRUE(LMakePipe(&readEnd, &writeEnd, O_CLOEXEC));
  ASSERT_EQ(write(writeEnd.Get(), "x", 1), 1);
  writeEnd.Reset();
  char c = 0;
  EXPECT_EQ(read(readEnd.Get(), &c, 1), 1);
  EXPECT_EQ(c, 'x');
  EXPECT_EQ(read(readEnd.Get(), &c, 1), 0);  // the only write end is closed
}
