/*
 * Checks the file locks against other processes, played by forked children. One kind of child just
 * holds the lock; the other renames a new file over the path while holding it, which leaves a
 * waiting process with a lock on a file no longer found there. A child sends a byte through a pipe
 * once it has the lock, so the parent does not try too early. Children are waited for at the end
 * of a test, some of them killed first.
 */
#include "foundation/LFileLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "testsupport/TestEnvironment.h"

namespace {

// Forks a child that locks path exclusively, tells the parent through a pipe,
// holds the lock for holdMs and exits.
pid_t HoldLockInChild(const std::string& path, unsigned holdMs) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    // Creates the file if needed; callers rely on this when they open the path without O_CREAT
    // afterwards.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0666);
    flock(fd, LOCK_EX);
    (void)!write(ready[1], "x", 1);
    usleep(holdMs * 1000);
    // Ending the process closes its descriptor and so releases the lock. _exit also skips the exit
    // handlers inherited from the test program.
    _exit(0);
  }
  char c;
  // With the parent's write end closed, the read below returns at end of file instead of blocking
  // if the child dies before it writes.
  close(ready[1]);
  (void)!read(ready[0], &c, 1);
  close(ready[0]);
  return pid;
}

int WaitChild(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(LFlockWait, GetsTheLockOnceAnotherProcessLetsGo) {
  const std::string path = KTest::MakeTempDir("lock") + "/f";
  const pid_t child = HoldLockInChild(path, 300);
  const int fd = open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(LIsFileLocked(path.c_str()));
  // The child lets go after 300 ms, far inside the limit of 5000.
  EXPECT_TRUE(LFlockWait(fd, kLLockExclusive, 5000));
  // Closing the descriptor gives up the lock, which the last check depends on.
  close(fd);
  WaitChild(child);
  EXPECT_FALSE(LIsFileLocked(path.c_str()));
}

TEST(LFlockWait, GivesUpWhenTheHolderKeepsIt) {
  const std::string path = KTest::MakeTempDir("lock") + "/f";
  const pid_t child = HoldLockInChild(path, 1500);
  const int fd = open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(LFlockWait(fd, kLLockShared, 100));
  // A limit of 0 fails without waiting for the holder.
  EXPECT_FALSE(LFlockWait(fd, kLLockExclusive, 0));
  close(fd);
  // Saves waiting out the rest of the 1500 ms.
  kill(child, SIGKILL);
  WaitChild(child);
}

TEST(LFlockWait, FailsAtOnceForABadDescriptor) {
  // With a limit of 100 seconds, retrying on a bad descriptor would show as a long stall.
  EXPECT_FALSE(LFlockWait(-1, kLLockExclusive, 100000));
  EXPECT_FALSE(LIsFileLocked("/nonexistent/file"));
}

TEST(LFlockWait, SharedLocksCoexist) {
  const std::string path = KTest::MakeTempDir("lock") + "/f";
  ASSERT_TRUE(KTest::WriteFile(path, ""));
  // flock ties a lock to the open file description, so two separate opens act as two holders even
  // within one process.
  const int a = open(path.c_str(), O_RDONLY);
  const int b = open(path.c_str(), O_RDONLY);
  EXPECT_TRUE(LFlockWait(a, kLLockShared, 0));
  EXPECT_TRUE(LFlockWait(b, kLLockShared, 0));
  EXPECT_TRUE(LIsFileLocked(path.c_str()));  // an exclusive request would block
  close(a);
  close(b);
}

TEST(LAppendToFile, AppendsUnderTheLockAndRefusesWithoutIt) {
  const std::string path = KTest::MakeTempDir("append") + "/h.csv";
  ASSERT_TRUE(LAppendToFile(path.c_str(), "a,1\n", 4, 500));
  ASSERT_TRUE(LAppendToFile(path.c_str(), "b,2\n", 4, 500));
  EXPECT_EQ(KTest::ReadFile(path), "a,1\nb,2\n");

  const pid_t child = HoldLockInChild(path, 1500);
  // The child holds on far longer than 50 ms, so the append gives up, and the file must keep its
  // two lines.
  EXPECT_FALSE(LAppendToFile(path.c_str(), "c,3\n", 4, 50));
  kill(child, SIGKILL);
  WaitChild(child);
  EXPECT_EQ(KTest::ReadFile(path), "a,1\nb,2\n");
}

// Forks a child that locks the file at path, renames a new file holding
// "new" over the path, then lets go; returns once the child holds the lock.
pid_t ReplaceWhileLocked(const std::string& dir, const std::string& path) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(path.c_str(), O_RDWR);
    flock(fd, LOCK_EX);
    (void)!write(ready[1], "x", 1);
    // Gives the parent time to open the old file and start waiting for its lock.
    usleep(200 * 1000);
    const std::string temp = dir + "/new";
    const int out = open(temp.c_str(), O_RDWR | O_CREAT, 0666);
    (void)!write(out, "new", 3);
    close(out);
    // From here the path names a new file, while the lock is still on the old one.
    rename(temp.c_str(), path.c_str());
    _exit(0);
  }
  char c;
  close(ready[1]);
  // Without the byte the child never got as far as the lock, and the caller sees -1 instead of a
  // process id.
  const bool bReady = read(ready[0], &c, 1) == 1;
  close(ready[0]);
  return bReady ? pid : -1;
}

