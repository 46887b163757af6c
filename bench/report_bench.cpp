// The inventory report of a generated business of 100,000 items (one stock
// row each, spread over 5 locations and 10 categories) built and written as a
// PDF file: the time to generate the table, the time to lay it out and write
// the file, and the number of pages, as pdfinfo reads them.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "documents/InventoryReport.h"
#include "documents/render/ReportDocument.h"
#include "foundation/LFileSystem.h"
#include "gui/views/LGuiApplication.h"
#include "inventory/LProfile.h"

namespace {

constexpr int kItems = 100000;
constexpr int kLocations = 5;
constexpr int kCategories = 10;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string Encode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (isalnum(c) || c == '!' || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

void WriteWhole(const std::string& path, const std::string& text) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return;
  fwrite(text.data(), 1, text.size(), file);
  fclose(file);
}

// The generated business, written straight in the record files' format.
struct Business {
  std::string folder;

  Business() {
    char pattern[] = "/tmp/kestrova-report-bench-XXXXXX";
    folder = mkdtemp(pattern);
    { LProfile setup(folder.c_str()); }
    for (int n = 1; n <= kLocations; ++n) {
      WriteWhole(folder + "/Locations/" + std::to_string(n) + ".dat", "Name=" + Encode("Store " + std::to_string(n)));
    }
    for (int n = 1; n <= kCategories; ++n) {
      WriteWhole(folder + "/Categories/" + std::to_string(n) + ".dat",
                 "Name=" + Encode("Category " + std::to_string(n)));
    }
    for (int i = 1; i <= kItems; ++i) {
      const int quantity = (i * 7) % 500;
      const std::string rows =
          "\"" + std::to_string(i % kLocations + 1) + "/" + std::to_string(quantity) + ".000000/5/50\",";
      char code[32];
      std::snprintf(code, sizeof code, "ITEM%06d", i);
      WriteWhole(folder + "/Items/" + std::to_string(i) + ".dat",
                 std::string("Name=") + code + "&Description=" + Encode("Generated item " + std::to_string(i)) +
                     "&Category=" + std::to_string(i % kCategories + 1) + "&Value=" +
                     std::to_string(100 + i % 9000) + "&CostDigits=2&Quantity=" + std::to_string(quantity) +
                     "&LocationsAndQuantities=" + Encode(rows));
    }
  }
  ~Business() { LDeleteFolder(folder.c_str()); }
};

int PdfPageCount(const std::string& path) {
  const std::string command = "pdfinfo '" + path + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char line[512];
  int pages = -1;
  while (fgets(line, sizeof line, pipe)) {
    if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
  }
  pclose(pipe);
  return pages;
}

void BM_InventoryReportPdf(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!LEnsureGuiApplication()) {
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
    generateMs = MsSince(start);
    rows = report.table.CountRows();
    const Clock::time_point renderStart = Clock::now();
    ReportJob job{&profile, &report, 0};
    if (!SaveReportPdf(&job, path.c_str())) state.SkipWithError("PDF not written");
    renderMs = MsSince(renderStart);
  }
  const int pages = PdfPageCount(path);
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
