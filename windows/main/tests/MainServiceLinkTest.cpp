// The main window and the background service: the service's events shown in
// the window and the web server restarts it asks for (against a stand-in
// service on the service's pipe, which records what the window sends), and
// the close question while the real agent runs.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/LNamedPipe.h"
#include "foundation/LPipeListener.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LUniqueFd.h"
#include "gui/LInterWinMessageHandler.h"
#include "gui/frame/LMainWindowStartup.h"
#include "integration/DesktopEntry.h"
#include "integration/LAgentLauncher.h"
#include "integration/LServiceAgent.h"
#include "net/LServiceEngineNotify.h"
#include "net/LWebServer.h"
#include "startup/desktop/LDesktopIntegration.h"
#include "testsupport/Sanitizers.h"
#include "testsupport/TestPatience.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "webaccess/LServicePipeHeader.h"
#include "windows/main/tests/MainWindowTestSupport.h"
#include "windows/net/LBrowserAccessPage.h"

namespace {

using KMainTest::MainWindowTest;
using KWindowTest::WaitFor;

constexpr u16 kPort = 18097;
// The window restarts the web server this long after the last change of its
// settings.
constexpr auto kRestartDelay = std::chrono::milliseconds(500);

// Stands in for the service on its pipe (the library's own pipe listener):
// takes the window's connection, records the id of every notification the
// window sends, and sends events.
class PipeService : public LPipeListener {
 public:
  PipeService() : LPipeListener("rivirezer") {}
  ~PipeService() override {
    Stop();
    bStop = true;
    if (reader.joinable()) reader.join();
  }
  // Starts the listener and waits until its pipe takes connections: the
  // thread binds it after its start, and a window that came first would find
  // no pipe. The pipe's file appears only once it listens.
  bool Listen() {
    (void)unlink(szPath);
    if (!Start(kLThreadPriorityNormal)) return false;
    return WaitFor([&] { return access(szPath, F_OK) == 0; });
  }
  void OnNewConnection(i32* pFd) override {
    if (client.IsValid()) return;
    client.Reset(*pFd);
    *pFd = -1;
    reader = std::thread([this] { Read(); });
  }
  std::vector<u32> Notifications() {
    std::lock_guard<std::mutex> guard(lock);
    return notifications;
  }
  size_t Count(u32 id) {
    const std::vector<u32> ids = Notifications();
    return size_t(std::count(ids.begin(), ids.end(), id));
  }
  // Once the window's link has sent one more message and this side has read
  // it, everything the window sent before has been read too.
  bool ReadEverythingSent() {
    const size_t iSeen = Count(ServiceMsgWebSettingsChanged);
    LNotifyServiceEngine(kLNotifyWebSettingsChanged, nullptr, 0);
    return WaitFor([&] { return Count(ServiceMsgWebSettingsChanged) > iSeen; });
  }
  // Like the real service, which tells every client of a settings change it
  // is told of: each such notification comes back as an event.
  std::atomic<bool> bEchoSettingsChanges{false};
  void SendEvent(u32 id) {
    LServicePipeHeader header;
    header.magic = kServicePipeMagic;
    header.type = kServiceMsgEvent;
    header.id = id;
    u8 raw[kServicePipeHeaderSize];
    EncodeServicePipeHeader(header, raw);
    ASSERT_EQ(send(client.Get(), raw, sizeof raw, MSG_NOSIGNAL), ssize_t(sizeof raw));
  }

