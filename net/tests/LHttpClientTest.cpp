/*
 * Runs the HTTP and HTTPS client functions against loopback servers that the tests start
 * themselves, and checks both what the client returns and the exact bytes it sent. The URL helpers
 * come first, through tables; then GET into memory, form posts and downloads to a file over plain
 * HTTP, and last requests and downloads over TLS. HttpServer passes a request to the test's
 * handler and keeps a copy under a mutex, because the server works while the test waits in the
 * client call. In these tests a result of 0 means success and 2 a failed request.
 */
#include "net/LHttpClient.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "MailTestSupport.h"
#include "net/LHttpDownload.h"
#include "net/LTlsClient.h"
#include "net/LUrl.h"
#include "testsupport/TestEnvironment.h"

namespace {

using MailTest::RecordingJob;

// The host keeps its port and the path keeps its query. A missing scheme is accepted, and a double
// slash that comes after a single one belongs to the path: example.com/a//b gives the host
// example.com and the path /a//b.
TEST(Url, SplitResolveAndValidate) {
  struct Split {
    const char* url;
    const char* host;
    const char* path;
  } splits[] = {
      {"http://example.com:8080/cgi-bin/pingme.exe?port=1097", "example.com:8080", "/cgi-bin/pingme.exe?port=1097"},
      {"https://example.com", "example.com", ""},
      {"example.com/a//b", "example.com", "/a//b"},
      {"ftp://user@h//x/y", "x", "/y"},
      {"http://h/", "h", "/"},
  };
  for (const Split& c : splits) {
    char host[kLTextSize], path[64];
    LHttpSplitUrl(c.url, host, path, sizeof path);
    EXPECT_STREQ(host, c.host) << c.url;
    EXPECT_STREQ(path, c.path) << c.url;
  }
  char host[kLTextSize], path[8];
  // Eight bytes hold seven characters and the terminator, so the eleven characters of /abcdefghij
  // are cut to /abcdef.
  LHttpSplitUrl("http://h/abcdefghij", host, path, sizeof path);
  EXPECT_STREQ(path, "/abcdef");

  // A relative location is applied to the whole request path, whose last segment counts as a
  // directory: /a/b with ./c.zip gives /a/b/c.zip, and ../ takes b away again. A trailing slash
  // adds no level. More steps up than there are segments, as ../../ from /a, are refused.
  struct Redirect {
    const char* request;
    const char* location;
    const char* expected;  // null: refused
  } redirects[] = {
      {"http://h.com/a/b/file.zip", "https://cdn.com/x.zip", "https://cdn.com/x.zip"},
      {"http://h.com:81/a/b/file.zip", "/root.zip", "http://h.com:81/root.zip"},
      {"http://h.com/a/b", "../c.zip", "http://h.com/a/c.zip"},
      {"http://h.com/a/b", "./c.zip", "http://h.com/a/b/c.zip"},
      {"http://h.com/a/b/", "../../c.zip", "http://h.com/c.zip"},
      {"http://h.com/a", "../../c.zip", nullptr},
  };
  for (const Redirect& c : redirects) {
    LStringLong out;
    const bool bOk = LResolveRedirectUrl(&out, c.request, c.location);
    EXPECT_EQ(bOk, c.expected != nullptr) << c.request << " + " << c.location;
    if (bOk && c.expected != nullptr) {
      EXPECT_STREQ(out.c_str(), c.expected) << c.request << " + " << c.location;
    }
  }

  // A scheme and a host are required, and a colon after the host must be followed by digits.
  // Blanks, braces and fragments are refused in the path, while an escaped %20 passes.
  struct Valid {
    const char* url;
    bool bValid;
  } valids[] = {
      {"http://www.example.com", true},    {"http://www.example.com:8080/shop/item?id=5&x=%20", true},
      {"https://example.com/", true},      {"http://example.com/a b", false},
      {"http://example.com:port/", false}, {"http://example.com:/x", false},
      {"://example.com", false},           {"http://", false},
      {"www.example.com", false},          {"http://example.com/a#frag", false},
      {"http://example.com/{x}", false},
  };
  for (const Valid& c : valids) EXPECT_EQ(IsValidUrl(c.url), c.bValid) << c.url;
}

// A plain HTTP server answering each request through the handler; it
// records every request.
class HttpServer {
 public:
  using Handler = std::function<std::string(const std::string& request)>;
  // The handler is stored before the server starts, since a connection may be served as soon as
  // the port is open.
  bool Start(Handler h) {
    handler = std::move(h);
    return raw.Start([this](int fd) {
      const std::string request = MailTest::ReadHttpRequest(fd);
      {
        // The lock covers only the recording and is released before the handler runs. Recording
        // comes before the answer, so a client that has read its answer finds its request in
        // Requests().
        std::lock_guard<std::mutex> hold(mutex);
        requests.push_back(request);
      }
      MailTest::SendText(fd, handler(request));
    });
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(raw.Port()); }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> hold(mutex);
    return requests;
  }
  MailTest::RawServer raw;

