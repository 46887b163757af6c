// One item's work in the browser of a large business, served by the real
// background service: a sale posted on the Sell Item form (the form shown,
// then its OK posted) and an item code searched on the item list page, among
// KESTROVA_BENCH_ITEMS items (100000 by default; run it at 10000, 100000 and
// 1000000: the work of one item should cost about the same at every size).
// Each also with the processor time the service spent on it (read from
// /proc), which a loaded machine stretches less than the time it took.
// Beside them, as the peer, the time to read every item record file with
// plain system calls (open, read, close), which is what work that reads every
// item costs at least. The code search is timed twice: repeated on a list
// that did not change, and right after a sale (the list then takes in the
// one changed item before it answers); the second should cost about what
// the first does, at any size. The service's processor time is read in
// clock ticks (10 ms), so a single search's is mostly 0 or 10 ms: the mean
// of many searches is the figure to read (for the repeated search leaving
// out the first, which makes the list). Sixty each way keep the bench's
// connections (a sale takes two) within what the service takes from one
// address in half a minute. Run from the build folder (the service
// binary is found as shell/kestrova, or under KESTROVA_BINARY_DIR).
// KESTROVA_BENCH_HOME keeps the business for the next run of the same size
// (one home per size; a million item files take long to write).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchBusiness.h"
#include "bench/BenchService.h"
#include "foundation/LFileSystem.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemRecord.h"
#include "inventory/LProfile.h"
#include "webaccess/tests/ServiceTestSupport.h"

