// Stopping the real service while a browser's inventory report is being made
// or has just been sent: as a service manager stops it (SIGTERM) and as the
// desktop does (the pipe's stop command). Every thread the service started
// ends before the process does, and the work of a report that is no longer
// wanted ends with its connection, so the stop is clean and quick every time,
// whatever the size of the business. The cases named "Long" make a business
// of 100,000 items (a minute or more of writing files and stopping).

#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

using namespace ServiceTest;

namespace {

using Clock = std::chrono::steady_clock;

// When the stop comes.
enum class StopAt {
  kWhileDrawn,      // once the report's document is being drawn
  kJustFinished,    // right after the whole report came
  kEarlyInTheWork,  // 5 to 500 ms after the request (the rounds spread over that)
};

struct StopCase {
  const char* label;
  bool bPipe;  // the pipe's stop command, else SIGTERM
  StopAt at;
  int iItems;  // the business's items
  int iRounds;
  bool bOneCore;   // the service runs on one processor core, as on a small or busy machine
  int iBusyLoops;  // loops of this process that spin on that core meanwhile, as other programs would
};

const StopCase kCases[] = {
    {"TermWhileMade", false, StopAt::kWhileDrawn, 3000, 10, false, 0},
    {"TermJustFinished", false, StopAt::kJustFinished, 3000, 10, false, 0},
    {"PipeWhileMade", true, StopAt::kWhileDrawn, 3000, 10, false, 0},
    {"PipeJustFinished", true, StopAt::kJustFinished, 3000, 10, false, 0},
    {"TermEarly", false, StopAt::kEarlyInTheWork, 3000, 10, false, 0},
    {"PipeEarly", true, StopAt::kEarlyInTheWork, 3000, 10, false, 0},
    {"LongTermEarly", false, StopAt::kEarlyInTheWork, 100000, 6, true, 3},
    {"LongPipeEarly", true, StopAt::kEarlyInTheWork, 100000, 6, true, 3},
};

// How long a stop may take, from the signal or command to the end of the process.
constexpr double kStopSeconds = 2;

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// A report's temporary files (named "0" and six more characters) under the
// folder; with bRemove, removed. True when there was one: a report is being
// made.
bool FindReportFiles(const std::string& folder, bool bRemove) {
  std::error_code error;
  bool bFound = false;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() != 7 || name[0] != '0' || !it->is_regular_file(error)) continue;
    bFound = true;
    if (bRemove) std::filesystem::remove(it->path(), error);
  }
  return bFound;
}

// Reads one reply of known length (or until the peer closes).
std::string ReadWholeReply(int fd) {
  std::string reply;
  char buffer[65536];
  for (;;) {
    const size_t iHeaderEnd = reply.find("\r\n\r\n");
    std::smatch match;
    if (iHeaderEnd != std::string::npos &&
        std::regex_search(reply.cbegin(), reply.cbegin() + static_cast<long>(iHeaderEnd), match,
                          std::regex("\r\nContent-Length: (\\d+)")) &&
        reply.size() >= iHeaderEnd + 4 + std::stoul(match[1])) {
      return reply;
    }
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return reply;
    reply.append(buffer, static_cast<size_t>(n));
  }
}

// The first processor core this thread may use; -1 when it cannot tell.
int FirstCore() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
  for (int i = 0; i < CPU_SETSIZE; ++i) {
    if (CPU_ISSET(i, &allowed)) return i;
  }
  return -1;
}

// Puts the calling thread on that processor core only; false when it cannot.
bool RunOnCore(int core) {
  if (core < 0) return false;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  return sched_setaffinity(0, sizeof one, &one) == 0;
}

// While it lives, with bOn, this process runs on one processor core only
// (FirstCore), and so does any process it starts meanwhile.
class OneCore {
 public:
  explicit OneCore(bool bOn) {
    if (!bOn || sched_getaffinity(0, sizeof saved, &saved) != 0) return;
    bSet = RunOnCore(FirstCore());
  }
  ~OneCore() {
    if (bSet) (void)sched_setaffinity(0, sizeof saved, &saved);
  }
  OneCore(const OneCore&) = delete;
  OneCore& operator=(const OneCore&) = delete;

 private:
  cpu_set_t saved{};
  bool bSet = false;
};

// While it lives, that many threads of this process spin on the processor
// core, taking their share of it from whatever else runs there.
class BusyCore {
 public:
  BusyCore(int iLoops, int core) {
    for (int i = 0; i < iLoops; ++i) {
      loops.emplace_back([this, core] {
        (void)RunOnCore(core);
        while (!bEnd.load(std::memory_order_relaxed)) {
        }
      });
    }
  }
  ~BusyCore() { bEnd.store(true); }  // the loops join as they go

