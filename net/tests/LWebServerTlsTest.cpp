#include "net/LWebServerTls.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "MailTestSupport.h"
#include "WebTestSupport.h"
#include "foundation/LLog.h"
#include "foundation/LPreferencesStore.h"
#include "net/LWebServer.h"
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

class WebServerTlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "WebServer");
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
  }
  void TearDown() override {
    server.StopAll();
    unsetenv("KESTROVA_WEB_RESOURCES");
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

  // Plain HTTP to the public port gets no page, not even an error page.
  const WebTest::Reply plain = WebTest::Exchange(publicPort, "GET /hello.txt HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(plain.iStatus, 0);
  EXPECT_EQ(plain.body.find("hello"), std::string::npos);
  EXPECT_TRUE(WebTest::RunCurl({"http://127.0.0.1:" + std::to_string(publicPort) + "/hello.txt"}, &iStatus).empty());
  EXPECT_NE(iStatus, 0);

  // The local network keeps plain HTTP.
  const WebTest::Reply local = WebTest::Exchange(localPort, "GET /hello.txt HTTP/1.1\r\n\r\n");
  EXPECT_EQ(local.iStatus, 200);
  EXPECT_EQ(local.body, "hello");

  // TLS 1.2 and newer only.
  EXPECT_GE(NegotiatedVersion(publicPort, TLS1_3_VERSION), TLS1_2_VERSION);
  EXPECT_EQ(NegotiatedVersion(publicPort, TLS1_2_VERSION), TLS1_2_VERSION);
  EXPECT_EQ(NegotiatedVersion(publicPort, TLS1_1_VERSION), 0);

  // A restart serves the same pair: it is made on first use only.
  const std::string first = KTest::ReadFile(szCertificate);
  const std::string firstKey = KTest::ReadFile(szKey);
  server.ApplySettings();
  ASSERT_TRUE(WebTest::WaitUntilBound(server.publicListener, publicPort));
  EXPECT_EQ(KTest::ReadFile(szCertificate), first);
  EXPECT_EQ(KTest::ReadFile(szKey), firstKey);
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

TEST_F(WebServerTlsTest, OnePortForBothSpeaksTlsOnly) {
  Set("PublicPort", std::to_string(localPort));
  server.Start();
  ASSERT_TRUE(WebTest::WaitUntilBound(server.publicListener, localPort));
  EXPECT_FALSE(server.listener.IsRunning());
  int iStatus = -1;
  EXPECT_EQ(FetchOverTls(localPort, szCertificate, &iStatus), "hello");
  EXPECT_EQ(WebTest::Exchange(localPort, "GET /hello.txt HTTP/1.1\r\n\r\n").iStatus, 0);
}

TEST_F(WebServerTlsTest, ADamagedSelfSignedPairIsMadeAnew) {
  ASSERT_TRUE(KTest::WriteFile(szCertificate, "not a certificate"));
  ASSERT_TRUE(KTest::WriteFile(szKey, "not a key"));
  char szError[kLTextSize];
  ASSERT_NE(LWebLoadPublicTls(szError), nullptr) << szError;
  EXPECT_NE(KTest::ReadFile(szCertificate).find("BEGIN CERTIFICATE"), std::string::npos);
  EXPECT_EQ(Mode(szKey), 0600);
}

}  // namespace
