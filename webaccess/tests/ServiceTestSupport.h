#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "testsupport/TestEnvironment.h"
#include "webaccess/LServicePipeHeader.h"

// Drives the real `kestrova -service` from outside: each test gets its own
// HOME and XDG folders (set in this process too, so the data it makes on disk
// is the data the service sees), a free loopback port in the settings, and
// the service process, stopped (SIGTERM) at the end.
namespace ServiceTest {

// Points HOME and the XDG folders at a fresh folder; returns it.
std::string UseFreshHome();
using KTest::FreePort;
// Writes WebServer/Enabled, WebServer/Port and Service/Delay 0.
void ConfigureWebServer(u16 port, bool bEnabled);

// The service's daily log so far.
std::string ServiceLog();

// The processor time the process has used so far (all its threads, user and
// system), from /proc; 0 when it cannot be read.
double ProcessorSeconds(pid_t pid);

class ServiceProcess {
 public:
  ~ServiceProcess() { Stop(); }
  // Starts the service and waits until its pipe answers and, when
  // bWaitForWeb, its web port accepts connections. False (and why, on
  // stderr) when the service ends meanwhile, when its web port is taken, or
  // when it is not ready after 90 s: a hang, not a slow start.
  bool Start(u16 port, bool bWaitForWeb = true);
  // SIGTERM and the exit status (-1 when it had to be killed).
  int Stop();
  // Waits up to ms for the process to end on its own; its exit status or -1.
  int WaitForExit(int ms);
  pid_t pid = -1;
  std::string stdoutPath;
};

// curl with a cookie jar: the HTTP status, body and reply headers.
struct CurlResult {
  int iStatus = 0;
  std::string body;
  std::string headers;
};
CurlResult Curl(const std::string& jar, const std::vector<std::string>& args);

// "http://127.0.0.1:<port>/<page>".
std::string PageUrl(u16 port, const std::string& page);
// A sibling program's plain GET of "/<pathAndQuery>" on its own connection:
// everything the service sent until it closed, waiting as long as the
// suite waits for any answer (a request may wait out a lock).
std::string AskPlain(u16 port, const std::string& pathAndQuery);
// Posts a form's fields (each "name=value", URL-encoded), the form token
// and the button pressed to the page, with the cookie jar.
CurlResult SubmitForm(const std::string& jar, u16 port, const std::string& page, const std::vector<std::string>& fields,
                      const std::string& token, const std::string& button);
// Logs the cookie jar on with the account's e-mail and password.
CurlResult LogonAs(const std::string& jar, u16 port, const std::string& email, const std::string& password = "secret1");
// Logs on with a raw POST from 127.0.0.1 + iFromHost - 1: the session id of
// the answer's cookie, "" when the logon was refused.
std::string LogonSession(u16 port, int iFromHost, const std::string& email, const std::string& password = "secret1");
// A GET of the page carrying the session's cookie, from that address, on its
// own connection: everything the service sent.
std::string GetWithSession(u16 port, int iFromHost, const std::string& page, const std::string& session);
// The form token a page writes, "" when it writes none.
std::string FormToken(const std::string& body);
// The "Yes" link of a question page, HTML entities undone.
std::string YesLink(const std::string& body);

// A blocking TCP client to 127.0.0.1:port (receive time-out 10 s), from the
// loopback address 127.0.0.<iFromHost> (127.0.0.1 + iFromHost - 1 beyond 255),
// with a receive buffer of iReceiveBuffer bytes (0: the system's).
int ConnectTcp(u16 port, int iFromHost = 1, int iReceiveBuffer = 0);
// True once the port accepts a connection (within ms).
bool WaitForTcp(u16 port, int ms);
bool SendAll(int fd, const std::string& bytes);
// Reads until the text appears, the peer closes or the time-out passes.
std::string ReadUntil(int fd, const std::string& text);
std::string ReadUntilClose(int fd);

// Pipe client.
int ConnectPipe();
bool SendPipeMessage(int fd, u16 type, u32 id, u32 length, u32 sequence, const std::string& payload);
// Reads one message; false on time-out or end.
bool ReadPipeMessage(int fd, LServicePipeHeader* pHeader, std::string* pPayload, int timeoutMs);
// Reads messages until one of that type arrives (others are skipped).
bool ReadPipeMessageOfType(int fd, u16 type, LServicePipeHeader* pHeader, std::string* pPayload, int timeoutMs);

}  // namespace ServiceTest
