/*
 * Runs real child programs through LRunShellCommand and checks its result, the exit code it stores
 * and what becomes of the child. Small shell scripts leave files behind as traces. The tests poll
 * for these with a time bound, because after a stop, a time-out or a start without waiting the
 * call returns while the child still runs. Where a script records its process id, the test also
 * checks that the ended child is reaped.
 */
#include "foundation/LShellJob.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <string>

#include "foundation/LChildProcess.h"
#include "foundation/LSyncJobContext.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"

namespace {

// A context whose stop was requested before the work began.
class StoppedJob : public LSyncJobContext {
 public:
  bool IsStopRequested() override { return true; }
  // Answers without looking at the descriptor or the time, so the first wait through this context
  // already reports the stop.
  int WaitReadable(int, u32) override { return kLWaitStopped; }
};

std::string WriteScript(const std::string& folder, const char* name, const std::string& body) {
  const std::string path = folder + "/" + name;
  EXPECT_TRUE(KTest::WriteFile(path, "#!/bin/sh\n" + body));
  // The script is started by its path, which needs the execute bit.
  chmod(path.c_str(), 0755);
  return path;
}

// Waits (bounded) until the file exists.
bool WaitForFile(const std::string& path) {
  return KTest::WaitUntil([&] { return KTest::FileExists(path); });
}

// Waits (bounded) until the process is gone and reaped, not a zombie.
bool WaitUntilReaped(pid_t pid) {
  // A zombie keeps its /proc entry, so the entry goes away only after the parent has collected the
  // exit status.
  const std::string proc = "/proc/" + std::to_string(pid);
  return KTest::WaitUntil([&] { return !KTest::FileExists(proc); });
}

}  // namespace

TEST(LRunShellCommand, RunsTheArgumentVectorAndReportsItsExitCode) {
  const std::string dir = KTest::MakeTempDir("shell");
  const std::string out = dir + "/args.txt";
  // The script name holds a blank, and the arguments hold quotes, a dollar sign, a semicolon and
  // an empty text. Each has to arrive unchanged as one argument, which shows that no shell parses
  // the vector on the way.
  const std::string script =
      WriteScript(dir, "record args", "for a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$OUT\"\nexit 7\n");
  setenv("OUT", out.c_str(), 1);
  LStringList argv;
  LMakeArgs(&argv, {script.c_str(), "two words", "\"q\"", "$OUT", ";rm -rf x", ""});
  LSyncJobContext job;
  i32 code = 0;
  EXPECT_EQ(kLJobDone, LRunShellCommand(&job, argv, kLWaitForever, &code));
  EXPECT_EQ(7, code);
  EXPECT_EQ("[two words][\"q\"][$OUT][;rm -rf x][]", KTest::ReadFile(out));
}

TEST(LRunShellCommand, ProgramThatCannotRunFails) {
  LStringList argv;
  LMakeArgs(&argv, {"/no/such/program", "x"});
  LSyncJobContext job;
  // Starts with a value other than the expected -1, so the check proves that the call stored
  // something.
  i32 code = 5;
  EXPECT_EQ(kLJobFailed, LRunShellCommand(&job, argv, 10000, &code));
  EXPECT_EQ(-1, code);
}

TEST(LRunShellCommand, TimeOutLeavesTheProgramRunning) {
  const std::string dir = KTest::MakeTempDir("shell");
  const std::string pidFile = dir + "/pid";
  // The process id goes to a side file that is then renamed, so the waiting test cannot read a
  // half-written number. The exec keeps the id, so it is also that of the sleep.
  const std::string script = WriteScript(dir, "slow", "echo $$ > \"$1.tmp\"; mv \"$1.tmp\" \"$1\"; exec sleep 30\n");
  LStringList argv;
  LMakeArgs(&argv, {script.c_str(), pidFile.c_str()});
  LSyncJobContext job;
  i32 code = 5;
  EXPECT_EQ(kLJobFailed, LRunShellCommand(&job, argv, 200, &code));
  EXPECT_EQ(-1, code);
  ASSERT_TRUE(WaitForFile(pidFile));
  const pid_t pid = std::stoi(KTest::ReadFile(pidFile));
  // Signal 0 delivers nothing and only tells whether the process exists.
  EXPECT_EQ(0, kill(pid, 0)) << "the program goes on after the time-out";
  kill(pid, SIGKILL);
  EXPECT_TRUE(WaitUntilReaped(pid));
}

TEST(LRunShellCommand, StopRequestReturnsAtOnceAndTheProgramEndsCleanly) {
  const std::string dir = KTest::MakeTempDir("shell");
  const std::string done = dir + "/done";
  const std::string script = WriteScript(dir, "work", "echo $$ > \"$1.pid\"; sleep 0.2; touch \"$1\"\n");
  LStringList argv;
  LMakeArgs(&argv, {script.c_str(), done.c_str()});
  StoppedJob job;
  i32 code = 5;
  EXPECT_EQ(kLJobCancelled, LRunShellCommand(&job, argv, kLWaitForever, &code));
  EXPECT_EQ(-1, code);
  // The script creates the file after 0.2 seconds. Its absence here shows that the call did not
  // wait for the child, and its later arrival that the child was not killed.
  EXPECT_FALSE(KTest::FileExists(done));
  ASSERT_TRUE(WaitForFile(done));
  EXPECT_TRUE(WaitUntilReaped(std::stoi(KTest::ReadFile(done + ".pid"))));
}

TEST(LRunShellCommand, NoTimeOutStartsWithoutWaiting) {
  const std::string dir = KTest::MakeTempDir("shell");
  const std::string done = dir + "/done";
  LStringList argv;
  // With sh -c, the first argument after the command text becomes $0, here the path to touch.
  LMakeArgs(&argv, {"/bin/sh", "-c", "sleep 0.1; touch \"$0\"", done.c_str()});
  LSyncJobContext job;
  i32 code = 5;
  // A limit of 0 gives kLJobDone, unlike a time-out that runs out. The code is -1 because the
  // child has not ended yet.
  EXPECT_EQ(kLJobDone, LRunShellCommand(&job, argv, 0, &code));
  EXPECT_EQ(-1, code);
  EXPECT_TRUE(WaitForFile(done));
}