 private:
  // Reads exactly size bytes of the non-blocking connection; false at its
  // end or when told to stop.
  bool ReadAll(void* buffer, size_t size) {
    auto* bytes = static_cast<u8*>(buffer);
    size_t got = 0;
    while (got < size && !bStop) {
      pollfd wait{client.Get(), POLLIN, 0};
      if (poll(&wait, 1, 50) <= 0) continue;
      const ssize_t n = recv(client.Get(), bytes + got, size - got, 0);
      if (n <= 0) return false;
      got += size_t(n);
    }
    return got == size;
  }
  void Read() {
    u8 raw[kServicePipeHeaderSize];
    while (ReadAll(raw, sizeof raw)) {
      const LServicePipeHeader header = DecodeServicePipeHeader(raw);
      std::string payload(header.type & kServicePipeNoPayload ? 0 : header.length, '\0');
      if (!payload.empty() && !ReadAll(payload.data(), payload.size())) return;
      const bool bNotification = (header.type & ~kServicePipeNoPayload) == kServiceMsgNotification;
      {
        std::lock_guard<std::mutex> guard(lock);
        if (bNotification) notifications.push_back(header.id);
      }
      if (bNotification && header.id == ServiceMsgWebSettingsChanged && bEchoSettingsChanges) SendEvent(header.id);
    }
  }
  LUniqueFd client;
  std::thread reader;
  std::atomic<bool> bStop{false};
  std::mutex lock;
  std::vector<u32> notifications;
};

// The heading and text of the message box that is up, then a click on its
// button.
struct SeenMessage {
  std::string heading, text;
  bool bShown = false;
};
void AnswerMessage(SeenMessage* seen, i32 button, const char* screen) {
  KDialogTest::WhenModal([seen, button, screen] {
    if (auto* heading = qobject_cast<QLabel*>(KDialogTest::ModalControl(11)))
      seen->heading = heading->text().toStdString();
    if (auto* text = qobject_cast<QLabel*>(KDialogTest::ModalControl(12))) seen->text = text->text().toStdString();
    seen->bShown = true;
    KDialogTest::SaveModal(screen);
    KDialogTest::ClickModal(button);
  });
}

class MainServiceLinkTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "WebServer", "Enabled", "1"));
    ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "WebServer", "Port", std::to_string(kPort).c_str()));
    LInstallDesktopServiceLink();
  }
  // Opens the window on the stand-in service and waits until the window has
  // applied the stored browser access setting, which tells the service.
  void OpenOnService() {
    ASSERT_TRUE(service.Listen());
    OpenWindow();
    // At its creation and once more from its web-state timer.
    ASSERT_TRUE(WaitFor([&] { return service.Count(ServiceMsgWebSettingsChanged) == 2; }))
        << "the window connects and re-applies browser access";
  }
  PipeService service;
};

TEST_F(MainServiceLinkTest, ChangedWebSettingsRestartTheWebServerAfterANoticeOncePerPort) {
  OpenOnService();
  SeenMessage notice;
  AnswerMessage(&notice, 1, "main-window-web-server-starting");
  service.SendEvent(ServiceMsgWebSettingsChanged);
  ASSERT_TRUE(WaitFor([&] { return service.Count(ServiceMsgRestartWebServer) == 1; }));
  EXPECT_TRUE(notice.bShown);
  EXPECT_EQ(notice.heading, "WebServer Starting");
  EXPECT_EQ(notice.text,
            "Kestrova Stock Manager will now attempt to start its internal web server. You must click Unblock or "
            "Allow to any of the following prompts to allow other computers to connect to this computer over the "
            "network.");
  EXPECT_EQ(LPreferencesStore::ReadUserInt("WebServer", "PreviousServerPort", 0), kPort);

  // The same port again: the restart without the notice.
  KDialogTest::CancelWhenModal();
  SeenMessage again;
  AnswerMessage(&again, 1, "main-window-unexpected-notice");
  service.SendEvent(ServiceMsgWebSettingsChanged);
  ASSERT_TRUE(WaitFor([&] { return service.Count(ServiceMsgRestartWebServer) == 2; }));
  WaitFor([] { return false; }, 200);
  EXPECT_FALSE(again.bShown);
  KDialogTest::CancelWhenModal();

  // With browser access off nothing is restarted.
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "WebServer", "Enabled", "0"));
  service.SendEvent(ServiceMsgWebSettingsChanged);
  WaitFor([] { return false; }, 500);
  EXPECT_EQ(service.Count(ServiceMsgRestartWebServer), 2u);
}