 private:
  Handler handler;
  std::mutex mutex;
  std::vector<std::string> requests;
};

// Takes the text between the first two blanks of the request line. For "GET /long HTTP/1.0" they
// stand at 3 and 9, so five characters from position 4 give /long.
std::string PathOf(const std::string& request) {
  const size_t a = request.find(' ');
  return request.substr(a + 1, request.find(' ', a + 1) - a - 1);
}

TEST(HttpClient, GetIntoMemory) {
  HttpServer server;
  const std::string longAnswer = "HTTP/1.0 200 OK\r\n\r\n" + std::string(3000, 'x');
  ASSERT_TRUE(server.Start([&](const std::string& request) {
    if (PathOf(request) == "/long") return longAnswer;
    return std::string("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nIP 203.0.113.9\r\n");
  }));
  char buffer[1024];
  RecordingJob job;
  ASSERT_EQ(LHttpGet(&job, (server.Base() + "/cgi-bin/pingme.exe").c_str(), buffer, sizeof buffer, 5000), 0);
  EXPECT_STREQ(buffer, "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nIP 203.0.113.9\r\n");
  ASSERT_EQ(LHttpGet(&job, (server.Base() + "/long").c_str(), buffer, sizeof buffer, 5000), 0);
  // The buffer receives the headers as well as the body. This answer has 19 + 3000 characters, so
  // it is cut to 1023 plus the terminator, and the call still reports success.
  EXPECT_EQ(std::string(buffer), longAnswer.substr(0, 1023));
  const std::vector<std::string> requests = server.Requests();
  ASSERT_GE(requests.size(), 2u);
  const std::string host = server.Base().substr(7);
  EXPECT_EQ(requests[0], "GET /cgi-bin/pingme.exe HTTP/1.0\r\nHost: " + host + "\r\n\r\n");

  // A refused connection leaves the buffer empty.
  server.raw.Stop();
  // Old text in the buffer makes the empty string below prove that the failed call cleared it.
  std::strcpy(buffer, "stale");
  EXPECT_EQ(LHttpGet(&job, (server.Base() + "/x").c_str(), buffer, sizeof buffer, 2000), 2);
  EXPECT_STREQ(buffer, "");
}

TEST(HttpClient, PostFormSendsTheExactRequest) {
  HttpServer server;
  ASSERT_TRUE(server.Start([](const std::string&) { return std::string("HTTP/1.0 200 OK\r\n\r\n"); }));
  RecordingJob job;
  ASSERT_EQ(LHttpPostForm(&job, (server.Base() + "/form").c_str(), "a=1&b=%20", 5000), 0);
  std::vector<std::string> requests;
  // Waits about two seconds at most for the server to record the request, so the test does not
  // depend on how the post and the server's thread interleave. If nothing arrives, the size check
  // fails instead of the test hanging.
  for (int i = 0; i < 200 && requests.empty(); ++i) {
    requests = server.Requests();
    LSleepMs(10);
  }
  ASSERT_EQ(requests.size(), 1u);
  // The length 9 counts the body as given: the %20 is sent unchanged, not escaped a second time.
  EXPECT_EQ(requests[0],
            "POST /form HTTP/1.0\r\nHost: " + server.Base().substr(7) +
                "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 9\r\n\r\na=1&b=%20");
}

