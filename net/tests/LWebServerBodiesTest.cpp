// Request bodies and slow clients over real sockets on loopback: a body's
// memory follows the bytes that arrived, all bodies share one budget, a body
// that trickles is closed, and slow clients from several addresses cannot
// keep a fresh client out.
#include <gtest/gtest.h>

#include <malloc.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "WebTestSupport.h"
#include "net/LWebBodyMemory.h"
#include "net/LWebFormBody.h"
#include "net/LWebPageRegistry.h"
#include "net/LWebRequest.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"

namespace {

// Answers with the length of the form field "f".
void FormPage(LWebRequest* pRequest) {
  const std::string text = std::to_string(std::string(pRequest->params.Get("f", "")).size());
  (void)pRequest->Printf("HTTP/1.1 200 OK\r\nContent-Length: %zu\r\nConnection: close\r\n\r\n%s",
                         static_cast<u64>(text.size()), text.c_str());
}

// The head of a form POST that announces iLength bytes, and its first bytes.
std::string SlowPostStart(u64 iLength, u64 iSent) {
  return "POST /form HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Content-Length: " +
         std::to_string(iLength) + "\r\n\r\nf=" + std::string(iSent - 2, 'a');
}

// What malloc holds from the system (its arenas and its mapped blocks).
u64 MallocHeld() {
  const struct mallinfo2 info = mallinfo2();
  return info.arena + info.hblkhd;
}

template <class F>
bool WaitFor(const F& condition) {
  return KTest::WaitUntil(condition);
}

class WebServerBodiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WebTest::ClearRateTables();
    LWebClearPagesForTesting();
    LWebRegisterPage("form", &FormPage);
    ASSERT_TRUE(KTest::WriteFile(server.root + "/a.txt", "ok"));
  }
  void TearDown() override {
    for (const int fd : clients) close(fd);
    server.listener.StopAll();
    LWebSetBodyMemoryLimitForTesting(0);
    LWebClearPagesForTesting();
    WebTest::ClearRateTables();
  }

  // A connection from 127.0.0.<iHost> that has sent the start of a body.
  int StartSlowPost(int iHost, u64 iLength, u64 iSent) {
    const int fd = WebTest::ConnectFrom(iHost, server.Port());
    EXPECT_GE(fd, 0);
    EXPECT_TRUE(WebTest::SendAll(fd, SlowPostStart(iLength, iSent)));
    clients.push_back(fd);
    return fd;
  }

  // How many of the clients the server has answered or closed.
  u64 EndedByServer() const {
    u64 iEnded = 0;
    for (const int fd : clients) {
      pollfd entry{fd, POLLIN | POLLRDHUP, 0};
      if (poll(&entry, 1, 0) == 1) ++iEnded;
    }
    return iEnded;
  }

  WebTest::Server server;
  std::vector<int> clients;
  WebTest::LogCapture log;
};

