// Stopping the real background service while a browser's inventory report of
// KESTROVA_BENCH_ITEMS items (100000 by default, the business of
// report_page_bench) is being made. Each round starts the service, logs on,
// asks for the report and stops the service 5 to 500 ms later (the rounds
// spread over that range), by SIGTERM and by the pipe's stop command in
// turn. For every round: how long the service took to end, its exit status
// and the line its stop logged ("Service stopped", or the deadline's "Service
// stopped while work was still running"). KESTROVA_BENCH_ROUNDS sets the
// number of rounds (10 by default); KESTROVA_BENCH_HOME keeps the business
// for further runs (BenchService.h). Run from the build folder (the service
// binary is found as shell/kestrova, or under KESTROVA_BINARY_DIR).

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchBusiness.h"
#include "bench/BenchService.h"
#include "webaccess/LServicePipeHeader.h"
#include "webaccess/tests/ServiceTestSupport.h"

namespace {

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

int EnvCount(const char* szName, int iDefault) {
  const char* szValue = std::getenv(szName);
  return szValue != nullptr && std::atoi(szValue) > 0 ? std::atoi(szValue) : iDefault;
}

}  // namespace

int main() {
  const int iItems = EnvCount("KESTROVA_BENCH_ITEMS", 100000);
  const int iRounds = EnvCount("KESTROVA_BENCH_ROUNDS", 10);
  BenchService bench;
  const std::string written = "report business of " + std::to_string(iItems) + " items";
  if (!bench.IsWritten(written)) {
    std::printf("Creating %d items...\n", iItems);
    BenchWriteReportBusiness(bench.folder, iItems);
    bench.MarkWritten(written);
  }
  std::vector<double> stopSeconds;
  int iClean = 0;
  int iCut = 0;
  int iBadExit = 0;
  for (int iRound = 0; iRound < iRounds; ++iRound) {
    if (!bench.Start()) {
      std::fprintf(stderr, "The service did not start (set KESTROVA_BINARY_DIR to the build folder).\n");
      return 1;
    }
    const std::string logBefore = ServiceTest::ServiceLog();
    const int fd = ServiceTest::ConnectTcp(bench.port, 2 + iRound);
    (void)ServiceTest::SendAll(
        fd, "GET /generatereport?report=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: kestrova_sess=" + bench.Cookie() +
                "\r\n\r\n");
    const int iDelayMs = 5 + (iRounds > 1 ? iRound * 495 / (iRounds - 1) : 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(iDelayMs));
    const bool bPipe = iRound % 2 == 1;
    const auto start = std::chrono::steady_clock::now();
    if (bPipe) {
      const int pipe = ServiceTest::ConnectPipe();
      (void)ServiceTest::SendPipeMessage(pipe, kServiceMsgCommand, ServiceMsgStopWebServer, 0, 1, "");
      close(pipe);
    } else {
      kill(bench.process.pid, SIGTERM);
    }
    const int iStatus = bench.process.WaitForExit(60000);
    const double fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (fd >= 0) close(fd);
    if (iStatus < 0) (void)bench.process.Stop();
    const std::string log = ServiceTest::ServiceLog().substr(logBefore.size());
    const bool bCut = Occurrences(log, "Service stopped while work was still running") > 0;
    const bool bClean = Occurrences(log, "Service stopped\r\n") > 0;
    stopSeconds.push_back(fSeconds);
    iClean += bClean ? 1 : 0;
    iCut += bCut ? 1 : 0;
    iBadExit += iStatus != 0 ? 1 : 0;
    std::printf("round %d: %s %d ms into the report: ended after %.2f s, exit status %d,%s%s\n", iRound + 1,
                bPipe ? "pipe stop" : "SIGTERM", iDelayMs, fSeconds, iStatus, bClean ? " \"Service stopped\"" : "",
                bCut ? " cut by the deadline" : "");
  }
  std::printf(
      "%d items, %d stops during the report: median %.2f s, longest %.2f s; \"Service stopped\" in %d, "
      "cut by the deadline in %d, exit status other than 0 in %d\n",
      iItems, iRounds, BenchMedian(stopSeconds), *std::max_element(stopSeconds.begin(), stopSeconds.end()), iClean,
      iCut, iBadExit);
  bench.RemoveHome();
  return 0;
}