TEST_F(MainServiceLinkTest, ARoutingProblemFoundByTheServiceIsToldOnce) {
  const char* problem =
      "Router uPNP Disabled. Please log into your router and add TCP/IP port forwarding from public port 8080 to "
      "192.168.1.20 port 18097 or enable uPNP and try again.";
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "Routing", "Error", problem));
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "Routing", "ErrorKB", "10046"));
  ASSERT_TRUE(
      LPreferencesStore::WriteString(kLCurrentUser, "WebServer", "PreviousServerPort", std::to_string(kPort).c_str()));
  OpenOnService();
  SeenMessage seen;
  AnswerMessage(&seen, 2, "main-window-routing-problem");
  service.SendEvent(ServiceMsgRoutingChecked);
  ASSERT_TRUE(WaitFor([&] { return seen.bShown; }));
  EXPECT_EQ(seen.heading, "Kestrova Stock Manager");
  EXPECT_EQ(seen.text, problem);

  KDialogTest::CancelWhenModal();
  SeenMessage again;
  AnswerMessage(&again, 2, "main-window-unexpected-routing");
  service.SendEvent(ServiceMsgRoutingChecked);
  WaitFor([] { return false; }, 500);
  EXPECT_FALSE(again.bShown);
  KDialogTest::CancelWhenModal();
  EXPECT_TRUE(window->IsVisible());
}

TEST_F(MainServiceLinkTest, SettingsChangedTwiceWithinHalfASecondGiveOneRestart) {
  ASSERT_TRUE(
      LPreferencesStore::WriteString(kLCurrentUser, "WebServer", "PreviousServerPort", std::to_string(kPort).c_str()));
  OpenOnService();
  // The window arms its restart while it takes the message, and only this
  // thread's event processing can fire it, so a second change sent less than
  // half a second after the first (by this thread's clock) always comes in
  // time. A busy machine may hold this thread longer than that between the
  // two; then whatever restarts that pair gave are let through and the pair
  // is sent again.
  bool bPairInTime = false;
  for (int iPair = 0; iPair < 5 && !bPairInTime; ++iPair) {
    const size_t iBefore = service.Count(ServiceMsgRestartWebServer);
    const auto first = std::chrono::steady_clock::now();
    ASSERT_TRUE(LSendInterWinMessage(window->View(), LBrowserAccessPage::kSettingsChangedMessage, 0, 0));
    WaitFor([] { return false; }, 200);
    const size_t iBetween = service.Count(ServiceMsgRestartWebServer);
    const auto second = std::chrono::steady_clock::now();
    bPairInTime = second - first < kRestartDelay;
    ASSERT_TRUE(LSendInterWinMessage(window->View(), LBrowserAccessPage::kSettingsChangedMessage, 0, 0));
    ASSERT_TRUE(WaitFor([&] { return service.Count(ServiceMsgRestartWebServer) > iBefore; }));
    const auto restarted = std::chrono::steady_clock::now();
    // Time for a further restart, which would come 500 ms after the first
    // change; then all the window sent is read.
    WaitFor([] { return false; }, 800);
    ASSERT_TRUE(service.ReadEverythingSent());
    if (bPairInTime) {
      EXPECT_EQ(iBetween, iBefore) << "not before half a second";
      // Half a second after the last change, never sooner: a delay counted
      // from the first change would restart 300 ms after the second.
      EXPECT_GE(restarted - second, kRestartDelay);
      EXPECT_EQ(service.Count(ServiceMsgRestartWebServer), iBefore + 1);
    }
  }
  ASSERT_TRUE(bPairInTime) << "this thread was held longer than half a second in each of five pairs";
  const size_t iRestarts = service.Count(ServiceMsgRestartWebServer);

  // The Web Access page's advanced routing tells the main window that
  // opened it: one more restart.
  std::string advanced;
  KDialogTest::WhenModal([&] {
    QWidget* sheet = KDialogTest::ModalWindow();
    KDialogTest::WhenModal(
        [&, sheet] {
          advanced = KDialogTest::ModalWindow()->windowTitle().toStdString();
          KDialogTest::ClickModal(i32(kLCmdCancel));
          KWindowTest::After(100, [sheet] {
            if (KDialogTest::ModalWindow() == sheet) KDialogTest::ClickModal(i32(kLCmdCancel));
          });
        },
        sheet);
    KDialogTest::ClickModal(LBrowserAccessPage::kAdvancedId);
  });
  window->SendCommand(2002);
  EXPECT_EQ(advanced, "Advanced Routing Options");
  ASSERT_TRUE(WaitFor([&] { return service.Count(ServiceMsgRestartWebServer) == iRestarts + 1; }));
  EXPECT_TRUE(window->IsVisible());
}

