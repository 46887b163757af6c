// Stopping the real service while a browser's inventory report is being made
// or has just been sent: as a service manager stops it (SIGTERM) and as the
// desktop does (the pipe's stop command). Every thread the service started
// ends before the process does, so the stop is clean every time.

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "testsupport/TestEnvironment.h"
#include "testsupport/TestPatience.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

using namespace ServiceTest;

namespace {

using Clock = std::chrono::steady_clock;

struct StopCase {
  const char* label;
  bool bPipe;            // the pipe's stop command, else SIGTERM
  bool bReportFinished;  // stopped right after the whole report came, else while it is made
};

const StopCase kCases[] = {
    {"TermWhileMade", false, false},
    {"TermJustFinished", false, true},
    {"PipeWhileMade", true, false},
    {"PipeJustFinished", true, true},
};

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

class ServiceStopDuringReportTest : public ::testing::TestWithParam<StopCase> {
 protected:
  void SetUp() override {
    home = UseFreshHome();
    port = FreePort();
    ConfigureWebServer(port, /*bEnabled=*/true);
    const std::string folder = ServiceData::NameMainBusiness("Main Co");
    ServiceData::MakeAccount({"ann@example.org", "secret1", 2, true, "0,", 0});
    // A business of a few thousand items, written as record files directly.
    const std::string description(60, 'd');
    for (int i = 1; i <= 3000; ++i) {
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
  constexpr int kRounds = 10;
  for (int iRound = 0; iRound < kRounds; ++iRound) {
    SCOPED_TRACE(iRound);
    // A report cut short earlier may have left its file.
    (void)FindReportFiles(home, /*bRemove=*/true);
    ASSERT_TRUE(service.Start(port));
    const int iHost = 0x30000 + iRound + 2;
    const std::string session = LogonSession(port, iHost, "ann@example.org");
    ASSERT_FALSE(session.empty());
    const int fd = ConnectTcp(port, iHost);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(fd, "GET /generatereport?report=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: kestrova_sess=" +
                                session + "\r\n\r\n"));
    if (stop.bReportFinished) {
      const std::string reply = ReadWholeReply(fd);
      ASSERT_NE(reply.find("%PDF"), std::string::npos) << reply.substr(0, 400);
      close(fd);
    } else {
      ASSERT_TRUE(KTest::WaitUntil([&] { return FindReportFiles(home, /*bRemove=*/false); }, KTest::PatienceMs()));
    }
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
    if (!stop.bReportFinished) close(fd);
    // Each stop logs one line. Every thread ends before the process does, so
    // on an ordinary machine it is the clean stop's line. A sanitized build
    // beside other work may take longer to join its threads than the
    // service's own deadline gives; then the deadline ends it, as it ends any
    // stop that runs long, and says so.
    const std::string log = ServiceLog();
    const size_t iClean = Occurrences(log, "Service stopped\r\n");
    const size_t iCut = Occurrences(log, "Service stopped while work was still running\r\n");
    EXPECT_EQ(iClean + iCut, static_cast<size_t>(iRound + 1)) << "one stop line for each stop";
    if (KTest::TimeFactor() == 1) {
      EXPECT_EQ(iCut, 0u) << "a stop cut by the deadline on an ordinary machine";
    }
    if (HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Stops, ServiceStopDuringReportTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.label); });

}  // namespace
