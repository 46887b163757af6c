/*
 * Checks the request loop and the static file service byte by byte over real connections. SetUp
 * registers the pages and starts a server on its own folder; a test then writes files there, sends
 * raw requests and compares the replies. EchoPage returns what was parsed from a request, and
 * RawPostPage returns what it read from the socket itself, so parsing can be judged from the body.
 * Replies are read in two ways: up to their Content-Length when the connection should stay open,
 * or until the server closes it when the exact bytes and the close matter. Connections count
 * towards the rate limits, so the tables are cleared on both sides of a test.
 */
#include "net/LWebServerListener.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>

#include "WebTestSupport.h"
#include "foundation/LPreferencesStore.h"
#include "net/LSocketIO.h"
#include "net/LWebPageRegistry.h"
#include "net/LWebRequest.h"
#include "net/LWebRoot.h"
#include "net/LWebServeFile.h"
#include "testsupport/TestEnvironment.h"

namespace {

using WebTest::Exchange;
using WebTest::Reply;

// Echoes what the request loop parsed: page, parameters, cookies and one header.
void EchoPage(LWebRequest* pRequest) {
  // Entries are joined in the order the maps yield them, and the expected strings in the tests
  // depend on that order.
  std::string body = std::string("page=") + pRequest->szPage;
  for (const LStringMap::Entry entry : pRequest->params) body += std::string(";p:") + entry.key + "=" + entry.value;
  for (const LStringMap::Entry entry : pRequest->cookies) body += std::string(";c:") + entry.key + "=" + entry.value;
  body += std::string(";agent=") + pRequest->GetHeader("User-Agent", "");
  // The handler decides whether the connection goes on. The reply carries a Content-Length, so the
  // client can find its end while the connection stays open.
  pRequest->bKeepAlive = pRequest->params.GetBool("keep", false) ? 1 : 0;
  (void)pRequest->Printf("HTTP/1.1 200 OK\r\nContent-Length: %zu\r\nContent-Type: text/plain\r\n\r\n%s",
                         static_cast<u64>(body.size()), body.c_str());
}

// Reads the raw body itself and tells how many bytes it found.
void RawPostPage(LWebRequest* pRequest) {
  // A missing header counts as 0, which leads to an empty read and an empty body.
  const u64 length = static_cast<u64>(std::atoll(pRequest->GetHeader("Content-Length", "0")));
  std::string bytes(length, '\0');
  // A result of 0 means the full length arrived. On a short or failed read the reply starts with
  // "failed:" instead.
  const bool bRead = LSocketReceiveAll(pRequest->pJob, pRequest->pSocket, bytes.data(), length, 5000) == 0;
  // The parameter count shows whether the server had already consumed the body as a form; for a
  // raw handler it has to be 0.
  const std::string body =
      std::string(bRead ? "raw:" : "failed:") + bytes + ";params=" + std::to_string(pRequest->params.Count());
  (void)pRequest->Printf("HTTP/1.1 200 OK\r\nContent-Length: %zu\r\n\r\n%s", static_cast<u64>(body.size()),
                         body.c_str());
}

class WebServerTest : public ::testing::Test {
 protected:
  // Pages are registered before the server starts, so no request can find the registry half
  // filled. "upload" goes in twice, as a normal page and as a raw POST page, to test how the two
  // share a name.
  void SetUp() override {
    WebTest::ClearRateTables();
    LWebClearPagesForTesting();
    LWebRegisterPage("echo", &EchoPage);
    LWebRegisterPage("upload", &EchoPage);
    LWebRegisterRawPostPage("upload", &RawPostPage);
    ASSERT_TRUE(server.Start());
    port = server.Port();
  }
  void TearDown() override {
    LWebClearPagesForTesting();
    // The connections counted here must not count against the next suite's.
    WebTest::ClearRateTables();
  }

  // The name is relative to the server's folder, and its sub-folders are expected to exist
  // already.
  void WriteWebFile(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(KTest::WriteFile(server.root + "/" + name, bytes));
  }