// Counts the "WebServer Starting" notices as they show.
class NoticeWatch : public QObject {
 public:
  NoticeWatch() { qApp->installEventFilter(this); }
  ~NoticeWatch() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(object);
    if (event->type() != QEvent::Show || widget == nullptr || !widget->isWindow()) return false;
    for (QLabel* label : widget->findChildren<QLabel*>()) {
      if (label->text() != "WebServer Starting") continue;
      iShown++;
      break;
    }
    return false;
  }
  // Whether the modal window up is a notice.
  static bool NoticeUp() {
    auto* heading = qobject_cast<QLabel*>(KDialogTest::ModalControl(11));
    return heading != nullptr && heading->text() == "WebServer Starting";
  }
  int iShown = 0;
};

// A port changed in Advanced Routing reaches the window twice: the page's own
// message and the service's echo of the settings change. The second comes
// while the notice of the first is up; the user is told once, and the web
// server restarted once for each.
TEST_F(MainServiceLinkTest, APortChangedInAdvancedRoutingGivesOneNotice) {
  ASSERT_TRUE(
      LPreferencesStore::WriteString(kLCurrentUser, "WebServer", "PreviousServerPort", std::to_string(kPort).c_str()));
  OpenOnService();
  service.bEchoSettingsChanges = true;
  const size_t iRestarts = service.Count(ServiceMsgRestartWebServer);
  NoticeWatch notices;
  QWidget* sheet = nullptr;
  bool bChanged = false;
  KDialogTest::WhenModal([&] {
    sheet = KDialogTest::ModalWindow();
    KDialogTest::WhenModal(
        [&] {
          KDialogTest::TypeModal(LAdvancedRoutingDialog::kLocalPortId + 1, std::to_string(kPort + 1).c_str());
          KDialogTest::ClickModal(i32(kLCmdOK));
          bChanged = true;
        },
        sheet);
    KDialogTest::ClickModal(LBrowserAccessPage::kAdvancedId);
  });
  // What a person does as things come, whatever loop runs: a notice stays up
  // until the other road has reached the window too (its restart sent, or a
  // second notice over it), then each is confirmed; the options close once
  // the port is changed. A notice still up after the longest wait is
  // confirmed too, so that the test ends.
  const auto start = std::chrono::steady_clock::now();
  QTimer person;
  QObject::connect(&person, &QTimer::timeout, [&] {
    if (NoticeWatch::NoticeUp()) {
      const bool bBothCame = notices.iShown >= 2 || service.Count(ServiceMsgRestartWebServer) > iRestarts;
      if (bBothCame || std::chrono::steady_clock::now() - start > std::chrono::milliseconds(KTest::PatienceMs()))
        KDialogTest::ClickModal(1);
      return;
    }
    if (bChanged && sheet != nullptr && KDialogTest::ModalWindow() == sheet) KDialogTest::ClickModal(i32(kLCmdCancel));
  });
  person.start(20);
  window->SendCommand(2002);
  ASSERT_TRUE(
      WaitFor([&] { return service.Count(ServiceMsgRestartWebServer) >= iRestarts + 2; }, 2 * KTest::PatienceMs()));
  person.stop();
  EXPECT_EQ(GetWebServerPort(), kPort + 1);
  EXPECT_EQ(notices.iShown, 1) << "one notice for the new port";
  EXPECT_EQ(LPreferencesStore::ReadUserInt("WebServer", "PreviousServerPort", 0), kPort + 1);
  EXPECT_TRUE(window->IsVisible());
}

