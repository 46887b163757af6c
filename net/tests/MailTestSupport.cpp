/*
 * Gives client tests real peers: child processes started with posix_spawn, and in-process servers
 * that run on a background thread. Certificates come from GetTestCa, which drives the openssl tool
 * through Run, and SmtpServer::Start hands them to its Python child when TLS is asked for.
 * TlsServer puts OpenSSL on top of RawServer, whose single thread serves connections one after
 * another. RecordingJob answers the client's waits and keeps what it is told under one mutex. A
 * server's port has meaning once Start has returned true, and the destructors end the child or the
 * thread.
 */
#include "MailTestSupport.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "foundation/LPoll.h"
#include "foundation/LPreferencesStore.h"
#include "testsupport/TestEnvironment.h"

// Handed to the spawn calls so that children inherit the current environment, including a PATH
// changed by PathPrepend.
extern char** environ;

namespace MailTest {

// Sends the child's stdout and stderr into one pipe and reads it to the end before waitpid.
// Waiting first could hang, because a child that has filled the pipe blocks until somebody reads.
// An exit with 3 returns 3; death by a signal returns -1.
int Run(const std::vector<std::string>& argv, std::string* pOutput) {
  std::vector<char*> args;
  for (const std::string& s : argv) args.push_back(const_cast<char*>(s.c_str()));
  args.push_back(nullptr);
  int pipeFds[2];
  // O_CLOEXEC keeps the pipe's own descriptors out of the child; the dup2 copies on 1 and 2 do not
  // carry the flag and survive the exec.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  pid_t pid = -1;
  const int iError = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed before the read loop, or read would never report end of
  // file.
  close(pipeFds[1]);
  std::string output;
  char buffer[4096];
  ssize_t n;
  while (iError == 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, n);
  close(pipeFds[0]);
  if (pOutput != nullptr) *pOutput = output;
  // After a failed spawn there is no child to wait for; the caller's output string has been set to
  // empty by then.
  if (iError != 0) return -1;
  int iStatus = 0;
  if (waitpid(pid, &iStatus, 0) != pid || !WIFEXITED(iStatus)) return -1;
  return WEXITSTATUS(iStatus);
}

namespace {

// Makes a key with a signing request, then lets the authority sign it. For name "server" the
// folder gets server.key, server.csr, server.ext and server.pem. The alternative names travel in
// the .ext file because "openssl x509 -req" does not take extensions over from the request by
// default.
void MakeSigned(const std::string& dir, const std::string& name, const std::string& san, const std::string& caKey,
                const std::string& caCert, std::string* pCert, std::string* pKey) {
  *pKey = dir + "/" + name + ".key";
  *pCert = dir + "/" + name + ".pem";
  const std::string csr = dir + "/" + name + ".csr";
  const std::string ext = dir + "/" + name + ".ext";
  KTest::WriteFile(ext, "subjectAltName=" + san + "\nbasicConstraints=CA:FALSE\n");
  Run({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", *pKey, "-out", csr, "-subj", "/CN=" + name});
  Run({"openssl", "x509", "-req", "-in", csr, "-CA", caCert, "-CAkey", caKey, "-CAcreateserial", "-out", *pCert,
       "-days", "30", "-extfile", ext});
}

}  // namespace

// The initializer of the function-local static runs once even when several threads call at the
// same moment, so the slow key generation is paid once and all callers share the same file paths.
const TestCa& GetTestCa() {
  static TestCa ca = [] {
    TestCa result;
    const std::string dir = KTest::MakeTempDir("ca");
    const std::string caKey = dir + "/ca.key";
    result.caCert = dir + "/ca.pem";
    Run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", caKey, "-out", result.caCert, "-days",
         "30", "-subj", "/CN=Kestrova Test CA"});
    MakeSigned(dir, "server", "DNS:localhost,IP:127.0.0.1", caKey, result.caCert, &result.serverCert,
               &result.serverKey);
    // Signed by the same authority, so the chain verifies and only the host name check can fail
    // for a client connecting to localhost.
    MakeSigned(dir, "other", "DNS:other.invalid", caKey, result.caCert, &result.otherNameCert, &result.otherNameKey);
    result.selfSignedKey = dir + "/self.key";
    result.selfSignedCert = dir + "/self.pem";
    // Carries the right host names but no signature of the authority, so a client that trusts only
    // caCert has the chain to object to, not the name.
    Run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", result.selfSignedKey, "-out",
         result.selfSignedCert, "-days", "30", "-subj", "/CN=localhost", "-addext",
         "subjectAltName=DNS:localhost,IP:127.0.0.1"});
    return result;
  }();
  return ca;
}

