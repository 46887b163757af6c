/*
 * Starts real processes to check how programs and application bundles are launched, found again
 * and watched until they end. A bundle is a folder built for the test with a copy of sleep as its
 * program, so its argument sets how long the application runs and its path tells it from other
 * processes. Messages and status texts go to a recording job and are compared word for word. Tests
 * that start a process for 30 seconds have to end it themselves.
 */
#include "foundation/LLaunchApplication.h"
#include "foundation/LLaunchProgram.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <string>
#include <vector>

#include "foundation/LChildProcess.h"
#include "foundation/LProcessList.h"
#include "foundation/LSyncJobContext.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"

namespace {

// Keeps what an operation reports through its job.
class RecordingJob : public LSyncJobContext {
 public:
  std::vector<std::string> messages;
  // One list for each status line; the order between different lines is not kept.
  std::vector<std::string> status[3];
  void ShowMessage(const char* text) override { messages.emplace_back(text); }
  void SetStatusText(const char* text, int line) override {
    // Other line numbers are dropped, as they would fall outside the array.
    if (line >= 0 && line < 3) status[line].emplace_back(text);
  }
};

bool WaitForFile(const std::string& path) {
  return KTest::WaitUntil([&] { return KTest::FileExists(path); });
}

// A bundle folder whose program is a private copy of sleep.
std::string MakeBundle(const std::string& folder, const char* name, const char* identifier) {
  const std::string bundle = folder + "/" + name;
  EXPECT_EQ(0, mkdir(bundle.c_str(), 0700));
  EXPECT_EQ(0, mkdir((bundle + "/Contents").c_str(), 0700));
  EXPECT_EQ(0, mkdir((bundle + "/Contents/MacOS").c_str(), 0700));
  const std::string program = bundle + "/Contents/MacOS/napper";
  // A copy gives the process an executable path of its own. A link would not do, since the system
  // reports the file that the link leads to.
  EXPECT_TRUE(KTest::WriteFile(program, KTest::ReadFile("/bin/sleep")));
  chmod(program.c_str(), 0755);
  std::string plist = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>\n";
  // Without an identifier the key is left out altogether, which makes the bundle that the launcher
  // refuses.
  if (identifier) plist += std::string("  <key>CFBundleIdentifier</key>\n  <string>") + identifier + "</string>\n";
  plist += "  <key>CFBundleName</key><string>Napper</string>\n</dict></plist>\n";
  EXPECT_TRUE(KTest::WriteFile(bundle + "/Contents/Info.plist", plist));
  return bundle;
}

}  // namespace

TEST(LLaunchProgram, MissingProgramIsReported) {
  RecordingJob job;
  EXPECT_EQ(kLJobFailed, LLaunchProgramAndWait(&job, "/no/such/tool -x"));
  // The message names the program alone, without its arguments.
  EXPECT_EQ(std::vector<std::string>{"/no/such/tool doesn't exist"}, job.messages);
  // The quotes keep the blank inside the path; without them the program name would end at "such".
  EXPECT_EQ(kLJobFailed, LLaunchProgramNoWait(&job, "\"/no/such dir/tool\""));
  EXPECT_EQ("/no/such dir/tool doesn't exist", job.messages.back());
  EXPECT_EQ(kLJobFailed, LLaunchProgramAndWait(&job, ""));
}

TEST(LLaunchProgram, ProgramGetsItsArgumentsWithoutAShell) {
  const std::string dir = KTest::MakeTempDir("launch");
  const std::string out = dir + "/args.txt";
  const std::string script = dir + "/my tool";
  // The script writes each argument in brackets to a temporary file and then renames it, so once
  // the output file exists it is complete. The launch that doesn't wait depends on this.
  ASSERT_TRUE(KTest::WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"" + out +
                                           ".tmp\"\nmv \"" + out + ".tmp\" \"" + out + "\"\n"));
  chmod(script.c_str(), 0755);
  RecordingJob job;
  // A shell would expand $HOME, end the command at the semicolon and run id. Here only blanks and
  // quotes divide the line, so the rest arrives as it stands.
  const std::string line = "\"" + script + "\" \"two words\" $HOME;ls `id` plain";
  EXPECT_EQ(kLJobDone, LLaunchProgramAndWait(&job, line.c_str()));
  EXPECT_EQ("[two words][$HOME;ls][`id`][plain]", KTest::ReadFile(out));
  // The file from the first launch has to go, or the wait below would find it at once and prove
  // nothing about the second.
  ASSERT_EQ(0, unlink(out.c_str()));
  EXPECT_EQ(kLJobDone, LLaunchProgramNoWait(&job, line.c_str()));
  ASSERT_TRUE(WaitForFile(out));
  EXPECT_EQ("[two words][$HOME;ls][`id`][plain]", KTest::ReadFile(out));
  EXPECT_TRUE(job.messages.empty());
}