// The agent's own waits (its start and stop in progress windows) stretched
// by the suite's time factor, as every wait of the tests is, and in the
// sanitizer build as every time budget is: a sanitized or busy machine
// starts and stops the agent more slowly, not wrongly.
u32 ScaledAgentWaitMs(double ms) {
  return static_cast<u32>(ms * KTest::TimeFactor() * KTest::kSanitizerSlowdown);
}
constexpr double kAgentTaskWaitMs = 15000;  // the program's own limit
constexpr double kAgentEndMs = 10000;       // how soon an agent asked to stop ends

// The close question needs the agent itself running: the program copied as
// the agent and started from its agent file.
class MainAgentTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    LServiceAgent::SetProgramPathForTesting(KESTROVA_EXECUTABLE);
    LServiceAgent::GetAgentExecutable(executable);
    LServiceAgent::SetTaskWaitLimitForTesting(ScaledAgentWaitMs(kAgentTaskWaitMs));
  }
  void TearDown() override {
    // Stopped as the program stops it (SIGTERM through its pid file), the
    // agent ends by itself within the limit, also when it is still starting.
    LServiceAgent::SetTaskWaitLimitForTesting(ScaledAgentWaitMs(kAgentEndMs));
    LSyncJobContext job;
    EXPECT_EQ(LServiceAgent::StopTask(&job), kLJobDone)
        << "the agent did not end within " << ScaledAgentWaitMs(kAgentEndMs) << " ms of being asked";
    LServiceAgent::SetTaskWaitLimitForTesting(static_cast<u32>(kAgentTaskWaitMs));
    // One that did not is ended here, so that no test leaves a service
    // running behind it.
    pid_t left = 0;
    if (LAgentLauncher::FindAgent(&left, executable)) kill(left, SIGKILL);
    LServiceAgent::SetProgramPathForTesting(nullptr);
    MainWindowTest::TearDown();
  }
  char executable[kLTextSize] = {};
};

