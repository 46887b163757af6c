// The inventory report of a generated business of 100,000 items (one stock
// row each, spread over 5 locations and 10 categories) built and written as a
// PDF file: the time to generate the table, the time to lay it out and write
// the file, and the number of pages, as pdfinfo reads them.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/BenchBusiness.h"
#include "documents/InventoryReport.h"
#include "documents/render/ReportDocument.h"
#include "foundation/LFileSystem.h"
#include "inventory/LProfile.h"

namespace {

constexpr int kItems = 100000;
constexpr int kLocations = 5;
constexpr int kCategories = 10;

using Clock = BenchClock;

// The generated business: one stock row per item.
struct Business : BenchBusiness {
  Business() : BenchBusiness("report") {
    for (int n = 1; n <= kLocations; ++n) WriteNamed("Locations", n, "Store " + std::to_string(n));
    for (int n = 1; n <= kCategories; ++n) WriteNamed("Categories", n, "Category " + std::to_string(n));
    for (int i = 1; i <= kItems; ++i) {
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
  Business business;
  LProfile profile(business.folder.c_str());
  const std::string path = business.folder + "/inventory.pdf";
  double generateMs = 0, renderMs = 0;
  u64 rows = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    InventoryReport report(&profile, false, false);
    report.Generate();
    generateMs = BenchMsSince(start);
    rows = report.table.CountRows();
    const Clock::time_point renderStart = Clock::now();
    ReportJob job{&profile, &report, 0};
    if (!SaveReportPdf(&job, path.c_str())) state.SkipWithError("PDF not written");
    renderMs = BenchMsSince(renderStart);
  }
  const int pages = BenchPdfPageCount(path);
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["generate_ms"] = generateMs;
  state.counters["pdf_ms"] = renderMs;
  state.counters["pages"] = pages;
  std::printf("inventory report of %d items: %llu rows, generated in %.0f ms, PDF of %d pages written in %.0f ms\n",
              kItems, static_cast<unsigned long long>(rows), generateMs, pages, renderMs);
}
BENCHMARK(BM_InventoryReportPdf)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
