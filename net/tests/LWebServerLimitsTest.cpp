/*
 * Exercises the listener's limits over real loopback connections: session look-ups, connection
 * counts per address, a busy port, stopping in mid-send, and escaping in headers and log lines.
 * SetUp clears the rate tables and registers three small pages whose replies show what the server
 * decided before calling them. Session hooks and pages run on the server's threads, so they report
 * back through atomic counters that the tests poll. The rate tables are shared by the whole
 * process and the clients come from loopback, so leftover counts would change the outcome of a
 * later test. The last test repeats the main static file cases with curl as an independent client.
 */
#include "net/LWebServerListener.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "WebTestSupport.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LUniqueFd.h"
#include "net/LIPRateLimiter.h"
#include "net/LServiceEngineNotify.h"
#include "net/LWebPageRegistry.h"
#include "net/LWebRequest.h"
#include "net/LWebSessionHooks.h"
#include "testsupport/TestEnvironment.h"

namespace {

using WebTest::Exchange;
using WebTest::Reply;

// A session store in memory: the id "good" names a session with a user.
std::atomic<int> gLoads{0};
// Atomic because the hook runs on a connection thread while the test polls the value.
std::atomic<int> gSaves{0};
// The id is copied before it is judged, so a rejected session still carries the id the client
// sent, but neither a path nor a user. An absent cookie is refused the same way as a wrong one.
bool FakeLoad(LWebSession* pSession, const char* szId) {
  ++gLoads;
  std::strncpy(pSession->szId, szId, sizeof pSession->szId - 1);
  if (std::strcmp(szId, "good") != 0) return false;
  std::strcpy(pSession->szPath, "/sessions/good.sess");
  pSession->values.Set("user", "ann@example.com");
  return true;
}
void FakeSave(LWebSession* /*pSession*/) {
  ++gSaves;
}

// Puts the session's user into the body, so a test can tell from the reply alone whether the
// request ran as logged on.
void WhoPage(LWebRequest* pRequest) {
  const char* user = pRequest->session.IsLoggedOn() ? pRequest->session.values.Get("user", "") : "nobody";
  (void)pRequest->Printf("HTTP/1.1 200 OK\r\nContent-Length: %zu\r\nConnection: close\r\n\r\n%s",
                         static_cast<u64>(std::strlen(user)), user);
}

// The length 5 covers "a,b" plus CR and LF. File name and disposition come from the query, which
// lets a test pass hostile names.
void DownloadPage(LWebRequest* pRequest) {
  (void)LWebSendDownload(pRequest->pJob, pRequest->pSocket, "a,b\r\n", 5, "text/csv",
                         pRequest->params.Get("name", "x.csv"), pRequest->params.GetBool("inline", false));
}

// Sends a page in pieces until the server stops it.
std::atomic<int> gEndlessResult{-1};
void EndlessPage(LWebRequest* pRequest) {
  (void)pRequest->Printf("HTTP/1.1 200 OK\r\n\r\n");
  // Pieces of 64 KiB soon fill the socket buffers once the client stops reading, so the page ends
  // up waiting inside a send.
  const std::string chunk(65536, 'x');
  int result = 0;
  while ((result = pRequest->PrintfHtml("%s", chunk.c_str())) == 0) {
  }
  // Replaces the -1 that means "still running" with the code that ended the loop.
  gEndlessResult = result;
}

class WebServerLimitsTest : public ::testing::Test {
 protected:
  // The page registry is emptied before the three pages go in, so nothing registered by an earlier
  // suite can answer.
  void SetUp() override {
    WebTest::ClearRateTables();
    LWebClearPagesForTesting();
    LWebRegisterPage("who", &WhoPage);
    LWebRegisterPage("download", &DownloadPage);
    LWebRegisterPage("endless", &EndlessPage);
    gLoads = 0;
    gSaves = 0;
  }
  void TearDown() override {
    // The hooks are global; an empty set takes the fakes out again before the next test.
    LWebSetSessionHooks(LWebSessionHooks{});
    LWebClearPagesForTesting();
  }

