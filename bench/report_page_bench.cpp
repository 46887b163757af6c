// The inventory report asked for in the browser and served by the real
// background service, as a PDF, for a generated business of
// KESTROVA_BENCH_ITEMS items (100000 by default), made as report_bench makes
// its own (one stock row each over 5 locations and 10 categories), so that
// the two benches, run one after the other, show what the service adds to
// building and drawing the document. Three requests; the time until the whole
// PDF has come, the processor time the service used for it (all its threads:
// on a shared machine it shows the work apart from the waiting), its size and
// its page count (pdfinfo), and the service's resident memory afterwards and
// at its peak (what its heap keeps between documents), and before the first
// request and 15 s after the last, with their ratio: a finished report should
// leave the service's memory about where it found it. REPORT_PAGE_BENCH_KEEP names a path the last PDF
// is copied to, to compare it with report_bench's or another build's. Run
// from the build folder (the service binary is found as shell/kestrova, or
// under KESTROVA_BINARY_DIR).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchBusiness.h"
#include "bench/BenchService.h"
#include "foundation/LFileSystem.h"
#include "webaccess/tests/ServiceTestSupport.h"

namespace {

BenchService* gBench = nullptr;
std::vector<double> gSeconds;
std::vector<double> gCpuSeconds;
u64 gBytes = 0;
int gPages = -1;
double gResidentMiB = -1;
double gPeakMiB = -1;
double gBeforeMiB = -1;
double gLaterMiB = -1;
// The seconds after the last report at which the memory is read again.
constexpr int kLaterSeconds = 15;

void BM_InventoryReportInTheBrowser(benchmark::State& state) {
  const std::string url = ServiceTest::PageUrl(gBench->port, "generatereport?report=1");
  // Before: once the service has done what it does as it starts (it reads
  // the item catalogue and makes the item list's rows), when its processor
  // time stands still for a second.
  for (int i = 0; i < 120; ++i) {
    const double cpu = BenchProcessCpuSeconds(gBench->process.pid);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (BenchProcessCpuSeconds(gBench->process.pid) - cpu < 0.02) break;
  }
  gBeforeMiB = BenchProcessMemoryMiB(gBench->process.pid, "VmRSS");
  for (auto _ : state) {
    const double cpuStart = BenchProcessCpuSeconds(gBench->process.pid);
    const auto start = std::chrono::steady_clock::now();
    const ServiceTest::CurlResult pdf = ServiceTest::Curl(gBench->jar, {"--max-time", "1200", url});
    gSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    gCpuSeconds.push_back(BenchProcessCpuSeconds(gBench->process.pid) - cpuStart);
    gBytes = pdf.body.size();
    if (pdf.iStatus != 200 || pdf.body.rfind("%PDF", 0) != 0) {
      state.SkipWithError("no PDF came");
      break;
    }
    const std::string path = gBench->home + "/inventory.pdf";
    BenchWriteWhole(path, pdf.body);
    gPages = BenchPdfPageCount(path);
    if (const char* keep = std::getenv("REPORT_PAGE_BENCH_KEEP")) BenchWriteWhole(keep, pdf.body);
  }
  gResidentMiB = BenchProcessMemoryMiB(gBench->process.pid, "VmRSS");
  gPeakMiB = BenchProcessMemoryMiB(gBench->process.pid, "VmHWM");
  // The loop has ended: the wait is not timed.
  std::this_thread::sleep_for(std::chrono::seconds(kLaterSeconds));
  gLaterMiB = BenchProcessMemoryMiB(gBench->process.pid, "VmRSS");
}
BENCHMARK(BM_InventoryReportInTheBrowser)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const char* szCount = std::getenv("KESTROVA_BENCH_ITEMS");
  const int iItems = szCount != nullptr && std::atoi(szCount) > 0 ? std::atoi(szCount) : 100000;
  BenchService bench;
  gBench = &bench;
  bench.WriteItemsOnce("report-items", iItems,
                       [&bench](i32 iCount) { BenchWriteReportBusiness(bench.folder, iCount); });
  if (!bench.RunBenchmarks(&argc, argv)) return 1;
  std::printf(
      "inventory report of %d items through the service: PDF of %d pages, %llu bytes, median of 3 %.2f s "
      "(%.2f s of the service's processor time); the service holds %.0f MiB afterwards, %.0f MiB at its peak\n",
      iItems, gPages, static_cast<unsigned long long>(gBytes), BenchMedian(gSeconds), BenchMedian(gCpuSeconds),
      gResidentMiB, gPeakMiB);
  std::printf("resident memory before the first report %.0f MiB, %d s after the last %.0f MiB: ratio %.2f\n",
              gBeforeMiB, kLaterSeconds, gLaterMiB, gBeforeMiB > 0 ? gLaterMiB / gBeforeMiB : 0.0);
  std::ifstream load("/proc/loadavg");
  std::string line;
  std::getline(load, line);
  std::printf("load %s\n", line.c_str());
  bench.RemoveHome();
  return 0;
}
