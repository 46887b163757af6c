// The browser's item list of a large business, served by the real background
// service, against the time it takes just to read the business's item record
// files. Both run on the same temporary business (KESTROVA_BENCH_ITEMS items,
// 100000 by default, each stocked at one location); the closing line prints
// how many times longer the page takes than the plain read.
//
// Run from the build folder (the service binary is found as shell/kestrova,
// or under KESTROVA_BINARY_DIR).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/LFileSystem.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LProfile.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

namespace {

std::string gFolder;
std::string gJar;
u16 gPort = 0;
double gReadSeconds = 0;
double gPageSeconds = 0;
u64 gPageBytes = 0;

void MakeItems(i32 iCount) {
  LProfile profile(gFolder.c_str());
  LRecord location;
  if (!FindLocationByName(profile.TablePath(kTableLocations), &location, "Main Warehouse")) return;
  const std::string rows = "\"" + std::string(location.Key()) + "/12.00/2.00/20.00\",";
  for (i32 i = 0; i < iCount; ++i) {
    // Keys given outright: handing out the next free number scans the table each time.
    LRecord item;
    item.BindKey(profile.TablePath(kTableItems), std::to_string(i + 1).c_str());
    const std::string code = "ITEM" + std::to_string(i);
    item.SetString(kItemName, code.c_str());
    item.SetString(kItemDescription, ("Description of " + code).c_str());
    item.SetInt64("Value", 1234 + i);
    item.SetInt64("Price", 2345 + i);
    item.SetString(kItemLocationsAndQuantities, rows.c_str());
    item.SetDouble(kItemQuantity, 12);
    (void)item.Save();
  }
}

void BM_ReadItemRecords(benchmark::State& state) {
  LProfile profile(gFolder.c_str());
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    u64 count = 0;
    LRecord item;
    auto pEnum = LRecordTable::Enumerate(profile.TablePath(kTableItems), &item);
    while (item.IsBound()) {
      char szName[kLTextSize];
      item.GetString(kItemName, "", szName);
      benchmark::DoNotOptimize(szName[0]);
      ++count;
      pEnum->Next(&item);
    }
    gReadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["records"] = static_cast<double>(count);
  }
}
BENCHMARK(BM_ReadItemRecords)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ItemListPage(benchmark::State& state) {
  const std::string url = "http://127.0.0.1:" + std::to_string(gPort) + "/itemlist?cat=All&loc=All&lev=0&item=";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const ServiceTest::CurlResult page = ServiceTest::Curl(gJar, {"--max-time", "600", url});
    gPageSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gPageBytes = page.body.size();
    if (page.iStatus != 200) state.SkipWithError("the page did not answer");
  }
}
BENCHMARK(BM_ItemListPage)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const char* szCount = std::getenv("KESTROVA_BENCH_ITEMS");
  const i32 iCount = szCount != nullptr ? std::atoi(szCount) : 100000;
  const std::string home = ServiceTest::UseFreshHome();
  gPort = ServiceTest::FreePort();
  ServiceTest::ConfigureWebServer(gPort, /*bEnabled=*/true);
  gFolder = ServiceData::NameMainBusiness("Bench Co");
  ServiceData::MakeAccount({"bench@example.org", "secret1", 2, true, "0,", 0});
  std::printf("Creating %d items...\n", iCount);
  MakeItems(iCount);
  ServiceTest::ServiceProcess service;
  if (!service.Start(gPort)) {
    std::fprintf(stderr, "The service did not start (set KESTROVA_BINARY_DIR to the build folder).\n");
    return 1;
  }
  gJar = home + "/jar";
  (void)ServiceTest::Curl(gJar, {"--data-urlencode", "101=bench@example.org", "--data-urlencode", "102=secret1",
                                 "--data-urlencode", "submit=  Login  ",
                                 "http://127.0.0.1:" + std::to_string(gPort) + "/logon"});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  (void)service.Stop();
  if (gReadSeconds > 0) {
    std::printf("items %d: reading the record files %.3f s, item list page %.3f s (%llu bytes): ratio %.2f\n", iCount,
                gReadSeconds, gPageSeconds, static_cast<unsigned long long>(gPageBytes), gPageSeconds / gReadSeconds);
  }
  (void)LDeleteFolder(home.c_str());
  return 0;
}
