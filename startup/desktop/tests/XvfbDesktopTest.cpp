// The whole program on a virtual X display, as a person starts and ends it:
// kestrova shows its main window and quits in order on Ctrl+Q and on SIGTERM,
// leaving its settings whole and no file half-written; the crash handler
// process shows its windows with their pictures.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>

#include "DesktopProcess.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"

namespace {

std::string Shell(const std::string& command) {
  return ShellFirstLine(command);
}

// The first visible X window whose title matches the pattern; "" when none
// appeared within ms (0: whether one shows now).
std::string FindWindow(const std::string& pattern, int ms = KTest::PatienceMs()) {
  std::string id;
  (void)KTest::WaitUntil(
      [&] { return !(id = Shell("xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null")).empty(); }, ms);
  return id;
}

// Ctrl+Q as a person types it; a key that arrives before the window has the
// keyboard is typed again. The program's exit status (-1: still running).
int QuitWithControlQ(DesktopProcess& program, const std::string& window) {
  int status = -1;
  (void)KTest::WaitUntil([&] {
    (void)Shell("xdotool windowfocus --sync " + window +
                " 2>/dev/null; xdotool key --clearmodifiers ctrl+q; echo done");
    status = program.Wait(4000);
    return status != -1;
  });
  return status;
}

// Saves what the screen shows of a window, half a second after the call,
// as screens/<name>.png under the build tree and answers the file's path.
// It is read from the screen, not from the window: the X server answers
// the parts of a window that another window covers, such as a balloon tip
// over it, as black, where a person sees that other window.
std::string SaveScreenOfWindow(const std::string& window, const std::string& name) {
  const std::string screens = std::string(std::getenv("KESTROVA_BINARY_DIR")) + "/screens";
  const std::string picture = screens + "/" + name + ".png";
  (void)Shell("mkdir -p '" + screens + "'; sleep 0.5; import -screen -window " + window + " +repage '" + picture +
              "'; echo done");
  return picture;
}

// Whether the picture is free of any patch of pure black 9 pixels square or
// larger: what an area drawn by nobody, or a window shown black, looks like.
// No control of the program is drawn so; text is thinner.
bool HasNoSolidBlackPatch(const std::string& picture) {
  return Shell("convert '" + picture +
               "' -fill white +opaque black -morphology Dilate Square:4 -format '%[fx:minima]' info:") == "1";
}

std::string FindMainWindow() {
  return FindWindow("^Kestrova by Orrindale Software");
}

// What the focused field of the window holds, read back as a person checks
// it: all of it selected and copied, then read from the clipboard.
std::string FocusedFieldText(const std::string& window) {
  return Shell("xdotool windowfocus --sync " + window +
               " 2>/dev/null; xdotool key --clearmodifiers ctrl+a ctrl+c; xclip -selection clipboard -o 2>/dev/null");
}

// A business without a name opens the quick start wizard over the main
// window: the person names the business and finishes it; the title then
// carries the name. Keys that reach the wizard before it has the keyboard
// (under a window manager, some may go to the main window) are lost, so the
// name is typed again until the field holds it, and only then finished.
bool FinishFirstRun(const std::string& screen) {
  const char* const kWizard = "^Kestrova Quick Start Wizard$";
  const char* const kNamed = "^Kestrova by Orrindale Software - Xvfb Hardware$";
  const std::string wizard = FindWindow(kWizard);
  if (wizard.empty()) {
    ADD_FAILURE() << "no quick start wizard";
    return false;
  }
  if (!screen.empty()) {
    (void)SaveScreenOfWindow(wizard, screen);
  }
  // Typed again after a look of a sixth of the wait: keys lost are soon
  // seen, and a slow answer has the whole wait.
  const int look = KTest::PatienceMs() / 6;
  for (int attempt = 0; attempt < 6; ++attempt) {
    (void)Shell(
        "xdotool windowfocus --sync " + wizard +
        " 2>/dev/null; xdotool key --clearmodifiers ctrl+a; xdotool type --delay 20 'Xvfb Hardware'; echo done");
    if (!KTest::WaitUntil([&] { return FocusedFieldText(wizard) == "Xvfb Hardware"; }, look)) continue;
    (void)Shell("xdotool windowfocus --sync " + wizard +
                " 2>/dev/null; xdotool key --clearmodifiers Return; echo done");
    if (!FindWindow(kNamed, look).empty()) return true;
    if (FindWindow(kWizard, 0).empty()) {
      // Finished with the name: the title follows, however slowly.
      if (!FindWindow(kNamed).empty()) return true;
      ADD_FAILURE() << "the main window's title does not carry the business's name: it is \""
                    << Shell("xdotool getwindowname " + FindMainWindow() + " 2>/dev/null") << "\"";
      return false;
    }
  }
  ADD_FAILURE() << "the quick start wizard never held the business's name, or stayed open after Return";
  return false;
}

class XvfbDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "runs on a virtual display (run-under-xvfb.sh)";
  }

  // The half-written files (".kestrova-*") in the program's folders, one
  // path a line, sorted.
  static std::string HalfWrittenFiles(const DesktopHome& home) {
    return Shell("find '" + home.Config() + "' '" + home.Shared() +
                 "' -name '.kestrova-*' | sort | tr '\\n' ' '; echo");
  }

  // What an orderly end leaves: no run-lock file and no socket, settings
  // that read back with the window's placement, no half-written file other
  // than those a run killed before it left (younger than a minute, they are
  // not yet swept as stale).
  void ExpectOrderlyEnd(const DesktopHome& home, const std::string& leftByAKilledRun = "") {
    EXPECT_FALSE(KTest::FileExists(home.PipePath()));
    for (const std::string& name : KTest::ListFolder(home.Caches()))
      EXPECT_NE(name.rfind("_kestrova_rl_", 0), 0u) << name;
    const std::string settings = KTest::ReadFile(home.Config() + "/com.orrindalesoftware.kestrova.vm.plist");
    EXPECT_NE(settings.find("<key>MainWindow/Width</key>"), std::string::npos);
    EXPECT_NE(settings.find("<key>Settings/MinutesRunSinceLastInstall</key>"), std::string::npos);
    EXPECT_NE(settings.rfind("</plist>"), std::string::npos);
    std::istringstream left(HalfWrittenFiles(home));
    for (std::string path; left >> path;)
      EXPECT_NE(leftByAKilledRun.find(path + " "), std::string::npos) << "a half-written file: " << path;
  }
};

}  // namespace