TEST(LOpenLocked, FollowsAFileReplacedWhileWaiting) {
  const std::string dir = KTest::MakeTempDir("relock");
  const std::string path = dir + "/r.dat";
  ASSERT_TRUE(KTest::WriteFile(path, "old"));
  const pid_t pid = ReplaceWhileLocked(dir, path);
  ASSERT_GT(pid, 0);
  LOpenLockedResult result;
  LUniqueFd fd = LOpenLocked(path.c_str(), O_RDWR, 0666, kLLockExclusive, 5000, &result);
  ASSERT_TRUE(fd.IsValid());
  EXPECT_EQ(result, LOpenLockedResult::kLocked);
  char text[8] = {};
  // Reading new rather than old shows that the path was opened again after the wait. At most 7
  // bytes go into the zeroed 8, so the text stays terminated.
  EXPECT_EQ(read(fd.Get(), text, sizeof text - 1), 3);
  EXPECT_STREQ(text, "new");
  fd.Reset();
  EXPECT_EQ(WaitChild(pid), 0);
}

TEST(LAppendToFile, AppendsToTheFileThatReplacedTheOneItWaitedFor) {
  const std::string dir = KTest::MakeTempDir("append");
  const std::string path = dir + "/day.csv";
  ASSERT_TRUE(KTest::WriteFile(path, "old"));
  const pid_t pid = ReplaceWhileLocked(dir, path);
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(LAppendToFile(path.c_str(), "+line", 5, 5000));
  EXPECT_EQ(WaitChild(pid), 0);
  // An append to the file first waited for would be lost with it and leave just new here.
  EXPECT_EQ(KTest::ReadFile(path), "new+line");
}

TEST(LOpenLocked, ReportsWhyItFailed) {
  const std::string dir = KTest::MakeTempDir("relock");
  LOpenLockedResult result;
  EXPECT_FALSE(LOpenLocked((dir + "/missing").c_str(), O_RDONLY, 0, kLLockShared, 10, &result).IsValid());
  EXPECT_EQ(result, LOpenLockedResult::kOpenFailed);
  const std::string path = dir + "/held";
  // The child creates the file, so this time opening succeeds and the lock is what fails.
  const pid_t child = HoldLockInChild(path, 1500);
  EXPECT_FALSE(LOpenLocked(path.c_str(), O_RDONLY, 0, kLLockShared, 20, &result).IsValid());
  EXPECT_EQ(result, LOpenLockedResult::kLockTimedOut);
  kill(child, SIGKILL);
  WaitChild(child);
}

}  // namespace
