// The browser's item list of a large business, served by the real background
// service, against the time it takes just to read the business's item record
// files with plain system calls (open, read, close). Both run on the same
// temporary business (KESTROVA_BENCH_ITEMS items, 100000 by default, each
// stocked at one location), three times each: the page as the first request
// of a service just started (with the tests' start delay of 0, the same
// without the item catalogue file, and with the service's own delay of a
// second), the same page repeated, repeated with gzip, and
// the page right after another program changed one item. The closing lines
// print the medians, how many times longer the page takes than the plain
// read, when the first item row arrived (and its ratio to the plain read), the bytes on the wire with and
// without gzip, the service's peak memory, and what the rows the service
// keeps between pages take and how long making and sorting them all takes
// (measured in this process, on the same business, its catalogue read
// first), with the machine's load.
// The pages are read off a raw connection and dropped as they come, so the
// figures are the service's, not a client's.
//
// Run from the build folder (the service binary is found as shell/kestrova,
// or under KESTROVA_BINARY_DIR). KESTROVA_BENCH_HOME keeps the business for
// the next run of the same size (one home per size).

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BenchBusiness.h"
#include "bench/BenchService.h"
#include "foundation/LFileSystem.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LUniqueFd.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemCatalogue.h"
#include "inventory/LItemCatalogueFile.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LProfile.h"
#include "webaccess/WebItemListKeep.h"
#include "webaccess/WebItemListSettings.h"
#include "webaccess/tests/ServiceData.h"
#include "webaccess/tests/ServiceTestSupport.h"

namespace {

BenchService* gBench = nullptr;
// Per kind of page: whole pages and first rows.
struct Timings {
  std::vector<double> page;
  std::vector<double> firstRow;
};
Timings gStarted;
Timings gStartedWithDelay;
std::vector<double> gLaunchToFirstRow;
Timings gRepeated;
Timings gChanged;
std::vector<double> gGzipSeconds;
u64 gPageBytes = 0;
u64 gGzipBytes = 0;
long gPeakKb = 0;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The service's peak resident memory in kB (VmHWM), 0 when unknown.
long PeakKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// Writes item i's record file (the record's text written outright: saving
// 100,000 records one by one, each flushed to the disk, takes far longer
// than the benchmark), its price raised by extra.
void WriteItem(const std::string& items, const std::string& rows, i32 i, i32 extra) {
  const std::string code = "ITEM" + std::to_string(i);
  BenchWriteWhole(items + "/" + std::to_string(i + 1) + ".dat",
                  std::string(kItemName) + "=" + code + "&" + kItemDescription + "=" +
                      BenchEncode("Description of " + code) + "&Value=" + std::to_string(1234 + i) +
                      "&Price=" + std::to_string(2345 + i + extra) + "&" + kItemLocationsAndQuantities + "=" +
                      BenchEncode(rows) + "&" + kItemQuantity + "=12");
}

std::string StockRows() {
  LProfile profile(gBench->folder.c_str());
  LRecord location;
  if (!FindLocationByName(profile.TablePath(kTableLocations), &location, "Main Warehouse")) return {};
  return "\"" + std::string(location.Key()) + "/12.00/2.00/20.00\",";
}

void MakeItems(i32 iCount) {
  LProfile profile(gBench->folder.c_str());
  const std::string items = profile.TablePath(kTableItems);
  const std::string rows = StockRows();
  for (i32 i = 0; i < iCount; ++i) WriteItem(items, rows, i, 0);
}

void BM_ReadItemRecords(benchmark::State& state) {
  gBench->TimePlainRead(state, true);
}
BENCHMARK(BM_ReadItemRecords)->Iterations(3)->Unit(benchmark::kMillisecond);

const char* kListPath = "/itemlist?cat=All&loc=All&lev=0&item=";

struct Fetched {
  double firstRowSeconds = -1;
  u64 bytes = 0;
  bool bComplete = false;
};

// Reads one reply off a raw connection as fast as it comes, keeping none of
// it (a browser's own costs are not the page's): when the first item row
// arrived, how many bytes came, and whether the reply ended with the page's
// end (for gzip, the member's end cannot be seen: any reply counts).
Fetched FetchRaw(const std::string& extraHeaders) {
  Fetched fetched;
  const std::string request = std::string("GET ") + kListPath +
                              " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: kestrova_sess=" + gBench->Cookie() + "\r\n" +
                              extraHeaders + "Connection: close\r\n\r\n";
  const int fd = ServiceTest::ConnectTcp(gBench->port);
  if (fd < 0) return fetched;
  // A page of many seconds: the client's usual 10 s receive time-out would cut it.
  const timeval patience{600, 0};
  (void)setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  const auto start = std::chrono::steady_clock::now();
  if (!ServiceTest::SendAll(fd, request)) {
    close(fd);
    return fetched;
  }
  static char buffer[1 << 18];
  const std::string row = "itemprop?id=";
  std::string tail;  // the end of the bytes before, for a mark cut in two
  std::string last;
  for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
    fetched.bytes += static_cast<u64>(got);
    const std::string_view piece(buffer, static_cast<size_t>(got));
    if (fetched.firstRowSeconds < 0) {
      if ((tail + std::string(piece.substr(0, row.size()))).find(row) != std::string::npos ||
          piece.find(row) != std::string_view::npos) {
        fetched.firstRowSeconds = SecondsSince(start);
      }
      tail = std::string(piece.substr(piece.size() > row.size() ? piece.size() - row.size() : 0));
    }
    last.append(piece.substr(piece.size() > 32 ? piece.size() - 32 : 0));
    if (last.size() > 64) last.erase(0, last.size() - 32);
  }
  close(fd);
  fetched.bComplete = !extraHeaders.empty() || last.find("</body></html>") != std::string::npos;
  return fetched;
}

