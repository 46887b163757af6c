/*
 * Drives the web server through its stored settings and checks what comes out: listener state,
 * served file, log lines, written settings and notifications. A test writes values under the
 * "WebServer" key as strings, calls the controller, then reads the results back. Notifications
 * arrive through a process-wide hook that appends ids to a locked global list. The service link
 * and the routing hooks are plain function pointers, so static fakes stand in for them and keep
 * their state in static members. The fixture clears the settings and installs the hook before a
 * test and puts the hooks back afterwards.
 */
#include "net/LWebServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WebTestSupport.h"
#include "foundation/LLog.h"
#include "foundation/LPreferencesStore.h"
#include "net/LServiceEngineNotify.h"
#include "testsupport/TestEnvironment.h"

namespace {

// Guards gNotifications, because a test may poll the list while the server is still announcing
// from another thread.
std::mutex gNotifyLock;
std::vector<u32> gNotifications;

void RecordNotification(u32 iId, const void* /*pData*/, u64 /*iSize*/) {
  std::lock_guard<std::mutex> lock(gNotifyLock);
  gNotifications.push_back(iId);
}

// Returns a copy taken under the lock, so callers can compare or loop over it while new ids come
// in.
std::vector<u32> Notifications() {
  std::lock_guard<std::mutex> lock(gNotifyLock);
  return gNotifications;
}

bool Contains(const std::vector<u32>& list, u32 id) {
  for (const u32 value : list) {
    if (value == id) return true;
  }
  return false;
}

std::string Setting(const char* szName) {
  char szValue[kLTextSize];
  LPreferencesStore::ReadUserString("WebServer", szName, "<none>", szValue);
  return szValue;
}

// A failed ASSERT leaves only this helper; the calling test is marked as failed but carries on.
void Set(const char* szName, const std::string& value) {
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "WebServer", szName, value.c_str()));
}

class WebServerControllerTest : public ::testing::Test {
 protected:
  // The settings key goes first so that each test starts from the defaults. Its result is ignored
  // because the key may not exist yet.
  void SetUp() override {
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "WebServer");
    {
      std::lock_guard<std::mutex> lock(gNotifyLock);
      gNotifications.clear();
    }
    LSetServiceEngineNotify(&RecordNotification);
    resources = KTest::MakeTempDir("webfiles");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before a server can look for it.
    std::ofstream(resources + "/hello.txt") << "hello";
    setenv("KESTROVA_WEB_RESOURCES", resources.c_str(), 1);
    WebTest::ClearRateTables();
  }
  void TearDown() override {
    // Hooks, link and environment variable belong to the process, not to the fixture. Left in
    // place they would reach into the next test.
    LSetServiceEngineNotify(nullptr);
    LWebSetRoutingHooksForTesting(LWebRoutingHooks{});
    LWebSetServiceLink(LWebServiceLink{});
    unsetenv("KESTROVA_WEB_RESOURCES");
  }

  std::string resources;
  WebTest::LogCapture log;
};