TEST_F(XvfbDesktopTest, StartsShowsItsMainWindowAndQuitsOnControlQ) {
  const DesktopHome home;
  DesktopProcess program;
  ASSERT_TRUE(program.Start({}, home.Environment()));
  ASSERT_FALSE(FindMainWindow().empty()) << program.Output();
  ASSERT_TRUE(FinishFirstRun("desktop_first_run_wizard")) << program.Output();
  const std::string window = FindMainWindow();
  // The first item's hint points into the window now: the picture shows it
  // as a person sees it, a light balloon with its text.
  const std::string picture = SaveScreenOfWindow(window, "desktop_main_window");
  EXPECT_TRUE(KTest::FileExists(picture));
  EXPECT_TRUE(HasNoSolidBlackPatch(picture)) << picture;
  EXPECT_EQ(QuitWithControlQ(program, window), 0) << program.Output();
  ExpectOrderlyEnd(home);
}

// The text of every log file of the home (the service's and the desktop's).
std::string Logs(const DesktopHome& home) {
  std::string text;
  for (const std::string& name : KTest::ListFolder(home.Shared() + "/Logs"))
    text += KTest::ReadFile(home.Shared() + "/Logs/" + name);
  return text;
}

// Waits (up to ms, in steps of 100) until the home's logs hold the text.
bool LogsShow(const DesktopHome& home, const std::string& text, int ms) {
  for (int waited = 0; waited < ms; waited += 100) {
    if (Logs(home).find(text) != std::string::npos) return true;
    usleep(100 * 1000);
  }
  return Logs(home).find(text) != std::string::npos;
}

