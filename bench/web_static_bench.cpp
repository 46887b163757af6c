// Web server throughput beside nginx, measured with wrk in the same run.
//
// The program starts our listener on a loopback port with a Web folder that
// holds one static file, registers one page, starts nginx on another loopback
// port serving the same folder, and runs wrk against
//   1. the static file on our server,
//   2. the registered page on our server (a kept-alive reply of the same size),
//   3. the same file on nginx,
// printing requests per second and latency (average, 50th and 99th
// percentile) for each, and our figures as ratios of nginx's. The three runs
// take turns for several rounds and each figure is the median of its rounds,
// so a load change on the machine affects all three alike.
//
// Not a test and not run by CTest. It needs wrk and nginx, which the build
// does not; install them by hand:
//   apt-get install -y wrk nginx
//   build/bench/web_static_bench [seconds] [connections] [file bytes] [rounds]
// Defaults: 5 seconds per run, 32 connections, 4096 bytes, 3 rounds. nginx runs as the current
// user from a configuration in a temporary folder (2 worker processes, no
// access log) and is stopped at the end.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/LUniqueFd.h"
#include "net/LIPRateLimiter.h"
#include "net/LWebPageRegistry.h"
#include "net/LWebRequest.h"
#include "net/LWebServerListener.h"

extern char** environ;

