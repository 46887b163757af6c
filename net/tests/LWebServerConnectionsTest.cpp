#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "WebTestSupport.h"
#include "net/LConnectionLimits.h"
#include "net/LWebPageRegistry.h"
#include "net/LWebRequest.h"
#include "net/LWebServerListener.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"

namespace {

// Descriptors the process holds now.
int OpenDescriptors() {
  int iCount = 0;
  DIR* pDir = opendir("/proc/self/fd");
  if (pDir == nullptr) return -1;
  while (const dirent* pEntry = readdir(pDir)) {
    if (pEntry->d_name[0] != '.') ++iCount;
  }
  closedir(pDir);
  return iCount - 1;  // the directory's own descriptor
}

bool WaitForConnections(LWebServerListener& listener, u64 iCount) {
  return KTest::WaitUntil([&] { return listener.connections.Count() == iCount; });
}

// Sets the soft descriptor limit for the life of the object.
class SoftDescriptorLimit {
 public:
  explicit SoftDescriptorLimit(rlim_t iSoft) {
    getrlimit(RLIMIT_NOFILE, &saved);
    rlimit lowered = saved;
    lowered.rlim_cur = iSoft < saved.rlim_max ? iSoft : saved.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~SoftDescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved); }

 private:
  rlimit saved{};
};

class WebServerConnectionsTest : public ::testing::Test {
 protected:
  void SetUp() override { WebTest::ClearRateTables(); }
  void TearDown() override {
    for (const int fd : clients) close(fd);
    WebTest::ClearRateTables();
  }
  std::vector<int> clients;
  WebTest::LogCapture log;
};

TEST_F(WebServerConnectionsTest, IdleConnectionsCostOneDescriptorEachAndOthersAreStillServed) {
  // The usual soft limit: 150 idle connections from two addresses (each under
  // its 75 per 30 s) must neither exhaust it nor keep another client out.
  SoftDescriptorLimit limit(1024);
  WebTest::Server server;
  ASSERT_TRUE(KTest::WriteFile(server.root + "/a.txt", "ok"));
  ASSERT_TRUE(server.Start());
  const int iBefore = OpenDescriptors();
  for (int i = 0; i < 150; ++i) {
    const int fd = WebTest::ConnectFrom(2 + i % 2, server.Port());
    ASSERT_GE(fd, 0) << i;
    clients.push_back(fd);
  }
  ASSERT_TRUE(WaitForConnections(server.listener, 150));
  // The client's socket and the server's: nothing else per connection.
  const int iAfter = OpenDescriptors();
  std::printf("150 idle connections: %d descriptors in this process (client and server side)\n", iAfter - iBefore);
  EXPECT_LE(iAfter - iBefore, 150 * 2 + 4) << "descriptors for 150 idle connections";

  const WebTest::Reply reply = WebTest::Exchange(server.Port(), "GET /a.txt HTTP/1.1\r\n\r\n");
  EXPECT_EQ(reply.iStatus, 200);
  EXPECT_EQ(reply.body, "ok");

  // A stop reaches every waiting connection at once.
  const auto start = std::chrono::steady_clock::now();
  server.listener.StopAll();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(server.listener.connections.Count(), 0u);
  for (const int fd : clients) EXPECT_TRUE(WebTest::PeerClosed(fd, 2000));
}

TEST_F(WebServerConnectionsTest, AtTheCapAWaitingConnectionMakesRoomForANewOne) {
  WebTest::Server server;
  ASSERT_TRUE(KTest::WriteFile(server.root + "/a.txt", "ok"));
  server.listener.SetConnectionCap(10);
  ASSERT_TRUE(server.Start());
  // Nine idle connections of one address and one of another.
  for (int i = 0; i < 10; ++i) {
    const int fd = WebTest::ConnectFrom(i < 9 ? 2 : 3, server.Port());
    ASSERT_GE(fd, 0);
    clients.push_back(fd);
  }
  ASSERT_TRUE(WaitForConnections(server.listener, 10));
  const WebTest::Reply reply = WebTest::Exchange(server.Port(), "GET /a.txt HTTP/1.1\r\n\r\n");
  EXPECT_EQ(reply.iStatus, 200);
  EXPECT_EQ(reply.body, "ok");
  // The one that made room was the oldest of the address with the most.
  EXPECT_TRUE(WebTest::PeerClosed(clients[0], 2000));
  for (size_t i = 1; i < clients.size(); ++i) EXPECT_FALSE(WebTest::PeerClosed(clients[i], 0)) << i;
}

