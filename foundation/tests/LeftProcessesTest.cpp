// The end-of-run check of every test binary: a program started from the
// test's temporary folders (as the service agent is, copied into a test
// home) and left running is ended and named, so no run leaves one behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/LeftProcesses.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"

TEST(LeftProcessesTest, AProgramLeftRunningBelowTheFolderIsEndedAndNamed) {
  const std::string home = KTest::MakeTempDir("agent-home");
  const std::string agent = home + "/KestrovaAgent";
  std::filesystem::copy_file("/bin/sleep", agent);
  std::filesystem::permissions(agent, std::filesystem::perms::owner_all);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setsid();
    execl(agent.c_str(), "KestrovaAgent", "300", static_cast<char*>(nullptr));
    _exit(127);
  }
  // Until the child runs the copied program, its executable is this test's.
  EXPECT_TRUE(KTest::WaitUntil([&] {
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe", ignored).string() == agent;
  }));
  // A program elsewhere (this test binary) is left alone.
  EXPECT_EQ(KTest::StopProcessesBelow(home + "/elsewhere"), std::vector<std::string>{});
  EXPECT_EQ(KTest::StopProcessesBelow(home), std::vector<std::string>{std::to_string(child) + " " + agent});
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_EQ(KTest::StopProcessesBelow(home), std::vector<std::string>{});
}
