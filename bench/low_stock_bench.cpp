// Filling the Low Stock list of a generated business: 1,000 items with two
// stock rows each (2,000 rows, every one below its ideal quantity) and 2,000
// recorded orders of three lines each, a third of them received, a third
// partly received, a third open. It prints the time of one fill, and beside
// it the time the answers of GetQuantityOnOrder for the same rows take when
// each row asks on its own (one pass over the orders per row, measured on the
// first LOW_STOCK_BENCH_SAMPLE rows, 20 unless set, and scaled to all rows).
// LOW_STOCK_BENCH_ITEMS and LOW_STOCK_BENCH_ORDERS set other sizes.

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchBusiness.h"
#include "inventory/LProfile.h"
#include "purchasing/LLowStockOrders.h"
#include "purchasing/LOrderReceipts.h"

namespace {

constexpr int kLocations = 2;

// The processor time this thread has used, in milliseconds: on a shared
// machine it shows the work apart from the waiting.
double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1000.0 + now.tv_nsec / 1.0e6;
}

int Setting(const char* name, int fallback) {
  const char* text = getenv(name);
  const int value = text ? atoi(text) : 0;
  return value > 0 ? value : fallback;
}

struct Business : BenchBusiness {
  Business(int items, int orders) : BenchBusiness("lowstock") {
    for (int n = 1; n <= kLocations; ++n) WriteNamed("Locations", n, "Store " + std::to_string(n));
    for (int i = 1; i <= items; ++i) {
      std::string rows;
      for (int n = 1; n <= kLocations; ++n)
        rows += "\"" + std::to_string(n) + "/" + std::to_string(i % 7) + ".000000/5/500\",";
      WriteItem(i, "&Value=" + std::to_string(100 + i % 900) + "&CostDigits=2&Supplier=Acme", rows);
    }
    for (int o = 0; o < orders; ++o) {
      std::string text = "Location=" + std::to_string(o % kLocations + 1) + "&Supplier=1&Date=2026-01-01&ItemCount=3";
      for (int line = 1; line <= 3; ++line) {
        const std::string n = std::to_string(line);
        text += "&Item" + n + "ID=" + std::to_string((o * 3 + line) % items + 1) + "&Item" + n + "Qty=4.000000";
        if (o % 3 == 1) text += "&Item" + n + "QtyRecd=1.000000";
      }
      if (o % 3 == 0) text += "&StockReceived=1";
      if (o % 3 == 1) text += "&StockReceived=0&StockPartial=1";
      if (o % 3 == 2) text += "&StockReceived=0";
      BenchWriteWhole(folder + "/Orders/" + std::to_string(10000 + o) + ".dat", text);
    }
  }
};

void BM_LowStockFill(benchmark::State& state) {
  const int items = Setting("LOW_STOCK_BENCH_ITEMS", 1000);
  const int orders = Setting("LOW_STOCK_BENCH_ORDERS", 2000);
  const int sample = Setting("LOW_STOCK_BENCH_SAMPLE", 20);
  Business business(items, orders);
  LProfile profile(business.folder.c_str());
  std::vector<LLowStockRow> rows;
  FillLowStockRows(&profile, 0, &rows);  // warms the file cache and the code cache
  double fillMs = 0;
  double fillCpuMs = 0;
  double perRowMs = 0;
  int asked = 0;
  for (auto _ : state) {
    // The fill and the per-row answers alternate, so both meet the same load.
    const BenchClock::time_point start = BenchClock::now();
    const double cpuStart = CpuMs();
    FillLowStockRows(&profile, 0, &rows);
    fillMs = BenchMsSince(start);
    fillCpuMs = CpuMs() - cpuStart;
    const BenchClock::time_point perRowStart = BenchClock::now();
    double total = 0;
    asked = 0;
    for (const LLowStockRow& row : rows) {
      if (asked == sample) break;
      total += GetQuantityOnOrder(&profile, row.columns[kLowStockItem], row.columns[kLowStockLocation]);
      ++asked;
    }
    benchmark::DoNotOptimize(total);
    perRowMs = BenchMsSince(perRowStart);
  }
  const double perRowAllMs = asked ? perRowMs / asked * static_cast<double>(rows.size()) : 0;
  state.counters["rows"] = static_cast<double>(rows.size());
  state.counters["fill_ms"] = fillMs;
  state.counters["fill_cpu_ms"] = fillCpuMs;
  state.counters["per_row_all_ms"] = perRowAllMs;
  std::printf(
      "low stock list of %d items (%zu rows) against %d orders: filled in %.1f ms (%.1f ms of processor time); the "
      "rows asking one by one "
      "would take %.0f ms (%d rows took %.1f ms)\n",
      items, rows.size(), orders, fillMs, fillCpuMs, perRowAllMs, asked, perRowMs);
}
BENCHMARK(BM_LowStockFill)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
