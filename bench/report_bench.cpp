// The inventory report of a generated business of 100,000 items (one stock
// row each, spread over 5 locations and 10 categories) built as the browser's
// report menu builds it (the choice, the report and its orientation: the
// program prints this report in landscape) and written as a PDF file: the time to generate the table, the time to lay
// it out and write the file, and the number of pages, as pdfinfo reads them. REPORT_BENCH_ITEMS sets another number of
// items (a smaller run to profile); REPORT_BENCH_KEEP names a path the PDF is copied to, to compare the output of two
// builds; REPORT_BENCH_MAPPED_BUFFERS=1 runs it with the heap policy the service had.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/BenchBusiness.h"
#include "documents/LReportChoice.h"
#include "foundation/LFileSystem.h"
#include "foundation/LHeapPolicy.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "render/ReportDocument.h"

namespace {

constexpr int kDefaultItems = 100000;
constexpr int kLocations = 5;
constexpr int kCategories = 10;

using Clock = BenchClock;

// The processor time this thread (or the whole process: the drawing thread
// and the workers laying rows out ahead of it) has used, in milliseconds: on
// a shared machine it shows the work apart from the waiting.
double CpuMs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1.0e6;
}

int ItemCount() {
  const char* text = getenv("REPORT_BENCH_ITEMS");
  const int count = text ? atoi(text) : 0;
  return count > 0 ? count : kDefaultItems;
}

// The generated business: one stock row per item.
struct Business : BenchBusiness {
  explicit Business(int items) : BenchBusiness("report") {
    for (int n = 1; n <= kLocations; ++n) WriteNamed("Locations", n, "Store " + std::to_string(n));
    for (int n = 1; n <= kCategories; ++n) WriteNamed("Categories", n, "Category " + std::to_string(n));
    for (int i = 1; i <= items; ++i) {
      const int quantity = (i * 7) % 500;
      WriteItem(i,
                "&Category=" + std::to_string(i % kCategories + 1) + "&Value=" + std::to_string(100 + i % 9000) +
                    "&CostDigits=2&Quantity=" + std::to_string(quantity),
                "\"" + std::to_string(i % kLocations + 1) + "/" + std::to_string(quantity) + ".000000/5/50\",");
    }
  }
};

void BM_InventoryReportPdf(benchmark::State& state) {
  if (!BenchStartOffscreenGui()) {
    state.SkipWithError("no GUI application");
    return;
  }
  // The heap policy every process's start-up sets; REPORT_BENCH_MAPPED_BUFFERS
  // gives each large buffer a mapping of its own instead (freed at once), the
  // policy the service had, to compare the two in one sitting.
  if (getenv("REPORT_BENCH_MAPPED_BUFFERS")) {
    (void)mallopt(M_MMAP_THRESHOLD, 4 << 20);
  } else {
    LKeepLargeBuffersInTheHeap();
  }
  const int items = ItemCount();
  Business business(items);
  LProfile profile(business.folder.c_str());
  const std::string path = business.folder + "/inventory.pdf";
  double generateMs = 0, generateCpuMs = 0, generateAllCpuMs = 0, renderMs = 0, renderCpuMs = 0, renderAllCpuMs = 0;
  u64 rows = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const double generateCpuStart = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double generateAllCpuStart = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    LReportChoice choice;
    choice.kind = LReportKind::kInventory;
    LBuiltReport built;
    LRefusal refusal;
    if (!BuildReport(&profile, choice, LReportAsker::kBrowser, &built, &refusal)) {
      state.SkipWithError("report not built");
      return;
    }
    Report& report = *built.report;
    generateMs = BenchMsSince(start);
    generateCpuMs = CpuMs(CLOCK_THREAD_CPUTIME_ID) - generateCpuStart;
    generateAllCpuMs = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - generateAllCpuStart;
    rows = report.table.CountRows();
    const Clock::time_point renderStart = Clock::now();
    const double cpuStart = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double allCpuStart = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    ReportJob job{&profile, built.report.get(), static_cast<u8>(built.bLandscape ? 1 : 0)};
    if (!SaveReportPdf(&job, path.c_str())) state.SkipWithError("PDF not written");
    renderMs = BenchMsSince(renderStart);
    renderCpuMs = CpuMs(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
    renderAllCpuMs = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - allCpuStart;
  }
  const int pages = BenchPdfPageCount(path);
  if (const char* keep = getenv("REPORT_BENCH_KEEP")) {
    std::error_code error;
    std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing, error);
    if (error) std::printf("the PDF was not copied to %s\n", keep);
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["generate_ms"] = generateMs;
  state.counters["generate_cpu_ms"] = generateCpuMs;
  state.counters["generate_all_cpu_ms"] = generateAllCpuMs;
  state.counters["pdf_ms"] = renderMs;
  state.counters["pdf_cpu_ms"] = renderCpuMs;
  state.counters["pdf_all_cpu_ms"] = renderAllCpuMs;
  state.counters["pages"] = pages;
  std::printf(
      "inventory report of %d items: %llu rows, generated in %.0f ms (%.0f ms of processor time on this thread, "
      "%.0f ms in all with the readers), PDF of %d pages written in %.0f ms (%.0f ms of processor time on the "
      "drawing thread, %.0f ms in all)\n",
      items, static_cast<unsigned long long>(rows), generateMs, generateCpuMs, generateAllCpuMs, pages, renderMs,
      renderCpuMs, renderAllCpuMs);
}
BENCHMARK(BM_InventoryReportPdf)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
