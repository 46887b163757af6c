#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "net/LWebServerListener.h"
#include "testsupport/TestEnvironment.h"

// Helpers of the web server tests: a listener on 127.0.0.1 with an ephemeral
// port and its own Web folder, a raw socket client that reads replies byte
// for byte, curl as an independent client, and a capture of log lines.
namespace WebTest {

// A listener on 127.0.0.1 (port chosen by the system) serving root.
class Server {
 public:
  Server();
  ~Server();
  // Starts and waits until the socket listens; false when it did not.
  bool Start();
  u16 Port() const { return listener.BoundPort(); }

  std::string root;
  LWebServerListener listener;
};

// One HTTP reply as read from the socket.
struct Reply {
  bool bComplete = false;  // status line, headers and the announced body arrived
  int iStatus = 0;
  std::string statusLine;
  std::map<std::string, std::string> headers;  // names as sent
  std::string body;
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const { return headers.count(name) != 0; }
};

// A blocking client socket connected to 127.0.0.1:port (receive time-out 5 s);
// -1 on failure.
int Connect(u16 port);
// The same from the loopback address 127.0.0.<host> (the server sees another
// client address for each host).
int ConnectFrom(int iHost, u16 port);
bool SendAll(int fd, const std::string& bytes);
// Reads one reply; the body is Content-Length bytes, or everything until the
// peer closes when there is no Content-Length and bUntilClose is set.
Reply ReadReply(int fd, bool bUntilClose = false);
// Everything until the peer closes (or the 5 s time-out).
std::string ReadAll(int fd);
// True when the peer has closed the connection (reads end of stream within ms).
bool PeerClosed(int fd, int ms);
using KTest::FreePort;
// True when a connection to 127.0.0.1:port is accepted.
bool CanConnect(u16 port);
// Waits until the listener is bound to port (the tests' one deadline).
bool WaitUntilBound(const LWebServerListener& listener, u16 port);

// Connects, sends the request, reads one reply, closes.
Reply Exchange(u16 port, const std::string& request);

// Runs curl with the arguments; its standard output (and the exit status).
std::string RunCurl(const std::vector<std::string>& args, int* pExitStatus = nullptr);

// Log lines of the process while an instance lives (text and level).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  std::vector<std::pair<std::string, int>> Lines();
  bool Contains(const std::string& text, int level) const;
  bool ContainsText(const std::string& text) const;
  // Contains, waiting (the tests' one deadline) for a line that another
  // thread writes.
  bool WaitFor(const std::string& text, int level) const;
  void Clear();
};

// Resets the three rate-limiter tables and the budget of failed logons.
void ClearRateTables();

}  // namespace WebTest