// Returns true when a stop request cut the sleep short and false when the time ran out. Sleeping
// in 10 ms slices lets a stop be seen within about one slice. Sleep(0) returns false without
// looking at the stop flag.
bool RecordingJob::Sleep(u32 ms) {
  const u64 iEnd = LMonotonicMs() + ms;
  while (LMonotonicMs() < iEnd) {
    if (IsStopRequested()) return true;
    LSleepMs(10);
  }
  return false;
}

int RecordingJob::WaitReadable(int iFd, u32 ms) {
  LPollSet set;
  set.Add(iFd);
  return WaitReadableAny(&set, ms);
}

// Each round checks the stop flag first, then the time, and polls last. A stop therefore wins over
// data that is already waiting, and ms = 0 returns kLWaitTimedOut without polling at all.
int RecordingJob::WaitReadableAny(LPollSet* pSet, u32 ms) {
  const u64 iStart = LMonotonicMs();
  for (;;) {
    if (IsStopRequested()) return kLWaitStopped;
    const u64 iUsed = LMonotonicMs() - iStart;
    if (ms != kLWaitForever && iUsed >= ms) return kLWaitTimedOut;
    // Caps a poll at 20 ms so that the stop flag is looked at often: ms = 50 gives slices of about
    // 20, 20 and 10. The subtraction cannot wrap, since iUsed >= ms has already returned above.
    const u32 iSlice = ms == kLWaitForever || ms - iUsed > 20 ? 20 : static_cast<u32>(ms - iUsed);
    const int n = poll(pSet->arrFds, pSet->iCount, static_cast<int>(iSlice));
    // A slice that ran out (0) and a failed poll (-1, for instance after a signal) both go round
    // again, where the time limit and the stop flag are checked anew.
    if (n > 0) return kLWaitReady;
  }
}

void RecordingJob::ShowMessage(const char* szText) {
  std::lock_guard<std::mutex> hold(mutex);
  messages.push_back(szText);
}
// The line number becomes a prefix, so SetStatusText("Sending", 2) is recorded as "2:Sending".
void RecordingJob::SetStatusText(const char* szText, int iLine) {
  std::lock_guard<std::mutex> hold(mutex);
  statuses.push_back(std::to_string(iLine) + ":" + szText);
}
void RecordingJob::SetProgress(double dFraction) {
  std::lock_guard<std::mutex> hold(mutex);
  progress.push_back(dFraction);
}
// The result is copied before the guard releases the mutex, so a test can walk through it while
// the job's thread goes on recording. Statuses and Progress work the same way.
std::vector<std::string> RecordingJob::Messages() {
  std::lock_guard<std::mutex> hold(mutex);
  return messages;
}
std::vector<std::string> RecordingJob::Statuses() {
  std::lock_guard<std::mutex> hold(mutex);
  return statuses;
}
std::vector<double> RecordingJob::Progress() {
  std::lock_guard<std::mutex> hold(mutex);
  return progress;
}

// The check matters because pid is -1 when nothing was started, and kill(-1) would signal every
// process the user may signal. waitpid then reaps the child so that no zombie stays behind.
SmtpServer::~SmtpServer() {
  if (pid > 0) {
    kill(pid, SIGTERM);
    int iStatus = 0;
    waitpid(pid, &iStatus, 0);
  }
}

// Starts the Python server and learns its port from the first line it prints, which has the form
// "PORT 40123". The user and password are passed on only with bTls; without it they are ignored.
bool SmtpServer::Start(bool bTls, const std::string& user, const std::string& password) {
  outDir = KTest::MakeTempDir("smtp");
  const char* szSource = getenv("KESTROVA_SOURCE_DIR");
  const std::string script = std::string(szSource != nullptr ? szSource : ".") + "/net/tests/smtp_test_server.py";
  std::vector<std::string> argv = {"/usr/bin/python3", script, "--outdir", outDir};
  if (bTls) {
    const TestCa& ca = GetTestCa();
    argv.insert(argv.end(), {"--cert", ca.serverCert, "--key", ca.serverKey, "--user", user, "--password", password});
  }
  std::vector<char*> args;
  for (const std::string& s : argv) args.push_back(const_cast<char*>(s.c_str()));
  args.push_back(nullptr);
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only stdout is piped, so the child's error messages still appear in the test's own stderr and
  // cannot mix with the port line.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  const int iError = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (iError != 0) {
    // The destructor signals any positive pid, so a failed spawn must leave -1 here.
    pid = -1;
    close(pipeFds[0]);
    return false;
  }
  std::string line;
  pollfd entry{pipeFds[0], POLLIN, 0};
  const u64 iEnd = LMonotonicMs() + 20000;
  // Polling in 200 ms steps keeps the 20 s limit in force while the child is silent. If the child
  // exits early, read reports end of file and the loop ends without waiting for the limit.
  while (line.find('\n') == std::string::npos && LMonotonicMs() < iEnd) {
    if (poll(&entry, 1, 200) <= 0) continue;
    char c;
    if (read(pipeFds[0], &c, 1) != 1) break;
    line.push_back(c);
  }
  close(pipeFds[0]);
  // rfind with position 0 tests the prefix only. atoi starts after the five characters of "PORT "
  // and stops at the newline; text that is no number gives 0 and so false.
  if (line.rfind("PORT ", 0) != 0) return false;
  iPort = static_cast<u16>(atoi(line.c_str() + 5));
  return iPort != 0;
}

