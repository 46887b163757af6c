#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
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

constexpr u64 kLargePageBytes = 2u << 20;
// A page far larger than what a socket's buffers hold, written piecewise as
// pages are, each piece with a time-out that grows with the page.
void LargePage(LWebRequest* pRequest) {
  const std::string head =
      "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kLargePageBytes) + "\r\nConnection: close\r\n\r\n";
  if (pRequest->Send(head.data(), head.size(), LWebRequest::kTextTimeoutMs) != kLJobDone) return;
  static const std::string piece(65536, 'x');
  for (u64 iSent = 0; iSent < kLargePageBytes; iSent += piece.size()) {
    if (pRequest->Send(piece.data(), piece.size(), kLargePageBytes + LWebRequest::kHtmlTimeoutMs) != kLJobDone) return;
  }
}

// A client from 127.0.0.<iHost> with a 1 KB receive buffer that asks for the
// large page, waits until the answer begins and then never reads; -1 when it
// could not.
int SlowReader(int iHost, u16 port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int iBuffer = 1024;
  (void)setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &iBuffer, sizeof iBuffer);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  from.sin_addr.s_addr = htonl(0x7f000000u | static_cast<u32>(iHost));
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
      connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 ||
      !WebTest::SendAll(fd, "GET /large HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")) {
    close(fd);
    return -1;
  }
  // Once the first bytes came (or the server closed it) the server has taken
  // the connection in.
  pollfd entry{fd, POLLIN, 0};
  (void)poll(&entry, 1, KTest::PatienceMs());
  return fd;
}

// Clients of two addresses fill every place with requests for a large page
// that they never read, and more of them keep coming: a fresh client from
// another address is still answered at once, each time, and a client that
// reads a large page gets all of it. The places are made by the crowd's
// connections whose pages do not move.
TEST_F(WebServerConnectionsTest, SlowReadersOfLargePagesCannotKeepAFreshClientOut) {
  WebTest::Server server;
  ASSERT_TRUE(KTest::WriteFile(server.root + "/a.txt", "ok"));
  LWebClearPagesForTesting();
  LWebRegisterPage("large", &LargePage);
  constexpr u64 kCap = 20;
  server.listener.SetConnectionCap(kCap);
  ASSERT_TRUE(server.Start());
  int iCrowd = 0;
  const auto atCapAllStalled = [&] {
    return server.listener.connections.Count() == kCap && server.listener.StalledForTesting() == kCap;
  };
  const auto crowdComes = [&](int n) {
    // Newcomers make room while those told to are still ending, so a few
    // more may go than came: the crowd tops the places up again.
    for (int iWave = 0; iWave < 10 && (n > 0 || !atCapAllStalled()); ++iWave) {
      for (int i = 0; i < std::max(n, 1); ++i, ++iCrowd) {
        const int fd = SlowReader(2 + iCrowd % 2, server.Port());
        ASSERT_GE(fd, 0);
        clients.push_back(fd);
      }
      // Every connection holds a page that does not move.
      ASSERT_TRUE(KTest::WaitUntil([&] {
        const u64 iOpen = server.listener.connections.Count();
        return iOpen > 0 && server.listener.StalledForTesting() == iOpen;
      })) << server.listener.connections.Count()
          << " connections, " << server.listener.StalledForTesting() << " stalled";
      n = static_cast<int>(kCap) - static_cast<int>(server.listener.connections.Count());
    }
    ASSERT_TRUE(atCapAllStalled()) << server.listener.connections.Count() << " connections, "
                                   << server.listener.StalledForTesting() << " stalled, " << n << " to come";
  };
  crowdComes(static_cast<int>(kCap));
  const auto fresh = std::chrono::milliseconds(static_cast<int>(5000 * KTest::TimeFactor()));
  for (int iRound = 0; iRound < 3; ++iRound) {
    SCOPED_TRACE(iRound);
    const auto start = std::chrono::steady_clock::now();
    const WebTest::Reply reply = WebTest::Exchange(server.Port(), "GET /a.txt HTTP/1.1\r\n\r\n");
    EXPECT_EQ(reply.iStatus, 200);
    EXPECT_EQ(reply.body, "ok");
    EXPECT_LT(std::chrono::steady_clock::now() - start, fresh);
    crowdComes(5);
  }
  // A client that reads takes the whole large page meanwhile.
  const int fd = WebTest::Connect(server.Port());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(WebTest::SendAll(fd, "GET /large HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  const std::string page = WebTest::ReadAll(fd);
  close(fd);
  const size_t iBody = page.find("\r\n\r\n");
  ASSERT_NE(iBody, std::string::npos);
  EXPECT_EQ(page.size() - iBody - 4, kLargePageBytes);
  EXPECT_EQ(page.substr(0, 15), "HTTP/1.1 200 OK");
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