TEST_F(WebServerBodiesTest, ABodyHoldsMemoryForWhatArrivedNotForWhatItAnnounced) {
  ASSERT_TRUE(server.Start());
  const u64 iHeldBefore = MallocHeld();
  // Twenty bodies announce 3,000,000 bytes each and send 1,000.
  for (int i = 0; i < 20; ++i) (void)StartSlowPost(2 + i % 4, 3000000, 1000);
  // Each has taken its first piece of 64 KiB from the budget, no more.
  EXPECT_TRUE(WaitFor([] { return LWebBodyMemoryInUse() == 20u * 65536u; })) << LWebBodyMemoryInUse();
  const u64 iGrown = MallocHeld() - iHeldBefore;
  std::printf("20 bodies announcing 3,000,000 bytes with 1,000 sent: malloc grew by %llu bytes\n",
              static_cast<unsigned long long>(iGrown));
  EXPECT_LT(iGrown, 8u << 20) << "reserved for the announced lengths";

  // A body that arrives whole is read whole and its memory returned.
  const std::string body = "f=" + std::string(200000, 'b');
  const WebTest::Reply reply = WebTest::Exchange(
      server.Port(),
      "POST /form HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  EXPECT_EQ(reply.iStatus, 200);
  EXPECT_EQ(reply.body, "200000");
  for (const int fd : clients) close(fd);
  clients.clear();
  EXPECT_TRUE(WaitFor([] { return LWebBodyMemoryInUse() == 0; })) << LWebBodyMemoryInUse();
}

TEST_F(WebServerBodiesTest, TheNewestBodyIsAnswered503WhenAllBodiesHoldTheirBudget) {
  // Room for three first pieces of 64 KiB and 10,000 bytes more.
  LWebSetBodyMemoryLimitForTesting(3 * 65536 + 10000);
  ASSERT_TRUE(server.Start());
  for (int i = 0; i < 3; ++i) (void)StartSlowPost(2 + i, 70000, 100);
  ASSERT_TRUE(WaitFor([] { return LWebBodyMemoryInUse() == 3u * 65536u; })) << LWebBodyMemoryInUse();
  const int fd = StartSlowPost(6, 70000, 100);
  const WebTest::Reply busy = WebTest::ReadReply(fd, /*bUntilClose=*/true);
  EXPECT_EQ(busy.statusLine, "HTTP/1.1 503 Service Unavailable");
  EXPECT_TRUE(log.WaitFor("Weblet: Request bodies hold all their memory; refused 127.0.0.6 form", 1));
  EXPECT_EQ(LWebBodyMemoryInUse(), 3u * 65536u) << "the older bodies keep theirs";
  // The older bodies go on: one of them is finished and answered.
  ASSERT_TRUE(WebTest::SendAll(clients[0], std::string(70000 - 100, 'c')));
  const WebTest::Reply done = WebTest::ReadReply(clients[0], /*bUntilClose=*/true);
  EXPECT_EQ(done.iStatus, 200);
  EXPECT_EQ(done.body, "69998");
}

TEST_F(WebServerBodiesTest, ABodyThatTricklesIsClosed) {
  ASSERT_TRUE(server.Start());
  const int fd = StartSlowPost(2, 3000000, 10);
  // One byte every three seconds is far below the minimum pace; the pace's
  // end falls between two bytes, while the server waits for the next.
  const auto start = std::chrono::steady_clock::now();
  bool bClosed = false;
  for (int i = 0; i < 20 && !bClosed; ++i) {
    (void)send(fd, "a", 1, MSG_NOSIGNAL);
    bClosed = WebTest::PeerClosed(fd, 3000);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("a body sending one byte every 3 s was closed after %.1f s\n", seconds);
  EXPECT_TRUE(bClosed) << "still open after 60 s";
  EXPECT_TRUE(log.WaitFor("Weblet: Request body too slow: 127.0.0.2 form", 1));
}

TEST_F(WebServerBodiesTest, SlowBodiesFromSeveralAddressesDoNotKeepAFreshClientOut) {
  server.listener.SetConnectionCap(24);
  ASSERT_TRUE(server.Start());
  // Four addresses, eight slow bodies each: more than the server takes at once.
  for (int i = 0; i < 32; ++i) (void)StartSlowPost(2 + i % 4, 3000000, 100);
  // The crowd is in before the fresh client comes: the kernel completes the
  // connects long before the listener has taken them, and a client behind
  // them in the queue waits for their accepts, not for their bodies. Each
  // one taken beyond the cap has pushed a reading one out, so once eight are
  // ended all 32 were taken.
  ASSERT_TRUE(WaitFor([&] { return EndedByServer() >= 8; })) << EndedByServer();
  ASSERT_TRUE(WaitFor([&] { return server.listener.connections.Count() <= 24; }));
  for (int iHost : {9, 10, 11}) {
    const auto start = std::chrono::steady_clock::now();
    const int fd = WebTest::ConnectFrom(iHost, server.Port());
    ASSERT_TRUE(WebTest::SendAll(fd, "GET /a.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    const WebTest::Reply reply = WebTest::ReadReply(fd);
    close(fd);
    const auto waited = std::chrono::steady_clock::now() - start;
    std::printf("fresh client 127.0.0.%d answered %d after %.0f ms\n", iHost, reply.iStatus,
                std::chrono::duration<double, std::milli>(waited).count());
    EXPECT_EQ(reply.iStatus, 200);
    EXPECT_EQ(reply.body, "ok");
    // Kept out until the slow bodies' grace ran out, it would wait 10 s.
    EXPECT_LT(waited, std::chrono::milliseconds(kLWebBodyGraceMs / 4));
  }
  EXPECT_LE(server.listener.connections.Count(), 24u + LWebServerListener::kEndingSlack);
}

}  // namespace
