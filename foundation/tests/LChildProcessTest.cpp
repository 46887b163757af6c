/*
 * Runs small system programs through the child process calls and checks what comes back:
 * arguments, output, exit status, descriptors and reaping. Most tests build an argument list, call
 * LRunShellCommandOutput and compare the captured text. One drives LForkShell by hand, where the
 * caller must close the input, read the output and then wait for the child. Several end with
 * NoChildLeft, so a child that was started but not waited for makes them fail.
 */
#include "foundation/LChildOutput.h"
#include "foundation/LChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <string>

#include "testsupport/TestEnvironment.h"

namespace {

// Writes an executable shell script (the test's own fixture, not data).
std::string WriteScript(const std::string& folder, const char* name, const std::string& body) {
  const std::string path = folder + "/" + name;
  EXPECT_TRUE(KTest::WriteFile(path, "#!/bin/sh\n" + body));
  // The kernel runs the "#!" script directly, which needs the execute bit.
  chmod(path.c_str(), 0755);
  return path;
}

// True when this process has no child left to reap.
bool NoChildLeft() {
  int status;
  // With WNOHANG the call gives 0 for a child still running and its pid for one that has ended, so
  // both count as left over. Only the error ECHILD means there is none.
  return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

// Texts that a shell would split, expand or execute.
const char* const kAwkwardArguments[] = {
    "two words",   "it's",       "say \"hi\"", "$HOME", "`id`",      "$(touch pwned)", "a;b|c&d", "*",
    "back\\slash", "  padded  ", "",           "-n",    "new\nline", "> out.txt",      "%s%d%n",  "\xc3\xa9t\xc3\xa9",
};

}  // namespace

TEST(LChildProcess, ArgumentsReachTheProgramUntouched) {
  const std::string dir = KTest::MakeTempDir("args");
  // Prints every argument between brackets, one per line.
  const std::string script = WriteScript(dir, "show args", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
  LStringList argv;
  argv.AddString(script.c_str());
  std::string expected;
  for (const char* arg : kAwkwardArguments) {
    argv.AddString(arg);
    expected += std::string("[") + arg + "]\n";
  }
  // The arguments name "pwned" and "out.txt" without a folder. If a shell did act on them, the
  // files would appear here, where the checks below look.
  ASSERT_EQ(0, chdir(dir.c_str()));
  LStringLong out;
  // A value the script does not return, so a status that was not filled in shows up.
  i32 code = 99;
  ASSERT_TRUE(LRunShellCommandOutput(&out, argv, &code));
  EXPECT_EQ(expected, out.c_str());
  EXPECT_EQ(0, code);
  // Nothing was executed or redirected by a shell.
  EXPECT_FALSE(KTest::FileExists(dir + "/pwned"));
  EXPECT_FALSE(KTest::FileExists(dir + "/out.txt"));
  EXPECT_TRUE(NoChildLeft());
}

TEST(LChildProcess, EchoSeesOneArgumentWithSpacesAndQuotes) {
  LStringList argv;
  LMakeArgs(&argv, {"/bin/echo", "a  \"b\" 'c' $X"});
  LStringLong out;
  ASSERT_TRUE(LRunShellCommandOutput(&out, argv));
  EXPECT_STREQ("a  \"b\" 'c' $X\n", out.c_str());
}

// In the last case "$$" is the shell's own pid, so it kills itself. It then has no exit status,
// and -1 is expected in its place.
TEST(LChildProcess, ExitCodesAndSignalsAreReported) {
  struct Case {
    const char* label;
    const char* script;
    i32 code;
  } cases[] = {
      {"zero", "exit 0", 0},
      {"three", "exit 3", 3},
      {"255", "exit 255", 255},
      {"killed by a signal", "kill -9 $$", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LStringList argv;
    LMakeArgs(&argv, {"/bin/sh", "-c", c.script});
    LStringLong out;
    i32 code = 99;
    ASSERT_TRUE(LRunShellCommandOutput(&out, argv, &code));
    EXPECT_EQ(c.code, code);
  }
  EXPECT_TRUE(NoChildLeft());
}

TEST(LChildProcess, MissingOrEmptyProgramIsNotStarted) {
  const std::string dir = KTest::MakeTempDir("missing");
  const std::string notExecutable = dir + "/plain";
  ASSERT_TRUE(KTest::WriteFile(notExecutable, "echo hi\n"));
  const std::string missing = dir + "/no such program";
  // Four ways to fail: a path that does not exist, a file that is a plain text, a bare name to be
  // looked up, and an empty name.
  const char* programs[] = {missing.c_str(), notExecutable.c_str(), "kestrova-no-such-tool-on-path", ""};
  for (const char* program : programs) {
    SCOPED_TRACE(program);
    LStringList argv;
    LMakeArgs(&argv, {program});
    LStringLong out;
    // Old text must be gone after a failed start, so that a caller cannot take it for output.
    out.Assign("stale");
    EXPECT_FALSE(LRunShellCommandOutput(&out, argv));
    EXPECT_STREQ("", out.c_str());
  }
  LStringList empty;
  pid_t pid;
  EXPECT_FALSE(LSpawnProcess(&pid, empty, LSpawnOptions{}));
  // The pid was left unset above, so the failing call itself has to store -1.
  EXPECT_EQ(-1, pid);
  EXPECT_TRUE(NoChildLeft());
}

TEST(LChildProcess, LargeOutputIsReadCompletely) {
  // Far more than a pipe holds, written right before the program exits.
  LStringList argv;
  LMakeArgs(&argv, {"/bin/sh", "-c", "head -c 300000 /dev/zero | tr '\\0' x; printf END"});
  LStringLong out;
  ASSERT_TRUE(LRunShellCommandOutput(&out, argv));
  ASSERT_EQ(300003u, out.length);
  EXPECT_EQ(std::string(300000, 'x') + "END", out.c_str());
  EXPECT_TRUE(NoChildLeft());
}

TEST(LChildProcess, ProgramReadingInputGetsEndOfFile) {
  // cat would wait for ever if its input stayed open.
  LStringList argv;
  LMakeArgs(&argv, {"/bin/cat"});
  LStringLong out;
  i32 code = 99;
  ASSERT_TRUE(LRunShellCommandOutput(&out, argv, &code));
  EXPECT_STREQ("", out.c_str());
  EXPECT_EQ(0, code);
}

TEST(LChildProcess, ForkShellConnectsBothPipes) {
  LStringList argv;
  LMakeArgs(&argv, {"/usr/bin/tr", "a-z", "A-Z"});
  pid_t pid;
  LUniqueFd outFd;
  LUniqueFd inFd;
  ASSERT_TRUE(LForkShell(&pid, &outFd, &inFd, argv));
  // Without close-on-exec another child started meanwhile would inherit these pipe ends, and a
  // copy of the input end would keep tr from seeing its end.
  EXPECT_TRUE(fcntl(outFd.Get(), F_GETFD) & FD_CLOEXEC);
  EXPECT_TRUE(fcntl(inFd.Get(), F_GETFD) & FD_CLOEXEC);
  const char text[] = "hello, world";
  ASSERT_EQ(static_cast<ssize_t>(sizeof text - 1), write(inFd.Get(), text, sizeof text - 1));
  // tr reads until end of file, which comes only when the write end is closed. Without this the
  // read loop below would wait for ever.
  inFd.Reset();
  std::string got;
  char buffer[64];
  ssize_t n;
  while ((n = read(outFd.Get(), buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<size_t>(n));
  outFd.Reset();
  i32 code;
  EXPECT_TRUE(LWaitChildExit(pid, &code));
  EXPECT_EQ(0, code);
  EXPECT_EQ("HELLO, WORLD", got);
}

TEST(LChildProcess, ChildInheritsNoDescriptorOfOurs) {
  // Descriptors the library holds open must not leak into the child.
  // High numbers, so they cannot collide with what ls opens itself.
  int pair[2];
  ASSERT_EQ(0, pipe2(pair, O_CLOEXEC));
  // Takes the lowest free numbers from 200 up and keeps close-on-exec set on the copies. The
  // low-numbered originals can then be closed.
  const int spare[2] = {fcntl(pair[0], F_DUPFD_CLOEXEC, 200), fcntl(pair[1], F_DUPFD_CLOEXEC, 200)};
  close(pair[0]);
  close(pair[1]);
  LStringList argv;
  LMakeArgs(&argv, {"/bin/ls", "/proc/self/fd"});
  LStringLong out;
  ASSERT_TRUE(LRunShellCommandOutput(&out, argv));
  // The newline in front lets the first entry match as a whole line too, and searching for
  // "\n200\n" cannot hit part of a longer number.
  const std::string listing = std::string("\n") + out.c_str();
  // Standard output must be listed. Otherwise an empty listing would pass the two checks that
  // follow.
  EXPECT_NE(std::string::npos, listing.find("\n1\n"));
  EXPECT_EQ(std::string::npos, listing.find("\n" + std::to_string(spare[0]) + "\n"));
  EXPECT_EQ(std::string::npos, listing.find("\n" + std::to_string(spare[1]) + "\n"));
  close(spare[0]);
  close(spare[1]);
}

TEST(LChildProcess, BackgroundProcessHoldingTheOutputDoesNotHoldTheCaller) {
  // The program leaves a sleeper behind that inherited its output.
  LStringList argv;
  LMakeArgs(&argv, {"/bin/sh", "-c", "sleep 30 & echo $!; exit 4"});
  LStringLong out;
  i32 code = 99;
  ASSERT_TRUE(LRunShellCommandOutput(&out, argv, &code));
  EXPECT_EQ(4, code);
  // The shell prints the sleeper's pid. Comparing the number written back with the whole output
  // shows that nothing else was captured.
  const int sleeper = std::stoi(out.c_str());
  EXPECT_EQ(std::to_string(sleeper) + "\n", out.c_str());
  // The sleeper is a grandchild, so waiting for the shell does not end it; it would live on for 30
  // seconds.
  kill(sleeper, SIGKILL);
}

TEST(LChildProcess, EndlessWriterLeftBehindIsNotReadForEver) {
  LStringList argv;
  // With "sh -c" the argument after the script becomes $0, here the file that receives the
  // writer's pid. The pid cannot go to the output, which "yes" is flooding.
  LMakeArgs(&argv, {"/bin/sh", "-c", "yes > /dev/stdout & echo $! > \"$0\"; sleep 0.2",
                    (KTest::MakeTempDir("yes") + "/pid").c_str()});
  LStringLong out;
  ASSERT_TRUE(LRunShellCommandOutput(&out, argv));
  // How much is read depends on timing, so only the presence of output is checked.
  EXPECT_GT(out.length, 0u);
  // Entries 0 to 2 are the shell, "-c" and the script, so entry 3 is the path of the pid file.
  const std::string pidFile = argv[3];
  kill(std::stoi(KTest::ReadFile(pidFile)), SIGKILL);
}