TEST(HttpClient, DownloadsWithRedirects) {
  HttpServer server;
  const std::string payload = [] {
    std::string s;
    // Since 31 is odd, the low byte runs through all 256 values, zero included, so a copy that
    // treats the body as text would be noticed.
    for (int i = 0; i < 5000; ++i) s.push_back(static_cast<char>(i * 31));
    return s;
  }();
  ASSERT_TRUE(server.Start([&](const std::string& request) {
    const std::string path = PathOf(request);
    // The lower-case header name, the two blanks and the header before it check that the search
    // for Location is tolerant. From /dir/sub/start, ../file.bin leads to /dir/sub/file.bin.
    if (path == "/dir/sub/start") return std::string("HTTP/1.0 302 Found\r\nX-A: b\r\nlocation:  ../file.bin\r\n\r\n");
    // Leads to a path that redirects again, so reaching the file would take two hops; only one is
    // followed.
    if (path == "/dir/sub/twice") return std::string("HTTP/1.0 301 Moved\r\nLocation: /dir/sub/start\r\n\r\n");
    if (path == "/dir/sub/file.bin") {
      return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(payload.size()) + "\r\n\r\n" + payload;
    }
    // Announces 100 bytes but sends nine, so the close comes too early and the partial file must
    // not remain.
    if (path == "/short") return std::string("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nonly this");
    if (path == "/nolength") return "HTTP/1.0 200 OK\r\n\r\n" + payload;
    if (path == "/empty") return std::string("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n");
    if (path == "/notfound") return std::string("HTTP/1.0 404 Not Found\r\n\r\n");
    return std::string("garbage\r\n\r\n");
  }));
  const std::string dir = KTest::MakeTempDir("dl");
  struct Case {
    const char* label;
    const char* path;
    bool bFollow;
    int iResult;
    const std::string* content;  // null: no file afterwards
  };
  const std::string empty;
  Case cases[] = {
      {"redirect followed", "/dir/sub/start", true, 0, &payload},
      {"redirect not followed", "/dir/sub/start", false, 2, nullptr},
      {"second redirect not followed", "/dir/sub/twice", true, 2, nullptr},
      {"body cut short", "/short", true, 2, nullptr},
      {"no length: ends at close", "/nolength", true, 0, &payload},
      {"empty body", "/empty", true, 0, &empty},
      {"not found", "/notfound", true, 2, nullptr},
      {"not HTTP", "/garbage", true, 2, nullptr},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A file name of its own for each case keeps one case's download from satisfying the next
    // one's existence check.
    const std::string file = dir + "/f" + std::to_string(i++);
    RecordingJob job;
    EXPECT_EQ(LHttpGetUrlToFile(&job, (server.Base() + c.path).c_str(), file.c_str(), c.bFollow), c.iResult);
    EXPECT_EQ(KTest::FileExists(file), c.content != nullptr);
    if (c.content != nullptr) {
      // Compared inside EXPECT_TRUE so that a mismatch does not print thousands of binary bytes.
      EXPECT_TRUE(KTest::ReadFile(file) == *c.content);
    }
  }
}

// The extra trust file is a setting of the client, not of one request. It is therefore installed
// before each test and removed after it, also when the test has failed.
class HttpsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LTlsSetExtraTrustFile(MailTest::GetTestCa().caCert.c_str())); }
  void TearDown() override { (void)LTlsSetExtraTrustFile(nullptr); }
};

