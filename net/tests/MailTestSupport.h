#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"

// Peers and helpers of the mail and network client tests: a certificate
// authority made with the openssl tool, the aiosmtpd server, small raw and
// TLS servers on 127.0.0.1 with ephemeral ports, and a job that records what
// it is told.
namespace MailTest {

// Runs a program from an argument vector; its exit status (-1 when it could
// not run or was killed).
int Run(const std::vector<std::string>& argv, std::string* pOutput = nullptr);

// A private certificate authority and two server identities for
// 127.0.0.1/localhost: one signed by the authority, one self-signed.
struct TestCa {
  std::string caCert;
  std::string serverCert, serverKey;
  std::string selfSignedCert, selfSignedKey;
  std::string otherNameCert, otherNameKey;  // signed, but for another host name
};
// Made once per test process.
const TestCa& GetTestCa();

// The program's mail settings for the SMTP server at hostText ("host:port"):
// no TLS, no login, sent from shop@kestrel.test. False when one could not be
// stored.
[[nodiscard]] bool UsePlainSmtpServer(const std::string& hostText);

// The job of a test: never stops unless asked; records messages, status
// lines and progress.
class RecordingJob : public LJobContext {
 public:
  std::atomic<bool> bStop{false};
  bool IsStopRequested() override { return bStop.load(); }
  bool Sleep(u32 ms) override;
  int WaitReadable(int iFd, u32 ms) override;
  int WaitReadableAny(LPollSet* pSet, u32 ms) override;
  void ShowMessage(const char* szText) override;
  void SetStatusText(const char* szText, int iLine) override;
  void SetProgress(double dFraction) override;

  std::vector<std::string> Messages();
  std::vector<std::string> Statuses();
  std::vector<double> Progress();

 private:
  std::mutex mutex;
  std::vector<std::string> messages, statuses;
  std::vector<double> progress;
};

// The aiosmtpd server, with STARTTLS (required) and AUTH LOGIN when a
// certificate is given.
class SmtpServer {
 public:
  ~SmtpServer();
  bool Start(bool bTls, const std::string& user = "", const std::string& password = "");
  u16 Port() const { return iPort; }
  std::string HostText() const { return "127.0.0.1:" + std::to_string(iPort); }
  // Waits (up to 10 s) until n messages arrived; their folders in order.
  std::vector<std::string> WaitForMessages(size_t n);
  std::string outDir;

 private:
  pid_t pid = -1;
  u16 iPort = 0;
};

// A listener on 127.0.0.1 whose handler runs once per accepted connection,
// on the server's own thread, for up to iMaxConnections connections.
class RawServer {
 public:
  using Handler = std::function<void(int fd)>;
  ~RawServer();
  bool Start(Handler handler, int iMaxConnections = 16);
  void Stop();
  u16 Port() const { return iPort; }
  int Connections() const { return iAccepted.load(); }

 private:
  int iListenFd = -1;
  u16 iPort = 0;
  std::thread thread;
  std::atomic<bool> bStop{false};
  std::atomic<int> iAccepted{0};
};

// Line helpers for raw servers: blocking I/O with a 5 s receive time-out.
bool SendText(int fd, const std::string& text);
std::string ReadLine(int fd);
// Reads until the peer closes or the request's head ended (blank line) and
// then Content-Length body bytes.
std::string ReadHttpRequest(int fd);

// An OpenSSL server on 127.0.0.1: each connection is handshaken with the
// identity, then the handler gets the decrypted request (head and a
// Content-Length body) and returns the reply to send.
class TlsServer {
 public:
  using Handler = std::function<std::string(const std::string& request)>;
  ~TlsServer();
  bool Start(const std::string& cert, const std::string& key, Handler handler);
  // Limits the protocol versions the server speaks (before Start).
  void SetVersions(int iMin, int iMax) {
    iMinVersion = iMin;
    iMaxVersion = iMax;
  }
  u16 Port() const { return raw.Port(); }
  int Handshakes() const { return iHandshakes.load(); }

 private:
  RawServer raw;
  void* pContext = nullptr;
  Handler handler;
  int iMinVersion = 0, iMaxVersion = 0;
  std::atomic<int> iHandshakes{0};
};

// Puts a folder first on PATH for the life of the object.
class PathPrepend {
 public:
  explicit PathPrepend(const std::string& folder);
  ~PathPrepend();

 private:
  std::string saved;
};

}  // namespace MailTest
