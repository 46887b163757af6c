// One desktop instance per user, between real processes: a later start hands
// its whole command line to the running instance and ends; a killed
// instance's socket file does not stop the next start; a process of another
// user cannot hand anything over.
#include <QCoreApplication>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "DesktopProcess.h"
#include "foundation/LNamedPipe.h"
#include "foundation/LPreferencesStore.h"
#include "gui/frame/LBareMainWindow.h"
#include "gui/frame/LMainWindowStartup.h"
#include "gui/tests/WindowTestSupport.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"

using KWindowTest::WaitFor;
using Lines = std::vector<std::vector<std::string>>;

namespace {

// The running instance of these tests: this process, with a main window that
// records the command lines handed to it.
class RecordingWindow : public LBareMainWindow {
 public:
  Lines lines;
  void OnPipeMessage(char** argv, i32 count) override {
    std::vector<std::string> line;
    for (i32 i = 0; i < count; ++i) line.emplace_back(argv[i]);
    lines.push_back(std::move(line));
  }
};

class RunningInstance {
 public:
  RecordingWindow window;
  RunningInstance() {
    bStarted = MainWindowStartup(&window);
    if (!bStarted) return;
    CreateMainWindow(&window);
    // This process's own command line arrives first.
    WaitFor([this] { return !window.lines.empty(); });
    window.lines.clear();
    // Window creation writes "FirstRun"; a later start that made a window
    // would write it again.
    (void)LDeleteSetting("Settings", "FirstRun");
  }
  ~RunningInstance() {
    if (window.View()) ShutdownMainWindow(&window);
  }
  bool bStarted = false;
};

void Pump() {
  QCoreApplication::processEvents();
}

bool FirstRunWritten() {
  return LPreferencesStore::Exists("Settings", "FirstRun");
}

bool CanConnect(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  const bool bConnected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return bConnected;
}

}  // namespace

TEST_F(WindowTest, LaterStartsHandTheirWholeCommandLineOverAndEnd) {
  RunningInstance instance;
  ASSERT_TRUE(instance.bStarted);
  const std::string longArgument(300, 'L');
  struct Case {
    const char* label;
    std::vector<std::string> arguments;
    std::vector<std::string> expected;  // after argument 0
  };
  std::vector<std::string> many;
  for (int i = 1; i < 200; ++i) many.push_back("a" + std::to_string(i));
  const std::vector<std::string> manyKept(many.begin(), many.begin() + 127);
  const Case cases[] = {
      {"bare start", {}, {}},
      {"spaces, quotes, non-ASCII",
       {"--importitems", "/home/ann/My Items.csv", "say \"hello\" 'there'", "Größe € 日本", "", "  padded  "},
       {"--importitems", "/home/ann/My Items.csv", "say \"hello\" 'there'", "Größe € 日本", "", "  padded  "}},
      {"an argument of 300 bytes is cut", {"--setstock", longArgument}, {"--setstock", std::string(259, 'L')}},
      {"200 arguments: the first 128 go", many, manyKept},
  };
  for (const Case& c : cases) {
    instance.window.lines.clear();
    DesktopProcess later;
    ASSERT_TRUE(later.Start(c.arguments, {{"QT_QPA_PLATFORM", "offscreen"}}));
    EXPECT_EQ(later.Wait(KTest::PatienceMs(), Pump), 0) << c.label << later.Output();
    ASSERT_TRUE(WaitFor([&] { return !instance.window.lines.empty(); })) << c.label;
    ASSERT_EQ(instance.window.lines.size(), 1u) << c.label;
    const std::vector<std::string>& line = instance.window.lines[0];
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line[0], DesktopProcess::Executable()) << c.label;
    EXPECT_EQ(std::vector<std::string>(line.begin() + 1, line.end()), c.expected) << c.label;
    // The later start made no window of its own.
    EXPECT_FALSE(FirstRunWritten()) << c.label;
  }
}