 private:
  std::atomic<bool> bEnd{false};
  std::vector<std::jthread> loops;  // after bEnd: they join before it goes
};

class ServiceStopDuringReportTest : public ::testing::TestWithParam<StopCase> {
 protected:
  void SetUp() override {
    home = UseFreshHome();
    port = FreePort();
    ConfigureWebServer(port, /*bEnabled=*/true);
    const std::string folder = ServiceData::NameMainBusiness("Main Co");
    ServiceData::MakeAccount({"ann@example.org", "secret1", 2, true, "0,", 0});
    // The business's items, written as record files directly.
    const std::string description(60, 'd');
    for (int i = 1; i <= GetParam().iItems; ++i) {
      ASSERT_TRUE(KTest::WriteFile(folder + "/Items/" + std::to_string(100000 + i) + ".dat",
                                   "Name=P" + std::to_string(i) + "&Description=" + description +
                                       "&Value=100&CostDigits=2&LocationsAndQuantities=%221%2F5.000000%2F0%2F0%22%2C"));
    }
  }

  // Waits for the process to end: "exit status N" or "signal N".
  std::string WaitForEnd() {
    const auto deadline = Clock::now() + std::chrono::milliseconds(KTest::PatienceMs());
    while (Clock::now() < deadline) {
      int status = 0;
      if (waitpid(service.pid, &status, WNOHANG) == service.pid) {
        service.pid = -1;
        return WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                 : "signal " + std::to_string(WTERMSIG(status));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "still running";
  }

  std::string home;
  u16 port = 0;
  ServiceProcess service;
};

TEST_P(ServiceStopDuringReportTest, TheServiceStopsCleanlyEveryTime) {
  const StopCase& stop = GetParam();
  for (int iRound = 0; iRound < stop.iRounds; ++iRound) {
    SCOPED_TRACE(iRound);
    // A report cut short earlier may have left its file.
    (void)FindReportFiles(home, /*bRemove=*/true);
    const BusyCore busy(stop.bOneCore ? stop.iBusyLoops : 0, FirstCore());
    {
      // The service takes this process's processor set when it starts.
      const OneCore core(stop.bOneCore);
      ASSERT_TRUE(service.Start(port));
    }
    const int iHost = 0x30000 + iRound + 2;
    const std::string session = LogonSession(port, iHost, "ann@example.org");
    ASSERT_FALSE(session.empty());
    const int fd = ConnectTcp(port, iHost);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(fd, "GET /generatereport?report=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: kestrova_sess=" +
                                session + "\r\n\r\n"));
    if (stop.at == StopAt::kJustFinished) {
      const std::string reply = ReadWholeReply(fd);
      ASSERT_NE(reply.find("%PDF"), std::string::npos) << reply.substr(0, 400);
      close(fd);
    } else if (stop.at == StopAt::kWhileDrawn) {
      ASSERT_TRUE(KTest::WaitUntil([&] { return FindReportFiles(home, /*bRemove=*/false); }, KTest::PatienceMs()));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5 + iRound * 495 / std::max(1, stop.iRounds - 1)));
    }
    const auto stopped = Clock::now();
    if (stop.bPipe) {
      const int pipe = ConnectPipe();
      ASSERT_GE(pipe, 0);
      ASSERT_TRUE(SendPipeMessage(pipe, kServiceMsgCommand, ServiceMsgStopWebServer, 0, 1, ""));
      EXPECT_EQ(WaitForEnd(), "exit status 0");
      close(pipe);
    } else {
      kill(service.pid, SIGTERM);
      EXPECT_EQ(WaitForEnd(), "exit status 0");
    }
    const double fSeconds = std::chrono::duration<double>(Clock::now() - stopped).count();
    std::printf("round %d: ended %.2f s after the stop\n", iRound + 1, fSeconds);
    EXPECT_LT(fSeconds, kStopSeconds * KTest::TimeFactor());
    if (stop.at != StopAt::kJustFinished) close(fd);
    // Each stop logs one line, the clean stop's: nothing the service started
    // is left running for its deadline to cut off.
    const std::string log = ServiceLog();
    EXPECT_EQ(Occurrences(log, "Service stopped\r\n"), static_cast<size_t>(iRound + 1));
    EXPECT_EQ(Occurrences(log, "Service stopped while work was still running\r\n"), 0u);
    if (HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Stops, ServiceStopDuringReportTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.label); });

}  // namespace