TEST_F(WebServerControllerTest, SettingsDecideWhetherAndWhereTheServerListens) {
  const u16 port = WebTest::FreePort();
  ASSERT_NE(port, 0);
  Set("Enabled", "0");
  Set("Port", std::to_string(port));
  LWebServer server;
  // The address is expected in network byte order, hence htonl. Binding to loopback keeps the test
  // server off the outside network.
  server.listener.SetBindAddressForTesting(htonl(INADDR_LOOPBACK));
  server.Start();
  EXPECT_FALSE(server.IsListenerRunning());
  EXPECT_FALSE(WebTest::CanConnect(port));

  Set("Enabled", "1");
  // The same server object is taken through off to on, on to on and on to off; the log line tells
  // which of the three ApplySettings chose.
  server.ApplySettings();
  EXPECT_TRUE(log.Contains("Starting web server (Non-secure)", kLLogInfo));
  ASSERT_TRUE(WebTest::WaitUntilBound(server.listener, port));
  // The client files were installed into the Web folder and are served.
  const WebTest::Reply file = WebTest::Exchange(port, "GET /hello.txt HTTP/1.1\r\n\r\n");
  EXPECT_EQ(file.iStatus, 200);
  EXPECT_EQ(file.body, "hello");

  log.Clear();
  // No setting has changed, yet the server restarts, so it must be able to bind the same port
  // again at once.
  server.ApplySettings();
  EXPECT_TRUE(log.Contains("Restarting web server (Non-secure)", kLLogInfo));
  ASSERT_TRUE(WebTest::WaitUntilBound(server.listener, port));
  EXPECT_TRUE(WebTest::CanConnect(port));

  log.Clear();
  Set("Enabled", "0");
  server.ApplySettings();
  EXPECT_TRUE(log.Contains("Stopping web server (Non-secure)", kLLogInfo));
  EXPECT_FALSE(server.IsListenerRunning());
  EXPECT_FALSE(WebTest::CanConnect(port));
  // Stopping again logs nothing more.
  log.Clear();
  server.ApplySettings();
  EXPECT_FALSE(log.ContainsText("Stopping web server"));
}

TEST_F(WebServerControllerTest, FlagsAndPortReadTheSettings) {
  struct Case {
    const char* value;
    bool bOn;
  };
  // "yes" counts as on and "00" as off, so neither a plain number parse nor a comparison with "0"
  // would satisfy the table.
  const Case cases[] = {{"1", true}, {"yes", true}, {"0", false}, {"00", false}, {"", false}};
  for (const Case& c : cases) {
    Set("Enabled", c.value);
    Set("PublicEnabled", c.value);
    EXPECT_EQ(IsWebServerEnabled(), c.bOn) << c.value;
    EXPECT_EQ(IsWebServerPublicEnabled(), c.bOn) << c.value;
  }
  // No port has been written yet, so this is the default. A stored "0" falls back to it as well.
  EXPECT_EQ(GetWebServerPort(), 1097);
  Set("Port", "0");
  EXPECT_EQ(GetWebServerPort(), 1097);
  Set("Port", "8080");
  EXPECT_EQ(GetWebServerPort(), 8080);
}

TEST_F(WebServerControllerTest, PortChangesAreWrittenAndAnnouncedOnlyWhenTheyChange) {
  // 1097 is already the effective port, so nothing is stored and nobody is told, even though the
  // setting does not exist.
  SetWebServerPort(1097);
  EXPECT_EQ(Setting("Port"), "<none>");
  EXPECT_TRUE(Notifications().empty());
  // 0 differs from the effective 1097, so it is written as it stands and announced, although
  // reading the port would then give 1097 again.
  SetWebServerPort(0);
  EXPECT_EQ(Setting("Port"), "0");
  EXPECT_EQ(Notifications(), std::vector<u32>{kLNotifyWebSettingsChanged});
  SetWebServerPort(8081);
  EXPECT_EQ(Setting("Port"), "8081");
  EXPECT_EQ(Notifications().size(), 2u);
}

// The members are static because the link holds plain function pointers. They outlive a test, so
// calls and bConnected must be reset before use.
struct FakeLink {
  static inline std::vector<std::string> calls;
  static inline bool bConnected = false;
  static void Post(u32 iCommand) { calls.push_back("post " + std::to_string(iCommand)); }
  static bool IsConnected() { return bConnected; }
  static bool Reconnect() {
    calls.push_back("reconnect");
    bConnected = true;
    return true;
  }
};

