/*
 * Runs the library's start-up in forked children and checks what happens from the first step to
 * process exit. Each child writes its steps into a pipe and leaves through std::exit, so that the
 * registered teardown also runs and is traced; the parent reads to the end of the pipe and
 * compares the text. Effects that outlast the child, such as the run lock file and the day's log
 * file, are checked by the parent once the child is gone.
 */
#include "foundation/LLibraryStartup.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/LFolderMonitorHandler.h"
#include "foundation/LLog.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LUniqueFd.h"
#include "testsupport/TestEnvironment.h"

namespace {

// The child process writes what its steps do into this pipe.
int gTraceFd = -1;

// Writes straight to the descriptor with no buffering, so the order in the pipe is the order of
// the calls. A failed write ends the child with status 3, which TraceOfChild reports as a failed
// expectation.
void Trace(const char* text) {
  if (write(gTraceFd, text, strlen(text)) < 0) _exit(3);
}

void BuildA() {
  Trace("+A ");
}
void BuildB() {
  Trace("+B ");
}
void BuildC() {
  Trace("+C ");
}
void CleanA() {
  Trace("-A ");
}
void CleanC() {
  Trace("-C ");
}

// Runs body in a child that then exits normally; returns what it traced.
std::string TraceOfChild(void (*body)()) {
  LUniqueFd readEnd, writeEnd;
  EXPECT_TRUE(LMakePipe(&readEnd, &writeEnd, O_CLOEXEC));
  const pid_t pid = fork();
  if (pid == 0) {
    readEnd.Reset();
    gTraceFd = writeEnd.Get();
    body();
    Trace("exit ");
    // std::exit runs the exit handlers but does not unwind this stack frame, so writeEnd stays
    // open and teardown can still trace after "exit ".
    std::exit(0);
  }
  // The parent must drop its own copy of the write end, or read would never report end of file and
  // the loop below would hang.
  writeEnd.Reset();
  std::string trace;
  char buffer[256];
  ssize_t n;
  while ((n = read(readEnd.Get(), buffer, sizeof buffer)) > 0) trace.append(buffer, static_cast<size_t>(n));
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return trace;
}

}  // namespace

TEST(LLibraryStartup, ObjectsAreTornDownInReverseOrderAtExit) {
  const std::string trace = TraceOfChild([] {
    // Step "b" has no cleanup function, so the teardown goes from "-C " directly to "-A ".
    const LStartupStep steps[] = {{"a", BuildA, CleanA}, {"b", BuildB, nullptr}, {"c", BuildC, CleanC}};
    LRunStartupSteps(steps, 3);
  });
  EXPECT_EQ("+A +B +C exit -C -A ", trace);
}

// In a child like the others: a start-up in this process would be inherited by
// every later child, which then could not show what happens before it.
TEST(LLibraryStartup, RunsOnceAndProvidesTheBuiltInHandler) {
  const std::string trace = TraceOfChild([] {
    LLibraryStartup();
    Trace(LIsLibraryStarted() ? "started " : "not started ");
    LFolderMonitorHandler* handler = LGetBuiltInFolderMonitorHandler();
    // Returning early leaves the trace at "started exit ", so a null handler fails the comparison
    // in the parent instead of crashing the child.
    if (handler == nullptr) return;
    LLibraryStartup();
    Trace(handler == LGetBuiltInFolderMonitorHandler() ? "same handler " : "other handler ");
    handler->OnFolderChanged("/any/folder");  // does nothing, and must not fail
  });
  EXPECT_EQ("started same handler exit ", trace);
}

TEST(LLibraryStartup, RunLockFileOfACleanExitIsRemoved) {
  const std::string trace = TraceOfChild([] {
    LLibraryStartup();
    LRunLock* lock = LGetRunLockRecord();
    // Putting an open descriptor into the record makes the file count as this process's own, which
    // is what lets the exit remove it.
    lock->fd.Reset(open(lock->szPath, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    if (!lock->fd) _exit(4);
    Trace(lock->szPath);
    Trace("\n");
  });
  const std::string path = trace.substr(0, trace.find('\n'));
  EXPECT_NE(std::string::npos, path.find("/_kestrova_rl_")) << path;
  EXPECT_EQ("\nexit ", trace.substr(path.size()));
  EXPECT_FALSE(KTest::FileExists(path));
}

TEST(LLibraryStartup, RunLockFileOfAnotherInstanceStays) {
  LRunLock expected;
  LGetRunLockPath(&expected);
  ASSERT_TRUE(KTest::WriteFile(expected.szPath, ""));
  // This child never puts a descriptor into its lock record, so its exit has to leave the file
  // alone.
  TraceOfChild([] { LLibraryStartup(); });
  EXPECT_TRUE(KTest::FileExists(expected.szPath));
  unlink(expected.szPath);
}

TEST(LLibraryStartup, LogIsWrittenOnlyAfterTheStartUp) {
  const std::string trace = TraceOfChild([] {
    LogText("logged before the start-up");
    LLibraryStartup();
    LogText("logged after the start-up");
    Trace(LGetLog().szFolder);
    Trace("\n");
  });
  const std::string folder = trace.substr(0, trace.find('\n'));
  ASSERT_NE(std::string::npos, folder.find("Logs")) << trace;
  // The one file of the day holds the second line only.
  std::string all;
  DIR* dir = opendir(folder.c_str());
  ASSERT_NE(nullptr, dir) << folder;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') all += KTest::ReadFile(folder + "/" + entry->d_name);
  }
  closedir(dir);
  EXPECT_EQ(std::string::npos, all.find("logged before the start-up"));
  EXPECT_NE(std::string::npos, all.find("logged after the start-up"));
}