// The background service and the desktop program each check at start-up that
// every hook they rely on is set, and say so in the log.
TEST_F(XvfbDesktopTest, TheServiceAndTheDesktopStartWithEveryHookSet) {
  const DesktopHome home;
  {
    DesktopProcess service;
    ASSERT_TRUE(service.Start({"-service"}, home.Environment()));
    EXPECT_TRUE(LogsShow(home, "Start-up check (service): ", 30000)) << service.Output();
    service.Signal(SIGTERM);
    EXPECT_EQ(service.Wait(KTest::PatienceMs()), 0) << service.Output();
  }
  DesktopProcess program;
  ASSERT_TRUE(program.Start({}, home.Environment()));
  ASSERT_FALSE(FindMainWindow().empty()) << program.Output();
  EXPECT_TRUE(LogsShow(home, "Start-up check (desktop): ", 30000)) << program.Output();
  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(KTest::PatienceMs()), 0) << program.Output();
  const std::string logs = Logs(home);
  EXPECT_EQ(logs.find(" is not set"), std::string::npos) << logs;
  EXPECT_NE(logs.find("Start-up check (service): all 7 hooks are set"), std::string::npos) << logs;
  EXPECT_NE(logs.find("Start-up check (desktop): all 46 hooks are set"), std::string::npos) << logs;
}

TEST_F(XvfbDesktopTest, TheTerminateSignalClosesItInOrderAndOnlyAKilledRunIsNoticed) {
  const DesktopHome home;
  const std::string countUnclean =
      "cat '" + home.Shared() + "/Logs/'*.txt 2>/dev/null | grep -c 'did not end normally'";
  {
    DesktopProcess program;
    ASSERT_TRUE(program.Start({}, home.Environment()));
    ASSERT_FALSE(FindMainWindow().empty()) << program.Output();
    ASSERT_TRUE(FinishFirstRun("")) << program.Output();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(KTest::PatienceMs()), 0) << program.Output();
    ExpectOrderlyEnd(home);
  }
  {
    // After the orderly end the next start finds nothing amiss; this run is
    // then killed outright.
    DesktopProcess program;
    ASSERT_TRUE(program.Start({}, home.Environment()));
    ASSERT_FALSE(FindMainWindow().empty()) << program.Output();
    EXPECT_EQ(Shell(countUnclean), "0");
    program.Signal(SIGKILL);
    EXPECT_EQ(program.Wait(KTest::PatienceMs()), -2);
  }
  // A run killed while it writes its settings leaves the file it was
  // writing; one is put there as such a kill leaves it, so that the check
  // below does not depend on the moment of the kill.
  ASSERT_TRUE(KTest::WriteFile(home.Config() + "/.kestrova-Kq3ZtW", "<?xml version=\"1.0\""));
  const std::string leftByTheKill = HalfWrittenFiles(home);
  EXPECT_NE(leftByTheKill.find("/.kestrova-Kq3ZtW "), std::string::npos) << leftByTheKill;
  {
    // The next start notices the killed run and asks about it before its
    // main window shows; a terminate signal then still ends it in order.
    DesktopProcess program;
    ASSERT_TRUE(program.Start({}, home.Environment()));
    const std::string question = FindWindow(".");
    ASSERT_FALSE(question.empty()) << program.Output();
    (void)SaveScreenOfWindow(question, "desktop_abnormal_end_question");
    EXPECT_EQ(Shell(countUnclean), "1");
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(KTest::PatienceMs()), 0) << program.Output();
    ExpectOrderlyEnd(home, leftByTheKill);
  }
}