  // Declared before the server and therefore destroyed after it, so lines logged while the server
  // goes down still have a place to go.
  WebTest::LogCapture log;
  WebTest::Server server;
  u16 port = 0;
};

TEST_F(WebServerTest, StaticFileCarriesTypeValidatorsAndBody) {
  WriteWebFile("index.html", "<p>hello</p>");
  // The body "<p>hello</p>" is 3 + 5 + 4 = 12 bytes, the number expected in Content-Length and
  // used for the ETag below.
  const Reply reply = Exchange(port, "GET /index.html HTTP/1.1\r\nHost: x\r\n\r\n");
  ASSERT_TRUE(reply.bComplete);
  EXPECT_EQ(reply.statusLine, "HTTP/1.1 200 OK");
  EXPECT_EQ(reply.Header("Content-Type"), "text/html");
  EXPECT_EQ(reply.Header("Content-Length"), "12");
  EXPECT_EQ(reply.Header("Accept-Ranges"), "bytes");
  EXPECT_EQ(reply.Header("Cache-Control"), "max-age=3600");
  EXPECT_FALSE(reply.HasHeader("Content-Disposition"));
  EXPECT_EQ(reply.body, "<p>hello</p>");

  // The expected validators are computed from the file's real modification time, since the test
  // cannot know it in advance.
  struct stat info {};
  ASSERT_EQ(stat((server.root + "/index.html").c_str(), &info), 0);
  char etag[kLTextSize];
  char lastModified[kLTextSize];
  LWebMakeETag(etag, info.st_mtime, 12);
  LWebMakeLastModified(lastModified, info.st_mtime);
  // LWebMakeETag gives the bare value; the header puts the quotes around it.
  EXPECT_EQ(reply.Header("ETag"), std::string("\"") + etag + "\"");
  EXPECT_EQ(reply.Header("Last-Modified"), lastModified);
}

TEST_F(WebServerTest, StaticReplyBytesAreExact) {
  WriteWebFile("t.css", "a{}");
  struct stat info {};
  ASSERT_EQ(stat((server.root + "/t.css").c_str(), &info), 0);
  char etag[kLTextSize];
  char lastModified[kLTextSize];
  LWebMakeETag(etag, info.st_mtime, 3);
  LWebMakeLastModified(lastModified, info.st_mtime);
  const int fd = WebTest::Connect(port);
  // HTTP/1.0 makes the server close after the reply, which is what lets ReadAll come to an end.
  // The status line still says HTTP/1.1.
  ASSERT_TRUE(WebTest::SendAll(fd, "GET /t.css HTTP/1.0\r\n\r\n"));
  EXPECT_EQ(WebTest::ReadAll(fd),
            std::string("HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Type: text/css\r\n"
                        "Accept-Ranges: bytes\r\nCache-Control: max-age=3600\r\nLast-Modified: ") +
                lastModified + "\r\nETag: \"" + etag + "\"\r\n\r\na{}");
  close(fd);
}

TEST_F(WebServerTest, ParallelClientsEachGetTheirOwnFiles) {
  // Each file has its own length and letter, for example 1300 times "d" for f3.txt, so bytes that
  // reach the wrong client show up as a mismatch.
  for (int i = 0; i < 16; ++i) WriteWebFile("f" + std::to_string(i) + ".txt", std::string(1000 + i * 100, 'a' + i));
  std::vector<std::thread> clients;
  std::atomic<int> good{0};
  for (int i = 0; i < 16; ++i) {
    // The index is captured by value because the loop variable changes while the threads run. The
    // counter can be taken by reference, since the threads are joined before it goes out of scope.
    clients.emplace_back([this, i, &good] {
      const int fd = WebTest::Connect(port);
      const std::string name = "/f" + std::to_string(i) + ".txt";
      // Ten rounds on one connection, so the 16 clients together open only 16 connections and stay
      // below the connection limit.
      for (int round = 0; round < 10; ++round) {
        if (!WebTest::SendAll(fd, "GET " + name + " HTTP/1.1\r\n\r\n")) return;
        if (WebTest::ReadReply(fd).body == std::string(1000 + i * 100, 'a' + i)) ++good;
      }
      close(fd);
    });
  }
  for (std::thread& client : clients) client.join();
  // 16 clients times 10 rounds.
  EXPECT_EQ(good.load(), 160);
}

TEST_F(WebServerTest, LargeBinaryFileArrivesWholeInPieces) {
  std::string bytes(20000 + 123, '\0');
  // 7 and 256 share no factor, so the pattern runs through each byte value, including zero, CR and
  // LF, before it repeats after 256 bytes.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 256);
  WriteWebFile("blob.png", bytes);
  const Reply whole = Exchange(port, "GET /blob.png HTTP/1.1\r\n\r\n");
  EXPECT_EQ(whole.Header("Content-Type"), "image/png");
  // Compared inside EXPECT_TRUE so that a failure does not print 20 KB of binary data.
  EXPECT_TRUE(whole.body == bytes);
  // Both ends of a range are included: 17999 - 8000 + 1 = 10000 bytes.
  const Reply part = Exchange(port, "GET /blob.png HTTP/1.1\r\nRange: bytes=8000-17999\r\n\r\n");
  EXPECT_EQ(part.iStatus, 206);
  EXPECT_TRUE(part.body == bytes.substr(8000, 10000));
  // An empty file is still a complete reply with a Content-Length of 0, not an error.
  WriteWebFile("empty.html", "");
  const Reply empty = Exchange(port, "GET /empty.html HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(empty.bComplete);
  EXPECT_EQ(empty.Header("Content-Length"), "0");
}

TEST_F(WebServerTest, ValidatorsGiveNotModified) {
  WriteWebFile("app.js", "var a = 1;");
  const Reply first = Exchange(port, "GET /app.js HTTP/1.1\r\n\r\n");
  ASSERT_EQ(first.iStatus, 200);
  const std::string etag = first.Header("ETag");
  // The ETag is sent back exactly as received, quotes included.
  const Reply byETag = Exchange(port, "GET /app.js HTTP/1.1\r\nIf-None-Match: " + etag + "\r\n\r\n");
  EXPECT_EQ(byETag.statusLine, "HTTP/1.1 304 Not Modified");
  EXPECT_TRUE(byETag.body.empty());
  std::string lower = first.Header("Last-Modified");
  // The date has to match regardless of letter case. The cast to unsigned char is needed because
  // tolower is undefined for negative values.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const Reply byDate = Exchange(port, "GET /app.js HTTP/1.1\r\nIf-Modified-Since: " + lower + "\r\n\r\n");
  EXPECT_EQ(byDate.iStatus, 304);
  // A validator that does not match brings the whole file again.
  const Reply stale = Exchange(port, "GET /app.js HTTP/1.1\r\nIf-None-Match: \"0\"\r\n\r\n");
  EXPECT_EQ(stale.iStatus, 200);
}

TEST_F(WebServerTest, RangesGivePartialContentOrNotSatisfiable) {
  const std::string bytes = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";  // 50 bytes
  WriteWebFile("data.css", bytes);
  struct Case {
    const char* range;
    int status;
    const char* contentRange;
    std::string body;
  };
  // "-100" asks for the last 100 bytes of 50 and gets the whole file, still as a 206. "40-999" is
  // cut to the last offset, 49. Of several ranges only the first is answered. A start past the
  // end, or one above its own end, gives 416.
  const Case cases[] = {
      {"bytes=-100", 206, "bytes 0-49/50", bytes},
      {"bytes=10-19", 206, "bytes 10-19/50", bytes.substr(10, 10)},
      {"bytes=45-", 206, "bytes 45-49/50", bytes.substr(45)},
      {"bytes=40-999", 206, "bytes 40-49/50", bytes.substr(40)},
      {"bytes=0-0,5-6", 206, "bytes 0-0/50", "0"},
      {"bytes=60-", 416, "", ""},
      {"bytes=20-10", 416, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    const Reply reply = Exchange(port, std::string("GET /data.css HTTP/1.1\r\nRange: ") + c.range + "\r\n\r\n");
    // A 416 reply is exempt from the completeness check; its status, Content-Range and body are
    // still compared below.
    ASSERT_TRUE(reply.bComplete || c.status == 416);
    EXPECT_EQ(reply.iStatus, c.status);
    EXPECT_EQ(reply.Header("Content-Range"), c.contentRange);
    EXPECT_EQ(reply.body, c.body);
  }
}

TEST_F(WebServerTest, GzipVariantIsSentWhenAccepted) {
  WriteWebFile("style.css", "body { color: red; }");
  // Deliberately not real gzip data: the test shows that the neighbouring .gz file is sent as it
  // lies on disk, without being packed or checked.
  WriteWebFile("style.css.gz", "GZIPPED-BYTES");
  const Reply plain = Exchange(port, "GET /style.css HTTP/1.1\r\n\r\n");
  EXPECT_EQ(plain.body, "body { color: red; }");
  EXPECT_FALSE(plain.HasHeader("Content-Encoding"));
  // gzip stands second in the list, so the header has to be searched and not just compared.
  const Reply packed = Exchange(port, "GET /style.css HTTP/1.1\r\nAccept-Encoding: deflate, gzip\r\n\r\n");
  EXPECT_EQ(packed.iStatus, 200);
  EXPECT_EQ(packed.Header("Content-Encoding"), "gzip");
  // The type follows the name that was requested, not the .gz file that was sent.
  EXPECT_EQ(packed.Header("Content-Type"), "text/css");
  EXPECT_EQ(packed.Header("ETag"), plain.Header("ETag"));  // the requested file's validators
  EXPECT_EQ(packed.body, "GZIPPED-BYTES");
}

TEST_F(WebServerTest, DownloadTypesCarryAnAttachmentHeader) {
  WriteWebFile("report 1.pdf", "%PDF-1.4");
  // The path is decoded before the file is looked up, so %20 finds the name with a space.
  const Reply reply = Exchange(port, "GET /report%201.pdf HTTP/1.1\r\n\r\n");
  EXPECT_EQ(reply.iStatus, 200);
  EXPECT_EQ(reply.Header("Content-Type"), "application/pdf");
  EXPECT_EQ(reply.Header("Cache-Control"), "max-age=0");
  // The name appears twice: as plain quoted text and in the percent-encoded UTF-8 form, where the
  // space turns back into %20.
  EXPECT_EQ(reply.Header("Content-Disposition"),
            "attachment; filename=\"report 1.pdf\"; filename*=UTF-8''report%201.pdf");
}

TEST_F(WebServerTest, KeptAliveConnectionServesSeveralRequests) {
  WriteWebFile("a.txt", "first");
  WriteWebFile("b.txt", "second");
  const int fd = WebTest::Connect(port);
  ASSERT_GE(fd, 0);
  // Both requests go out in one send, so the server may read the second along with the first and
  // must keep those bytes for the next turn.
  ASSERT_TRUE(WebTest::SendAll(fd, "GET /a.txt HTTP/1.1\r\n\r\nGET /missing.txt HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(WebTest::ReadReply(fd).body, "first");
  // A missing file does not end the connection. The explicit length 0 tells the client where this
  // reply stops.
  const Reply missing = WebTest::ReadReply(fd);
  EXPECT_EQ(missing.statusLine, "HTTP/1.1 404 Not Found");
  EXPECT_EQ(missing.Header("Content-Length"), "0");
  ASSERT_TRUE(WebTest::SendAll(fd, "GET /b.txt HTTP/1.1\r\nConnection: close\r\n\r\n"));
  EXPECT_EQ(WebTest::ReadReply(fd).body, "second");
  // The close asked for in the request comes only after the full reply has been sent.
  EXPECT_TRUE(WebTest::PeerClosed(fd, 2000));
  close(fd);

  // HTTP/1.0 has no keep-alive.
  const int old = WebTest::Connect(port);
  ASSERT_TRUE(WebTest::SendAll(old, "GET /a.txt HTTP/1.0\r\n\r\n"));
  EXPECT_EQ(WebTest::ReadReply(old).body, "first");
  EXPECT_TRUE(WebTest::PeerClosed(old, 2000));
  close(old);
}

TEST_F(WebServerTest, MissingFilesAreErrorsExceptOncePerThreeDaysAfterTheFirstDay) {
  const long long now = static_cast<long long>(time(nullptr));
  // The same text is expected in the three steps below; only the level changes, 1 for an error and
  // 2 for a warning.
  const std::string line = "Weblet: File not found: " + server.root + "/nothing.html for connection 127.0.0.1";
  // Just installed: an error.
  ASSERT_TRUE(LSetPreferenceString("Settings", "InstallDateFirst", std::to_string(now - 60).c_str()));
  // 0 stands for an event long ago, so here only the age of the installation, 60 seconds, decides.
  ASSERT_TRUE(LSetPreferenceString("Settings", "LastWebletErrorFileNotFound", "0"));
  EXPECT_EQ(Exchange(port, "GET /nothing.html HTTP/1.1\r\n\r\n").iStatus, 404);
  EXPECT_TRUE(log.Contains(line, 1));
  // Two days old, no such event for three days: a warning, then errors again.
  ASSERT_TRUE(LSetPreferenceString("Settings", "InstallDateFirst", std::to_string(now - 2 * 86400).c_str()));
  ASSERT_TRUE(LSetPreferenceString("Settings", "LastWebletErrorFileNotFound", "0"));
  log.Clear();
  EXPECT_EQ(Exchange(port, "GET /nothing.html HTTP/1.1\r\n\r\n").iStatus, 404);
  EXPECT_TRUE(log.Contains(line, 2));
  // The warning above has just stored the time of the event, so the next request falls within the
  // three days and is an error again. This step depends on running right after the previous one.
  log.Clear();
  EXPECT_EQ(Exchange(port, "GET /nothing.html HTTP/1.1\r\n\r\n").iStatus, 404);
  EXPECT_TRUE(log.Contains(line, 1));
  (void)LDeleteSetting("Settings", "InstallDateFirst");
  (void)LDeleteSetting("Settings", "LastWebletErrorFileNotFound");
}

TEST_F(WebServerTest, UnsupportedMethodsGet501AndTheirLogLines) {
  struct Case {
    const char* request;
    const char* logLine;  // null: none
    int level;
  };
  // Method names are case-sensitive, so "get" is refused like an unknown method. HEAD and OPTIONS
  // are logged at level 0, DELETE and "get" at level 1, and the last two requests leave no trace
  // in the log.
  const Case cases[] = {
      {"HEAD /index.html HTTP/1.1\r\n\r\n", "Weblet: HEAD requested: 127.0.0.1 (return error 501 Not Implemented)", 0},
      {"OPTIONS * HTTP/1.1\r\n\r\n", "Weblet: OPTIONS requested: 127.0.0.1 (return error 501 Not Implemented)", 0},
      {"DELETE /x HTTP/1.1\r\n\r\n", "Weblet: Bad request method: 127.0.0.1 DELETE", 1},
      {"get /x HTTP/1.1\r\n\r\n", "Weblet: Bad request method: 127.0.0.1 get", 1},
      {"PROPFIND /x HTTP/1.1\r\n\r\n", nullptr, 0},
      {"\r\n", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    // Cleared for each case, because the cases without a log line expect the log to be completely
    // empty.
    log.Clear();
    const int fd = WebTest::Connect(port);
    ASSERT_TRUE(WebTest::SendAll(fd, c.request));
    // The refusal is the same fixed text for each case, and the server closes the connection after
    // it.
    EXPECT_EQ(WebTest::ReadAll(fd), "HTTP/1.1 501 Not Implemented\r\nConnection: close\r\n\r\n");
    close(fd);
    if (c.logLine != nullptr) {
      EXPECT_TRUE(log.Contains(c.logLine, c.level));
    } else {
      EXPECT_TRUE(log.Lines().empty());
    }
  }
}

TEST_F(WebServerTest, BotPathsGet404AndPenalizeUntilConnectionsAreRefused) {
  // "y.PHP" shows that the ending is recognised in capital letters and below a folder too.
  const char* const paths[] = {"/wp-admin", "/x/y.PHP", "/.env"};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    const int fd = WebTest::Connect(port);
    ASSERT_TRUE(WebTest::SendAll(fd, std::string("GET ") + path + " HTTP/1.1\r\n\r\n"));
    // These paths end the connection, unlike an ordinary missing file, whose connection may go on.
    EXPECT_EQ(WebTest::ReadAll(fd), "HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n");
    close(fd);
    EXPECT_TRUE(log.Contains(std::string("Weblet: Bot access request URI: 127.0.0.1 ") + path, 0));
  }
  // Three penalties push the short count past 75: the listener now closes
  // new connections at once, without a reply.
  const int fd = WebTest::Connect(port);
  ASSERT_GE(fd, 0);
  // The send may fail because the server has already closed, so its result is not checked.
  WebTest::SendAll(fd, "GET /a.txt HTTP/1.1\r\n\r\n");
  EXPECT_EQ(WebTest::ReadAll(fd), "");
  close(fd);
}

TEST_F(WebServerTest, HostilePathsAreRefused) {
  const std::string outside = KTest::MakeTempDir("outside");
  ASSERT_TRUE(KTest::WriteFile(outside + "/secret.txt", "SECRET"));
  // Points straight at a file outside the folder; the next link does the same with a whole
  // directory.
  ASSERT_EQ(symlink((outside + "/secret.txt").c_str(), (server.root + "/link.txt").c_str()), 0);
  ASSERT_EQ(symlink(outside.c_str(), (server.root + "/dir").c_str()), 0);
  WriteWebFile("inside.txt", "fine");
  // An absolute target, but one that lies inside the folder, so it has to be served.
  ASSERT_EQ(symlink((server.root + "/inside.txt").c_str(), (server.root + "/alias.txt").c_str()), 0);
  // Relative links: one climbs out of the folder to the secret, one reaches
  // it through another link of the folder, one stays inside through a
  // sub-folder, and one names itself.
  std::string up;
  // Adds one "../" for each slash in the folder's path: "/tmp/web" has two, and "../../" leads
  // from there up to "/".
  for (const char c : server.root) up += c == '/' ? "../" : "";
  // The leading slash of the outside path is cut off so that it can follow the climb, as in
  // "../../tmp/outside/secret.txt".
  ASSERT_EQ(symlink((up + outside.substr(1) + "/secret.txt").c_str(), (server.root + "/climb.txt").c_str()), 0);
  ASSERT_EQ(symlink("climb.txt", (server.root + "/hop.txt").c_str()), 0);
  ASSERT_EQ(mkdir((server.root + "/sub").c_str(), 0700), 0);
  // The target is resolved from the folder that holds the link, so the ".." ends in the server's
  // folder and not above it.
  ASSERT_EQ(symlink("../inside.txt", (server.root + "/sub/back.txt").c_str()), 0);
  ASSERT_EQ(symlink("loop.txt", (server.root + "/loop.txt").c_str()), 0);

  struct Case {
    const char* request;
    const char* reply;
  };
  // Paths that are wrong as text, with ".." in plain or encoded form or without a leading slash,
  // get 404. Paths that look normal but lead outside through a link get 403.
  const Case cases[] = {
      {"GET /../secret HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n"},
      {"GET /%2e%2e/%2E%2E/etc/passwd HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n"},
      {"GET relative.txt HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n"},
      {"GET /link.txt HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
      {"GET /dir/secret.txt HTTP/1.1\r\n\r\n",
       "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
      {"GET /climb.txt HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
      {"GET /hop.txt HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
  };
  // The same answers from the kernel's check beneath the folder and from the
  // real-path check that stands in where the kernel lacks it.
  for (const bool bKernelCheck : {true, false}) {
    SCOPED_TRACE(bKernelCheck ? "openat2" : "real paths");
    // Switches the whole process, not just this server, which is why it is set back at the end of
    // the test.
    LWebRoot::UseOpenat2ForTesting(bKernelCheck);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.request);
      const int fd = WebTest::Connect(port);
      ASSERT_TRUE(WebTest::SendAll(fd, c.request));
      EXPECT_EQ(WebTest::ReadAll(fd), c.reply);
      close(fd);
    }
    EXPECT_TRUE(log.ContainsText("Weblet: Bad request: 127.0.0.1 ../secret. If this is a bot"));
    EXPECT_TRUE(log.Contains("Weblet: Invalid Request URI: 127.0.0.1 relative.txt", 1));
    // A link that stays inside the folder is served.
    EXPECT_EQ(Exchange(port, "GET /alias.txt HTTP/1.1\r\n\r\n").body, "fine");
    EXPECT_EQ(Exchange(port, "GET /sub/back.txt HTTP/1.1\r\n\r\n").body, "fine");
    // A link that names itself leads nowhere.
    EXPECT_EQ(Exchange(port, "GET /loop.txt HTTP/1.1\r\n\r\n").iStatus, 404);
    // A second slash stays inside the folder.
    EXPECT_EQ(Exchange(port, "GET //etc/passwd HTTP/1.1\r\n\r\n").iStatus, 404);
    // A folder is no file.
    EXPECT_EQ(Exchange(port, "GET / HTTP/1.1\r\n\r\n").iStatus, 404);
  }
  // Later tests should run with the kernel's check again.
  LWebRoot::UseOpenat2ForTesting(true);
}

TEST_F(WebServerTest, OversizedRequestsGetAClearRefusal) {
  struct Case {
    const char* label;
    std::string request;
    const char* reply;
  };
  std::string manyHeaders = "GET /a.txt HTTP/1.1\r\n";
  // The headers are tiny, so it is their number that gets the request refused, not their size.
  for (int i = 0; i < 101; ++i) manyHeaders += "X-H" + std::to_string(i) + ": v\r\n";
  manyHeaders += "\r\n";
  // The "long path" request line is only a few hundred bytes, far shorter than the first case, so
  // the path must have a limit of its own. "12abc" must be refused as a whole and not be read as
  // 12.
  const Case cases[] = {
      {"long request line", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n",
       "HTTP/1.1 414 URI Too Long\r\nConnection: close\r\n\r\n"},
      {"long path", "GET /" + std::string(300, 'a') + "?x=1 HTTP/1.1\r\n\r\n",
       "HTTP/1.1 414 URI Too Long\r\nConnection: close\r\n\r\n"},
      {"long header", "GET /a.txt HTTP/1.1\r\nX-Big: " + std::string(9000, 'b') + "\r\n\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\n\r\n"},
      {"101 headers", manyHeaders, "HTTP/1.1 431 Request Header Fields Too Large\r\nConnection: close\r\n\r\n"},
      {"bad length", "POST /echo HTTP/1.1\r\nContent-Length: 12abc\r\n\r\n",
       "HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const int fd = WebTest::Connect(port);
    // The server may answer and close before it has taken the whole request, so a failed send is
    // no error here.
    WebTest::SendAll(fd, c.request);
    EXPECT_EQ(WebTest::ReadAll(fd), c.reply);
    close(fd);
  }
}

TEST_F(WebServerTest, FormBodyAboveTheLimitGets500WithoutBeingRead) {
  const int fd = WebTest::Connect(port);
  // Only the headers are sent. If the server waited for the announced body, no reply would come.
  ASSERT_TRUE(WebTest::SendAll(fd, "POST /echo HTTP/1.1\r\nContent-Length: 3000001\r\n\r\n"));
  EXPECT_EQ(WebTest::ReadAll(fd), "HTTP/1.1 500 Content Length Too Long\r\nConnection: close\r\n\r\n");
  close(fd);
  EXPECT_TRUE(log.Contains("Weblet: Content too long: 127.0.0.1 echo", 1));
}

TEST_F(WebServerTest, PageHandlerReceivesParametersCookiesAndHeaders) {
  const Reply get = Exchange(port,
                             "GET /echo?a=1&b=x+y&c=%26 HTTP/1.1\r\nUser-Agent: tester\r\n"
                             "Cookie: kestrova_sess=s123; theme=dark%20blue\r\n\r\n");
  // "+" and "%20" become spaces, and "%26" becomes "&" only after the query has been split, so it
  // does not start a new parameter. Cookie values are decoded as well.
  EXPECT_EQ(get.body, "page=echo;p:a=1;p:b=x y;p:c=&;c:kestrova_sess=s123;c:theme=dark blue;agent=tester");

  const std::string form = "b=body&d=4";
  const Reply post = Exchange(port,
                              "POST /echo?a=1&b=query HTTP/1.1\r\nContent-Type: "
                              "application/x-www-form-urlencoded\r\nContent-Length: " +
                                  std::to_string(form.size()) + "\r\n\r\n" + form);
  // The form's b replaces the one from the query but keeps its place in the order, and d is added
  // at the end. No User-Agent was sent, so the default "" is echoed.
  EXPECT_EQ(post.body, "page=echo;p:a=1;p:b=body;p:d=4;agent=");
}

TEST_F(WebServerTest, RawPostHandlerReadsTheBodyItselfAndGetStillUsesTheNormalPage) {
  // The 9 bytes look like a form on purpose: they must reach the handler untouched and leave the
  // parameters empty.
  const Reply raw = Exchange(port, "POST /upload HTTP/1.1\r\nContent-Length: 9\r\n\r\na=1&b=two");
  EXPECT_EQ(raw.body, "raw:a=1&b=two;params=0");
  // The raw registration applies to POST only, so a GET of the same name reaches EchoPage.
  const Reply get = Exchange(port, "GET /upload?x=1 HTTP/1.1\r\n\r\n");
  EXPECT_EQ(get.body, "page=upload;p:x=1;agent=");
}

TEST_F(WebServerTest, PageConnectionGoesOnOnlyWhenTheHandlerSetsKeepAlive) {
  const int fd = WebTest::Connect(port);
  ASSERT_TRUE(WebTest::SendAll(fd, "GET /echo?keep=1 HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(WebTest::ReadReply(fd).body, "page=echo;p:keep=1;agent=");
  // Without keep=1 the handler sets the flag to 0, and the connection closes even though the
  // request is HTTP/1.1.
  ASSERT_TRUE(WebTest::SendAll(fd, "GET /echo HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(WebTest::ReadReply(fd).body, "page=echo;agent=");
  EXPECT_TRUE(WebTest::PeerClosed(fd, 2000));
  close(fd);
}

TEST_F(WebServerTest, BodiesNeverLeakIntoTheNextRequest) {
  WriteWebFile("a.txt", "first");
  // A form body is read whole, so a kept-alive page connection goes on cleanly.
  const int fd = WebTest::Connect(port);
  // The form is exactly 10 bytes, and the next request follows in the same send. Reading too
  // little or too much of the body would spoil the request behind it.
  ASSERT_TRUE(WebTest::SendAll(fd,
                               "POST /echo HTTP/1.1\r\nContent-Length: 10\r\n\r\nkeep=1&x=2"
                               "GET /a.txt HTTP/1.1\r\n\r\n"));
  // keep=1 comes from the body here, which works because the form is parsed before the handler
  // runs.
  EXPECT_EQ(WebTest::ReadReply(fd).body, "page=echo;p:keep=1;p:x=2;agent=");
  EXPECT_EQ(WebTest::ReadReply(fd).body, "first");
  close(fd);
  // A GET that carries a body nobody reads ends its connection after the reply.
  const int other = WebTest::Connect(port);
  // The body is itself shaped like a request. If the connection went on, its bytes would be
  // answered as a second GET.
  ASSERT_TRUE(WebTest::SendAll(other, "GET /a.txt HTTP/1.1\r\nContent-Length: 24\r\n\r\nGET /a.txt HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(WebTest::ReadReply(other).body, "first");
  EXPECT_TRUE(WebTest::PeerClosed(other, 2000));
  close(other);
}

TEST_F(WebServerTest, StoppingTheServerEndsIdleConnectionsPromptly) {
  std::vector<int> clients;
  for (int i = 0; i < 8; ++i) clients.push_back(WebTest::Connect(port));
  // Half of them are in the middle of their headers.
  for (int i = 0; i < 4; ++i) WebTest::SendAll(clients[i], "GET /a.txt HTTP/1.1\r\nHost: x\r\n");
  // Waits up to 500 times 10 ms until the server has registered the 8 connections; stopping
  // earlier would leave some of them untested.
  for (int i = 0; i < 500 && server.listener.connections.Count() < clients.size(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(server.listener.connections.Count(), clients.size());
  const auto start = std::chrono::steady_clock::now();
  // Has to end both the connections that have sent nothing and those waiting for the rest of their
  // headers.
  server.listener.StopAll();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_LT(elapsed, std::chrono::seconds(2));
  // Checked directly after the call, so StopAll must have removed its connections before it
  // returns.
  EXPECT_EQ(server.listener.connections.Count(), 0u);
  for (int fd : clients) {
    // The client side confirms that the sockets were really closed and not just taken off the
    // list.
    EXPECT_TRUE(WebTest::PeerClosed(fd, 2000));
    close(fd);
  }
}

}  // namespace
