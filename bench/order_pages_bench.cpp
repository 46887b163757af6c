// The browser's order list of a business with many orders, and its low-stock
// order page of a business with many items, each served by the real
// background service, against the time it takes just to read the same record
// files. KESTROVA_BENCH_ORDERS (20000 by default) recorded orders of two lines
// each from 50 suppliers; then, with the orders gone, KESTROVA_BENCH_ITEMS
// (100000 by default) items, every second one below its ideal quantity. The
// closing lines print how many times longer each page takes than the plain read,
// both taken as the median of their runs over the same record files.
//
// Run from the build folder (the service binary is found as shell/kestrova,
// or under KESTROVA_BINARY_DIR).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchService.h"
#include "foundation/LFileSystem.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LNamedRecord.h"
#include "inventory/LProfile.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

namespace {

std::string gFolder;
std::string gJar;
u16 gPort = 0;

constexpr int kRuns = 5;

// One measured pair: the plain read of a table and the page over it, every
// run's time kept so that one slow or lucky run does not make the ratio.
struct Pair {
  const char* szTable;
  std::string page;
  std::vector<double> readSeconds;
  std::vector<double> pageSeconds;
  u64 iPageBytes = 0;
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}
Pair gOrders = {kTableOrders, "orderlist?type=recorded"};
Pair gItems = {kTableItems, "orderlowstockitems"};
Pair* gCurrent = &gOrders;

void MakeOrders(i32 iCount) {
  LProfile profile(gFolder.c_str());
  for (i32 s = 1; s <= 50; ++s) {
    LRecord supplier;
    supplier.BindKey(profile.TablePath(kTableSuppliers), std::to_string(s).c_str());
    supplier.SetString(kSupplierName, ("Supplier " + std::to_string(s)).c_str());
    (void)supplier.Save();
  }
  for (i32 i = 0; i < iCount; ++i) {
    LRecord order;
    order.BindKey(profile.TablePath(kTableOrders), std::to_string(10000 + i).c_str());
    order.SetString("Supplier", std::to_string(1 + i % 50).c_str());
    order.SetString("Location", "1");
    order.SetString("Date", "2026-11-01");
    order.SetString("Receipt Date", "2026-11-15");
    order.SetInt("ItemCount", 2);
    for (i32 line = 1; line <= 2; ++line) {
      const std::string prefix = "Item" + std::to_string(line);
      order.SetString((prefix + "ID").c_str(), std::to_string(1 + (i + line) % 1000).c_str());
      order.SetString((prefix + "Qty").c_str(), "3.000000");
      order.SetString((prefix + "UnitValue").c_str(), "1250");
      order.SetString((prefix + "UnitValueDigits").c_str(), "2");
    }
    order.SetString("Total", "7500");
    order.SetString("StockReceived", i % 3 == 0 ? "1" : "0");
    (void)order.Save();
  }
}

void MakeItems(i32 iCount) {
  LProfile profile(gFolder.c_str());
  for (i32 i = 0; i < iCount; ++i) {
    LRecord item;
    item.BindKey(profile.TablePath(kTableItems), std::to_string(i + 1).c_str());
    const std::string code = "ITEM" + std::to_string(i);
    item.SetString(kItemName, code.c_str());
    item.SetString(kItemDescription, ("Description of " + code).c_str());
    item.SetInt64(kItemCost, 1234 + i);
    item.SetString(kItemSupplier, "Supplier 1");
    item.SetString(kItemLocationsAndQuantities, i % 2 == 0 ? "\"1/4.00/2.00/20.00\"," : "\"1/30.00/2.00/20.00\",");
    item.SetDouble(kItemQuantity, i % 2 == 0 ? 4 : 30);
    (void)item.Save();
  }
}

// The plain read of the pair's table: every record file opened and read.
double ReadRecords(const LProfile& profile, u64* pCount) {
  const auto start = std::chrono::steady_clock::now();
  LRecord record;
  auto pEnum = LRecordTable::Enumerate(profile.TablePath(gCurrent->szTable), &record);
  while (record.IsBound()) {
    char szText[kLTextSize];
    record.GetString(kNamedRecordName, "", szText);
    benchmark::DoNotOptimize(szText[0]);
    ++*pCount;
    pEnum->Next(&record);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each run reads the table and then asks for the page over the same files, so
// that both sides of a run see the same load on the machine.
void BM_ReadThenPage(benchmark::State& state) {
  LProfile profile(gFolder.c_str());
  const std::string url = ServiceTest::PageUrl(gPort, gCurrent->page);
  for (auto _ : state) {
    u64 count = 0;
    gCurrent->readSeconds.push_back(ReadRecords(profile, &count));
    state.counters["records"] = static_cast<double>(count);
    const auto start = std::chrono::steady_clock::now();
    const ServiceTest::CurlResult page = ServiceTest::Curl(gJar, {"--max-time", "1200", url});
    gCurrent->pageSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    gCurrent->iPageBytes = page.body.size();
    if (page.iStatus != 200) state.SkipWithError("the page did not answer");
  }
}

void RegisterPair(Pair* pPair, const char* szName) {
  benchmark::RegisterBenchmark((std::string("BM_ReadThenPage_") + szName).c_str(),
                               [pPair](benchmark::State& state) {
                                 gCurrent = pPair;
                                 BM_ReadThenPage(state);
                               })
      ->Iterations(kRuns)
      ->Unit(benchmark::kMillisecond);
}

void Report(const Pair& pair, const char* szWhat, i32 iCount) {
  const double dRead = Median(pair.readSeconds);
  const double dPage = Median(pair.pageSeconds);
  if (dRead <= 0) return;
  std::vector<double> ratios;
  for (size_t i = 0; i < pair.readSeconds.size() && i < pair.pageSeconds.size(); ++i) {
    if (pair.readSeconds[i] > 0) ratios.push_back(pair.pageSeconds[i] / pair.readSeconds[i]);
  }
  std::printf(
      "%s %d: reading the record files %.3f s, %s %.3f s (%llu bytes), medians of %d runs: ratio %.2f (median of the "
      "runs' own ratios %.2f)\n",
      pair.szTable, iCount, dRead, szWhat, dPage, static_cast<unsigned long long>(pair.iPageBytes), kRuns,
      dPage / dRead, Median(ratios));
}

}  // namespace

int main(int argc, char** argv) {
  const char* szOrders = std::getenv("KESTROVA_BENCH_ORDERS");
  const i32 iOrders = szOrders != nullptr ? std::atoi(szOrders) : 20000;
  const char* szItems = std::getenv("KESTROVA_BENCH_ITEMS");
  const i32 iItems = szItems != nullptr ? std::atoi(szItems) : 100000;
  const std::string home = ServiceTest::UseFreshHome();
  gPort = ServiceTest::FreePort();
  ServiceTest::ConfigureWebServer(gPort, /*bEnabled=*/true);
  gFolder = ServiceData::NameMainBusiness("Bench Co");
  ServiceData::MakeAccount({"bench@example.org", "secret1", 2, true, "0,", 0});
  std::printf("Creating %d orders...\n", iOrders);
  MakeOrders(iOrders);
  ServiceTest::ServiceProcess service;
  if (!service.Start(gPort)) {
    std::fprintf(stderr, "The service did not start (set KESTROVA_BINARY_DIR to the build folder).\n");
    return 1;
  }
  gJar = home + "/jar";
  (void)ServiceTest::LogonAs(gJar, gPort, "bench@example.org");
  benchmark::Initialize(&argc, argv);
  RegisterPair(&gOrders, "OrderList");
  // The low-stock page counts what is on order for every stock row: measured
  // on a business of many items and no orders, made between the two pairs.
  benchmark::RegisterBenchmark("MakeItemsWithoutOrders",
                               [iItems](benchmark::State& state) {
                                 for (auto _ : state) {
                                   LProfile profile(gFolder.c_str());
                                   (void)LDeleteFolder(profile.TablePath(kTableOrders));
                                   MakeItems(iItems);
                                 }
                               })
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  RegisterPair(&gItems, "LowStock");
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  (void)service.Stop();
  Report(gOrders, "order list page", iOrders);
  Report(gItems, "low-stock order page", iItems);
  BenchRemoveFreshHome(home);
  return 0;
}