TEST_F(WindowTest, AKilledInstancesSocketDoesNotStopTheNextStart) {
  const DesktopHome home;
  DesktopProcess::Environment environment = home.Environment();
  environment.push_back({"QT_QPA_PLATFORM", "offscreen"});
  DesktopProcess killed;
  ASSERT_TRUE(killed.Start({}, environment));
  ASSERT_TRUE(WaitFor([&] { return CanConnect(home.PipePath()); })) << killed.Output();
  killed.Signal(SIGKILL);
  EXPECT_EQ(killed.Wait(5000), -2);
  // Its socket file stays behind, with nobody listening.
  struct stat stale {};
  ASSERT_EQ(lstat(home.PipePath().c_str(), &stale), 0);
  EXPECT_FALSE(CanConnect(home.PipePath()));

  DesktopProcess next;
  ASSERT_TRUE(next.Start({}, environment));
  ASSERT_TRUE(WaitFor([&] { return CanConnect(home.PipePath()); })) << next.Output();
  struct stat fresh {};
  ASSERT_EQ(lstat(home.PipePath().c_str(), &fresh), 0);
  EXPECT_NE(fresh.st_ino, stale.st_ino);
  EXPECT_TRUE(next.Running());
  // It is the instance now: a third start hands over to it and ends.
  DesktopProcess third;
  ASSERT_TRUE(third.Start({"--updatestock", "x"}, environment));
  EXPECT_EQ(third.Wait(KTest::PatienceMs()), 0) << third.Output();
  EXPECT_TRUE(next.Running());
  next.Signal(SIGTERM);
  EXPECT_EQ(next.Wait(KTest::PatienceMs()), 0) << next.Output();
  EXPECT_FALSE(KTest::FileExists(home.PipePath()));
}

TEST_F(WindowTest, AProcessOfAnotherUserCannotHandOver) {
  if (geteuid() != 0) GTEST_SKIP() << "dropping to another user needs root";
  RunningInstance instance;
  ASSERT_TRUE(instance.bStarted);
  char pipe[kLTextSize];
  LNamedPipe::MakePath(pipe, "Kestrova");
  // The other user may reach the socket file (the folders are opened up for
  // this test); only the listener's check of its peer stands in the way.
  const std::string root = KTest::ProcessRoot();
  std::string folder = pipe;
  while ((folder = folder.substr(0, folder.rfind('/'))).size() > 1) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) continue;
    if (folder.size() >= root.size() && folder.compare(0, root.size(), root) == 0) {
      chmod(folder.c_str(), (info.st_mode & 07777) | 0011);
      continue;
    }
    // Folders above the test's own are left as they are.
    if (!(info.st_mode & 0001)) GTEST_SKIP() << folder << " is closed to other users";
  }
  const std::string script =
      "import socket, struct, sys\n"
      "record = struct.pack('<i', 2) + b'intruder'.ljust(260, b'\\0') + b'--setstock'.ljust(260, b'\\0')\n"
      "record = record.ljust(33284, b'\\0')\n"
      "s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)\n"
      "s.connect(sys.argv[1])\n"
      "try:\n"
      "    s.sendall(record)\n"
      "except OSError:\n"
      "    pass\n"
      "print('sent')\n";
  const std::string scriptPath = KTest::MakeTempDir("peer") + "/send.py";
  ASSERT_TRUE(KTest::WriteFile(scriptPath, script));
  chmod(scriptPath.c_str(), 0644);
  chmod(scriptPath.substr(0, scriptPath.rfind('/')).c_str(), 0755);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    execlp("setpriv", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/python3",
           scriptPath.c_str(), pipe, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_TRUE(WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Nothing arrives from the other user...
  WaitFor([&] { return !instance.window.lines.empty(); }, 1500);
  EXPECT_TRUE(instance.window.lines.empty());
  // ...while the same user's start still gets through.
  DesktopProcess later;
  ASSERT_TRUE(later.Start({"--importitems", "own.csv"}, {{"QT_QPA_PLATFORM", "offscreen"}}));
  EXPECT_EQ(later.Wait(KTest::PatienceMs(), Pump), 0);
  ASSERT_TRUE(WaitFor([&] { return !instance.window.lines.empty(); }));
  EXPECT_EQ(instance.window.lines[0].back(), "own.csv");
}
