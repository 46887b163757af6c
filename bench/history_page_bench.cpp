// One day's sales history page of a large business, served by the real
// background service: 20 sales of that day among KESTROVA_BENCH_ITEMS items
// (100000 by default; run it at 10000, 100000 and 1000000 to see whether the
// page's cost follows the day or the catalogue). Beside it, as the peer, the
// time to read every item record file with plain system calls (open, read,
// close), which is what a page that reads each item's record costs at least.
// Three pages each: the first of a service just started (its catalogue file
// on the disk from the start before), then the same page repeated; the
// service's resident memory after them and at its peak. Run from
// the build folder (the service binary is found as shell/kestrova, or under
// KESTROVA_BINARY_DIR).

#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchBusiness.h"
#include "bench/BenchService.h"
#include "foundation/LFileSystem.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LItemRecord.h"
#include "inventory/LProfile.h"
#include "webaccess/tests/ServiceTestSupport.h"

namespace {

constexpr char kDay[] = "2026-03-04";
constexpr int kSales = 20;

BenchService* gBench = nullptr;
std::vector<double> gStarted;
std::vector<double> gRepeated;
// The service's memory after the repeated pages, and at its peak.
double gResidentMiB = -1;
double gPeakMiB = -1;
u64 gPageBytes = 0;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Items ITEM0 ... with one stock row each, and the day's sales of every
// (count / kSales)-th item; once for a kept home (KESTROVA_BENCH_HOME), whose
// day would otherwise gain another kSales sales with every run.
void MakeBusiness(i32 iCount) {
  const std::string written = "items-" + std::to_string(iCount);
  if (gBench->IsWritten(written)) {
    std::printf("Using the %d items written before in %s\n", iCount, gBench->home.c_str());
    return;
  }
  std::printf("Creating %d items...\n", iCount);
  LProfile profile(gBench->folder.c_str());
  const std::string items = profile.TablePath(kTableItems);
  for (i32 i = 0; i < iCount; ++i) {
    const std::string code = "ITEM" + std::to_string(i);
    BenchWriteWhole(items + "/" + std::to_string(i + 1) + ".dat",
                    std::string(kItemName) + "=" + code + "&" + kItemDescription + "=" +
                        BenchEncode("Description of " + code) + "&Value=" + std::to_string(1234 + i) +
                        "&Price=" + std::to_string(2345 + i) + "&" + kItemLocationsAndQuantities + "=" +
                        BenchEncode("\"1/12.00/2.00/20.00\","));
  }
  for (int s = 0; s < kSales; ++s) {
    const std::string key = std::to_string(static_cast<i64>(s) * iCount / kSales + 1);
    (void)AppendSalesHistoryLine(&profile, key.c_str(), "Main Warehouse", "Acme", kDay, "bench", 1000, 2, 1);
  }
  gBench->MarkWritten(written);
}

// One page read off a raw connection to its end; its seconds, or -1.
double FetchPage() {
  const std::string request = std::string("GET /itemselllist?start=") + kDay + "&end=" + kDay +
                              "&itemcode=All&location=All&customer=All HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: "
                              "kestrova_sess=" +
                              gBench->Cookie() + "\r\nConnection: close\r\n\r\n";
  const int fd = ServiceTest::ConnectTcp(gBench->port);
  if (fd < 0) return -1;
  const timeval patience{600, 0};
  (void)setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  const auto start = std::chrono::steady_clock::now();
  if (!ServiceTest::SendAll(fd, request)) {
    close(fd);
    return -1;
  }
  static char buffer[1 << 18];
  std::string last;
  u64 bytes = 0;
  u64 rows = 0;
  for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
    bytes += static_cast<u64>(got);
    const std::string_view piece(buffer, static_cast<size_t>(got));
    last.append(piece.substr(piece.size() > 32 ? piece.size() - 32 : 0));
    if (last.size() > 64) last.erase(0, last.size() - 32);
    for (size_t at = piece.find(">bench<"); at != std::string_view::npos; at = piece.find(">bench<", at + 1)) ++rows;
  }
  const double seconds = SecondsSince(start);
  close(fd);
  gPageBytes = bytes;
  return last.find("</html>") != std::string::npos && rows == kSales ? seconds : -1;
}

void BM_ReadItemRecords(benchmark::State& state) {
  gBench->TimePlainRead(state, false);
}
BENCHMARK(BM_ReadItemRecords)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_DayPageFirstAfterStart(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    (void)gBench->process.Stop();
    const bool bStarted = gBench->Start();
    state.ResumeTiming();
    const double seconds = bStarted ? FetchPage() : -1;
    if (seconds < 0) {
      state.SkipWithError("the page did not come whole");
      break;
    }
    gStarted.push_back(seconds);
  }
}
BENCHMARK(BM_DayPageFirstAfterStart)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_DayPage(benchmark::State& state) {
  for (auto _ : state) {
    const double seconds = FetchPage();
    if (seconds < 0) {
      state.SkipWithError("the page did not come whole");
      break;
    }
    gRepeated.push_back(seconds);
  }
  gResidentMiB = BenchProcessMemoryMiB(gBench->process.pid, "VmRSS");
  gPeakMiB = BenchProcessMemoryMiB(gBench->process.pid, "VmHWM");
}
BENCHMARK(BM_DayPage)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const char* szCount = std::getenv("KESTROVA_BENCH_ITEMS");
  const i32 iCount = szCount != nullptr ? std::atoi(szCount) : 100000;
  BenchService bench;
  gBench = &bench;
  MakeBusiness(iCount);
  if (!bench.RunBenchmarks(&argc, argv)) return 1;
  const double read = BenchMedian(bench.readSeconds);
  std::printf(
      "items %d, one day of %d sales, medians of 3: plain read of the item files %.3f s; page %llu bytes; first "
      "page after a start %.3f s, repeated page %.3f s (%.2f of the plain read); the service holds %.0f MiB "
      "afterwards, %.0f MiB at its peak\n",
      iCount, kSales, read, static_cast<unsigned long long>(gPageBytes), BenchMedian(gStarted), BenchMedian(gRepeated),
      read > 0 ? BenchMedian(gRepeated) / read : 0, gResidentMiB, gPeakMiB);
  bench.RemoveHome();
  return 0;
}
