/*
 * Tests the lookup of processes by executable file and the descriptor that reports a process's
 * end. Real sleep programs are started as children, examined while they run, then killed and
 * waited for. The waiting matters to the checks that follow, since a killed child keeps its
 * process id until it is reaped.
 */
#include "foundation/LProcessList.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <string>

#include "foundation/LChildProcess.h"
#include "testsupport/TestEnvironment.h"

TEST(LProcessList, FindsARunningProgramByItsFile) {
  // A private copy of sleep, so no other process on the machine runs it.
  const std::string dir = KTest::MakeTempDir("proc");
  const std::string program = dir + "/my sleeper";
  ASSERT_TRUE(KTest::WriteFile(program, KTest::ReadFile("/bin/sleep")));
  ASSERT_EQ(0, chmod(program.c_str(), 0755));

  // Left unset on purpose of the check below: a failed search must itself store 0.
  pid_t found;
  EXPECT_FALSE(LFindProcessByExecutable(&found, program.c_str()));
  EXPECT_EQ(0, found);

  LStringList argv;
  LMakeArgs(&argv, {program.c_str(), "60"});
  pid_t child;
  ASSERT_TRUE(LSpawnProcess(&child, argv, LSpawnOptions{}));
  // The child is ours only once exec has replaced it; it runs the copy then.
  char executable[kLTextSize] = "";
  // Tries for about five seconds, in steps of 10 ms, and gives up early when the child can no
  // longer be queried.
  for (int i = 0; i < 500 && std::string(executable) != program; ++i) {
    if (!LGetProcessExecutable(child, executable)) break;
    if (std::string(executable) != program) usleep(10000);
  }
  EXPECT_EQ(program, executable);
  EXPECT_TRUE(LFindProcessByExecutable(&found, program.c_str()));
  EXPECT_EQ(child, found);
  // The same file reached through a link.
  const std::string link = dir + "/link";
  ASSERT_EQ(0, symlink(program.c_str(), link.c_str()));
  EXPECT_TRUE(LFindProcessByExecutable(&found, link.c_str()));
  EXPECT_EQ(child, found);

  kill(child, SIGKILL);
  i32 code;
  LWaitChildExit(child, &code);
  EXPECT_FALSE(LFindProcessByExecutable(&found, program.c_str()));
  EXPECT_FALSE(LGetProcessExecutable(child, executable));
}

TEST(LProcessList, MissingFileIsNoProcess) {
  pid_t found = 5;
  EXPECT_FALSE(LFindProcessByExecutable(&found, "/no/such/program"));
  EXPECT_EQ(0, found);
}

TEST(LProcessList, ExitDescriptorBecomesReadableWhenTheProcessEnds) {
  LStringList argv;
  LMakeArgs(&argv, {"/bin/sleep", "60"});
  pid_t child;
  ASSERT_TRUE(LSpawnProcess(&child, argv, LSpawnOptions{}));
  const int fd = LOpenProcessExitDescriptor(child);
  ASSERT_GE(fd, 0);
  // Close-on-exec keeps the descriptor out of programs started later.
  EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
  pollfd p{fd, POLLIN, 0};
  // A time-out of 0 only asks for the present state: nothing to read while the child runs.
  EXPECT_EQ(0, poll(&p, 1, 0));
  kill(child, SIGTERM);
  p.revents = 0;
  // Waits without a limit, because kill returns before the child has necessarily ended.
  EXPECT_EQ(1, poll(&p, 1, -1));
  close(fd);
  i32 code;
  LWaitChildExit(child, &code);
  // Reaped: no such process any more.
  EXPECT_EQ(-1, LOpenProcessExitDescriptor(child));
  // Process id 0 names no single process and is refused.
  EXPECT_EQ(-1, LOpenProcessExitDescriptor(0));
}