TEST_F(MainAgentTest, ClosingWhileTheAgentRunsAsksAndEachAnswerDoesItsPart) {
  // Without the agent the window closes at once.
  OpenWindow();
  SeenMessage unasked;
  AnswerMessage(&unasked, 2, "main-window-unexpected-question");
  EXPECT_TRUE(RequestQuit(window.get()));
  EXPECT_EQ(window->View(), nullptr);
  KDialogTest::CancelWhenModal();
  EXPECT_FALSE(unasked.bShown);
  CloseWindow();

  LServiceAgent::Install();
  ASSERT_TRUE(LServiceAgent::Load());
  ASSERT_TRUE(LServiceAgent::IsAgentRunning());
  OpenWindow();
  struct Case {
    i32 button;
    const char* answer;
    bool bClosed;
    bool bVisible;
  };
  const Case cases[] = {
      {2, "Cancel", false, true},
      {1, "Continue in Background", false, false},
      {3, "Close Program", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    window->Show(true);
    SeenMessage seen;
    AnswerMessage(&seen, c.button, c.button == 2 ? "main-window-confirm-exit" : "main-window-confirm-exit-answered");
    EXPECT_EQ(RequestQuit(window.get()), c.bClosed);
    EXPECT_EQ(seen.heading, "Confirm Exit");
    EXPECT_EQ(seen.text, "Do you want Kestrova Stock Manager to continue working in the background?");
    EXPECT_EQ(window->View() == nullptr, c.bClosed);
    if (!c.bClosed) {
      EXPECT_EQ(window->IsVisible(), c.bVisible);
    }
  }
  // The agent goes on working whatever the window did.
  EXPECT_TRUE(LServiceAgent::IsAgentRunning());
}

TEST_F(MainAgentTest, TheWebAccessPageOwnsTheServiceStartsProgressWindow) {
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "WebServer", "Enabled", "0"));
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "WebServer", "Port", std::to_string(kPort).c_str()));
  ASSERT_TRUE(
      LPreferencesStore::WriteString(kLCurrentUser, "WebServer", "PreviousServerPort", std::to_string(kPort).c_str()));
  LInstallDesktopServiceLink();
  LServiceAgent::Install();
  OpenWindow();
  ASSERT_FALSE(LServiceAgent::IsAgentRunning());
  KWindowTest::ShownWindows shown("main-window-web-access-task");
  bool bOwnedWhileUp = false;
  bool bRunningWhileUp = false;
  bool bPageAgain = false;
  // Looked at every 50 ms, never waited for in place: a look can come while
  // the progress window's task runs on this thread beneath it, and a wait
  // there would hold the task up. Past the deadline the page is cancelled
  // all the same, so that the test ends and reports instead of hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(KTest::PatienceMs());
  std::function<void()> look;
  QWidget* sheet = nullptr;
  look = [&] {
    if (LServiceAgent::IsAgentRunning()) bRunningWhileUp = true;
    // The progress window goes once the agent runs, and the page is in
    // front again.
    const bool bPageInFront = KDialogTest::ModalWindow() == sheet;
    if (bPageInFront && bRunningWhileUp) bPageAgain = true;
    if (bPageInFront && (bPageAgain || std::chrono::steady_clock::now() > deadline)) {
      KDialogTest::ClickModal(i32(kLCmdCancel));
      return;
    }
    KWindowTest::After(50, look);
  };
  KDialogTest::WhenModal([&] {
    sheet = KDialogTest::ModalWindow();
    KDialogTest::SaveModal("main-window-web-access");
    // Browser access on: the service's agent starts in a progress window
    // over the page.
    KDialogTest::ClickModal(LBrowserAccessPage::kLocalId);
    bOwnedWhileUp = gpServiceTaskOwner != nullptr;
    KWindowTest::After(50, look);
  });
  window->SendCommand(2002);
  EXPECT_TRUE(bOwnedWhileUp);
  EXPECT_TRUE(bRunningWhileUp);
  EXPECT_TRUE(bPageAgain);
  EXPECT_TRUE(shown.Saw("Starting the web server."));
  EXPECT_EQ(gpServiceTaskOwner, nullptr) << "the page gave the windows up when it went";
  EXPECT_TRUE(WaitFor([&] { return window->ServiceLink().IsConnected(); }));
}

// Watches for the agent's "Stopping the web server." progress window while
// it is up: which window it was shown over, who owned the agent's progress
// windows then, and its picture when it goes.
class StopWindowWatch : public QObject {
 public:
  StopWindowWatch(LMainWindow* main, const char* picture) : pMain(main), name(picture) {
    qApp->installEventFilter(this);
  }
  ~StopWindowWatch() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr || !widget->isWindow() || widget->windowTitle() != "Stopping the web server.") return false;
    // Its picture as it was last, with the status the task gave it.
    if (event->type() == QEvent::Hide) KWindowTest::SaveScreen(widget, name.c_str());
    if (event->type() != QEvent::Show) return false;
    iShown++;
    QWidget* main = pMain->PlatformWindow();
    bOverMain = main != nullptr && widget->windowHandle() != nullptr &&
                widget->windowHandle()->transientParent() == main->windowHandle();
    bOwnedByMain = gpServiceTaskOwner != nullptr && gpServiceTaskOwner == pMain->View();
    return false;
  }
  int iShown = 0;
  bool bOverMain = false;
  bool bOwnedByMain = false;

 private:
  LMainWindow* pMain;
  std::string name;
};