TEST_F(WebServerControllerTest, EnablingStartsTheServiceAndDisablingStopsIt) {
  SetWebServerEnabled(true);  // no link: only the setting
  EXPECT_EQ(Setting("Enabled"), "1");
  EXPECT_TRUE(Notifications().empty());

  FakeLink::calls.clear();
  FakeLink::bConnected = false;
  LWebServiceLink link;
  link.pPostCommand = &FakeLink::Post;
  link.pIsConnected = &FakeLink::IsConnected;
  link.pReconnect = &FakeLink::Reconnect;
  LWebSetServiceLink(link);
  // The setting is already "1" from the call above, but with a link in place the start command is
  // posted and the change announced all the same.
  SetWebServerEnabled(true);
  EXPECT_EQ(FakeLink::calls, (std::vector<std::string>{"post " + std::to_string(kLCommandStartService), "reconnect"}));
  EXPECT_EQ(Notifications(), std::vector<u32>{kLNotifyWebSettingsChanged});

  FakeLink::calls.clear();
  // Reconnect left bConnected true, so the fake link counts as connected here, and stopping posts
  // one command without a reconnect.
  SetWebServerEnabled(false);
  EXPECT_EQ(Setting("Enabled"), "0");
  EXPECT_EQ(FakeLink::calls, (std::vector<std::string>{"post " + std::to_string(kLCommandStopService)}));
  EXPECT_EQ(Notifications().size(), 2u);
}

struct FakeRouting {
  static inline u16 seenPort = 0;
  static inline u16 seenPublic = 0;
  static inline int result = 0;
  static inline int calls = 0;
  // The public port goes both ways: the incoming value is recorded first, then replaced by 9090,
  // but only when the check succeeds.
  static int Check(LJobContext* /*pJob*/, u16 iPort, u16* pPublicPort) {
    ++calls;
    seenPort = iPort;
    seenPublic = *pPublicPort;
    if (result == 0) *pPublicPort = 9090;
    return result;
  }
  static int Wizard(LJobContext* /*pJob*/) {
    ++calls;
    return result;
  }
};

TEST_F(WebServerControllerTest, RoutingCheckUsesThePortsAndKeepsTheCheckedPublicPort) {
  LWebRoutingHooks hooks;
  hooks.pCheckPublicAddress = &FakeRouting::Check;
  hooks.pRunRoutingWizard = &FakeRouting::Wizard;
  LWebSetRoutingHooksForTesting(hooks);
  FakeRouting::calls = 0;
  EXPECT_EQ(CheckRouting(nullptr), 0);  // Enabled is off: nothing checked
  EXPECT_EQ(FakeRouting::calls, 0);

  Set("Enabled", "1");
  Set("AutoRouting", "1");
  Set("Port", "8080");
  // With no public port set, the local port 8080 is offered to the check. The 9090 that comes back
  // is then stored.
  Set("PublicPort", "0");
  FakeRouting::result = 0;
  EXPECT_EQ(CheckRouting(nullptr), 0);
  EXPECT_EQ(FakeRouting::seenPort, 8080);
  EXPECT_EQ(FakeRouting::seenPublic, 8080);
  EXPECT_EQ(Setting("PublicPort"), "9090");

  Set("PublicPort", "7000");
  // A hook result of 3 comes back as 1, and the stored 7000 stays because the failed check did not
  // change it.
  FakeRouting::result = 3;
  EXPECT_EQ(CheckRouting(nullptr), 1);
  EXPECT_EQ(FakeRouting::seenPublic, 7000);
  EXPECT_EQ(Setting("PublicPort"), "7000");

  // Both fakes return the same result value, so these lines hold whichever of them is called.
  Set("AutoRouting", "0");
  FakeRouting::result = 1;
  EXPECT_EQ(CheckRouting(nullptr), 1);
  FakeRouting::result = 0;
  EXPECT_EQ(CheckRouting(nullptr), 0);
}

TEST_F(WebServerControllerTest, PublicAccessRunsOneCheckAndAnnouncesItsEnd) {
  Set("PublicEnabled", "1");
  LWebServer server;
  server.Start();
  // The check ends in the background, so the list is polled for up to 300 times 10 ms, about 3
  // seconds. "Enabled" is still unset, which is why no listener may be running afterwards.
  for (int i = 0; i < 300 && !Contains(Notifications(), kLNotifyRoutingCheckFinished); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(Contains(Notifications(), kLNotifyRoutingCheckFinished));
  EXPECT_FALSE(server.IsListenerRunning());
}

}  // namespace
