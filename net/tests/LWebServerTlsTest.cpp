#include "net/LWebServerTls.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "MailTestSupport.h"
#include "WebTestSupport.h"
#include "foundation/LLog.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "net/LWebAccount.h"
#include "net/LWebAccountPages.h"
#include "net/LWebPageRegistry.h"
#include "net/LWebRequest.h"
#include "net/LWebServer.h"
#include "net/LWebServerAddress.h"
#include "net/LWebSessionStore.h"
#include "net/tests/AccountTestSupport.h"
#include "testsupport/TestEnvironment.h"

namespace {

void Set(const char* szName, const std::string& value) {
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "WebServer", szName, value.c_str()));
}

int Mode(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// curl over TLS trusting only caFile; the body, and curl's exit status.
std::string FetchOverTls(u16 port, const std::string& caFile, int* pStatus, const std::string& page = "hello.txt") {
  return WebTest::RunCurl({"--cacert", caFile, "--tlsv1.2", "https://localhost:" + std::to_string(port) + "/" + page},
                          pStatus);
}

std::string FetchUrl(u16 port, const std::string& page) {
  return "https://localhost:" + std::to_string(port) + "/" + page;
}

// The protocol version a handshake with at most iMaxVersion settled on; 0
// when the server refused it.
int NegotiatedVersion(u16 port, int iMaxVersion) {
  SSL_CTX* pContext = SSL_CTX_new(TLS_client_method());
  // Old versions need the weakest security level to be offered at all.
  SSL_CTX_set_security_level(pContext, 0);
  SSL_CTX_set_min_proto_version(pContext, TLS1_VERSION);
  SSL_CTX_set_max_proto_version(pContext, iMaxVersion);
  SSL_CTX_set_verify(pContext, SSL_VERIFY_NONE, nullptr);
  const int fd = WebTest::Connect(port);
  SSL* pSsl = SSL_new(pContext);
  SSL_set_fd(pSsl, fd);
  const int iVersion = SSL_connect(pSsl) == 1 ? SSL_version(pSsl) : 0;
  ERR_clear_error();
  SSL_free(pSsl);
  SSL_CTX_free(pContext);
  close(fd);
  return iVersion;
}

// The alternative names of a certificate file as openssl prints them.
std::string NamesOf(const std::string& certificate) {
  std::string text;
  (void)MailTest::Run({"openssl", "x509", "-in", certificate, "-noout", "-ext", "subjectAltName"}, &text);
  return text;
}

// curl to https://<host>:port/hello.txt, the connection made to loopback, so
// the name checked against the certificate is host; trusts caFile only.
std::string FetchAs(const std::string& host, u16 port, const std::string& caFile, int* pStatus) {
  const std::string p = std::to_string(port);
  return WebTest::RunCurl({"--cacert", caFile, "--tlsv1.2", "--connect-to", host + ":" + p + ":127.0.0.1:" + p,
                           "https://" + host + ":" + p + "/hello.txt"},
                          pStatus);
}

// Sets the public address: a domain name (mode 2) or an IPv4 address (mode 1).
void SetPublicAddress(const std::string& address) {
  const bool bName = address.find_first_not_of("0123456789.") != std::string::npos;
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "Routing", "PublicAddressMode", bName ? "2" : "1"));
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "Routing", bName ? "DomainName" : "StaticIPAddress",
                                             address.c_str()));
}

// A routing check that finds a new public address once the test lets it go.
struct MovingRouter {
  static inline std::atomic<bool> bRelease{false};
  static inline std::string newAddress;
  static int Wizard(LJobContext* pJob) {
    while (!bRelease.load()) {
      if (pJob->IsStopRequested()) return 1;
      (void)pJob->Sleep(10);
    }
    SetPublicAddress(newAddress);
    return 0;
  }
};

class WebServerTlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "WebServer");
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Routing");
    LWebSelfSignedPaths(szCertificate, szKey);
    (void)unlink(szCertificate);
    (void)unlink(szKey);
    resources = KTest::MakeTempDir("tlsfiles");
    std::ofstream(resources + "/hello.txt") << "hello";
    setenv("KESTROVA_WEB_RESOURCES", resources.c_str(), 1);
    WebTest::ClearRateTables();
    localPort = WebTest::FreePort();
    publicPort = WebTest::FreePort();
    ASSERT_NE(localPort, 0);
    ASSERT_NE(publicPort, 0);
    ASSERT_NE(localPort, publicPort);
    Set("Enabled", "1");
    Set("PublicEnabled", "1");
    Set("Port", std::to_string(localPort));
    Set("PublicPort", std::to_string(publicPort));
    server.listener.SetBindAddressForTesting(htonl(INADDR_LOOPBACK));
    server.publicListener.SetBindAddressForTesting(htonl(INADDR_LOOPBACK));
    // The routing check that internet access starts is not looked at here:
    // it finds the routing working and changes nothing (no router, no test
    // service on the network).
    LWebRoutingHooks quiet;
    quiet.pRunRoutingWizard = [](LJobContext*) { return 0; };
    LWebSetRoutingHooksForTesting(quiet);
  }
  void TearDown() override {
    MovingRouter::bRelease = true;
    server.StopAll();
    LWebSetRoutingHooksForTesting(LWebRoutingHooks{});
    unsetenv("KESTROVA_WEB_RESOURCES");
  }

  // A restart with the settings as they are: the self-signed pair stays.
  void ExpectRestartKeepsThePair() {
    const std::string certificate = KTest::ReadFile(szCertificate);
    const std::string key = KTest::ReadFile(szKey);
    server.ApplySettings();
    ASSERT_TRUE(WebTest::WaitUntilBound(server.publicListener, publicPort));
    EXPECT_EQ(KTest::ReadFile(szCertificate), certificate);
    EXPECT_EQ(KTest::ReadFile(szKey), key);
  }

  char szCertificate[kLTextSize] = {};
  char szKey[kLTextSize] = {};
  std::string resources;
  u16 localPort = 0;
  u16 publicPort = 0;
  WebTest::LogCapture log;
  LWebServer server;
};

