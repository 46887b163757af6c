// The agent control with real processes: the program copied as the agent,
// started detached from its agent file, found through its pid file and
// /proc, asked over the pipe and stopped.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "foundation/LChildProcess.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LSyncJobContext.h"
#include "gui/LDialog.h"
#include "gui/tests/WindowTestSupport.h"
#include "integration/DesktopEntry.h"
#include "integration/LAgentLauncher.h"
#include "integration/LServiceAgent.h"
#include "integration/LServiceEngineProxy.h"
#include "integration/tests/DesktopTestSupport.h"
#include "net/LWebServer.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"
#include "webaccess/tests/ServiceTestSupport.h"

using KDesktopTest::PumpUntil;

namespace {

// Takes a real agent process through its life: install, start, questions over the pipe, stop and
// uninstall, first through LServiceAgent and then through a MainEngineProxy link. The fixture
// prepares home, port and program, and keeps the agent's path, from which the pid file's path
// follows. IsAgentRunning judges the process while QueryRunning needs an answer on the pipe, so a
// freshly started agent can pass the first and not yet the second. That is why tests poll with
// PumpUntil before they rely on an answer.
std::string Text(void (*get)(char*)) {
  // The getters receive no size, so the buffer has to be as large as they expect.
  char out[kLTextSize];
  get(out);
  return out;
}

class ServiceAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = ServiceTest::UseFreshHome();
    KDesktopTest::PumpFor(0);
    // A free port keeps the agent's web server from clashing with one already running on the
    // machine.
    port = ServiceTest::FreePort();
    ServiceTest::ConfigureWebServer(port, /*bEnabled=*/true);
    // Has to be set before an Install, which copies the program found at this path.
    LServiceAgent::SetProgramPathForTesting(KDesktopTest::KestrovaBinary().c_str());
    // Asked for after the fresh home is in place, because the agent's path lies inside it.
    executable = Text(&LServiceAgent::GetAgentExecutable);
  }
  // The agent runs detached and would outlive the test, so it is removed and waited for first. The
  // program path is reset last, when nothing needs it any more.
  void TearDown() override {
    (void)LAgentLauncher::Remove(executable.c_str());
    (void)PumpUntil([] { return !LServiceAgent::IsAgentRunning(); }, 10000);
    for (pid_t pid : others) {
      kill(pid, SIGKILL);
      // Collects the killed child so that it does not remain as a zombie.
      waitpid(pid, nullptr, 0);
    }
    LServiceAgent::SetProgramPathForTesting(nullptr);
  }
  // Starts a program that is not the agent (or the agent's file run as
  // another user) and remembers it for the tear-down.
  pid_t StartOther(std::initializer_list<const char*> args) {
    LStringList argv;
    LMakeArgs(&argv, args);
    pid_t pid = -1;
    EXPECT_TRUE(LSpawnProcess(&pid, argv, LSpawnOptions{}));
    others.push_back(pid);
    return pid;
  }
  // Stands in for the agent's own record: the pid in decimal and a newline, at the path derived
  // from the agent's executable.
  void WritePidFile(pid_t pid) {
    char pidFile[kLTextSize];
    LAgentLauncher::GetPidFilePath(pidFile, executable.c_str());
    ASSERT_TRUE(KDesktopTest::WriteFile(pidFile, std::to_string(pid) + "\n", 0600));
  }
  std::string home;
  std::string executable;
  u16 port = 0;
  // Children the teardown has to kill and collect. A test that has already waited for one must
  // take it out.
  std::vector<pid_t> others;
};