// Under a window manager (run with KESTROVA_TEST_WINDOW_MANAGER=openbox):
// another program has the keyboard; a later start with an item file to
// import brings the running main window to the front, active, and the items
// arrive.
TEST_F(XvfbDesktopTest, ImportingItemsFromALaterStartBringsTheMainWindowToTheFront) {
  if (!std::getenv("KESTROVA_TEST_WINDOW_MANAGER")) GTEST_SKIP() << "needs a window manager to activate windows";
  const DesktopHome home;
  DesktopProcess program;
  ASSERT_TRUE(program.Start({}, home.Environment()));
  ASSERT_FALSE(FindMainWindow().empty()) << program.Output();
  ASSERT_TRUE(FinishFirstRun("")) << program.Output();
  const std::string main = FindMainWindow();

  // Another program's window, in front and active.
  DesktopProcess::Environment environment = home.Environment();
  const std::string otherPid =
      Shell("xmessage -title 'Another program' 'Another program is in front' >/dev/null 2>&1 & echo $!");
  ASSERT_FALSE(otherPid.empty());
  const std::string front = FindWindow("^Another program$");
  ASSERT_FALSE(front.empty());
  for (int i = 0; i < 50 && Shell("xdotool getactivewindow") != front; ++i) {
    (void)Shell("xdotool windowactivate --sync " + front + " 2>/dev/null; echo done");
  }
  ASSERT_EQ(Shell("xdotool getactivewindow"), front);

  const std::string file = home.home + "/new-items.xml";
  ASSERT_TRUE(KTest::WriteFile(file,
                               "<?xml version=\"1.0\"?>\n<items>\n <item>\n  <itemcode>XV1</itemcode>\n"
                               "  <itemqty>4</itemqty>\n  <itemunitvalue>2.5</itemunitvalue>\n"
                               "  <itemlocation>Main Warehouse</itemlocation>\n </item>\n</items>\n"));
  DesktopProcess later;
  ASSERT_TRUE(later.Start({"--importitems", file}, environment));
  EXPECT_EQ(later.Wait(KTest::PatienceMs()), 0) << later.Output();
  // The running instance takes the command on its main loop: the main window
  // becomes the active one.
  std::string active;
  (void)KTest::WaitUntil([&] { return (active = Shell("xdotool getactivewindow")) == main; });
  EXPECT_EQ(active, main) << "the active window is " << Shell("xdotool getwindowname " + active);
  const std::string screens = std::string(std::getenv("KESTROVA_BINARY_DIR")) + "/screens";
  (void)Shell("mkdir -p '" + screens + "'; sleep 0.5; import -window root '" + screens +
              "/desktop_import_brings_main_window_forward.png'; echo done");
  EXPECT_NE(Shell("grep -rl 'Name=XV1&' '" + home.Shared() + "/..' 2>/dev/null | head -n1"), "");
  kill(std::atoi(otherPid.c_str()), SIGTERM);
  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(KTest::PatienceMs()), 0) << program.Output();
}

namespace {

// The window manager's close of a window, as its title bar's button or
// Alt+F4 sends it (WM_DELETE_WINDOW): the key typed again until the window
// has gone from the screen (a key that comes before the window has the
// keyboard is lost).
void CloseByTheWindowManager(const std::string& window) {
  (void)KTest::WaitUntil([&] {
    (void)Shell("xdotool windowactivate --sync " + window +
                " 2>/dev/null; xdotool key --clearmodifiers alt+F4; echo done");
    return KTest::WaitUntil(
        [&] {
          return FindWindow("^Kestrova by Orrindale Software", 0).empty() || !FindWindow("^Confirm Exit$", 0).empty();
        },
        4000);
  });
}

}  // namespace

// Under a window manager (KESTROVA_TEST_WINDOW_MANAGER=openbox): the close
// of the main window's title bar takes the road of Quit and ends the
// program in order, its run marker gone.
TEST_F(XvfbDesktopTest, TheWindowManagersCloseOfTheMainWindowEndsTheProgramInOrder) {
  if (!std::getenv("KESTROVA_TEST_WINDOW_MANAGER")) GTEST_SKIP() << "needs a window manager to send the close";
  const DesktopHome home;
  {
    DesktopProcess program;
    ASSERT_TRUE(program.Start({}, home.Environment()));
    ASSERT_FALSE(FindMainWindow().empty()) << program.Output();
    ASSERT_TRUE(FinishFirstRun("")) << program.Output();
    const std::string window = FindMainWindow();
    (void)SaveScreenOfWindow(window, "desktop_main_window_before_close");
    CloseByTheWindowManager(window);
    EXPECT_EQ(program.Wait(KTest::PatienceMs()), 0) << "still running after the window manager's close\n"
                                                    << program.Output();
    ExpectOrderlyEnd(home);
  }
}

namespace {

std::string SettingsPath(const DesktopHome& home) {
  return home.Config() + "/com.orrindalesoftware.kestrova.vm.plist";
}

// Sets a value in the program's settings file while no process of it runs,
// in the file's own layout: the key's old entry goes, the new one ends the
// dictionary.
bool WriteSetting(const DesktopHome& home, const std::string& key, const std::string& value) {
  std::string text = KTest::ReadFile(SettingsPath(home));
  const std::string head = "\t<key>" + key + "</key>\n";
  const size_t old = text.find(head);
  if (old != std::string::npos) text.erase(old, text.find("</string>\n", old) + 10 - old);
  const size_t end = text.rfind("</dict>");
  if (end == std::string::npos) return false;
  text.insert(end, head + "\t<string>" + value + "</string>\n");
  return KTest::WriteFile(SettingsPath(home), text);
}

// The background service as the program's launcher starts it: its own copy
// of the program, which the program installs at its start, with "-service",
// and the file that names its process. Ready once it answers on its pipe and
// has logged the check at the end of its start.
struct BackgroundService {
  explicit BackgroundService(const DesktopHome& home)
      : copy(home.home + "/.local/share/Orrindale Software/Kestrova/KestrovaAgent"),
        pipe(home.Shared() + "/.spipe.rivirezer") {}