// Counts the folders msg-1, msg-2 and so on up to the first gap, rescanning every 20 ms. After the
// time limit it returns what is there, so the caller must check the size; the list can also be
// longer than n.
std::vector<std::string> SmtpServer::WaitForMessages(size_t n) {
  std::vector<std::string> found;
  const u64 iEnd = LMonotonicMs() + 10000;
  for (;;) {
    found.clear();
    for (size_t i = 1;; ++i) {
      const std::string dir = outDir + "/msg-" + std::to_string(i);
      struct stat info {};
      if (stat(dir.c_str(), &info) != 0) break;
      found.push_back(dir);
    }
    if (found.size() >= n || LMonotonicMs() >= iEnd) return found;
    LSleepMs(20);
  }
}

RawServer::~RawServer() {
  Stop();
}

// Binds to port 0, so the system picks a free port. The socket already listens before the thread
// starts, so a client may connect as soon as Start returns and waits in the backlog until it is
// accepted.
bool RawServer::Start(Handler handler, int iMaxConnections) {
  iListenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(iListenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(iListenFd, 16) != 0) {
    return false;
  }
  // Reads back the port that the system chose.
  socklen_t length = sizeof address;
  getsockname(iListenFd, reinterpret_cast<sockaddr*>(&address), &length);
  iPort = ntohs(address.sin_port);
  thread = std::thread([this, handler, iMaxConnections] {
    // The OpenSSL test server writes with write(): a client that already
    // left must give EPIPE there, not end the test process.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    while (!bStop.load() && iAccepted.load() < iMaxConnections) {
      // The 50 ms limit brings the loop back to bStop; a plain blocking accept would leave Stop
      // waiting in join.
      pollfd entry{iListenFd, POLLIN, 0};
      if (poll(&entry, 1, 50) <= 0) continue;
      const int fd = accept4(iListenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++iAccepted;
      // Bounds each blocking read at 5 s, so a silent client cannot hold this thread, and with it
      // Stop, for good.
      timeval tv{5, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      // The descriptor stays owned by this loop, which closes it next; a handler must neither
      // close it nor keep it.
      handler(fd);
      close(fd);
    }
  });
  return true;
}

// Joins before closing, so the thread never polls a descriptor number that may have been reused.
// Repeated calls do nothing more, which lets the destructors call it after an explicit Stop. bStop
// stays set, so an object serves for one Start only.
void RawServer::Stop() {
  bStop = true;
  if (thread.joinable()) thread.join();
  if (iListenFd >= 0) close(iListenFd);
  iListenFd = -1;
}

// Loops because send may take only part of the text. MSG_NOSIGNAL turns a vanished peer into a
// false return instead of a SIGPIPE.
bool SendText(int fd, const std::string& text) {
  size_t iSent = 0;
  while (iSent < text.size()) {
    const ssize_t n = send(fd, text.data() + iSent, text.size() - iSent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    iSent += static_cast<size_t>(n);
  }
  return true;
}

// Keeps the newline in the result, so a line without one tells that the peer closed or the read
// failed or timed out.
std::string ReadLine(int fd) {
  std::string line;
  char c;
  while (recv(fd, &c, 1, 0) == 1) {
    line.push_back(c);
    if (c == '\n') break;
  }
  return line;
}

// Reads byte by byte to stop exactly at the blank line, then reads the body by its announced
// length. Without a length header, in either of the two spellings searched for, no body is read.
std::string ReadHttpRequest(int fd) {
  std::string request;
  char c;
  while (request.find("\r\n\r\n") == std::string::npos && recv(fd, &c, 1, 0) == 1) request.push_back(c);
  const size_t iAt = request.find("Content-Length:");
  size_t iLength = 0;
  if (iAt == std::string::npos) {
    const size_t iAt2 = request.find("CONTENT-LENGTH:");
    if (iAt2 != std::string::npos) iLength = strtoul(request.c_str() + iAt2 + 15, nullptr, 10);
  } else {
    // 15 is the length of "Content-Length:"; strtoul skips the space after it and stops at the
    // line end.
    iLength = strtoul(request.c_str() + iAt + 15, nullptr, 10);
  }
  while (iLength > 0 && recv(fd, &c, 1, 0) == 1) {
    request.push_back(c);
    --iLength;
  }
  return request;
}

// The server thread creates its sessions from pContext, so it must have ended before the context
// is freed.
TlsServer::~TlsServer() {
  raw.Stop();
  if (pContext != nullptr) SSL_CTX_free(static_cast<SSL_CTX*>(pContext));
}

// Stores the context and the handler before raw.Start, because the thread may serve a connection
// at once. When the certificate or key does not load, the context is freed here and pContext stays
// null.
bool TlsServer::Start(const std::string& cert, const std::string& key, Handler h) {
  SSL_CTX* pCtx = SSL_CTX_new(TLS_server_method());
  if (SSL_CTX_use_certificate_chain_file(pCtx, cert.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(pCtx, key.c_str(), SSL_FILETYPE_PEM) != 1) {
    SSL_CTX_free(pCtx);
    return false;
  }
  // Both at 0 keeps the library's defaults. A single 0 leaves that end open, as OpenSSL reads it
  // as the lowest or highest version it supports.
  if (iMinVersion != 0 || iMaxVersion != 0) {
    // Old protocol versions need the lowest security level to be offered at all.
    SSL_CTX_set_security_level(pCtx, 0);
    SSL_CTX_set_min_proto_version(pCtx, iMinVersion);
    SSL_CTX_set_max_proto_version(pCtx, iMaxVersion);
  }
  pContext = pCtx;
  handler = std::move(h);
  return raw.Start([this](int fd) {
    SSL* pSsl = SSL_new(static_cast<SSL_CTX*>(pContext));
    SSL_set_fd(pSsl, fd);
    // A failed handshake is not counted and never reaches the handler, so Handshakes() can show
    // that a client refused the certificate.
    if (SSL_accept(pSsl) == 1) {
      ++iHandshakes;
      std::string request;
      char c;
      while (request.find("\r\n\r\n") == std::string::npos && SSL_read(pSsl, &c, 1) == 1) request.push_back(c);
      const size_t iAt = request.find("Content-Length: ");
      size_t iLength = iAt == std::string::npos ? 0 : strtoul(request.c_str() + iAt + 16, nullptr, 10);
      while (iLength > 0 && SSL_read(pSsl, &c, 1) == 1) {
        request.push_back(c);
        --iLength;
      }
      const std::string reply = handler(request);
      SSL_write(pSsl, reply.data(), static_cast<int>(reply.size()));
      // Sends the TLS close alert, so the client sees an orderly end of the reply rather than a
      // cut connection.
      SSL_shutdown(pSsl);
    }
    SSL_free(pSsl);
    // OpenSSL keeps its error queue per thread, and this thread goes on to the next connection, so
    // leftovers are dropped here.
    ERR_clear_error();
  });
}

// With PATH "/usr/bin" and folder "/tmp/fake" the result is "/tmp/fake:/usr/bin", so a program in
// the folder hides one of the same name. PATH belongs to the whole process and each object
// restores the value it found, so nested objects must end in reverse order.
PathPrepend::PathPrepend(const std::string& folder) {
  const char* szPath = getenv("PATH");
  saved = szPath != nullptr ? szPath : "";
  setenv("PATH", (folder + ":" + saved).c_str(), 1);
}

PathPrepend::~PathPrepend() {
  setenv("PATH", saved.c_str(), 1);
}

// Needs the server's port inside hostText, so the server has to be started first. The values
// overwrite those stored in the "Email" group.
bool UsePlainSmtpServer(const std::string& hostText) {
  bool bStored = true;
  for (const auto& [name, value] : {std::pair<const char*, std::string>{"DefaultsSet", "1"},
                                    {"UseAppleMail", "0"},
                                    {"UseSendMail", "0"},
                                    {"UseSMTPHost", "1"},
                                    {"MailSMTPHost", hostText},
                                    {"SendDirect", "0"},
                                    {"UseSSL", "0"},
                                    {"ReplyToEmail", "shop@kestrel.test"}}) {
    // The call stands before bStored in the && so that the remaining settings are still written
    // after one has failed.
    bStored = LSetPreferenceString("Email", name, value.c_str()) && bStored;
  }
  return bStored;
}

}  // namespace MailTest