TEST(LLaunchProgram, BundleIsLaunchedAndWaitedFor) {
  const std::string dir = KTest::MakeTempDir("apps");
  const std::string bundle = MakeBundle(dir, "My App.app", "com.example.napper");
  RecordingJob job;
  // The single argument "1" makes the program run for a second.
  const std::string line = "\"" + bundle + "\" 1";
  EXPECT_EQ(kLJobDone, LLaunchProgramAndWait(&job, line.c_str()));
  EXPECT_TRUE(job.messages.empty());
  // The name shown is the folder's without ".app", not the "Napper" that the property list gives.
  EXPECT_EQ((std::vector<std::string>{"Launching My App", "Waiting for My App"}), job.status[0]);
  EXPECT_EQ(std::vector<std::string>{"Kestrova will resume when My App has exited."}, job.status[1]);
  pid_t pid;
  EXPECT_FALSE(LFindRunningApplication(&job, &pid, bundle.c_str())) << "it has quit";
}

TEST(LLaunchProgram, BundleWithoutIdentifierIsRefused) {
  const std::string dir = KTest::MakeTempDir("apps");
  const std::string bundle = MakeBundle(dir, "Plain.app", nullptr);
  RecordingJob job;
  EXPECT_EQ(kLJobFailed, LLaunchProgramNoWait(&job, ("\"" + bundle + "\"").c_str()));
  EXPECT_EQ(std::vector<std::string>{"Failed to get bundle identifier for application \"" + bundle + "\""},
            job.messages);
}

TEST(LLaunchApplication, FindsTheRunningBundleAndWatchesItsEnd) {
  const std::string dir = KTest::MakeTempDir("apps");
  const std::string bundle = MakeBundle(dir, "Long Nap.app", "com.orrindalesoftware.napper");
  char identifier[kLTextSize];
  ASSERT_TRUE(LReadBundleIdentifier(identifier, bundle.c_str()));
  EXPECT_STREQ("com.orrindalesoftware.napper", identifier);
  char program[kLTextSize];
  LFindBundleExecutable(program, bundle.c_str());
  // The property list names no executable, so the path has to come from what lies in the MacOS
  // folder.
  EXPECT_EQ(bundle + "/Contents/MacOS/napper", program);

  RecordingJob job;
  ASSERT_EQ(kLJobDone, LLaunchApplication(&job, bundle.c_str(), "30", /*bNewInstance=*/true));
  pid_t pid = 0;
  // The application may not be running yet when the launch returns, so this tries up to 500 times,
  // 10 ms apart: at least 5 seconds before giving up.
  for (int i = 0; i < 500 && !LFindRunningApplication(&job, &pid, bundle.c_str()); ++i) usleep(10000);
  ASSERT_GT(pid, 0);
  LAppTerminationWatcher watcher;
  watcher.Init(&job, bundle.c_str(), pid);
  ASSERT_FALSE(watcher.Failed());
  // A wait of zero only looks: the descriptor must not be readable while the application runs.
  EXPECT_EQ(kLWaitTimedOut, job.WaitReadable(watcher.ExitedFd(), 0));
  kill(pid, SIGTERM);
  EXPECT_EQ(kLWaitReady, job.WaitReadable(watcher.ExitedFd(), 10000));
  watcher.Destroy();
  EXPECT_EQ(-1, watcher.ExitedFd());
}

TEST(LLaunchApplication, WatcherOfAProcessThatIsGoneFails) {
  RecordingJob job;
  LStringList argv;
  LMakeArgs(&argv, {"/bin/true"});
  pid_t pid;
  ASSERT_TRUE(LSpawnProcess(&pid, argv, LSpawnOptions{}));
  i32 code;
  // Collecting the exit status removes the process entry, so the pid no longer stands for anything
  // when the watcher gets it.
  ASSERT_TRUE(LWaitChildExit(pid, &code));
  LAppTerminationWatcher watcher;
  watcher.Init(&job, "/Applications/Gone Away.app", pid);
  EXPECT_TRUE(watcher.Failed());
  // The name is taken from the path, which need not exist.
  EXPECT_EQ(std::vector<std::string>{"Gone Away is not running."}, job.messages);
}

