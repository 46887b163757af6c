/*
 * Drives the TLS client socket against servers on this machine: connect, handshake, line and block
 * reads, close, and the ways a handshake can fail. The fixture adds the test authority to the
 * trusted ones before a test and takes it out afterwards, so the servers' certificate is accepted
 * only in between. Results are plain numbers here, 0 for success and 2 for failure.
 */
#include "net/LSSLSocket.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <string>
#include <thread>

#include "MailTestSupport.h"
#include "foundation/LPoll.h"
#include "net/LHttpClient.h"
#include "net/LIPv4.h"
#include "net/LSocketIO.h"
#include "net/LSocketLines.h"
#include "net/LTcpConnect.h"
#include "net/LTlsClient.h"

namespace {

using MailTest::RecordingJob;

class TlsSocketTest : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, where connects would fail for want of
  // trust.
  void SetUp() override { ASSERT_TRUE(LTlsSetExtraTrustFile(MailTest::GetTestCa().caCert.c_str())); }
  void TearDown() override { (void)LTlsSetExtraTrustFile(nullptr); }
};

TEST_F(TlsSocketTest, LinesReadsAndCloseOverTls) {
  const MailTest::TestCa& ca = MailTest::GetTestCa();
  std::string tail(5000, '\0');
  // The pattern repeats only after 256 bytes, so lost or shifted bytes show up. It also holds
  // zeros and line feeds (i = 38 gives 266, cut to 10), which a block read must pass through
  // unchanged.
  for (size_t i = 0; i < tail.size(); ++i) tail[i] = static_cast<char>(i * 7);
  MailTest::TlsServer server;
  ASSERT_TRUE(server.Start(ca.serverCert, ca.serverKey, [&](const std::string&) {
    // Lines and tail are handed over as one reply, so bytes after a line may already be decrypted
    // when that line returns; the next read still has to deliver them.
    return "220 first line is longer than ten\r\nsecond\n" + std::string(100, 'L') + "\r\n" + tail;
  }));
  LSSLSocket socket;
  RecordingJob job;
  ASSERT_EQ(LHttpsConnect(&job, &socket, ("localhost:" + std::to_string(server.Port())).c_str(), 5000), 0);
  ASSERT_TRUE(socket.IsTls());
  ASSERT_EQ(LSocketSendText(&job, &socket, "HELLO\r\n\r\n", 5000), 0);

  char storage[10];
  LFixedLineBuffer fixed{storage, 0, sizeof storage};
  ASSERT_EQ(LSocketReadLine(&job, &socket, &fixed, 5000), 0);
  EXPECT_EQ(std::string(storage, fixed.length), "220 first ");  // cut, the rest of the line taken
  LStringLong line;
  ASSERT_EQ(LSocketReadLineLong(&job, &socket, &line, 5000), 0);
  EXPECT_STREQ(line.c_str(), "second");
  ASSERT_EQ(LSocketReadLineLong(&job, &socket, &line, 5000), 0);
  EXPECT_EQ(std::string(line.c_str()), std::string(100, 'L'));
  std::string received(tail.size(), '\0');
  u64 iGot = 0;
  ASSERT_EQ(LSocketReceiveAllCount(&job, &socket, received.data(), received.size(), &iGot, 5000), 0);
  EXPECT_EQ(iGot, tail.size());
  EXPECT_TRUE(received == tail);
  // The server closed: reads and lines report it.
  char byte;
  EXPECT_EQ(LSocketRead(&job, &socket, &byte, 1, &iGot, 5000), 2);
  EXPECT_EQ(LSocketReadLineLong(&job, &socket, &line, 5000), 2);
  EXPECT_EQ(socket.BytesAvailable(), 0u);
  socket.Close();
  EXPECT_EQ(socket.fd.Get(), -1);
  EXPECT_FALSE(socket.IsTls());
  EXPECT_STREQ(socket.szHost, "");
}

TEST_F(TlsSocketTest, ProtocolVersionsBelowTls12AreRefused) {
  const MailTest::TestCa& ca = MailTest::GetTestCa();
  auto reply = [](const std::string&) { return std::string("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"); };
  MailTest::TlsServer tls12, tls11;
  // Pinned to 1.2 alone, this server has the same certificate and reply as the older one, so the
  // second connect's failure comes down to the protocol version.
  tls12.SetVersions(TLS1_2_VERSION, TLS1_2_VERSION);
  tls11.SetVersions(TLS1_VERSION, TLS1_1_VERSION);
  ASSERT_TRUE(tls12.Start(ca.serverCert, ca.serverKey, reply));
  ASSERT_TRUE(tls11.Start(ca.serverCert, ca.serverKey, reply));
  LSSLSocket socket;
  RecordingJob job;
  EXPECT_EQ(LHttpsConnect(&job, &socket, ("localhost:" + std::to_string(tls12.Port())).c_str(), 5000), 0);
  socket.Close();
  EXPECT_EQ(LHttpsConnect(&job, &socket, ("localhost:" + std::to_string(tls11.Port())).c_str(), 5000), 2);
  EXPECT_EQ(tls11.Handshakes(), 0);
  // A failed connect leaves no descriptor behind in the socket.
  EXPECT_EQ(socket.fd.Get(), -1);
}

TEST_F(TlsSocketTest, StalledHandshakeEndsByTimeOrStop) {
  MailTest::RawServer silent;
  // Takes the client's hello and never answers, until the client goes away.
  ASSERT_TRUE(silent.Start([](int fd) {
    char buffer[256];
    while (recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
  }));
  LIPv4AddressList list;
  list.iPort = silent.Port();
  ResolveIPv4(&list, "127.0.0.1");
  RecordingJob job;
  LSSLSocket socket;
  ASSERT_EQ(LSocketConnectHost(&job, &socket, "localhost", &list, 5000), 0);
  EXPECT_FALSE(socket.StartTls(300, &job));
  EXPECT_FALSE(socket.IsTls());
  // Closing ends the server's recv loop; the second handshake needs a fresh connection.
  socket.Close();

  ASSERT_EQ(LSocketConnectHost(&job, &socket, "localhost", &list, 5000), 0);
  std::thread stopper([&] {
    LSleepMs(200);
    job.bStop = true;
  });
  // With no time limit, the stop set after 200 ms is what ends this handshake.
  EXPECT_FALSE(socket.StartTls(kLWaitForever, &job));
  stopper.join();
}

TEST(TlsTrust, UnreadableTrustFileIsRefused) {
  EXPECT_FALSE(LTlsSetExtraTrustFile("/nonexistent/ca.pem"));
  // Null takes the extra file away and succeeds, which TearDown relies on.
  EXPECT_TRUE(LTlsSetExtraTrustFile(nullptr));
}

}  // namespace
