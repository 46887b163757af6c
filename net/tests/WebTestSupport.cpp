/*
 * Covers both sides of a web server test: it runs the listener, talks to it over plain sockets or
 * through curl, and watches the log. Server::Start returns once the port is known, which the
 * clients then need. Exchange shows the usual path of Connect, SendAll, ReadReply and close; the
 * parts can also be used singly to keep a connection open. Log lines arrive through CaptureLine in
 * one process-wide list behind gLogLock, where LogCapture searches them.
 */
#include "WebTestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "foundation/LLog.h"
#include "net/LGuessPacer.h"
#include "net/LIPRateLimiter.h"
#include "net/LWebAccount.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"

extern char** environ;

namespace WebTest {

namespace {

// The log hook is a plain function and carries no object, so the lines live here and are shared by
// all LogCapture instances. The first one destroyed removes the hook for the others too, so use
// one at a time.
std::mutex gLogLock;
std::vector<std::pair<std::string, int>> gLogLines;

void CaptureLine(const char* /*time*/, const char* text, i32 level) {
  std::lock_guard hold(gLogLock);
  gLogLines.emplace_back(text, level);
}

}  // namespace

Server::Server() : root(KTest::MakeTempDir("web")) {
  std::strncpy(listener.szWebRoot, root.c_str(), sizeof listener.szWebRoot - 1);
  listener.port = 0;
  listener.SetBindAddressForTesting(htonl(INADDR_LOOPBACK));
  listener.SetRetryDelayForTesting(100);
}

Server::~Server() {
  listener.StopAll();
}

// BoundPort stays 0 until the socket is bound, so this polls up to 500 times 10 ms, about 5 s, and
// the last line decides between success and time-out.
bool Server::Start() {
  if (!listener.Start(kLThreadPriorityNormal)) return false;
  for (int i = 0; i < 500 && listener.BoundPort() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return listener.BoundPort() != 0;
}

std::string Reply::Header(const std::string& name) const {
  const auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

int Connect(u16 port) {
  return ConnectFrom(1, port);
}

int ConnectFrom(int iHost, u16 port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  timeval timeout{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK + static_cast<u32>(iHost - 1));
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(port);
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if ((iHost != 1 && bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) ||
      connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Repeats until partial sends add up to the whole text. A server that has closed gives false
// rather than a SIGPIPE that would end the test process.
bool SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

namespace {

// One byte at a time, so that nothing of a following reply is taken.
bool ReadLine(int fd, std::string* line) {
  line->clear();
  char c = 0;
  while (recv(fd, &c, 1, 0) == 1) {
    if (c == '\n') {
      // Accepts both "\r\n" and a bare "\n". A blank line thus comes back as empty with true,
      // which ReadReply takes as the end of the headers.
      if (!line->empty() && line->back() == '\r') line->pop_back();
      return true;
    }
    line->push_back(c);
  }
  // The stream ended or timed out inside a line; the part that did arrive stays in *line.
  return false;
}

}  // namespace

// bComplete is set only at the very end. Each early return hands back what was read so far with
// the flag still false, so a test can examine a broken reply.
Reply ReadReply(int fd, bool bUntilClose) {
  Reply reply;
  if (!ReadLine(fd, &reply.statusLine)) return reply;
  // In "HTTP/1.1 200 OK" the code starts at index 9 and ends at length 12; a shorter line leaves
  // iStatus at 0.
  if (reply.statusLine.size() >= 12) reply.iStatus = std::atoi(reply.statusLine.c_str() + 9);
  std::string line;
  for (;;) {
    if (!ReadLine(fd, &line)) return reply;
    if (line.empty()) break;
    const size_t colon = line.find(':');
    std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
    while (!value.empty() && value[0] == ' ') value.erase(0, 1);
    // A repeated header overwrites the earlier one. A line without a colon is stored whole as a
    // name with an empty value. Lookups are case-sensitive.
    reply.headers[line.substr(0, colon)] = value;
  }
  if (reply.HasHeader("Content-Length")) {
    const size_t length = std::stoul(reply.Header("Content-Length"));
    reply.body.resize(length);
    size_t got = 0;
    while (got < length) {
      // Asks for no more than the rest of this body, so a following reply on the same connection
      // stays in the socket for the next call.
      const ssize_t n = recv(fd, reply.body.data() + got, length - got, 0);
      if (n <= 0) return reply;
      got += static_cast<size_t>(n);
    }
  } else if (bUntilClose) {
    reply.body = ReadAll(fd);
  }
  // Without Content-Length and without bUntilClose, the body stays empty and the reply counts as
  // complete after its headers.
  reply.bComplete = true;
  return reply;
}

std::string ReadAll(int fd) {
  std::string all;
  char buffer[4096];
  for (;;) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return all;
    all.append(buffer, static_cast<size_t>(n));
  }
}

// Only a recv result of 0 means closed. Unread data gives false, even if the peer closed after
// sending it, so read the reply first. MSG_PEEK leaves that data in place.
bool PeerClosed(int fd, int ms) {
  pollfd entry{fd, POLLIN, 0};
  if (poll(&entry, 1, ms) <= 0) return false;
  char c = 0;
  return recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

Reply Exchange(u16 port, const std::string& request) {
  const int fd = Connect(port);
  if (fd < 0) return Reply{};
  SendAll(fd, request);
  Reply reply = ReadReply(fd);
  close(fd);
  return reply;
}

bool CanConnect(u16 port) {
  const int fd = Connect(port);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool WaitUntilBound(const LWebServerListener& listener, u16 port) {
  return KTest::WaitUntil([&] { return listener.BoundPort() == port; });
}

// Starts curl without a shell, so arguments need no quoting. Only stdout is captured. The exit
// status is -1 when curl could not be started or was killed.
std::string RunCurl(const std::vector<std::string>& args, int* pExitStatus) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  // The time limit ends a hung transfer and thereby the read loop below. "--noproxy *" keeps proxy
  // settings in the environment from diverting the loopback requests.
  std::vector<std::string> all = {"curl",      "--silent", "--max-time", std::to_string(KTest::PatienceMs() / 1000),
                                  "--noproxy", "*"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "curl", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this copy of the write end is open, the read loop cannot reach end of file.
  close(pipeFds[1]);
  std::string output;
  char buffer[4096];
  ssize_t n = 0;
  while (spawned == 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, size_t(n));
  close(pipeFds[0]);
  // Counts as "not exited" for WIFEXITED, so a failed spawn reports -1 below.
  int status = -1;
  if (spawned == 0) waitpid(pid, &status, 0);
  if (pExitStatus) *pExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

// Empties the shared list first, so lines from an earlier capture cannot satisfy this test, and
// sets the hook last.
LogCapture::LogCapture() {
  Clear();
  LGetLog().Start(KTest::MakeTempDir("logs").c_str());
  LSetLogBroadcast(&CaptureLine);
}

LogCapture::~LogCapture() {
  LSetLogBroadcast(nullptr);
  LGetLog().End();
}

std::vector<std::pair<std::string, int>> LogCapture::Lines() {
  std::lock_guard hold(gLogLock);
  return gLogLines;
}

// Matches the whole text and the level; ContainsText accepts a part of a line at any level.
bool LogCapture::Contains(const std::string& text, int level) const {
  std::lock_guard hold(gLogLock);
  for (const auto& line : gLogLines) {
    if (line.first == text && line.second == level) return true;
  }
  return false;
}

// The lock is taken anew for each check and released in between, so CaptureLine can add the
// awaited line meanwhile.
bool LogCapture::WaitFor(const std::string& text, int level) const {
  return KTest::WaitUntil([&] { return Contains(text, level); });
}

bool LogCapture::ContainsText(const std::string& text) const {
  std::lock_guard hold(gLogLock);
  for (const auto& line : gLogLines) {
    if (line.first.find(text) != std::string::npos) return true;
  }
  return false;
}

void LogCapture::Clear() {
  std::lock_guard hold(gLogLock);
  gLogLines.clear();
}

// These tables belong to the process and not to a listener, so counts from one test would
// otherwise carry over into the next.
void ClearRateTables() {
  LGetConnectionRateTable().ClearForTesting();
  LGetLoginRateTable().ClearForTesting();
  LGetSessionRateTable().ClearForTesting();
  LGetLoginGuessPacer().ResetForTesting();
}

}  // namespace WebTest