TEST(LLaunchApplication, WatcherOfAProcessRunningSomethingElseFails) {
  const std::string dir = KTest::MakeTempDir("apps");
  const std::string bundle = MakeBundle(dir, "Other.app", "com.example.other");
  LStringList argv;
  LMakeArgs(&argv, {"/bin/sleep", "30"});
  pid_t pid;
  ASSERT_TRUE(LSpawnProcess(&pid, argv, LSpawnOptions{}));
  // Until the child runs sleep rather than a copy of this test program.
  ASSERT_TRUE(KTest::WaitUntil([&] {
    char exe[kLTextSize];
    return LGetProcessExecutable(pid, exe) && std::string(exe).find("sleep") != std::string::npos;
  }));
  RecordingJob job;
  LAppTerminationWatcher watcher;
  // The pid is alive but runs sleep from /bin, not the bundle's program, so a live pid alone does
  // not satisfy the watcher.
  watcher.Init(&job, bundle.c_str(), pid);
  EXPECT_TRUE(watcher.Failed());
  EXPECT_EQ(std::vector<std::string>{"Other is not running."}, job.messages);
  kill(pid, SIGKILL);
  i32 code;
  // Collects the killed child so that it doesn't stay behind as a zombie.
  LWaitChildExit(pid, &code);
}

TEST(LLaunchApplication, MissingBundleFolderHasNoProgram) {
  // The old content shows that a failed search empties the buffer and doesn't just leave it.
  char program[kLTextSize] = "stale";
  LFindBundleExecutable(program, "/no/such/Thing.app");
  EXPECT_STREQ("", program);
  RecordingJob job;
  EXPECT_EQ(kLJobFailed, LLaunchApplication(&job, "/no/such/Thing.app", "", false));
  char identifier[kLTextSize];
  EXPECT_FALSE(LReadBundleIdentifier(identifier, "/no/such/Thing.app"));
}

TEST(LLaunchApplication, RunningApplicationIsNotStartedTwiceUnlessAsked) {
  const std::string dir = KTest::MakeTempDir("apps");
  const std::string bundle = MakeBundle(dir, "Once.app", "com.example.once");
  const std::string program = bundle + "/Contents/MacOS/napper";
  RecordingJob job;
  ASSERT_EQ(kLJobDone, LLaunchApplication(&job, bundle.c_str(), "30", /*bNewInstance=*/false));
  pid_t first = 0;
  for (int i = 0; i < 500 && !LFindRunningApplication(&job, &first, bundle.c_str()); ++i) usleep(10000);
  ASSERT_GT(first, 0);
  // Counts the processes that run this bundle's own copy. Entries of /proc that aren't numbers
  // become 0 through atoi and are passed over, and if the folder can't be opened the count is 0.
  auto countRunning = [&] {
    int count = 0;
    DIR* proc = opendir("/proc");
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
      char exe[kLTextSize];
      const pid_t pid = static_cast<pid_t>(atoi(entry->d_name));
      if (pid > 0 && LGetProcessExecutable(pid, exe) && program == exe) ++count;
    }
    if (proc) closedir(proc);
    return count;
  };
  // Finding the application already running counts as success, although no second process starts.
  EXPECT_EQ(kLJobDone, LLaunchApplication(&job, bundle.c_str(), "30", /*bNewInstance=*/false));
  EXPECT_EQ(1, countRunning());
  EXPECT_EQ(kLJobDone, LLaunchApplication(&job, bundle.c_str(), "30", /*bNewInstance=*/true));
  int running = 0;
  // The count is taken anew on each try, and the loop ends as soon as both processes show.
  for (int i = 0; i < 500 && (running = countRunning()) < 2; ++i) usleep(10000);
  EXPECT_EQ(2, running);
  // Clean up both.
  pid_t pid;
  // Each turn kills whichever instance the search finds. A killed process may take a moment to
  // disappear, so the loop pauses and searches again until none is left.
  while (LFindProcessByExecutable(&pid, program.c_str())) {
    kill(pid, SIGKILL);
    usleep(10000);
  }
}