TEST_F(WebServerTlsTest, InternetAccessSpeaksOnlyTlsWithASelfSignedPairMadeOnce) {
  // A permissive umask must not widen the key's permissions.
  const mode_t oldMask = umask(0);
  server.Start();
  umask(oldMask);
  ASSERT_TRUE(WebTest::WaitUntilBound(server.publicListener, publicPort));
  ASSERT_TRUE(WebTest::WaitUntilBound(server.listener, localPort));
  EXPECT_TRUE(log.Contains("Starting web server (Secure)", kLLogInfo));

  // The pair was made in the private settings folder; only its owner may
  // read the key.
  ASSERT_TRUE(KTest::FileExists(szCertificate));
  ASSERT_TRUE(KTest::FileExists(szKey));
  EXPECT_EQ(Mode(szKey), 0600);
  EXPECT_EQ(Mode(szCertificate), 0644);
  std::string text;
  EXPECT_EQ(MailTest::Run({"openssl", "x509", "-in", szCertificate, "-noout", "-ext", "subjectAltName"}, &text), 0);
  EXPECT_NE(text.find("DNS:localhost"), std::string::npos) << text;
  EXPECT_NE(text.find("IP Address:127.0.0.1"), std::string::npos) << text;

  // A browser that trusts the certificate gets the page over TLS.
  int iStatus = -1;
  EXPECT_EQ(FetchOverTls(publicPort, szCertificate, &iStatus), "hello");
  EXPECT_EQ(iStatus, 0);
  // One that does not trust it is not served silently.
  (void)WebTest::RunCurl({"https://localhost:" + std::to_string(publicPort) + "/hello.txt"}, &iStatus);
  EXPECT_NE(iStatus, 0);

  // Plain HTTP to the public port gets no page but a redirect to https (not
  // a reset), to the host it asked for on the same port.
  const WebTest::Reply plain =
      WebTest::Exchange(publicPort, "GET /hello.txt?a=1 HTTP/1.1\r\nHost: shop.example.org:8\r\n\r\n");
  EXPECT_EQ(plain.statusLine, "HTTP/1.1 301 Moved Permanently");
  EXPECT_EQ(plain.Header("Location"), "https://shop.example.org:" + std::to_string(publicPort) + "/hello.txt?a=1");
  EXPECT_EQ(plain.body.find("hello"), std::string::npos);
  EXPECT_EQ(WebTest::Exchange(publicPort, "GET /hello.txt HTTP/1.1\r\nHost: a<b\r\n\r\n").iStatus, 400)
      << "a host with other characters than a name's";
  // curl follows it and ends on the TLS page.
  EXPECT_EQ(WebTest::RunCurl({"-L", "--cacert", szCertificate, "--tlsv1.2",
                              "http://localhost:" + std::to_string(publicPort) + "/hello.txt"},
                             &iStatus),
            "hello");
  EXPECT_EQ(iStatus, 0);
  // Every answer over TLS tells the browser to keep to https.
  const std::string head = WebTest::RunCurl(
      {"-sS", "-D", "-", "-o", "/dev/null", "--cacert", szCertificate, FetchUrl(publicPort, "hello.txt")}, &iStatus);
  EXPECT_NE(head.find("\r\nStrict-Transport-Security: max-age=31536000\r\n"), std::string::npos) << head;
  EXPECT_EQ(head.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << head;

  // The local network keeps plain HTTP, without the TLS header.
  const WebTest::Reply local = WebTest::Exchange(localPort, "GET /hello.txt HTTP/1.1\r\n\r\n");
  EXPECT_EQ(local.iStatus, 200);
  EXPECT_EQ(local.body, "hello");
  EXPECT_FALSE(local.HasHeader("Strict-Transport-Security"));

  // TLS 1.2 and newer only.
  EXPECT_GE(NegotiatedVersion(publicPort, TLS1_3_VERSION), TLS1_2_VERSION);
  EXPECT_EQ(NegotiatedVersion(publicPort, TLS1_2_VERSION), TLS1_2_VERSION);
  EXPECT_EQ(NegotiatedVersion(publicPort, TLS1_1_VERSION), 0);

  // A restart serves the same pair: it is made on first use only.
  ExpectRestartKeepsThePair();
  EXPECT_EQ(FetchOverTls(publicPort, szCertificate, &iStatus), "hello");
}

TEST_F(WebServerTlsTest, TurningInternetAccessOffClosesThePublicPort) {
  server.Start();
  ASSERT_TRUE(WebTest::WaitUntilBound(server.publicListener, publicPort));
  Set("PublicEnabled", "0");
  server.ApplySettings();
  EXPECT_FALSE(server.publicListener.IsRunning());
  EXPECT_FALSE(WebTest::CanConnect(publicPort));
  // The local listener is started anew by the change; it answers once bound.
  ASSERT_TRUE(WebTest::WaitUntilBound(server.listener, localPort));
  EXPECT_EQ(WebTest::Exchange(localPort, "GET /hello.txt HTTP/1.1\r\n\r\n").body, "hello");

  // Browser access off altogether closes both.
  Set("PublicEnabled", "1");
  server.ApplySettings();
  ASSERT_TRUE(WebTest::WaitUntilBound(server.publicListener, publicPort));
  Set("Enabled", "0");
  server.ApplySettings();
  EXPECT_FALSE(WebTest::CanConnect(publicPort));
  EXPECT_FALSE(WebTest::CanConnect(localPort));
}

TEST_F(WebServerTlsTest, CertificateAndKeyFromTheSettingsAreServedAndNeverReplaced) {
  const MailTest::TestCa& ca = MailTest::GetTestCa();
  Set("CertificateFile", ca.serverCert);
  Set("KeyFile", ca.serverKey);
  server.Start();
  ASSERT_TRUE(WebTest::WaitUntilBound(server.publicListener, publicPort));
  int iStatus = -1;
  // Signed by the test authority: trusting the authority is enough.
  EXPECT_EQ(FetchOverTls(publicPort, ca.caCert, &iStatus), "hello");
  EXPECT_EQ(iStatus, 0);
  EXPECT_FALSE(KTest::FileExists(szKey));

  // A key that does not belong to the certificate: no internet access at
  // all (never plain instead), the files left as they are, the reason logged.
  const std::string certificate = KTest::ReadFile(ca.serverCert);
  Set("KeyFile", ca.selfSignedKey);
  log.Clear();
  server.ApplySettings();
  EXPECT_FALSE(server.publicListener.IsRunning());
  EXPECT_FALSE(WebTest::CanConnect(publicPort));
  bool bLogged = false;
  for (const auto& [text, level] : log.Lines()) {
    bLogged = bLogged || (level == kLLogError && text.rfind("Internet access is not served: ", 0) == 0);
  }
  EXPECT_TRUE(bLogged);
  EXPECT_EQ(KTest::ReadFile(ca.serverCert), certificate);
  EXPECT_FALSE(KTest::FileExists(szKey));
  // The local network is still served, by its listener started anew.
  ASSERT_TRUE(WebTest::WaitUntilBound(server.listener, localPort));
  EXPECT_EQ(WebTest::Exchange(localPort, "GET /hello.txt HTTP/1.1\r\n\r\n").body, "hello");
}

TEST_F(WebServerTlsTest, OnePortForBothAnswersPlainHttpAndHttps) {
  // The default: the public port is the local port.
  (void)LPreferencesStore::DeleteValue(kLCurrentUser, "WebServer", "PublicPort");
  server.Start();
  ASSERT_TRUE(WebTest::WaitUntilBound(server.publicListener, localPort));
  EXPECT_FALSE(server.listener.IsRunning());
  int iStatus = -1;
  EXPECT_EQ(FetchOverTls(localPort, szCertificate, &iStatus), "hello");
  EXPECT_EQ(iStatus, 0);
  // A plain request from the local network is served on the same port; the
  // first byte told it from a TLS handshake.
  const WebTest::Reply plain = WebTest::Exchange(localPort, "GET /hello.txt HTTP/1.1\r\n\r\n");
  EXPECT_EQ(plain.iStatus, 200);
  EXPECT_EQ(plain.body, "hello");
  EXPECT_FALSE(plain.HasHeader("Strict-Transport-Security"));
  EXPECT_EQ(WebTest::RunCurl({"http://127.0.0.1:" + std::to_string(localPort) + "/hello.txt"}, &iStatus), "hello");
  EXPECT_EQ(iStatus, 0);
  // Several of each at once, from several addresses.
  std::vector<std::thread> clients;
  std::atomic<int> iServed{0};
  for (int i = 0; i < 8; ++i) {
    clients.emplace_back([&, i] {
      int iExit = -1;
      const std::string body = i % 2 == 0
                                   ? FetchOverTls(localPort, szCertificate, &iExit)
                                   : WebTest::RunCurl({"--interface", "127.0.0." + std::to_string(2 + i),
                                                       "http://127.0.0.1:" + std::to_string(localPort) + "/hello.txt"},
                                                      &iExit);
      if (body == "hello" && iExit == 0) ++iServed;
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(iServed.load(), 8);
  // The addresses the Browser Access page and the logon mail show, each
  // fetched as the page links them (http for the local network, https for
  // the internet).
  SetPublicAddress("127.0.0.1");
  // (The local address as the public one: the test's listener takes loopback only.)
  ASSERT_TRUE(LPreferencesStore::WriteString(kLCurrentUser, "Routing", "LocalAddressMode", "4"));
  char szLocal[kLTextSize];
  char szPublic[kLTextSize];
  GetLocalServerAddress(szLocal);
  GetPublicServerAddress(szPublic);
  EXPECT_EQ(std::string(szLocal), "127.0.0.1:" + std::to_string(localPort));
  EXPECT_EQ(std::string(szPublic), "127.0.0.1:" + std::to_string(localPort));
  EXPECT_EQ(WebTest::RunCurl({"http://" + std::string(szLocal) + "/hello.txt"}, &iStatus), "hello");
  EXPECT_EQ(iStatus, 0);
  EXPECT_EQ(WebTest::RunCurl({"--cacert", szCertificate, "https://" + std::string(szPublic) + "/hello.txt"}, &iStatus),
            "hello");
  EXPECT_EQ(iStatus, 0);
}

// Tells who is logged on.
void WhoPage(LWebRequest* pRequest) {
  (void)pRequest->PrintfHtml("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/plain\r\n\r\nuser=%H",
                             pRequest->session.values.Get("user", "(none)"));
}

TEST_F(WebServerTlsTest, ASessionWorksOnlyOverTheSchemeItWasMadeOn) {
  LWebClearPagesForTesting();
  LWebRegisterBuiltInPages();
  LWebRegisterPage("who", &WhoPage);
  {
    LRecord account;
    account.BindKey(KAccountTest::AccountsFolder().c_str(), "ann@example.org");
    account.SetString("Enabled", "1");
    ASSERT_TRUE(LWebAccount::SetPassword(&account, "first-pass"));
    ASSERT_TRUE(account.Save());
  }
  (void)LPreferencesStore::DeleteValue(kLCurrentUser, "WebServer", "PublicPort");
  server.Start();
  ASSERT_TRUE(WebTest::WaitUntilBound(server.publicListener, localPort));
  const std::string https = "https://localhost:" + std::to_string(localPort) + "/";
  const std::string http = "http://127.0.0.1:" + std::to_string(localPort) + "/";
  // The id of the session a logon over the scheme hands out.
  auto LogOnOver = [&](const std::string& base) {
    int iExit = -1;
    const std::string out = WebTest::RunCurl({"-i", "--cacert", szCertificate, "--data",
                                              "101=ann%40example.org&102=first-pass&submit=++Login++", base + "logon"},
                                             &iExit);
    std::smatch match;
    return std::regex_search(out, match, std::regex("Set-Cookie: kestrova_sess=([a-z0-9]+);")) ? match[1].str() : "";
  };
  auto Who = [&](const std::string& base, const std::string& id) {
    int iExit = -1;
    return WebTest::RunCurl({"--cacert", szCertificate, "-H", "Cookie: kestrova_sess=" + id, base + "who"}, &iExit);
  };
  const std::string secure = LogOnOver(https);
  const std::string plain = LogOnOver(http);
  ASSERT_FALSE(secure.empty());
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(Who(https, secure), "user=ann@example.org");
  EXPECT_EQ(Who(http, secure), "user=(none)") << "a TLS session sent over plain HTTP";
  EXPECT_EQ(Who(http, plain), "user=ann@example.org");
  EXPECT_EQ(Who(https, plain), "user=(none)") << "a plain session sent over TLS";
  LWebRemoveSessionStore();
  LWebClearPagesForTesting();
}

// Answers a form post once its body is read.
void FormPage(LWebRequest* pRequest) {
  (void)pRequest->Printf("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
}

// A TLS client connection from 127.0.0.<iHost> (no certificate check).
struct TlsClient {
  SSL_CTX* pContext = nullptr;
  SSL* pSsl = nullptr;
  int fd = -1;
  TlsClient(u16 port, int iHost) {
    pContext = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_verify(pContext, SSL_VERIFY_NONE, nullptr);
    fd = WebTest::ConnectFrom(iHost, port);
    pSsl = SSL_new(pContext);
    SSL_set_fd(pSsl, fd);
    if (SSL_connect(pSsl) != 1) ERR_clear_error();
  }
  ~TlsClient() {
    SSL_free(pSsl);
    SSL_CTX_free(pContext);
    if (fd >= 0) close(fd);
  }
  bool Send(const std::string& bytes) {
    return SSL_write(pSsl, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
  }
  // True when the server ended the connection within about ms.
  bool Closed(int ms) {
    // Records the server sends unasked (session tickets) are no end.
    const timeval wait{ms / 1000, (ms % 1000) * 1000};
    (void)setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char c = 0;
    errno = 0;
    const int n = SSL_read(pSsl, &c, 1);
    const int iError = SSL_get_error(pSsl, n);
    const int iErrno = errno;
    ERR_clear_error();
    if (n > 0) return false;
    if (iError == SSL_ERROR_ZERO_RETURN) return true;
    return iErrno != EAGAIN && iErrno != EWOULDBLOCK;
  }
};

TEST_F(WebServerTlsTest, SlowBodiesOnTheSecurePortAreClosedAndKeepNoFreshClientOut) {
  LWebClearPagesForTesting();
  LWebRegisterPage("form", &FormPage);
  server.publicListener.SetConnectionCap(8);
  server.Start();
  ASSERT_TRUE(WebTest::WaitUntilBound(server.publicListener, publicPort));
  const std::string head = "POST /form HTTP/1.1\r\nHost: localhost\r\nContent-Length: 3000000\r\n\r\nf=abcdefgh";
  // Twelve slow bodies from three addresses: more than the port takes at once.
  std::vector<std::unique_ptr<TlsClient>> slow;
  for (int i = 0; i < 12; ++i) {
    slow.push_back(std::make_unique<TlsClient>(publicPort, 2 + i % 3));
    EXPECT_TRUE(slow.back()->Send(head)) << i;
  }
  const auto start = std::chrono::steady_clock::now();
  int iStatus = -1;
  EXPECT_EQ(FetchOverTls(publicPort, szCertificate, &iStatus), "hello");
  EXPECT_EQ(iStatus, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // A body that trickles is closed: one byte every two seconds.
  TlsClient trickle(publicPort, 9);
  ASSERT_TRUE(trickle.Send(head));
  const auto trickleStart = std::chrono::steady_clock::now();
  bool bClosed = false;
  for (int i = 0; i < 15 && !bClosed; ++i) {
    (void)trickle.Send("a");
    bClosed = trickle.Closed(2000);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - trickleStart).count();
  std::printf("a TLS body sending one byte every 2 s was closed after %.1f s\n", seconds);
  EXPECT_TRUE(bClosed) << "still open after 30 s";
  EXPECT_GE(seconds, 9.0) << "closed for another reason than its pace";
  LWebClearPagesForTesting();
}

TEST_F(WebServerTlsTest, ADamagedSelfSignedPairIsMadeAnew) {
  ASSERT_TRUE(KTest::WriteFile(szCertificate, "not a certificate"));
  ASSERT_TRUE(KTest::WriteFile(szKey, "not a key"));
  char szError[kLTextSize];
  ASSERT_NE(LWebLoadPublicTls(szError), nullptr) << szError;
  EXPECT_NE(KTest::ReadFile(szCertificate).find("BEGIN CERTIFICATE"), std::string::npos);
  EXPECT_EQ(Mode(szKey), 0600);
}

TEST_F(WebServerTlsTest, TheSelfSignedCertificateFollowsThePublicAddress) {
  struct Case {
    const char* szFirst;
    const char* szSecond;
    const char* szFirstName;  // as openssl lists it
    const char* szSecondName;
  };
  const Case cases[] = {
      {"shop-one.example", "shop-two.example", "DNS:shop-one.example", "DNS:shop-two.example"},
      {"203.0.113.7", "198.51.100.9", "IP Address:203.0.113.7", "IP Address:198.51.100.9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szFirst);
    server.StopAll();
    SetPublicAddress(c.szFirst);
    server.Start();
    ASSERT_TRUE(WebTest::WaitUntilBound(server.publicListener, publicPort));
    EXPECT_NE(NamesOf(szCertificate).find(c.szFirstName), std::string::npos) << NamesOf(szCertificate);
    int iStatus = -1;
    EXPECT_EQ(FetchAs(c.szFirst, publicPort, szCertificate, &iStatus), "hello");

    // The same address: the pair is kept.
    ExpectRestartKeepsThePair();
    const std::string key = KTest::ReadFile(szKey);

    // A new address: a new pair for it, served at once; the old name is no
    // longer vouched for.
    SetPublicAddress(c.szSecond);
    server.ApplySettings();
    ASSERT_TRUE(WebTest::WaitUntilBound(server.publicListener, publicPort));
    const std::string names = NamesOf(szCertificate);
    EXPECT_NE(names.find(c.szSecondName), std::string::npos) << names;
    EXPECT_EQ(names.find(c.szFirstName), std::string::npos) << names;
    EXPECT_NE(KTest::ReadFile(szKey), key);
    EXPECT_EQ(Mode(szKey), 0600);
    EXPECT_EQ(FetchAs(c.szSecond, publicPort, szCertificate, &iStatus), "hello");
    EXPECT_EQ(iStatus, 0);
    (void)FetchAs(c.szFirst, publicPort, szCertificate, &iStatus);
    EXPECT_NE(iStatus, 0);
  }
}

TEST_F(WebServerTlsTest, ARoutingCheckThatFindsANewAddressRenewsTheCertificateWhileServing) {
  MovingRouter::bRelease = false;
  MovingRouter::newAddress = "moved.example";
  LWebRoutingHooks hooks;
  hooks.pRunRoutingWizard = &MovingRouter::Wizard;
  LWebSetRoutingHooksForTesting(hooks);
  SetPublicAddress("before.example");
  server.Start();
  ASSERT_TRUE(WebTest::WaitUntilBound(server.publicListener, publicPort));
  int iStatus = -1;
  EXPECT_EQ(FetchAs("before.example", publicPort, szCertificate, &iStatus), "hello");

  // The check (still running) now finds the new address; internet access
  // goes on without a restart and serves a certificate for the new name.
  MovingRouter::bRelease = true;
  std::string body;
  for (int i = 0; i < 100 && body != "hello"; ++i) {
    if (NamesOf(szCertificate).find("DNS:moved.example") != std::string::npos) {
      body = FetchAs("moved.example", publicPort, szCertificate, &iStatus);
    }
    if (body != "hello") std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(body, "hello");
  EXPECT_TRUE(server.publicListener.IsRunning());
}

TEST_F(WebServerTlsTest, ANewPublicAddressNeverReplacesTheCertificateOfTheSettings) {
  const MailTest::TestCa& ca = MailTest::GetTestCa();
  Set("CertificateFile", ca.serverCert);
  Set("KeyFile", ca.serverKey);
  SetPublicAddress("shop-one.example");
  server.Start();
  ASSERT_TRUE(WebTest::WaitUntilBound(server.publicListener, publicPort));
  const std::string certificate = KTest::ReadFile(ca.serverCert);
  const std::string key = KTest::ReadFile(ca.serverKey);

  SetPublicAddress("shop-two.example");
  server.ApplySettings();
  ASSERT_TRUE(WebTest::WaitUntilBound(server.publicListener, publicPort));
  int iStatus = -1;
  EXPECT_EQ(FetchOverTls(publicPort, ca.caCert, &iStatus), "hello");
  EXPECT_EQ(iStatus, 0);
  EXPECT_EQ(KTest::ReadFile(ca.serverCert), certificate);
  EXPECT_EQ(KTest::ReadFile(ca.serverKey), key);
  EXPECT_FALSE(KTest::FileExists(szCertificate));
  EXPECT_FALSE(KTest::FileExists(szKey));
}

TEST(SelfSignedCertificateNames, ACertificateHasExactlyTheNamesItWasMadeFor) {
  const std::string folder = KTest::MakeTempDir("names");
  const std::string certificate = folder + "/c.crt";
  const std::string key = folder + "/c.key";
  char szError[kLTextSize];
  ASSERT_TRUE(LTlsMakeSelfSignedPair(certificate.c_str(), key.c_str(), "shop.example,203.0.113.7,localhost", szError))
      << szError;
  struct Case {
    const char* szNames;
    bool bHas;
  };
  const Case cases[] = {
      {"shop.example,203.0.113.7,localhost", true},
      {"localhost, SHOP.example ,203.0.113.7", true},          // order, case and spaces do not count
      {"shop.example,203.0.113.7,localhost,localhost", true},  // nor a name given twice
      {"other.example,203.0.113.7,localhost", false},
      {"shop.example,203.0.113.8,localhost", false},
      {"shop.example,203.0.113.7", false},
      {"shop.example,203.0.113.7,localhost,extra.example", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LTlsCertificateHasNames(certificate.c_str(), c.szNames), c.bHas) << c.szNames;
  }
  // What is not a certificate names nothing.
  EXPECT_FALSE(LTlsCertificateHasNames(key.c_str(), "shop.example,203.0.113.7,localhost"));
  EXPECT_FALSE(LTlsCertificateHasNames((folder + "/missing.crt").c_str(), "localhost"));
}

}  // namespace