  WebTest::LogCapture log;
};

TEST_F(WebServerLimitsTest, SessionHookLoadsTheCookieSessionAndTrustsTheClient) {
  WebTest::Server server;
  ASSERT_TRUE(server.Start());
  LWebSessionHooks hooks;
  hooks.pLoad = &FakeLoad;
  hooks.pSave = &FakeSave;
  LWebSetSessionHooks(hooks);

  EXPECT_EQ(Exchange(server.Port(), "GET /who HTTP/1.1\r\n\r\n").body, "nobody");
  EXPECT_EQ(Exchange(server.Port(), "GET /who HTTP/1.1\r\nCookie: kestrova_sess=bad\r\n\r\n").body, "nobody");
  const u32 loopback = htonl(INADDR_LOOPBACK);
  // Two requests without a valid session must not have earned trust. The address is in network
  // byte order, as the tables store it.
  EXPECT_FALSE(LGetConnectionRateTable().IsTrustedForTesting(loopback));
  EXPECT_EQ(Exchange(server.Port(), "GET /who HTTP/1.1\r\nCookie: a=1; kestrova_sess=good\r\n\r\n").body,
            "ann@example.com");
  // One valid session marks the address as trusted in both tables, the one for connections and the
  // one for session look-ups.
  EXPECT_TRUE(LGetConnectionRateTable().IsTrustedForTesting(loopback));
  EXPECT_TRUE(LGetSessionRateTable().IsTrustedForTesting(loopback));
  // One load for each of the three requests: the hook is asked even when the request carries no
  // cookie.
  EXPECT_EQ(gLoads.load(), 3);
  // Saved at the end of every request, static files and errors included.
  EXPECT_EQ(Exchange(server.Port(), "GET /none.txt HTTP/1.1\r\n\r\n").iStatus, 404);
  // The save runs after the reply has gone out: give the connection thread time.
  for (int i = 0; i < 200 && gSaves.load() < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Three page requests and the missing file make four saves.
  EXPECT_EQ(gSaves.load(), 4);
}

TEST_F(WebServerLimitsTest, TooManySessionLookUpsRunThePageAsNotLoggedOn) {
  WebTest::Server server;
  ASSERT_TRUE(server.Start());
  LWebSessionHooks hooks;
  // Only the load hook is set; this test needs no saves.
  hooks.pLoad = &FakeLoad;
  LWebSetSessionHooks(hooks);
  // 36 look-ups without a valid session in the short window.
  for (int i = 0; i < 36; ++i) ASSERT_EQ(Exchange(server.Port(), "GET /who HTTP/1.1\r\n\r\n").body, "nobody") << i;
  // The 36 requests also opened 36 connections, well below the 75 that the connection table
  // allows, so only the session limit can act on the next one.
  const int loadsBefore = gLoads.load();
  const auto start = std::chrono::steady_clock::now();
  // The cookie is valid, yet the page still runs and answers "nobody": going over this limit costs
  // the log-on, not the reply.
  EXPECT_EQ(Exchange(server.Port(), "GET /who HTTP/1.1\r\nCookie: kestrova_sess=good\r\n\r\n").body, "nobody");
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));  // slowed down
  EXPECT_EQ(gLoads.load(), loadsBefore);                                                // the store was not even asked
  EXPECT_TRUE(log.Contains("IPRateLimit: Session login attempts exceeded the limit. Block IP  127.0.0.1", 1));
}

TEST_F(WebServerLimitsTest, SeventySixthConnectionInThirtySecondsIsClosedWithoutReply) {
  WebTest::Server server;
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(KTest::WriteFile(server.root + "/a.txt", "ok"));
  for (int i = 0; i < 75; ++i) ASSERT_EQ(Exchange(server.Port(), "GET /a.txt HTTP/1.1\r\n\r\n").body, "ok") << i;
  const int fd = WebTest::Connect(server.Port());
  // The connect itself succeeds even over the limit, because the refusal comes only after the
  // connection is accepted.
  ASSERT_GE(fd, 0);
  // The result is ignored: the server may already have closed its end, in which case the send can
  // fail.
  WebTest::SendAll(fd, "GET /a.txt HTTP/1.1\r\n\r\n");
  EXPECT_EQ(WebTest::ReadAll(fd), "");
  close(fd);
  EXPECT_TRUE(log.WaitFor("IPRateLimit: HTTP connections exceeded the limit. Block IP  127.0.0.1", 1));
  // A trusted client may go on.
  LGetConnectionRateTable().Trust(htonl(INADDR_LOOPBACK));
  EXPECT_EQ(Exchange(server.Port(), "GET /a.txt HTTP/1.1\r\n\r\n").body, "ok");
}

// The body of GET /a.txt asked from the loopback address 127.0.0.<host>; ""
// when the server closed the connection without a reply.
std::string FetchFrom(int iHost, u16 port) {
  // The owner closes the descriptor on both return paths.
  const LUniqueFd fd(WebTest::ConnectFrom(iHost, port));
  // A distinct text keeps a failed connect from looking like the "" of a refused client.
  if (!fd) return "<no connection>";
  WebTest::SendAll(fd.Get(), "GET /a.txt HTTP/1.1\r\n\r\n");
  return WebTest::ReadReply(fd.Get(), /*bUntilClose=*/true).body;
}