// One page, its times kept in timings; an error when it did not come whole.
void TimePage(benchmark::State& state, Timings* timings) {
  const auto start = std::chrono::steady_clock::now();
  const Fetched page = FetchRaw("");
  timings->page.push_back(SecondsSince(start));
  timings->firstRow.push_back(page.firstRowSeconds);
  gPageBytes = page.bytes;
  if (!page.bComplete || page.firstRowSeconds < 0) state.SkipWithError("the page did not come whole");
}

// The first page of a service just started (its catalogue file on the disk
// from the service before, unless bWithoutCatalogueFile: removed before each
// start, so the service reads every item file), three times;
// launchToFirstRow, when given, keeps the seconds from the service's launch
// to each first row.
void TimeFirstPagesAfterStarts(benchmark::State& state, Timings* timings, std::vector<double>* launchToFirstRow,
                               bool bWithoutCatalogueFile = false) {
  const std::string catalogueFile = ItemCatalogueFilePath(LProfile(gBench->folder.c_str()).TablePath(kTableItems));
  for (auto _ : state) {
    state.PauseTiming();
    (void)gBench->process.Stop();
    if (bWithoutCatalogueFile) (void)unlink(catalogueFile.c_str());
    const auto launched = std::chrono::steady_clock::now();
    const bool bStarted = gBench->Start();
    state.ResumeTiming();
    if (!bStarted) {
      state.SkipWithError("the service did not start");
      break;
    }
    TimePage(state, timings);
    if (launchToFirstRow) {
      launchToFirstRow->push_back(SecondsSince(launched) - timings->page.back() + timings->firstRow.back());
    }
  }
}

void BM_ItemListPageFirstAfterStart(benchmark::State& state) {
  TimeFirstPagesAfterStarts(state, &gStarted, nullptr);
}
BENCHMARK(BM_ItemListPageFirstAfterStart)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same without the catalogue file.
Timings gStartedWithoutFile;
void BM_ItemListPageFirstAfterStartWithoutCatalogueFile(benchmark::State& state) {
  TimeFirstPagesAfterStarts(state, &gStartedWithoutFile, nullptr, /*bWithoutCatalogueFile=*/true);
}
BENCHMARK(BM_ItemListPageFirstAfterStartWithoutCatalogueFile)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same with the service's own start delay (Service/Delay as a business
// has it, 1000 ms; the tests set 0): what a person meets, whose first
// request can come no sooner than the service answers.
void BM_ItemListPageFirstAfterStartWithItsDelay(benchmark::State& state) {
  (void)LSetPreferenceString("Service", "Delay", "1000");
  TimeFirstPagesAfterStarts(state, &gStartedWithDelay, &gLaunchToFirstRow);
  (void)LSetPreferenceString("Service", "Delay", "0");
  // The next benches find the service as the others left it.
  (void)gBench->process.Stop();
  if (!gBench->Start()) state.SkipWithError("the service did not start again");
}
BENCHMARK(BM_ItemListPageFirstAfterStartWithItsDelay)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ItemListPage(benchmark::State& state) {
  for (auto _ : state) TimePage(state, &gRepeated);
}
BENCHMARK(BM_ItemListPage)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same page as a browser that accepts gzip fetches it: the bytes on the wire.
void BM_ItemListPageGzip(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const Fetched page = FetchRaw("Accept-Encoding: gzip\r\n");
    gGzipSeconds.push_back(SecondsSince(start));
    gGzipBytes = page.bytes;
    if (page.bytes == 0) state.SkipWithError("the page did not answer");
  }
}
BENCHMARK(BM_ItemListPageGzip)->Iterations(3)->Unit(benchmark::kMillisecond);