namespace {

std::string gBody;

void BenchPage(LWebRequest* pRequest) {
  pRequest->bKeepAlive = 1;
  (void)pRequest->Printf("HTTP/1.1 200 OK\r\nContent-Length: %zu\r\nContent-Type: text/html\r\n\r\n%s",
                         static_cast<u64>(gBody.size()), gBody.c_str());
}

bool WriteFile(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && ok;
}

// A port nobody listens on now (bound and released).
int FreePort() {
  const LUniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

bool WaitForPort(int port) {
  for (int i = 0; i < 300; ++i) {
    const LUniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u16>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (ok) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

pid_t Spawn(std::vector<std::string> args, int outFd) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

struct Figures {
  double requestsPerSecond = 0;
  double averageMs = 0;
  double p50Ms = 0;
  double p99Ms = 0;
};

// "1.23ms", "456.00us", "1.20s" in milliseconds.
double ParseDuration(const std::string& text) {
  const double value = std::atof(text.c_str());
  if (text.find("us") != std::string::npos) return value / 1000.0;
  if (text.find("ms") != std::string::npos) return value;
  if (text.find('s') != std::string::npos) return value * 1000.0;
  return value;
}

// The word after the first marker at or after from.
std::string TokenAfter(const std::string& text, const std::string& marker, size_t from = 0) {
  const size_t at = text.find(marker, from);
  if (at == std::string::npos) return {};
  size_t start = at + marker.size();
  while (start < text.size() && text[start] == ' ') ++start;
  size_t end = start;
  while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
  return text.substr(start, end - start);
}

double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

Figures Median(const std::vector<Figures>& runs) {
  std::vector<double> rps, average, p50, p99;
  for (const Figures& f : runs) {
    rps.push_back(f.requestsPerSecond);
    average.push_back(f.averageMs);
    p50.push_back(f.p50Ms);
    p99.push_back(f.p99Ms);
  }
  return Figures{MedianOf(rps), MedianOf(average), MedianOf(p50), MedianOf(p99)};
}

// Runs wrk once; its output is appended to *raw.
bool RunWrk(const std::string& url, int seconds, int connections, Figures* out, std::string* raw) {
  LUniqueFd readEnd;
  LUniqueFd writeEnd;
  if (!LMakePipe(&readEnd, &writeEnd, O_CLOEXEC)) return false;
  const pid_t pid =
      Spawn({"wrk", "-t2", "-c" + std::to_string(connections), "-d" + std::to_string(seconds) + "s", "--latency", url},
            writeEnd.Get());
  writeEnd.Reset();  // wrk's output ends when wrk holds the only writer
  if (pid < 0) return false;
  std::string output;
  char buffer[4096];
  ssize_t n;
  while ((n = read(readEnd.Get(), buffer, sizeof buffer)) > 0) output.append(buffer, size_t(n));
  readEnd.Reset();
  raw->append(output);
  int status = 0;
  waitpid(pid, &status, 0);
  out->requestsPerSecond = std::atof(TokenAfter(output, "Requests/sec:").c_str());
  out->averageMs = ParseDuration(TokenAfter(output, "Latency"));
  const size_t distribution = output.find("Latency Distribution");
  out->p50Ms = ParseDuration(TokenAfter(output, " 50% ", distribution));
  out->p99Ms = ParseDuration(TokenAfter(output, " 99% ", distribution));
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && out->requestsPerSecond > 0 &&
         output.find("Non-2xx") == std::string::npos && output.find("Socket errors") == std::string::npos;
}

void PrintRow(const char* label, const Figures& f) {
  std::printf("%-28s %12.0f %10.3f %10.3f %10.3f\n", label, f.requestsPerSecond, f.averageMs, f.p50Ms, f.p99Ms);
}

void PrintRatio(const char* label, const Figures& ours, const Figures& nginx) {
  std::printf("%-28s %12.2f %10.2f %10.2f %10.2f\n", label, ours.requestsPerSecond / nginx.requestsPerSecond,
              ours.averageMs / nginx.averageMs, ours.p50Ms / nginx.p50Ms, ours.p99Ms / nginx.p99Ms);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
  const int connections = argc > 2 ? std::atoi(argv[2]) : 32;
  const int fileBytes = argc > 3 ? std::atoi(argv[3]) : 4096;
  const int rounds = argc > 4 ? std::atoi(argv[4]) : 3;
  signal(SIGPIPE, SIG_IGN);

  char folderTemplate[] = "/tmp/kestrova-web-bench-XXXXXX";
  if (mkdtemp(folderTemplate) == nullptr) return 1;
  const std::string folder = folderTemplate;
  const std::string web = folder + "/Web";
  mkdir(web.c_str(), 0700);
  gBody.assign(static_cast<size_t>(fileBytes), 'k');
  if (!WriteFile(web + "/bench.html", gBody)) return 1;

  LWebRegisterPage("benchpage", &BenchPage);
  LWebServerListener listener;
  std::strncpy(listener.szWebRoot, web.c_str(), sizeof listener.szWebRoot - 1);
  listener.port = 0;
  listener.SetBindAddressForTesting(htonl(INADDR_LOOPBACK));
  if (!listener.Start(kLThreadPriorityNormal)) return 1;
  for (int i = 0; i < 300 && listener.BoundPort() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const int ourPort = listener.BoundPort();

  const int nginxPort = FreePort();
  const std::string config = folder + "/nginx.conf";
  WriteFile(config, "worker_processes 2;\ndaemon off;\npid " + folder + "/nginx.pid;\nerror_log " + folder +
                        "/error.log;\nevents { worker_connections 1024; }\nhttp {\n  access_log off;\n"
                        "  client_body_temp_path " +
                        folder + "/body;\n  proxy_temp_path " + folder +
                        "/proxy;\n"
                        "  fastcgi_temp_path " +
                        folder + "/fastcgi;\n  uwsgi_temp_path " + folder +
                        "/uwsgi;\n"
                        "  scgi_temp_path " +
                        folder +
                        "/scgi;\n  types { text/html html; }\n"
                        "  server { listen 127.0.0.1:" +
                        std::to_string(nginxPort) + "; root " + web + "; }\n}\n" +
                        (geteuid() == 0 ? "user root;\n" : ""));
  const pid_t nginx = Spawn({"nginx", "-c", config, "-p", folder}, -1);
  if (nginx < 0 || ourPort == 0 || !WaitForPort(nginxPort)) {
    std::fprintf(stderr, "web_static_bench: could not start nginx or our server (apt-get install -y wrk nginx)\n");
    if (nginx > 0) kill(nginx, SIGTERM);
    return 1;
  }

  const std::string ours = "http://127.0.0.1:" + std::to_string(ourPort);
  const std::string theirs = "http://127.0.0.1:" + std::to_string(nginxPort);
  std::vector<Figures> staticRuns, pageRuns, nginxRuns;
  std::string raw;
  bool ok = true;
  for (int round = 0; round < rounds && ok; ++round) {
    // wrk opens all its connections from one address at once: the
    // per-address connection limit (75 in 30 seconds) would refuse the next
    // run's, so every run starts with a fresh table.
    Figures figures;
    LGetConnectionRateTable().ClearForTesting();
    ok = ok && RunWrk(ours + "/bench.html", seconds, connections, &figures, &raw);
    staticRuns.push_back(figures);
    LGetConnectionRateTable().ClearForTesting();
    ok = ok && RunWrk(ours + "/benchpage", seconds, connections, &figures, &raw);
    pageRuns.push_back(figures);
    ok = ok && RunWrk(theirs + "/bench.html", seconds, connections, &figures, &raw);
    nginxRuns.push_back(figures);
  }
  kill(nginx, SIGTERM);
  waitpid(nginx, nullptr, 0);
  listener.StopAll();
  if (!ok) {
    std::fprintf(stderr, "web_static_bench: a wrk run failed\n%s\n", raw.c_str());
    return 1;
  }
  const Figures staticFile = Median(staticRuns);
  const Figures page = Median(pageRuns);
  const Figures nginxFile = Median(nginxRuns);

  std::printf("wrk -t2 -c%d -d%ds, %d-byte file, loopback, median of %d rounds\n", connections, seconds, fileBytes,
              rounds);
  std::printf("%-28s %12s %10s %10s %10s\n", "", "requests/s", "avg ms", "p50 ms", "p99 ms");
  PrintRow("our server, static file", staticFile);
  PrintRow("our server, registered page", page);
  PrintRow("nginx, static file", nginxFile);
  std::printf("%-28s %12s %10s %10s %10s\n", "ratio to nginx", "req/s", "avg", "p50", "p99");
  PrintRatio("static file", staticFile, nginxFile);
  PrintRatio("registered page", page, nginxFile);
  return 0;
}