  bool Start(const DesktopHome& home) {
    if (!KTest::FileExists(copy) || !process.StartCopy(copy, {"-service"}, home.Environment())) return false;
    if (!KTest::WriteFile(copy + ".pid", std::to_string(process.Pid()) + "\n")) return false;
    return KTest::WaitUntil([&] {
             return !process.Running() ||
                    (KTest::FileExists(pipe) && Logs(home).find("Start-up check (service): ") != std::string::npos);
           }) &&
           process.Running();
  }

  const std::string copy;
  const std::string pipe;
  DesktopProcess process;
};

// Presses a button of a box the program asks with, as a person does with the
// keyboard: the keys go to the box once it has the keyboard.
void PressInBox(const std::string& box, const std::string& keys) {
  (void)Shell("xdotool windowactivate --sync " + box + " 2>/dev/null; xdotool windowfocus --sync " + box +
              " 2>/dev/null; xdotool key --clearmodifiers " + keys + "; echo done");
}

}  // namespace

// Under a window manager, with browser access on and its background service
// running: the close of the main window's title bar asks what Quit asks
// ("Confirm Exit"). "Cancel" keeps the program and the service as they were;
// "Close Program" turns browser access off, which stops the service, and ends
// the program in order, leaving the service to start with the next start.
TEST_F(XvfbDesktopTest, TheWindowManagersCloseWithTheServiceRunningAsksAsQuitDoesAndEndsInOrder) {
  if (!std::getenv("KESTROVA_TEST_WINDOW_MANAGER")) GTEST_SKIP() << "needs a window manager to send the close";
  const DesktopHome home;
  {
    // A first start: the business is named and the service's copy
    // installed; the service does not start by itself.
    DesktopProcess program;
    ASSERT_TRUE(program.Start({}, home.Environment()));
    ASSERT_TRUE(FinishFirstRun("")) << program.Output();
    ASSERT_EQ(QuitWithControlQ(program, FindMainWindow()), 0) << program.Output();
  }
  const std::string marker = home.Shared() + "/ServiceDisabled";
  ASSERT_TRUE(KTest::FileExists(marker));
  const int port = KTest::FreePort();
  ASSERT_NE(port, 0);
  ASSERT_TRUE(WriteSetting(home, "WebServer/Enabled", "1"));
  ASSERT_TRUE(WriteSetting(home, "WebServer/Port", std::to_string(port)));
  ASSERT_TRUE(WriteSetting(home, "WebServer/PreviousServerPort", std::to_string(port)));
  BackgroundService service(home);
  ASSERT_TRUE(service.Start(home)) << service.process.Output() << Logs(home);

  DesktopProcess program;
  ASSERT_TRUE(program.Start({}, home.Environment()));
  const std::string window = FindMainWindow();
  ASSERT_FALSE(window.empty()) << program.Output();
  // The program found the service current and kept it.
  ASSERT_TRUE(service.process.Running()) << "the program stopped the service at its start\n" << Logs(home);

  // The first close is cancelled: the box goes, the program, its window and
  // the service stay.
  CloseByTheWindowManager(window);
  std::string box = FindWindow("^Confirm Exit$");
  ASSERT_FALSE(box.empty()) << "the close asked nothing; the program " << (program.Running() ? "runs" : "ended") << "\n"
                            << Logs(home);
  (void)SaveScreenOfWindow(box, "desktop_close_with_service_confirm_exit");
  (void)KTest::WaitUntil([&] {
    PressInBox(box, "Escape");
    return KTest::WaitUntil([&] { return FindWindow("^Confirm Exit$", 0).empty(); }, 4000);
  });
  ASSERT_TRUE(FindWindow("^Confirm Exit$", 0).empty()) << "Escape did not answer the box";
  EXPECT_EQ(FindMainWindow(), window);
  EXPECT_TRUE(program.Running());
  EXPECT_TRUE(service.process.Running());

  // The second is answered "Close Program", the box's third button (its
  // first is the default and has the keyboard).
  CloseByTheWindowManager(window);
  box = FindWindow("^Confirm Exit$");
  ASSERT_FALSE(box.empty()) << "the second close asked nothing\n" << Logs(home);
  PressInBox(box, "Tab Tab space");
  EXPECT_EQ(program.Wait(KTest::PatienceMs()), 0) << "still running after \"Close Program\"\n"
                                                  << program.Output() << Logs(home);
  ExpectOrderlyEnd(home);
  EXPECT_FALSE(KTest::FileExists(marker)) << "the service is to start with the next start";
  const std::string settings = KTest::ReadFile(SettingsPath(home));
  EXPECT_NE(settings.find("<key>WebServer/Enabled</key>\n\t<string>0</string>"), std::string::npos) << settings;
  EXPECT_EQ(service.process.Wait(KTest::PatienceMs()), 0) << "the service did not end in order\n"
                                                          << service.process.Output() << Logs(home);
}