// The text of the day's log files of this home whose names end so.
std::string ReadLogs(const char* nameEnd) {
  char folder[kLTextSize];
  LGetSharedSubfolder("Logs", folder);
  std::string text;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() < std::strlen(nameEnd) ||
        name.compare(name.size() - std::strlen(nameEnd), std::string::npos, nameEnd) != 0)
      continue;
    std::ifstream file(entry.path());
    text.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  return text;
}

// Closing the program turns browser access off, which stops the agent. When
// the agent answers its pipe it ends itself on the link's stop; when it does
// not, it is stopped in a progress window over the closing main window, also
// when the window was hidden to the background first. The window gives the
// progress windows up when it has gone.
TEST_F(MainAgentTest, ClosingStopsTheAgentInAProgressWindowOverTheMainWindow) {
  constexpr u16 kClosePort = 18096;
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "WebServer", "Port", std::to_string(kClosePort).c_str()));
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "WebServer", "PreviousServerPort",
                                             std::to_string(kClosePort).c_str()));
  LInstallDesktopServiceLink();
  struct KeepHooks {
    LMainWindowStartupHooks saved = LGetMainWindowStartupHooks();
    ~KeepHooks() { LSetMainWindowStartupHooks(saved); }
  } const keep;
  LInstallAgentHooks();
  LServiceAgent::Install();
  struct Case {
    const char* name;
    bool bAnswers;      // the agent's pipe is there
    bool bHiddenFirst;  // "Continue in Background" before the close
  };
  const Case cases[] = {
      {"agent-answers", true, false},
      {"agent-silent", false, false},
      {"agent-silent-hidden", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "WebServer", "Enabled", "1"));
    ASSERT_TRUE(LServiceAgent::Load());
    // The window connects to an agent that answers already.
    ASSERT_TRUE(WaitFor([] { return LServiceAgent::QueryRunning(); }));
    OpenWindow();
    ASSERT_TRUE(WaitFor([&] { return window->ServiceLink().IsConnected(); }));
    if (!c.bAnswers) {
      // The agent runs on but can no longer be reached on its pipe.
      char pipePath[kLTextSize];
      LNamedPipe::MakePath(pipePath, "rivirezer");
      ASSERT_EQ(unlink(pipePath), 0);
    }
    if (c.bHiddenFirst) {
      SeenMessage hide;
      AnswerMessage(&hide, 1, "main-window-confirm-exit-hide");
      EXPECT_FALSE(RequestQuit(window.get()));
      ASSERT_TRUE(hide.bShown);
      EXPECT_FALSE(window->IsVisible());
      EXPECT_EQ(gpServiceTaskOwner, nullptr) << "hiding takes no progress windows";
    }
    StopWindowWatch watch(window.get(), (std::string("main-window-close-") + c.name).c_str());
    SeenMessage close;
    AnswerMessage(&close, 3, "main-window-confirm-exit-close");
    EXPECT_TRUE(RequestQuit(window.get()));
    EXPECT_TRUE(close.bShown);
    EXPECT_EQ(window->View(), nullptr);
    EXPECT_EQ(watch.iShown, c.bAnswers ? 0 : 1);
    if (!c.bAnswers) {
      EXPECT_TRUE(watch.bOverMain) << "shown over the main window";
      EXPECT_TRUE(watch.bOwnedByMain);
    }
    EXPECT_EQ(gpServiceTaskOwner, nullptr) << "the closed window holds no progress windows";
    EXPECT_TRUE(WaitFor([] { return !LServiceAgent::IsAgentRunning(); }));
    EXPECT_EQ(LPreferencesStore::ReadUserInt("WebServer", "Enabled", -1), 0);
    CloseWindow();
  }
  // What the agent logged while the desktop was connected is in the agent's
  // own log, not the desktop's.
  EXPECT_NE(ReadLogs(" Kestrova Service Log.txt").find("web server (Non-secure)"), std::string::npos);
  EXPECT_EQ(ReadLogs(" Kestrova Log.txt").find("web server (Non-secure)"), std::string::npos);
}

}  // namespace