TEST_F(ServiceAgentTest, InstallWritesTheCopyAndTheAgentFileAndNoticesAChangedProgram) {
  EXPECT_FALSE(LServiceAgent::IsInstalledAndCurrent());
  EXPECT_TRUE(LServiceAgent::Install());
  EXPECT_TRUE(LServiceAgent::IsInstalledAndCurrent());
  EXPECT_FALSE(LServiceAgent::IsAgentRunning()) << "installing never starts the agent";
  EXPECT_EQ(executable, home + "/data/Orrindale Software/Kestrova/KestrovaAgent");

  const std::string agentFile = Text(&LServiceAgent::GetAgentFile);
  EXPECT_EQ(agentFile, home + "/config/kestrova/LaunchAgents/com.orrindalesoftware.kestrova.agent.plist");
  struct stat info {};
  ASSERT_EQ(stat(agentFile.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  // The file is compared as a whole, so a change in spacing or key order fails as well. The
  // agent's path is the one variable part.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n"
      "   <key>Label</key>\n   <string>com.orrindalesoftware.kestrova.agent</string>\n"
      "   <key>ProgramArguments</key>\n   <array>\n"
      "      <string>" +
      executable +
      "</string>\n      <string>-service</string>\n   </array>\n"
      "   <key>OnDemand</key>\n   <false/>\n   <key>RunAtLoad</key>\n   <false/>\n</dict>\n</plist>\n";
  EXPECT_EQ(KTest::ReadFile(agentFile), expected);

  // A program that differs from the copy by one byte is not current.
  const std::string changed = home + "/changed-program";
  std::string bytes = KTest::ReadFile(KDesktopTest::KestrovaBinary());
  // Flipping one bit in the middle keeps the size the same, so comparing sizes alone would not
  // notice the change.
  bytes[bytes.size() / 2] ^= 1;
  ASSERT_TRUE(KDesktopTest::WriteFile(changed, bytes, 0755));
  // The installed copy stays as it was; just the program it is measured against changes. The next
  // Install replaces the copy.
  LServiceAgent::SetProgramPathForTesting(changed.c_str());
  EXPECT_FALSE(LServiceAgent::IsInstalledAndCurrent());
  LServiceAgent::Install();
  EXPECT_TRUE(LServiceAgent::IsInstalledAndCurrent());
}

TEST_F(ServiceAgentTest, TheAgentIsStartedFoundAskedAndStoppedByTheLayer) {
  LServiceAgent::Install();
  char version[kLTextSize];
  EXPECT_FALSE(LServiceAgent::GetVersion(version));
  EXPECT_FALSE(LServiceAgent::QueryRunning());
  EXPECT_FALSE(LServiceAgent::Stop()) << "nothing to stop";

  ASSERT_TRUE(LServiceAgent::Start());
  EXPECT_TRUE(LServiceAgent::IsAgentRunning());
  // The process exists before its pipe answers, so the first successful query has to be waited
  // for.
  ASSERT_TRUE(PumpUntil([] { return LServiceAgent::QueryRunning(); }, KTest::PatienceMs()));
  EXPECT_TRUE(LServiceAgent::GetVersion(version));
  EXPECT_STREQ(version, "8.04EN");
  EXPECT_FALSE(LServiceAgent::Start()) << "a running agent is not started twice";
  // A MainEngineProxy enters itself in this pointer when it is built. Null shows that the queries
  // above did not leave one there.
  EXPECT_EQ(gpServiceEngineProxy.load(), nullptr) << "the short-lived links leave no current link behind";

  // The stop task: the layer's own stop, waiting until the process has gone.
  LSyncJobContext job;
  EXPECT_EQ(LServiceAgent::StopTask(&job), kLJobDone);
  EXPECT_FALSE(LServiceAgent::IsAgentRunning());
  EXPECT_FALSE(LServiceAgent::QueryRunning());
}

TEST_F(ServiceAgentTest, StopAskedOverThePipeEndsTheServiceAndKeepsTheSetting) {
  LServiceAgent::Install();
  LSyncJobContext job;
  ASSERT_EQ(LServiceAgent::StartTask(&job), kLJobDone);
  ASSERT_TRUE(PumpUntil([] { return LServiceAgent::QueryRunning(); }, KTest::PatienceMs()));

  // Stop returns once the request has been accepted, and the process ends some time later, hence
  // the polling. StopTask and StopAndWait return after it has gone.
  EXPECT_TRUE(LServiceAgent::Stop());
  EXPECT_TRUE(PumpUntil([] { return !LServiceAgent::IsAgentRunning(); }, 10000));
  char enabled[kLTextSize];
  LPreferencesStore::ReadUserString("WebServer", "Enabled", "", enabled);
  // Still the value the fixture set: stopping the agent is not the same as turning browser access
  // off.
  EXPECT_STREQ(enabled, "1");
  // Uninstalling without a window only turns browser access off.
  EXPECT_TRUE(LServiceAgent::Uninstall());
  LPreferencesStore::ReadUserString("WebServer", "Enabled", "", enabled);
  EXPECT_STREQ(enabled, "0");
  EXPECT_TRUE(LServiceAgent::IsInstalledAndCurrent()) << "the agent's files stay";
}

// What a restore of the data does around the agent: the process is gone when
// StopAndWait returns (its pipe in the data folder no longer answers), the
// browser-access setting is untouched, and Start brings it back.
TEST_F(ServiceAgentTest, StopAndWaitEndsTheAgentBeforeReturningAndKeepsTheSetting) {
  // Here a missing agent counts as success, while Stop returns false in the same situation.
  EXPECT_TRUE(LServiceAgent::StopAndWait()) << "no agent: nothing to wait for";
  LServiceAgent::Install();
  ASSERT_TRUE(LServiceAgent::Start());
  ASSERT_TRUE(PumpUntil([] { return LServiceAgent::QueryRunning(); }, KTest::PatienceMs()));

  EXPECT_TRUE(LServiceAgent::StopAndWait());
  EXPECT_FALSE(LServiceAgent::IsAgentRunning()) << "gone at once, not some time later";
  std::unique_ptr<LServiceEngineProxy> temporary;
  EXPECT_EQ(LServiceAgent::OpenClient(&temporary), nullptr) << "nothing answers on the pipe";
  char enabled[kLTextSize];
  LPreferencesStore::ReadUserString("WebServer", "Enabled", "", enabled);
  EXPECT_STREQ(enabled, "1");

  ASSERT_TRUE(LServiceAgent::Start());
  EXPECT_TRUE(PumpUntil([] { return LServiceAgent::QueryRunning(); }, KTest::PatienceMs()));
}

TEST_F(ServiceAgentTest, AStaleOrForeignPidIsNeverTakenForTheAgent) {
  LServiceAgent::Install();
  char pidFile[kLTextSize];
  LAgentLauncher::GetPidFilePath(pidFile, executable.c_str());

  // A process that has ended.
  const pid_t ended = StartOther({"/bin/true"});
  // Until it is waited for, an ended child stays a zombie and its pid still exists. The check with
  // signal 0 further down depends on the pid being gone.
  waitpid(ended, nullptr, 0);
  // The pid may be given to another process from now on, so the teardown must not signal it.
  others.clear();
  // One of ours running another program.
  const pid_t unrelated = StartOther({"/bin/sleep", "30"});
  // The agent's own file run by another user.
  const std::string sleeper = home + "/data/Orrindale Software/Kestrova/KestrovaAgent";
  // Puts the sleep program in the agent's place, so that the executable path of the process
  // matches the agent's and the user is what differs.
  ASSERT_TRUE(KDesktopTest::WriteFile(sleeper, KTest::ReadFile("/bin/sleep"), 0755));
  pid_t foreign = -1;
  // Changing to another user needs root. Otherwise foreign stays -1 and its case is skipped.
  if (geteuid() == 0) {
    // The other user must be able to enter each folder on the way to the file, or the start would
    // fail.
    for (const std::string& folder :
         {home, home + "/data", home + "/data/Orrindale Software", home + "/data/Orrindale Software/Kestrova"}) {
      chmod(folder.c_str(), 0755);
    }
    foreign =
        StartOther({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", sleeper.c_str(), "30"});
    // setpriv replaces itself with the sleeper under the same pid. Until then /proc shows setpriv
    // as the executable and the case would test the wrong thing.
    ASSERT_TRUE(PumpUntil(
        [&] {
          char running[kLTextSize];
          std::snprintf(running, sizeof running, "/proc/%d/exe", foreign);
          // readlink does not end its result with a zero byte; the cleared buffer and the size
          // less one provide it.
          char target[kLTextSize] = {};
          return readlink(running, target, sizeof target - 1) > 0 && sleeper == target;
        },
        5000));
  }

  struct Case {
    const char* label;
    pid_t pid;
  };
  const Case cases[] = {{"a process that has ended", ended},
                        {"our process running another program", unrelated},
                        {"the agent's program run by another user", foreign}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // kill treats 0 and negative numbers as groups or as all processes it may signal, so such a
    // value must not reach the calls below.
    if (c.pid <= 0) {
      std::printf("skipped: another user's process needs root to start (setpriv)\n");
      continue;
    }
    WritePidFile(c.pid);
    EXPECT_FALSE(LServiceAgent::IsAgentRunning());
    EXPECT_FALSE(LServiceAgent::Stop());
    // Written again so that StopTask meets the same pid, whatever the calls above did with the
    // file.
    WritePidFile(c.pid);
    LSyncJobContext job;
    EXPECT_EQ(LServiceAgent::StopTask(&job), kLJobDone);
    // Signal 0 sends nothing and just checks that the pid exists, which is expected for the two
    // live processes and not for the ended one.
    EXPECT_EQ(kill(c.pid, 0) == 0, c.pid != ended) << "the process was not signalled";
    EXPECT_NE(access(pidFile, F_OK), 0) << "the stale pid file is removed";
  }
}

TEST_F(ServiceAgentTest, TheLinkStartsTheAgentWhenThePipeDoesNotAnswerAndStopsItOnDisconnect) {
  LServiceAgent::Install();
  MainEngineProxy link;
  // Connect returns when the link is up, even if it had to start the agent, so the next check
  // needs no polling.
  link.Connect();
  ASSERT_TRUE(link.IsConnected());
  EXPECT_TRUE(LServiceAgent::IsAgentRunning());
  EXPECT_EQ(link.SendCommand(ServiceMsgIsRunning, nullptr, 0), 1u);

  link.Disconnect();
  EXPECT_FALSE(link.IsConnected());
  // The link is down at once after Disconnect, but the process takes a while to end.
  EXPECT_TRUE(PumpUntil([] { return !LServiceAgent::IsAgentRunning(); }, 10000));
}

TEST_F(ServiceAgentTest, WithoutAnAgentToStartTheLinkStaysUnconnected) {
  // No Install has run in this fresh home, so there is no agent file to start from, and commands
  // answer 0.
  MainEngineProxy link;
  link.Connect();
  EXPECT_FALSE(link.IsConnected());
  EXPECT_FALSE(LServiceAgent::IsAgentRunning());
  EXPECT_EQ(link.SendCommand(ServiceMsgIsRunning, nullptr, 0), 0u);
}

}  // namespace

namespace {

TEST_F(ServiceAgentTest, TheStartUpInstallsTheAgentAndTheMainWindowsLinkStartsAndStopsIt) {
  LInstallDesktopServiceLink();
  MainEngineProxy link;
  // With the marker in the Shared folder the agent is installed, not started.
  char shared[kLTextSize];
  LGetSharedFolder(shared);
  const std::string marker = std::string(shared) + "/ServiceDisabled";
  // The presence of the marker counts; its content is empty.
  ASSERT_TRUE(KDesktopTest::WriteFile(marker, ""));
  PrepareServiceAgentAtStartup();
  EXPECT_TRUE(LServiceAgent::IsInstalledAndCurrent());
  // Leaves time for an unwanted start to become visible before its absence is checked.
  KDesktopTest::PumpFor(300);
  EXPECT_FALSE(LServiceAgent::IsAgentRunning());
  EXPECT_FALSE(link.IsConnected());

  // Without it, browser access is re-applied: the link connects, starting the agent.
  unlink(marker.c_str());
  PrepareServiceAgentAtStartup();
  // The test never calls Connect itself: the link has to come up through the start-up code, so
  // both conditions are polled.
  ASSERT_TRUE(PumpUntil([&] { return link.IsConnected() && LServiceAgent::IsAgentRunning(); }, KTest::PatienceMs()));
  EXPECT_EQ(link.SendCommand(ServiceMsgIsRunning, nullptr, 0), 1u);

  // Turning browser access off disconnects the link and stops the agent.
  SetWebServerEnabled(false);
  EXPECT_TRUE(PumpUntil([&] { return !link.IsConnected() && !LServiceAgent::IsAgentRunning(); }, KTest::PatienceMs()));
}

}  // namespace

namespace {

TEST_F(ServiceAgentTest, WithAnOwnerWindowStartAndStopRunInProgressWindows) {
  LServiceAgent::Install();
  LDialog owner;
  owner.Create(320, 160, kLStyleDialog, /*bPanel=*/false, nullptr);
  owner.SetTitle("Web Access");
  // A non-null owner makes Start and Uninstall show a progress window for their work.
  gpServiceTaskOwner = owner.View();
  // Created before the first task so that it sees both windows.
  KWindowTest::ShownWindows shown("agent-task");

  EXPECT_TRUE(LServiceAgent::Start());
  EXPECT_TRUE(LServiceAgent::IsAgentRunning());
  ASSERT_TRUE(PumpUntil([] { return LServiceAgent::QueryRunning(); }, KTest::PatienceMs()));
  EXPECT_TRUE(LServiceAgent::Uninstall());
  // With an owner window Uninstall has also stopped the agent by the time it returns, so no
  // polling is needed.
  EXPECT_FALSE(LServiceAgent::IsAgentRunning());
  // Cleared before the dialog is destroyed, so that no later task uses a view that has gone.
  gpServiceTaskOwner = nullptr;
  owner.Destroy();
  // The exact list proves the order and that no further window was recorded.
  EXPECT_EQ(shown.titles, (std::vector<std::string>{"Starting the web server.", "Stopping the web server."}));
}

}  // namespace