namespace {

// A local TCP port that takes connections and never answers: an upload to it
// waits for its status line, so the upload window stays on the screen.
class SilentServer {
 public:
  SilentServer() {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    port = ntohs(address.sin_port);
  }
  ~SilentServer() {
    if (fd >= 0) close(fd);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  int port = 0;

 private:
  int fd = -1;
};

// The number of colours in a part of a picture ("WxH+X+Y"): 1 where nothing
// was drawn.
int ColoursIn(const std::string& picture, const std::string& geometry) {
  return std::atoi(
      Shell("convert '" + picture + "' -crop " + geometry + " +repage -format '%k' info: 2>/dev/null").c_str());
}

}  // namespace

// The crash handler is a process of its own ("kestrova -crashhandler"): it
// offers the fresh report of this program, and after "Report Bug" its upload
// window shows the box picture at its left as in the desktop process.
TEST_F(XvfbDesktopTest, TheCrashHandlersUploadWindowShowsItsBoxPicture) {
  const DesktopHome home;
  const SilentServer server;
  ASSERT_NE(server.port, 0);
  ASSERT_EQ(mkdir((home.home + "/.config").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(home.Config().c_str(), 0700), 0);
  ASSERT_TRUE(KTest::WriteFile(home.Config() + "/com.orrindalesoftware.kestrova.vm.plist",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                               "\t<key>Maker/CrashUploadHost</key>\n\t<string>127.0.0.1:" +
                                   std::to_string(server.port) + "</string>\n</dict>\n</plist>\n"));
  // The report a crash of the program left a moment ago.
  const std::string reports = home.Caches() + "/CrashReports";
  ASSERT_EQ(Shell("mkdir -p '" + reports + "' && echo made"), "made");
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char when[32];
  (void)strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
  ASSERT_TRUE(KTest::WriteFile(reports + "/Kestrova_now.crash",
                               "Process:         Kestrova [4242]\nPath:            " + DesktopProcess::Executable() +
                                   "\nIdentifier:      com.orrindalesoftware.kestrova\nVersion:         8.04 (804)\n"
                                   "Date/Time:       " +
                                   when + "\n"));

  DesktopProcess handler;
  ASSERT_TRUE(handler.Start({"-crashhandler"}, home.Environment()));
  const std::string offer = FindWindow("^Abnormal Termination Detected$");
  ASSERT_FALSE(offer.empty()) << handler.Output();
  (void)SaveScreenOfWindow(offer, "crash_handler_report_offer");
  // "Report Bug" is the default button; a key that comes before the box has
  // the keyboard is typed again.
  std::string upload;
  (void)KTest::WaitUntil([&] {
    (void)Shell("xdotool windowfocus --sync " + offer + " 2>/dev/null; xdotool key --clearmodifiers Return; echo done");
    upload = FindWindow("^Uploading Crash Dump File$", 4000);
    return !upload.empty();
  });
  ASSERT_FALSE(upload.empty()) << handler.Output();
  const std::string picture = SaveScreenOfWindow(upload, "crash_handler_upload_window");
  ASSERT_TRUE(KTest::FileExists(picture));
  // The box picture stands in the window's top left corner, left of the
  // status lines and above the footer: a blank corner is one colour.
  EXPECT_GE(ColoursIn(picture, "76x72+0+0"), 16) << picture;
  handler.Signal(SIGKILL);
  EXPECT_EQ(handler.Wait(KTest::PatienceMs()), -2);
}