// The page right after another program saved one item (a new price).
void BM_ItemListPageAfterOneChange(benchmark::State& state) {
  const std::string items = LProfile(gBench->folder.c_str()).TablePath(kTableItems);
  const std::string rows = StockRows();
  i32 extra = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WriteItem(items, rows, 4242, ++extra);
    state.ResumeTiming();
    TimePage(state, &gChanged);
  }
  gPeakKb = PeakKilobytes(gBench->process.pid);
}
BENCHMARK(BM_ItemListPageAfterOneChange)->Iterations(3)->Unit(benchmark::kMillisecond);

// The service's resident memory in kB (VmRSS) of a process, 0 when unknown.
long ResidentKilobytes(const char* szPid) {
  std::ifstream status(std::string("/proc/") + szPid + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* szCount = std::getenv("KESTROVA_BENCH_ITEMS");
  const i32 iCount = szCount != nullptr ? std::atoi(szCount) : 100000;
  BenchService bench;
  gBench = &bench;
  bench.WriteItemsOnce("items", iCount, MakeItems);
  if (!bench.RunBenchmarks(&argc, argv)) return 1;
  // The plain read may be left out (a million files take minutes): the
  // pages' figures are printed without their ratio then.
  const double read = BenchMedian(bench.readSeconds);
  {
    std::printf("items %d, medians of 3: plain read of the record files %.3f s; page %llu bytes\n", iCount, read,
                static_cast<unsigned long long>(gPageBytes));
    const auto Line = [read](const char* szWhat, const Timings& timings) {
      if (timings.page.empty()) return;
      const double page = BenchMedian(timings.page);
      const double firstRow = BenchMedian(timings.firstRow);
      std::printf("  %-34s first row %.3f s (ratio %.3f), whole page %.3f s: ratio %.2f\n", szWhat, firstRow,
                  read > 0 ? firstRow / read : 0.0, page, read > 0 ? page / read : 0.0);
    };
    Line("first page after the service starts", gStarted);
    Line("the same without the catalogue file", gStartedWithoutFile);
    Line("the same with its own start delay", gStartedWithDelay);
    if (!gLaunchToFirstRow.empty()) {
      std::printf("  (from the service's launch to that first row %.3f s)\n", BenchMedian(gLaunchToFirstRow));
    }
    Line("repeated page", gRepeated);
    Line("page after one item changed", gChanged);
    std::printf("with gzip %.3f s (%llu bytes on the wire); service peak memory %.1f MB\n", BenchMedian(gGzipSeconds),
                static_cast<unsigned long long>(gGzipBytes), static_cast<double>(gPeakKb) / 1024.0);
  }

  // What the kept rows take: the catalogue read first, then the rows made.
  {
    LProfile profile(gBench->folder.c_str());
    LItemCatalogue::Walk walk(LItemCatalogue::For(profile.TablePath(kTableItems)));
    std::vector<LCatalogueItemRef> items;
    while (walk.Next(4096, &items)) {
    }
    const long before = ResidentKilobytes("self");
    WebItemListKeep& keep = WebItemListKeep::For(profile.TablePath(kTableItems));
    WebItemListKeep::Rows rows;
    const auto start = std::chrono::steady_clock::now();
    (void)keep.Get(
        profile, std::make_shared<const WebItemListSettings>(profile), 0, true, false, [] { return false; }, &rows);
    const double madeSeconds = SecondsSince(start);
    const long after = ResidentKilobytes("self");
    u64 iItems = 0;
    u64 iRows = 0;
    u64 iBytes = 0;
    keep.Footprint(&iItems, &iRows, &iBytes);
    std::printf(
        "kept rows: %llu items, %llu rows, one order: %.1f MB by their account, resident memory +%.1f MB; "
        "made and sorted in %.3f s (the catalogue read)\n",
        static_cast<unsigned long long>(iItems), static_cast<unsigned long long>(iRows),
        static_cast<double>(iBytes) / 1048576.0, static_cast<double>(after - before) / 1024.0, madeSeconds);
    std::ifstream load("/proc/loadavg");
    std::string line;
    std::getline(load, line);
    std::printf("load %s\n", line.c_str());
  }
  bench.RemoveHome();
  return 0;
}