TEST_F(HttpsTest, RequestsReachOnlyAVerifiedServer) {
  const MailTest::TestCa& ca = MailTest::GetTestCa();
  std::mutex mutex;
  std::string lastRequest;
  auto handler = [&](const std::string& request) {
    std::lock_guard<std::mutex> hold(mutex);
    lastRequest = request;
    return std::string("HTTP/1.1 201 Created\r\nContent-Length: 5\r\nX: y\r\n\r\nhello");
  };
  MailTest::TlsServer valid, selfSigned, otherName;
  ASSERT_TRUE(valid.Start(ca.serverCert, ca.serverKey, handler));
  ASSERT_TRUE(selfSigned.Start(ca.selfSignedCert, ca.selfSignedKey, handler));
  ASSERT_TRUE(otherName.Start(ca.otherNameCert, ca.otherNameKey, handler));

  for (const char* szHost : {"localhost", "127.0.0.1"}) {
    SCOPED_TRACE(szHost);
    const std::string url = std::string("https://") + szHost + ":" + std::to_string(valid.Port()) + "/api/v1?x=1";
    u32 iStatus = 0;
    LByteBuffer response;
    RecordingJob job;
    const char body[] = "{\"a\":1}";
    // The length is passed apart from the body: seven bytes, without the array's terminator. The
    // caller's headers carry no final line break; the client adds it. The response receives the
    // body alone, unlike the buffer of LHttpGet.
    ASSERT_EQ(LHttpsRequest(&job, "POST", url.c_str(), "X-Key: k\r\nContent-Type: application/json", body, 7, &iStatus,
                            &response, 5000, 5000),
              0);
    EXPECT_EQ(iStatus, 201u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(response.data), response.size), "hello");
    std::lock_guard<std::mutex> hold(mutex);
    EXPECT_EQ(lastRequest, std::string("POST /api/v1?x=1 HTTP/1.0\r\nHost: ") + szHost + ":" +
                               std::to_string(valid.Port()) +
                               "\r\nContent-Length: 7\r\nX-Key: k\r\nContent-Type: application/json\r\n\r\n{\"a\":1}");
  }
  // One certificate has no trusted issuer, the other is issued for a different name. Either is
  // enough for a refusal, and the status stays 0 because no answer was read.
  for (MailTest::TlsServer* pServer : {&selfSigned, &otherName}) {
    const std::string url = "https://localhost:" + std::to_string(pServer->Port()) + "/api";
    u32 iStatus = 0;
    LByteBuffer response;
    RecordingJob job;
    EXPECT_EQ(LHttpsRequest(&job, "GET", url.c_str(), "", nullptr, 0, &iStatus, &response, 5000, 5000), 2);
    EXPECT_EQ(iStatus, 0u);
  }
  // No completed handshake means that the request, with its headers, never reached these servers.
  EXPECT_EQ(selfSigned.Handshakes(), 0);
  EXPECT_EQ(otherName.Handshakes(), 0);

  // Without the private authority the valid server is not trusted either.
  ASSERT_TRUE(LTlsSetExtraTrustFile(nullptr));
  u32 iStatus = 0;
  LByteBuffer response;
  RecordingJob job;
  const std::string url = "https://localhost:" + std::to_string(valid.Port()) + "/api";
  EXPECT_EQ(LHttpsRequest(&job, "GET", url.c_str(), "", nullptr, 0, &iStatus, &response, 5000, 5000), 2);
}

TEST_F(HttpsTest, DownloadOverTlsAndNoDowngradeOnRedirect) {
  const MailTest::TestCa& ca = MailTest::GetTestCa();
  // 70000 bytes exceed the 16384 that one TLS record can carry, so the download has to join
  // several records.
  std::string payload(70000, '\0');
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 13 + 5);
  MailTest::TlsServer server;
  ASSERT_TRUE(server.Start(ca.serverCert, ca.serverKey, [&](const std::string& request) {
    // A redirect from HTTPS to plain HTTP must fail and leave no file, although following
    // redirects is switched on.
    if (PathOf(request) == "/plain") return std::string("HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:1/x\r\n\r\n");
    if (PathOf(request) == "/moved") return std::string("HTTP/1.0 302 Found\r\nLocation: /update.bin\r\n\r\n");
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(payload.size()) + "\r\n\r\n" + payload;
  }));
  const std::string base = "https://localhost:" + std::to_string(server.Port());
  const std::string dir = KTest::MakeTempDir("dl");
  RecordingJob job;
  ASSERT_EQ(LHttpsGetUrlToFile(&job, (base + "/moved").c_str(), (dir + "/a").c_str(), true), 0);
  EXPECT_TRUE(KTest::ReadFile(dir + "/a") == payload);
  EXPECT_FALSE(job.Progress().empty());
  EXPECT_EQ(LHttpsGetUrlToFile(&job, (base + "/plain").c_str(), (dir + "/b").c_str(), true), 2);
  EXPECT_FALSE(KTest::FileExists(dir + "/b"));
}

}  // namespace
