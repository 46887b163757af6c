#include <QProcess>

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "XvfbTestSupport.h"
#include "testsupport/TestPatience.h"

namespace {

// Whether a process still runs: gone, or ended and waiting to be reaped.
bool Runs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  const size_t name = text.rfind(')');
  return name != std::string::npos && name + 2 < text.size() && text[name + 2] != 'Z';
}

// Started by the test below as a process of its own: holds two loops until it
// is killed, after naming them on its output.
TEST(BusyLoopsTest, DISABLED_HoldsTwoLoopsUntilKilled) {
  const KXvfbTest::BusyLoops loops(2);
  std::printf("loops:");
  for (const pid_t loop : loops.Processes()) std::printf(" %d", int(loop));
  std::printf("\n");
  std::fflush(stdout);
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

// A test that is killed at its time-out, or crashes, runs no destructor: its
// busy loops must end with it all the same, or they load every later test.
TEST(BusyLoopsTest, LoopsEndWithTheTestThatStartedThemEvenWhenItIsKilled) {
  QProcess holder;
  holder.start(QStringLiteral("/proc/self/exe"),
               {QStringLiteral("--gtest_filter=BusyLoopsTest.DISABLED_HoldsTwoLoopsUntilKilled"),
                QStringLiteral("--gtest_also_run_disabled_tests")});
  ASSERT_TRUE(holder.waitForStarted());
  std::string output;
  ASSERT_TRUE(KTest::WaitUntil([&] {
    (void)holder.waitForReadyRead(100);
    output += holder.readAllStandardOutput().toStdString();
    return output.find("loops:") != std::string::npos && output.find('\n', output.find("loops:")) != std::string::npos;
  })) << output;
  std::istringstream named(output.substr(output.find("loops:") + 6));
  std::vector<pid_t> loops;
  for (int pid = 0; named >> pid;) loops.push_back(pid_t(pid));
  ASSERT_EQ(loops.size(), 2u) << output;
  for (const pid_t loop : loops) EXPECT_TRUE(Runs(loop)) << loop;

  holder.kill();
  ASSERT_TRUE(holder.waitForFinished());
  for (const pid_t loop : loops) {
    EXPECT_TRUE(KTest::WaitUntil([&] { return !Runs(loop); })) << "loop " << loop << " outlived its test";
    if (Runs(loop)) (void)kill(loop, SIGKILL);
  }
}

}  // namespace