std::atomic<bool> gRelease{false};
std::atomic<int> gHolding{0};
// Holds its connection busy until the test lets it go.
void HoldPage(LWebRequest* pRequest) {
  ++gHolding;
  while (!gRelease.load() && !pRequest->pJob->IsStopRequested()) (void)pRequest->pJob->Sleep(10);
  (void)pRequest->Printf("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nheld");
}

TEST_F(WebServerConnectionsTest, ConnectionsBeyondTheCapAreAnswered503WhileEveryOneIsAnswering) {
  WebTest::Server server;
  ASSERT_TRUE(KTest::WriteFile(server.root + "/a.txt", "ok"));
  LWebClearPagesForTesting();
  LWebRegisterPage("hold", &HoldPage);
  gRelease = false;
  gHolding = 0;
  server.listener.SetConnectionCap(10);
  ASSERT_TRUE(server.Start());
  for (int i = 0; i < 10; ++i) {
    const int fd = WebTest::ConnectFrom(2, server.Port());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WebTest::SendAll(fd, "GET /hold HTTP/1.1\r\n\r\n"));
    clients.push_back(fd);
  }
  ASSERT_TRUE(WaitForConnections(server.listener, 10));
  // Every page is being answered (a connection whose thread has not yet read
  // its request still counts as reading, and may make room), so none is cut
  // off: the answer comes at once, before the client has said anything.
  ASSERT_TRUE(KTest::WaitUntil([] { return gHolding.load() == 10; }));
  const int fd = WebTest::Connect(server.Port());
  ASSERT_GE(fd, 0);
  const WebTest::Reply busy = WebTest::ReadReply(fd, /*bUntilClose=*/true);
  close(fd);
  EXPECT_EQ(busy.iStatus, 503);
  EXPECT_TRUE(log.WaitFor("Weblet: Too many connections (10); refused 127.0.0.1", 1));
  gRelease = true;
  for (const int held : clients) EXPECT_EQ(WebTest::ReadReply(held).body, "held");
  for (const int held : clients) close(held);
  clients.clear();
  ASSERT_TRUE(WaitForConnections(server.listener, 0));
  EXPECT_EQ(WebTest::Exchange(server.Port(), "GET /a.txt HTTP/1.1\r\n\r\n").body, "ok");
  LWebClearPagesForTesting();
}

TEST_F(WebServerConnectionsTest, AnIdleConnectionIsClosedAfterThirtySeconds) {
  WebTest::Server server;
  ASSERT_TRUE(server.Start());
  const int fd = WebTest::ConnectFrom(2, server.Port());
  ASSERT_GE(fd, 0);
  clients.push_back(fd);
  ASSERT_TRUE(WaitForConnections(server.listener, 1));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(WebTest::PeerClosed(fd, 50000));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::seconds(29));
  EXPECT_LE(waited, std::chrono::seconds(45));  // a loaded machine is slow to wake it
  EXPECT_TRUE(WaitForConnections(server.listener, 0));
}

TEST(ConnectionLimits, SoftLimitRaisedToHardAndCapFollowsIt) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  {
    SoftDescriptorLimit limit(256);
    const u64 iNow = LRaiseDescriptorLimit();
    rlimit raised{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &raised), 0);
    EXPECT_EQ(raised.rlim_cur, saved.rlim_max);
    EXPECT_EQ(iNow, saved.rlim_max == RLIM_INFINITY ? ~0ull : static_cast<u64>(saved.rlim_max));
  }
  struct Case {
    u64 iDescriptors;
    u64 iCap;
  };
  for (const Case c : {Case{1024, 448}, Case{1048576, 1000}, Case{100, 16}, Case{~0ull, 1000}}) {
    EXPECT_EQ(LConnectionCapForDescriptors(c.iDescriptors), c.iCap) << c.iDescriptors;
  }
}

}  // namespace
