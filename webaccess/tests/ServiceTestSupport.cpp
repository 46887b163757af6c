/*
 * Runs the real service program as a child process for the tests and talks to it as its clients
 * do: over TCP by hand-written requests, through curl, and over its named pipe. A test first calls
 * UseFreshHome, which points HOME and the XDG folders at a new directory, then stores the web
 * settings, then calls ServiceProcess::Start. That order matters because the child takes its
 * environment at the spawn. The process id in ServiceProcess is the shared state: it is positive
 * while there is a child to reap and -1 afterwards. The socket helpers build on ConnectTcp,
 * SendAll and ReadUntil, and report failure by a return value instead of failing the test.
 */
#include "webaccess/tests/ServiceTestSupport.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "foundation/LNamedPipe.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LStandardFolders.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"

// POSIX leaves this declaration to the program. Passing it to the spawn calls hands the children
// the folders that UseFreshHome has set.
extern char** environ;

namespace ServiceTest {

namespace {

using Clock = std::chrono::steady_clock;

// A probe only: it sends nothing and closes at once, so the service sees a short connection for
// each successful try.
bool CanConnectTcp(u16 port) {
  const int fd = ConnectTcp(port);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// A start still not ready after this long has hung.
constexpr auto kStartHangLimit = std::chrono::seconds(90);
// What the service logs when its web port is taken.
constexpr char kPortTaken[] = "Webserver cannot bind to TCP/IP port.";

// Moves on by one character after each hit, so overlapping hits count too: "aa" occurs twice in
// "aaa".
size_t Occurrences(const std::string& text, const char* what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

bool CanConnectPipe() {
  const int fd = ConnectPipe();
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace

// Processor time the process has used so far, user and system together, from Linux's /proc. Gives
// 0 when the text has no closing bracket.
double ProcessorSeconds(pid_t pid) {
  const std::string stat = KTest::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The fields after the command name, which is in brackets and may hold blanks.
  const size_t end = stat.rfind(')');
  // The search above runs from the end because the command name may itself contain brackets. Two
  // characters further on, past the bracket and the blank, stands the state.
  if (end == std::string::npos) return 0;
  std::istringstream fields(stat.substr(end + 2));
  std::string field;
  unsigned long long ticks = 0;
  // utime and stime are the 14th and 15th fields; the state (3rd) comes first here.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i >= 14) ticks += std::strtoull(field.c_str(), nullptr, 10);
  }
  // Ticks become seconds by the system's own rate: 250 ticks at 100 per second are 2.5.
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Changes the environment of the whole test process, so it must come before anything that reads
// HOME, such as Start and Curl, and before threads that might read the environment meanwhile.
std::string UseFreshHome() {
  const std::string root = KTest::MakeTempDir("svc");
  const char* names[][2] = {{"XDG_CONFIG_HOME", "/config"},
                            {"XDG_DATA_HOME", "/data"},
                            {"XDG_CACHE_HOME", "/cache"},
                            {"XDG_RUNTIME_DIR", "/run"}};
  setenv("HOME", root.c_str(), 1);
  for (auto& entry : names) {
    const std::string path = root + entry[1];
    mkdir(path.c_str(), 0700);
    setenv(entry[0], path.c_str(), 1);
  }
  return root;
}

// The results of the writes are dropped, so a setting that was not stored shows only later, in how
// the service behaves.
void ConfigureWebServer(u16 port, bool bEnabled) {
  (void)LSetPreferenceString("WebServer", "Enabled", bEnabled ? "1" : "0");
  (void)LSetPreferenceString("WebServer", "Port", std::to_string(port).c_str());
  (void)LSetPreferenceString("Service", "Delay", "0");
}

// True once the pipe, and with bWaitForWeb the web port too, accepts a connection. After a false
// the process id tells what is left: -1 when nothing was spawned or the child has ended and been
// reaped, still set when the port was taken or the start hung, so that Stop can end that child.
bool ServiceProcess::Start(u16 port, bool bWaitForWeb) {
  // A start before this one in the same home may have logged it already.
  const size_t iTakenBefore = Occurrences(ServiceLog(), kPortTaken);
  const char* dir = std::getenv("KESTROVA_BINARY_DIR");
  std::string binary = std::string(dir != nullptr ? dir : ".") + "/shell/kestrova";
  stdoutPath = std::string(std::getenv("HOME")) + "/service-stdout.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only standard output goes to the file, emptied at each start; standard error stays the test's
  // own.
  posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string option = "-service";
  char* argv[] = {binary.data(), option.data(), nullptr};
  // posix_spawn returns an error number and need not set the process id on failure, hence the
  // reset to -1 below.
  const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    pid = -1;
    return false;
  }
  // The wait follows the service: it ends when the service is ready, when it
  // has ended, or when its web port turned out to be taken. Only a service
  // that stays alive without getting ready meets the limit, which is far
  // beyond what a start takes on a loaded machine (seconds), so it is a hang.
  const auto start = Clock::now();
  // Set to the start, so the first pass looks at the log at once. Later looks are a second apart,
  // since each reads the log files whole.
  auto nextLogLook = start;
  while (Clock::now() - start < kStartHangLimit) {
    if (CanConnectPipe() && (!bWaitForWeb || CanConnectTcp(port))) return true;
    int status = 0;
    // A successful waitpid reaps the child, after which the system may give its number to another
    // process. The id is therefore dropped at once, or a later kill could hit a stranger.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      std::fprintf(stderr, "The service ended while starting (%s %d).\n", WIFEXITED(status) ? "exit status" : "signal",
                   WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
      return false;
    }
    if (bWaitForWeb && Clock::now() >= nextLogLook) {
      // Compared with the count from before the spawn: with one such line from an earlier start,
      // only a second one means that this start failed.
      if (Occurrences(ServiceLog(), kPortTaken) > iTakenBefore) {
        std::fprintf(stderr, "The service could not listen on port %u: another program has it.\n", unsigned(port));
        return false;
      }
      nextLogLook = Clock::now() + std::chrono::seconds(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::fprintf(stderr, "The service ran for %lld s without getting ready, using %.1f s of processor time.\n",
               static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kStartHangLimit).count()),
               ProcessorSeconds(pid));
  return false;
}

// The exit status, or -1 for no process, a time-out or an end by a signal. The process id tells
// the last two apart: it stays set after a time-out. With ms at 0 it does not look at all.
int ServiceProcess::WaitForExit(int ms) {
  if (pid <= 0) return -1;
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

// Joins the files in directory order, which is unspecified, so the text suits searching and
// counting but not the order of lines across files. An unreadable folder gives an empty text.
std::string ServiceLog() {
  char logs[kLTextSize];
  LGetSharedSubfolder("Logs", logs);
  std::string text;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(logs, error)) {
    if (entry.path().filename().string().find(" Service Log.txt") != std::string::npos) {
      text += KTest::ReadFile(entry.path().string());
    }
  }
  return text;
}

// The exit status of a service that ended by itself, or -1 when there was none, a signal ended it
// or it had to be killed.
int ServiceProcess::Stop() {
  if (pid <= 0) return -1;
  // As the program stops its agent: the request is repeated while the
  // service runs, since one that is not yet through its start ignores it.
  int status = -1;
  // At most 100 requests, each followed by a wait of up to 100 ms: about ten seconds in all.
  // WaitForExit sets the process id to -1, which ends the loop.
  for (int waited = 0; pid > 0 && waited < 10000; waited += 100) {
    kill(pid, SIGTERM);
    status = WaitForExit(100);
  }
  // SIGKILL cannot be ignored, so the wait without a time limit ends, and it reaps the child so
  // that no zombie stays behind.
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  return status;
}

// One curl run, waited for to its end. The jar is both read and written, so a logon's cookie
// carries over to the next call with the same jar.
CurlResult Curl(const std::string& jar, const std::vector<std::string>& args) {
  // Files of this call alone: tests send requests from several threads at once.
  static std::atomic<u64> calls{0};
  const std::string home = std::string(std::getenv("HOME")) + "/curl-" + std::to_string(++calls);
  const std::string bodyPath = home + "-body.txt";
  const std::string headerPath = home + "-headers.txt";
  const std::string statusPath = home + "-status.txt";
  // As long as the suite waits for any answer (a caller's own --max-time
  // after it wins): a sanitized service on a busy machine makes a large
  // report in more than twenty seconds.
  std::vector<std::string> all = {"curl",      "--silent", "--max-time", std::to_string(KTest::PatienceMs() / 1000),
                                  "--noproxy", "*",        "-b",         jar,
                                  "-c",        jar,        "-o",         bodyPath,
                                  "-D",        headerPath, "-w",         "%{http_code}"};
  all.insert(all.end(), args.begin(), args.end());
  // These pointers lead into the strings of the full argument list, which must not change from
  // here until the spawn.
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, statusPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  CurlResult result;
  if (posix_spawnp(&child, "curl", &actions, nullptr, argv.data(), environ) == 0) waitpid(child, nullptr, 0);
  posix_spawn_file_actions_destroy(&actions);
  // Standard output holds only the status code, as the body goes to its own file. Without an HTTP
  // answer curl writes 000, which becomes 0.
  result.iStatus = std::atoi(KTest::ReadFile(statusPath).c_str());
  result.body = KTest::ReadFile(bodyPath);
  result.headers = KTest::ReadFile(headerPath);
  unlink(bodyPath.c_str());
  unlink(headerPath.c_str());
  unlink(statusPath.c_str());
  return result;
}

std::string PageUrl(u16 port, const std::string& page) {
  return "http://127.0.0.1:" + std::to_string(port) + "/" + page;
}

// A failed connection comes back as a text, so a test that compares replies shows the reason.
std::string AskPlain(u16 port, const std::string& pathAndQuery) {
  const int fd = ConnectTcp(port);
  if (fd < 0) return "(no connection)";
  const int patienceMs = KTest::PatienceMs();
  // The milliseconds are split into seconds and microseconds: 1500 becomes 1 s and 500000 µs.
  const timeval wait{patienceMs / 1000, (patienceMs % 1000) * 1000};
  (void)setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  (void)SendAll(fd, "GET /" + pathAndQuery + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  std::string reply = ReadUntilClose(fd);
  close(fd);
  return reply;
}

// Each field is "name=value"; curl encodes the part after the first equals sign and sends a POST.
// The token must be the one from the form's page, as FormToken finds it.
CurlResult SubmitForm(const std::string& jar, u16 port, const std::string& page, const std::vector<std::string>& fields,
                      const std::string& token, const std::string& button) {
  std::vector<std::string> args;
  for (const std::string& field : fields) {
    args.push_back("--data-urlencode");
    args.push_back(field);
  }
  for (const std::string& field : {"csrftoken=" + token, "submit=" + button}) {
    args.push_back("--data-urlencode");
    args.push_back(field);
  }
  args.push_back(PageUrl(port, page));
  return Curl(jar, args);
}

// The blanks around Login belong to the button's value; LogonSession sends the same ones as plus
// signs.
CurlResult LogonAs(const std::string& jar, u16 port, const std::string& email, const std::string& password) {
  return Curl(jar, {"--data-urlencode", "101=" + email, "--data-urlencode", "102=" + password, "--data-urlencode",
                    "submit=  Login  ", PageUrl(port, "logon")});
}

// Logs on without curl, so that the request can come from another loopback address, and returns
// the session's cookie value, or an empty text when none was set. Only the @ of the email is
// encoded, as %40; the password goes out as it is, so it must hold no character with a meaning in
// form data, such as &, + or %.
std::string LogonSession(u16 port, int iFromHost, const std::string& email, const std::string& password) {
  const int fd = ConnectTcp(port, iFromHost);
  if (fd < 0) return "";
  const std::string body =
      "101=" + std::regex_replace(email, std::regex("@"), "%40") + "&102=" + password + "&submit=++Login++";
  (void)SendAll(fd,
                "POST /logon HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                "Content-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body);
  const std::string reply = ReadUntilClose(fd);
  close(fd);
  std::smatch match;
  if (!std::regex_search(reply, match, std::regex("\r\nSet-Cookie: kestrova_sess=([a-z0-9]+);"))) return "";
  return match[1];
}

// Returns the header and body together, or whatever had arrived when the peer closed or the read
// timed out.
std::string GetWithSession(u16 port, int iFromHost, const std::string& page, const std::string& session) {
  const int fd = ConnectTcp(port, iFromHost);
  if (fd < 0) return "";
  (void)SendAll(fd, "GET /" + page + " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: kestrova_sess=" + session + "\r\n\r\n");
  // A redirect keeps the connection open: its length ends it.
  std::string reply;
  char buffer[65536];
  for (;;) {
    const size_t iHeaderEnd = reply.find("\r\n\r\n");
    if (iHeaderEnd != std::string::npos) {
      std::smatch match;
      // Only the header is searched, so a body that quotes such a line cannot set the length.
      const std::string header = reply.substr(0, iHeaderEnd);
      // Complete means header, blank line and body: with the header ending at 200 and a length of
      // 50, that is 254 bytes. Without a length the loop reads until the close.
      if (std::regex_search(header, match, std::regex("\r\nContent-Length: (\\d+)")) &&
          reply.size() >= iHeaderEnd + 4 + std::stoul(match[1])) {
        break;
      }
    }
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    reply.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return reply;
}

std::string FormToken(const std::string& body) {
  std::smatch match;
  if (!std::regex_search(body, match, std::regex("name=csrftoken id=csrftoken value='([0-9a-f]+)'"))) return "";
  return match[1];
}

// The address of the page's Yes link, or an empty text. In HTML its ampersands are written as
// entities; they are turned back so that it can be requested as it stands.
std::string YesLink(const std::string& body) {
  std::smatch match;
  if (!std::regex_search(body, match, std::regex("<a href=\"([^\"]*confirmed=yes[^\"]*)\">Yes</a>"))) return "";
  return std::regex_replace(match[1].str(), std::regex("&amp;"), "&");
}

int ConnectTcp(u16 port, int iFromHost, int iReceiveBuffer) {
  // Close-on-exec keeps a service or curl started meanwhile from inheriting the socket, which
  // would hold the connection open after the test closes it.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Before the connection, so that the window it offers is that small.
  if (iReceiveBuffer > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &iReceiveBuffer, sizeof iReceiveBuffer);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK + static_cast<u32>(iFromHost - 1));
  if (iFromHost != 1 && bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    close(fd);
    return -1;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  // A read waits as long as any wait of the tests: a loaded machine, or a
  // sanitizer build, answers a logon's password check in seconds.
  const int patience = KTest::PatienceMs();
  timeval timeout{patience / 1000, (patience % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  return fd;
}

// At least one try needs a positive ms; with 0 the answer is false without a look.
bool WaitForTcp(u16 port, int ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < deadline) {
    if (CanConnectTcp(port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // May take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into a
    // false result; otherwise SIGPIPE would end the test process.
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Returns all that was received, including bytes after the text, which a later read will not see
// again. When the peer closes or a read times out first, the text is missing from the result, so
// callers check for it.
std::string ReadUntil(int fd, const std::string& text) {
  std::string data;
  char buffer[65536];
  // Only the bytes that came since the last look (and the tail that could hold
  // the text's start) are searched, so a long reply costs one pass.
  size_t from = 0;
  while (data.find(text, from) == std::string::npos) {
    // With 100 bytes held and a text of 4, the next search starts at 97: the last 3 bytes may be
    // the start of a text cut in two by the reads.
    from = data.size() >= text.size() ? data.size() - text.size() + 1 : 0;
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  return data;
}

std::string ReadUntilClose(int fd) {
  // The leading zero byte keeps this text from matching in ordinary text replies, so the reading
  // ends at the close or a time-out.
  return ReadUntil(fd, std::string(1, '\0') + "never");
}

int ConnectPipe() {
  // Preset, so that a Connect that leaves it untouched counts as failed.
  i32 fd = -1;
  LNamedPipe::Connect(&fd, "rivirezer");
  if (fd < 0) return -1;
  // The tests read with plain blocking calls and time-outs of their own.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The length goes into the header as given and is not compared with the payload, so the caller
// must pass the payload's size for a well-formed message.
bool SendPipeMessage(int fd, u16 type, u32 id, u32 length, u32 sequence, const std::string& payload) {
  u8 bytes[kServicePipeHeaderSize];
  LServicePipeHeader header;
  header.magic = kServicePipeMagic;
  header.type = type;
  header.id = id;
  header.length = length;
  header.sequence = sequence;
  EncodeServicePipeHeader(header, bytes);
  return SendAll(fd, std::string(reinterpret_cast<char*>(bytes), sizeof bytes) + payload);
}

namespace {

// Fills the whole buffer or returns false, at the deadline, on an error or when the peer closes.
// Bytes read before a failure are gone from the stream.
bool ReadExactly(int fd, char* out, size_t size, Clock::time_point deadline) {
  size_t have = 0;
  while (have < size) {
    const int left =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    if (left <= 0) return false;
    pollfd entry{fd, POLLIN, 0};
    // Waits here because a recv on the blocking socket would not keep to the deadline.
    if (poll(&entry, 1, left) <= 0) return false;
    const ssize_t n = recv(fd, out + have, size - have, 0);
    if (n <= 0) return false;
    have += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// Header and payload share one deadline. After a false the stream may stand in the middle of a
// message, so the connection is no use for further messages.
bool ReadPipeMessage(int fd, LServicePipeHeader* pHeader, std::string* pPayload, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char bytes[kServicePipeHeaderSize];
  if (!ReadExactly(fd, bytes, sizeof bytes, deadline)) return false;
  *pHeader = DecodeServicePipeHeader(reinterpret_cast<u8*>(bytes));
  pPayload->assign(pHeader->length, '\0');
  return pHeader->length == 0 || ReadExactly(fd, pPayload->data(), pHeader->length, deadline);
}

// Messages of other types are read and dropped, so a test that needs them must read them first.
// They overwrite the header and payload as well, which count only when the result is true.
bool ReadPipeMessageOfType(int fd, u16 type, LServicePipeHeader* pHeader, std::string* pPayload, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < deadline) {
    const int left =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    // Gets only the time still left, so a run of other messages cannot stretch the wait beyond
    // timeoutMs.
    if (!ReadPipeMessage(fd, pHeader, pPayload, left)) return false;
    if (pHeader->type == type) return true;
  }
  return false;
}

}  // namespace ServiceTest