namespace {

BenchService* gBench = nullptr;
i32 gCount = 0;
std::vector<double> gFormSeconds;
std::vector<double> gSaleSeconds;
std::vector<double> gSearchSeconds;
std::vector<double> gSearchCpuSeconds;
std::vector<double> gSearchAfterSaleSeconds;
std::vector<double> gSearchAfterSaleCpuSeconds;
u64 gSearchBytes = 0;
int gSale = 0;

// The service's processor time so far, in seconds.
double ServiceCpuSeconds() {
  std::ifstream stat("/proc/" + std::to_string(gBench->process.pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t end = text.rfind(')');
  if (end == std::string::npos) return 0;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; fields >> field && i <= 15; ++i) {
    if (i == 14 || i == 15) ticks += std::atol(field.c_str());
  }
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Code(i32 i) {
  char szCode[32];
  std::snprintf(szCode, sizeof szCode, "ITEM%07d", i);
  return szCode;
}

// Items ITEM0000000 ... with a large stock at the one location, Shop.
void MakeBusiness(i32 iCount) {
  LProfile profile(gBench->folder.c_str());
  const std::string locations = profile.TablePath(kTableLocations);
  (void)LCreateFolderPath(locations.c_str());
  BenchWriteWhole(locations + "/1.dat", "Name=Shop");
  const std::string items = profile.TablePath(kTableItems);
  for (i32 i = 0; i < iCount; ++i) {
    const std::string code = Code(i);
    BenchWriteWhole(items + "/" + std::to_string(i + 1) + ".dat",
                    std::string(kItemName) + "=" + code + "&" + kItemDescription + "=" +
                        BenchEncode("Description of " + code) + "&Value=" + std::to_string(1234 + i) +
                        "&Price=" + std::to_string(2345 + i) + "&" + kItemLocationsAndQuantities + "=" +
                        BenchEncode("\"1/100000.00/2.00/20.00\","));
  }
}

std::string Url(const std::string& page) {
  return ServiceTest::PageUrl(gBench->port, page);
}

ServiceTest::CurlResult Get(const std::string& page) {
  return ServiceTest::Curl(gBench->jar, {"--max-time", "600", Url(page)});
}

void BM_ReadItemRecords(benchmark::State& state) {
  gBench->TimePlainRead(state, false);
}
BENCHMARK(BM_ReadItemRecords)->Iterations(3)->Unit(benchmark::kMillisecond);

// Sells one unit of the item of key on the Sell Item form (the form shown,
// then its OK posted), the seconds of each kept when given; false (with the
// reason in state) when the form or the sale failed.
bool Sell(benchmark::State& state, const std::string& key, std::vector<double>* formSeconds,
          std::vector<double>* saleSeconds) {
  auto start = std::chrono::steady_clock::now();
  const ServiceTest::CurlResult form = Get("itempurchasesell?id=" + key + "&loc=Shop");
  if (formSeconds) formSeconds->push_back(SecondsSince(start));
  std::smatch match;
  if (!std::regex_search(form.body, match, std::regex("name=csrftoken id=csrftoken value='([0-9a-f]+)'"))) {
    state.SkipWithError("the form came without its token");
    return false;
  }
  const std::vector<std::string> fields = {
      "id=" + key,    "101=1",          "104=0$Shop", "103=Carl",
      "106=9.99",     "107=2026-03-05", "108=bench",  "csrftoken=" + match[1].str(),
      "submit=  OK  "};
  std::vector<std::string> args = {"--max-time", "600"};
  for (const std::string& field : fields) {
    args.push_back("--data-urlencode");
    args.push_back(field);
  }
  args.push_back(Url("itempurchasesell"));
  start = std::chrono::steady_clock::now();
  const ServiceTest::CurlResult sold = ServiceTest::Curl(gBench->jar, args);
  if (saleSeconds) saleSeconds->push_back(SecondsSince(start));
  if (sold.body.find("window.location = 'itemlist'") == std::string::npos) {
    state.SkipWithError("the sale was refused");
    std::fprintf(stderr, "%s\n", sold.body.substr(0, 800).c_str());
    return false;
  }
  return true;
}

// The key of the next item to sell, spread over the table.
std::string NextSaleKey() {
  return std::to_string(1 + static_cast<i64>(gSale++) * 7919 % gCount);
}

// The Sell Item form of an item spread over the table, then one unit sold.
void BM_SaleInTheBrowser(benchmark::State& state) {
  for (auto _ : state) {
    if (!Sell(state, NextSaleKey(), &gFormSeconds, &gSaleSeconds)) break;
  }
}
BENCHMARK(BM_SaleInTheBrowser)->Iterations(5)->Unit(benchmark::kMillisecond);

// The item list page searched for one item's whole code; false (with the
// reason in state) when the page did not find it.
bool TimeCodeSearch(benchmark::State& state, i32 i, std::vector<double>* seconds, std::vector<double>* cpuSeconds) {
  const std::string code = Code(static_cast<i32>(static_cast<i64>(i) * 104729 % gCount));
  const double cpu = ServiceCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const ServiceTest::CurlResult page = Get("itemlist?cat=All&loc=All&lev=0&item=" + code);
  seconds->push_back(SecondsSince(start));
  cpuSeconds->push_back(ServiceCpuSeconds() - cpu);
  gSearchBytes = page.body.size();
  if (page.iStatus != 200 || page.body.find(">" + code + "<") == std::string::npos) {
    state.SkipWithError("the search did not find the item");
    std::fprintf(stderr, "search %d for %s: status %d, %zu bytes\n", i, code.c_str(), page.iStatus, page.body.size());
    return false;
  }
  return true;
}

// The item list page searched for one item's whole code, the list unchanged since the last page.
void BM_CodeSearchInTheBrowser(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    if (!TimeCodeSearch(state, ++i, &gSearchSeconds, &gSearchCpuSeconds)) break;
  }
}
BENCHMARK(BM_CodeSearchInTheBrowser)->Iterations(60)->Unit(benchmark::kMillisecond);

// The same search right after each sale: the page first takes in the item sold.
void BM_CodeSearchRightAfterASale(benchmark::State& state) {
  int i = 100;
  for (auto _ : state) {
    state.PauseTiming();
    if (!Sell(state, NextSaleKey(), nullptr, nullptr)) break;
    state.ResumeTiming();
    if (!TimeCodeSearch(state, ++i, &gSearchAfterSaleSeconds, &gSearchAfterSaleCpuSeconds)) break;
  }
}
BENCHMARK(BM_CodeSearchRightAfterASale)->Iterations(60)->Unit(benchmark::kMillisecond);

// The mean of values, leaving out the first iSkip.
double Mean(const std::vector<double>& values, u64 iSkip = 0) {
  double sum = 0;
  for (u64 i = iSkip; i < values.size(); ++i) sum += values[i];
  return values.size() <= iSkip ? 0 : sum / static_cast<double>(values.size() - iSkip);
}

// The machine's load as /proc/loadavg tells it.
std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string line;
  std::getline(in, line);
  return line + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const char* szCount = std::getenv("KESTROVA_BENCH_ITEMS");
  gCount = szCount != nullptr ? std::atoi(szCount) : 100000;
  if (gCount < 1) gCount = 1;
  BenchService bench;
  gBench = &bench;
  bench.WriteItemsOnce("work-items", gCount, MakeBusiness);
  const std::string loadBefore = LoadAverage();
  if (!bench.RunBenchmarks(&argc, argv)) return 1;
  const double search = BenchMedian(gSearchSeconds);
  const double afterSale = BenchMedian(gSearchAfterSaleSeconds);
  std::printf(
      "items %d, medians: plain read of the item files %.3f s; Sell Item form %.1f ms, sale posted %.1f ms; code "
      "search page %.1f ms (%llu bytes), the service's processor time %.1f ms (mean %.1f ms after the first); right "
      "after a sale %.1f ms (%.2f times the repeated search), processor time %.1f ms (mean %.1f ms); load before %s",
      gCount, BenchMedian(bench.readSeconds), 1000 * BenchMedian(gFormSeconds), 1000 * BenchMedian(gSaleSeconds),
      1000 * search, static_cast<unsigned long long>(gSearchBytes), 1000 * BenchMedian(gSearchCpuSeconds),
      1000 * Mean(gSearchCpuSeconds, 1), 1000 * afterSale, search > 0 ? afterSale / search : 0.0,
      1000 * BenchMedian(gSearchAfterSaleCpuSeconds), 1000 * Mean(gSearchAfterSaleCpuSeconds), loadBefore.c_str());
  std::printf("load after %s", LoadAverage().c_str());
  bench.RemoveHome();
  return 0;
}