TEST_F(WebServerLimitsTest, AnAddressOverTheLimitStaysBlockedWhileManyOthersConnect) {
  WebTest::Server server;
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(KTest::WriteFile(server.root + "/a.txt", "ok"));
  // All of 127.0.0.x share one bucket of the connection table.
  for (int i = 0; i < 75; ++i) ASSERT_EQ(FetchFrom(2, server.Port()), "ok") << i;
  EXPECT_EQ(FetchFrom(2, server.Port()), "");
  // More other addresses than a bucket has entries, each under its limits.
  for (int iHost = 3; iHost < 3 + 24; ++iHost) EXPECT_EQ(FetchFrom(iHost, server.Port()), "ok") << iHost;
  // The blocked address was not forgotten to make room: its count goes on.
  EXPECT_EQ(FetchFrom(2, server.Port()), "");
}

TEST_F(WebServerLimitsTest, PortInUseIsLoggedAndBoundOnceFree) {
  const int blocker = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  // The port stays 0, so the kernel picks a free one; getsockname below reads back which.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(blocker, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(blocker, 1), 0);
  socklen_t size = sizeof address;
  getsockname(blocker, reinterpret_cast<sockaddr*>(&address), &size);

  // The notify hook is a plain function pointer, so the lambda cannot capture anything and the
  // counter has to be static. A static keeps its value between runs, hence the explicit reset.
  static std::atomic<int> listening{0};
  listening = 0;
  LSetServiceEngineNotify([](u32 id, const void*, u64) {
    if (id == kLNotifyWebServerListening) ++listening;
  });
  WebTest::Server server;
  server.listener.port = ntohs(address.sin_port);
  // Start succeeds although the port is taken: binding happens in the background and is tried
  // again until the port is free.
  ASSERT_TRUE(server.listener.Start(kLThreadPriorityNormal));
  ASSERT_TRUE(log.WaitFor("Webserver cannot bind to TCP/IP port.", 1));
  // The port in this line comes from the setting, not from the listener. Nothing is stored here,
  // so it shows the default 1097 while the listener is really trying the blocker's port.
  EXPECT_TRUE(log.WaitFor("Some other program may be using port 1097.", 1));
  // Listening may be announced only after a successful bind, and then once.
  EXPECT_EQ(listening.load(), 0);
  close(blocker);
  // Waits up to 300 times 10 ms for the next attempt to bind; BoundPort stays 0 until then.
  for (int i = 0; i < 300 && server.listener.BoundPort() == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(server.listener.BoundPort(), ntohs(address.sin_port));
  EXPECT_EQ(listening.load(), 1);
  LSetServiceEngineNotify(nullptr);

  // The setting names the port in the second line.
  log.Clear();
  ASSERT_TRUE(LSetPreferenceString("WebServer", "Port", "8123"));
  WebTest::Server second;
  // The first server still holds this port, so the second one fails to bind in the same way
  // without a new blocker.
  second.listener.port = ntohs(address.sin_port);
  ASSERT_TRUE(second.listener.Start(kLThreadPriorityNormal));
  EXPECT_TRUE(log.WaitFor("Some other program may be using port 8123.", 1));
  (void)LDeleteSetting("WebServer", "Port");
}

TEST_F(WebServerLimitsTest, DownloadHeadersNeverCarryLineBreaks) {
  WebTest::Server server;
  ASSERT_TRUE(server.Start());
  const Reply plain = Exchange(server.Port(), "GET /download?name=list.csv HTTP/1.1\r\n\r\n");
  EXPECT_EQ(plain.Header("Content-Disposition"), "attachment; filename=\"list.csv\"");
  EXPECT_EQ(plain.Header("Content-Type"), "text/csv");
  EXPECT_EQ(plain.Header("Cache-Control"), "private");
  EXPECT_EQ(plain.body, "a,b\r\n");
  const Reply evil =
      Exchange(server.Port(), "GET /download?inline=1&name=x%0d%0aSet-Cookie:%20a=b%22.csv HTTP/1.1\r\n\r\n");
  // The decoded CR and LF are dropped and the decoded double quote becomes a single one. The name
  // can therefore neither start a new header line nor end the quoted value early.
  EXPECT_EQ(evil.Header("Content-Disposition"), "inline; filename=\"xSet-Cookie: a=b'.csv\"");
  EXPECT_FALSE(evil.HasHeader("Set-Cookie"));
}

TEST_F(WebServerLimitsTest, StopEndsAPageThatIsStillSending) {
  WebTest::Server server;
  ASSERT_TRUE(server.Start());
  gEndlessResult = -1;
  const int fd = WebTest::Connect(server.Port());
  ASSERT_TRUE(WebTest::SendAll(fd, "GET /endless HTTP/1.1\r\n\r\n"));
  char buffer[1024];
  // Receiving the first bytes proves that the handler has started. After that the client stays
  // silent, so the server's sends back up.
  ASSERT_GT(recv(fd, buffer, sizeof buffer, 0), 0);  // the page is running; nobody reads further
  const auto start = std::chrono::steady_clock::now();
  // Must wake a handler that is blocked in a send, not just connections waiting for a request.
  server.listener.StopAll();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // Read without any waiting, so StopAll has to return only after the handler has finished.
  EXPECT_EQ(gEndlessResult.load(), 1);  // the send saw the stop request
  close(fd);
}

TEST_F(WebServerLimitsTest, ControlBytesFromRequestsAreEscapedInTheLog) {
  WebTest::Server server;
  ASSERT_TRUE(server.Start());
  // The .php ending makes the server log the path as a bot access; the decoded line break in it
  // would otherwise begin a second log line.
  EXPECT_EQ(Exchange(server.Port(), "GET /x%0d%0a12:00:00%20forged.php HTTP/1.1\r\n\r\n").iStatus, 404);
  // Without this flag the loop would pass even if no matching line had been logged.
  bool found = false;
  for (const auto& line : log.Lines()) {
    if (line.first.find("Bot access request URI") == std::string::npos) continue;
    found = true;
    EXPECT_EQ(line.first.find('\n'), std::string::npos);
    EXPECT_EQ(line.first.find('\r'), std::string::npos);
    // The log holds a backslash, an x and two hex digits for each control byte, while the encoded
    // space appears decoded.
    EXPECT_NE(line.first.find("\\x0D\\x0A12:00:00 forged.php"), std::string::npos) << line.first;
  }
  EXPECT_TRUE(found);
}

TEST_F(WebServerLimitsTest, CurlSeesTheSameReplies) {
  WebTest::Server server;
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(KTest::WriteFile(server.root + "/page.html", "<html>curl</html>"));
  ASSERT_TRUE(KTest::WriteFile(server.root + "/big.js", std::string(100000, 'j')));
  const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());

  int status = -1;
  EXPECT_EQ(WebTest::RunCurl({base + "/page.html"}, &status), "<html>curl</html>");
  EXPECT_EQ(status, 0);
  // Discards the body and prints only the status code, so the output can be compared directly.
  EXPECT_EQ(WebTest::RunCurl({"-o", "/dev/null", "-w", "%{http_code}", base + "/big.js"}), "200");
  // The file is 17 bytes long. Offset 5 is the ">" of the opening tag and offsets 6 to 9 are
  // "curl". The next check starts at 500, past the end, and gets 416.
  EXPECT_EQ(WebTest::RunCurl({"-r", "5-9", base + "/page.html"}), ">curl");
  EXPECT_EQ(WebTest::RunCurl({"-o", "/dev/null", "-w", "%{http_code}", "-r", "500-", base + "/page.html"}), "416");
  const std::string headers = WebTest::RunCurl({"-D", "-", "-o", "/dev/null", base + "/page.html"});
  const size_t at = headers.find("ETag: ");
  ASSERT_NE(at, std::string::npos);
  // Skips the 6 characters of "ETag: " and stops before the CR. The quotes stay in the value,
  // since If-None-Match has to send them back.
  const std::string etag = headers.substr(at + 6, headers.find('\r', at) - at - 6);
  EXPECT_EQ(
      WebTest::RunCurl({"-o", "/dev/null", "-w", "%{http_code}", "-H", "If-None-Match: " + etag, base + "/page.html"}),
      "304");
  EXPECT_EQ(WebTest::RunCurl({"-o", "/dev/null", "-w", "%{http_code}", "-X", "DELETE", base + "/page.html"}), "501");
  EXPECT_EQ(WebTest::RunCurl({"-o", "/dev/null", "-w", "%{http_code}", base + "/wp-admin"}), "404");
  // curl reuses the kept-alive connection for the second URL.
  EXPECT_EQ(WebTest::RunCurl({base + "/page.html", base + "/page.html"}), "<html>curl</html><html>curl</html>");
}

}  // namespace
