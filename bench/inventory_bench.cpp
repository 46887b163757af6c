// A generated business of 100,000 items in 50 locations with a year of sales
// history (365 day files of 200 lines): opening it and listing every item with
// its stock, one sale (bare, and as the journaled operation the pages call),
// and a history search over the whole year. Each figure
// is printed beside the time that plain system calls take to read the same
// files in the same run ("syscall_ms"), and the ratio of the two.

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchBusiness.h"
#include "foundation/LFileSystem.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringMap.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LUniqueFd.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LHistorySearch.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LItemSave.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "inventory/LSellStock.h"
#include "inventory/LStockChange.h"

namespace {

constexpr int kItems = 100000;
constexpr int kLocations = 50;
constexpr int kDays = 365;
constexpr int kLinesPerDay = 200;
constexpr int kSaleItem = 12345;

using Clock = BenchClock;

// The generated business, made once per run and removed at exit.
struct Business : BenchBusiness {
  std::vector<std::string> dayDates;

  Business() : BenchBusiness("inventory") {
    for (int n = 1; n <= kLocations; ++n) {
      char name[64];
      std::snprintf(name, sizeof name, "Location %02d", n);
      WriteNamed("Locations", n, name);
    }
    for (int i = 1; i <= kItems; ++i) {
      std::string rows;
      double total = 0;
      for (int r = 0; r < 3; ++r) {
        const int location = (i + r * 17) % kLocations + 1;
        const int quantity = (i * 7 + r * 13) % 500;
        total += quantity;
        rows += "\"" + std::to_string(location) + "/" + std::to_string(quantity) + ".00/5.00/50.00\",";
      }
      char quantity[32];
      std::snprintf(quantity, sizeof quantity, "%.6f", total);
      WriteItem(i, "&Price=" + std::to_string(100 + i % 9000) + "&ValueDigits=2&Quantity=" + quantity, rows);
    }
    LCreateFolderPath((folder + "/Sellhistory").c_str(), 0777);
    // Day files of one calendar year, one per day.
    for (int day = 0; day < kDays; ++day) {
      char date[32];
      struct tm when {};
      when.tm_year = 125;
      when.tm_mday = 1 + day;
      when.tm_hour = 12;
      mktime(&when);
      std::snprintf(date, sizeof date, "%04d-%02d-%02d", when.tm_year + 1900, when.tm_mon + 1, when.tm_mday);
      dayDates.push_back(date);
      std::string lines;
      for (int n = 0; n < kLinesPerDay; ++n) {
        const int item = (day * 7919 + n * 104729) % kItems + 1;
        char line[256];
        std::snprintf(line, sizeof line,
                      "\"%d\",\"%d\",\"$12.50\",\"Location %02d\",\"Customer %d\",\"$%d.50\",\"note %d\"\r\n",
                      n % 5 + 1, item, item % kLocations + 1, n % 40, (n % 5 + 1) * 12, n);
        lines += line;
      }
      BenchWriteWhole(folder + "/Sellhistory/" + date + ".csv", lines);
    }
  }
};

Business& TheBusiness() {
  static Business business;
  return business;
}

// Reads a whole file with open/read/close; returns the byte count.
u64 ReadPlain(const std::string& path) {
  static char buffer[65536];
  const LUniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return 0;
  u64 total = 0;
  for (ssize_t got; (got = read(fd.Get(), buffer, sizeof buffer)) > 0;) total += static_cast<u64>(got);
  return total;
}

// Reads every file of a folder with plain system calls.
u64 ReadFolderPlain(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  u64 total = 0;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    total += ReadPlain(folder + "/" + entry->d_name);
  }
  closedir(dir);
  return total;
}

void Report(benchmark::State& state, double ourMs, double plainMs) {
  const double runs = static_cast<double>(state.iterations());
  state.counters["ms"] = ourMs / runs;
  state.counters["syscall_ms"] = plainMs / runs;
  state.counters["ratio"] = plainMs > 0 ? ourMs / plainMs : 0;
}

// As Report, and the first run apart from the later ones: the first pays for
// what a process reads once (the item catalogue).
void ReportFirstAndLater(benchmark::State& state, double ourMs, double plainMs, double firstMs) {
  Report(state, ourMs, plainMs);
  const double runs = static_cast<double>(state.iterations());
  state.counters["first_ms"] = firstMs;
  state.counters["later_ms"] = runs > 1 ? (ourMs - firstMs) / (runs - 1) : firstMs;
  state.counters["later_ratio"] = plainMs > 0 ? state.counters["later_ms"] / (plainMs / runs) : 0;
}

// Opens the business and lists every item with its total and its stock per
// location by name.
void BM_OpenAndListItems(benchmark::State& state) {
  Business& business = TheBusiness();
  double ourMs = 0;
  double plainMs = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    LProfile profile(business.folder.c_str());
    LStringMap locationNames;
    {
      LRecord location;
      auto pEnum = LRecordTable::Enumerate(profile.TablePath(kTableLocations), &location);
      char name[kLTextSize];
      while (location.IsBound()) {
        location.GetString(kLocationName, "", name);
        locationNames.Set(location.Key(), name);
        pEnum->Next(&location);
      }
    }
    u64 rows = 0;
    double total = 0;
    LRecord item;
    auto pEnum = LRecordTable::Enumerate(profile.pItems->Path(), &item);
    LStringLong text;
    char code[kLTextSize];
    while (item.IsBound()) {
      item.GetString(kItemName, "", code);
      total += item.GetDouble(kItemQuantity);
      item.GetStringLong(kItemLocationsAndQuantities, "", &text);
      LocationQuantityList stock;
      ParseLocationsAndQuantities(&stock, text.c_str());
      for (const LocationQuantity* row = stock.first; row; row = row->next) {
        benchmark::DoNotOptimize(locationNames.Get(row->locationId, ""));
        ++rows;
      }
      pEnum->Next(&item);
    }
    ourMs += BenchMsSince(start);
    if (rows != 3u * kItems) state.SkipWithError("not every stock row was listed");
    benchmark::DoNotOptimize(total);

    start = Clock::now();
    benchmark::DoNotOptimize(ReadFolderPlain(business.folder + "/Locations") +
                             ReadFolderPlain(business.folder + "/Items"));
    plainMs += BenchMsSince(start);
  }
  Report(state, ourMs, plainMs);
}
BENCHMARK(BM_OpenAndListItems)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first code check and the first history search of a process that
// starts while the item catalogue's cache file is there (each in a process
// forked for it, before this process holds a catalogue of its own): the
// program's first new item or search after it starts.
void BM_FirstInAFreshProcess(benchmark::State& state) {
  Business& business = TheBusiness();
  const std::string folder = business.folder;
  // The cache file, as an earlier process of the program left it. (Made in
  // a process of its own too: a child forked from a process that holds a
  // catalogue would pay for the parent's copy, which no program start does.)
  const double withoutFileMs = BenchInFreshProcess([&] {
    LProfile profile(folder.c_str());
    const auto start = Clock::now();
    return ItemCodeExists(&profile, "NO-SUCH-CODE") ? -1.0 : BenchMsSince(start);
  });
  LHistorySearchQuery query;
  std::snprintf(query.szStartDate, sizeof query.szStartDate, "%s", business.dayDates.front().c_str());
  std::snprintf(query.szEndDate, sizeof query.szEndDate, "%s", business.dayDates.back().c_str());
  double checkMs = 0;
  double searchMs = 0;
  for (auto _ : state) {
    checkMs += BenchInFreshProcess([&] {
      LProfile profile(folder.c_str());
      const auto start = Clock::now();
      const bool bTaken = ItemCodeExists(&profile, "item000123");
      return bTaken ? BenchMsSince(start) : -1.0;
    });
    searchMs += BenchInFreshProcess([&] {
      LProfile profile(folder.c_str());
      const auto start = Clock::now();
      LSyncJobContext job;
      LHistoryRowList rows;
      const int result = SearchHistory(&job, &profile, query, &rows, nullptr);
      return result == 0 && rows.rows.size == static_cast<u64>(kDays) * kLinesPerDay ? BenchMsSince(start) : -1.0;
    });
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["code_check_ms"] = checkMs / runs;
  state.counters["history_search_ms"] = searchMs / runs;
  state.counters["code_check_without_file_ms"] = withoutFileMs;
}
BENCHMARK(BM_FirstInAFreshProcess)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One sale: the stock change under the item's lock (re-read, changed, written
// and flushed to the disk) and the history line.
void BM_OneSale(benchmark::State& state) {
  Business& business = TheBusiness();
  LProfile profile(business.folder.c_str());
  const std::string key = std::to_string(kSaleItem);
  char location[kLTextSize];
  std::snprintf(location, sizeof location, "Location %02d", kSaleItem % kLocations + 1);
  double ourMs = 0;
  double plainMs = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    LRecord item;
    const bool bSold = item.Open(profile.pItems->Path(), key.c_str()) &&
                       ChangeItemStock(&profile, &item, location, /*allowNegative=*/true, -1) &&
                       AppendSalesHistoryLine(&profile, key.c_str(), location, "Walk-in", "2026-12-14", "", 1250, 2, 1);
    ourMs += BenchMsSince(start);
    if (!bSold) state.SkipWithError("the sale failed");

    start = Clock::now();
    u64 bytes = ReadPlain(business.folder + "/Items/" + key + ".dat");
    for (int r = 0; r < 3; ++r) {
      bytes +=
          ReadPlain(business.folder + "/Locations/" + std::to_string((kSaleItem + r * 17) % kLocations + 1) + ".dat");
    }
    bytes += ReadPlain(business.folder + "/Sellhistory/2026-12-14.csv");
    benchmark::DoNotOptimize(bytes);
    plainMs += BenchMsSince(start);
  }
  Report(state, ourMs, plainMs);
}
BENCHMARK(BM_OneSale)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// A new item as the item sheet and the item page save it: its code checked
// against every item's (ignoring case), the lowest free number found, the
// record written; beside writing one new record file (temporary file, flush,
// rename) with plain system calls. The first save of a process reads every
// item once to know their codes; later saves read only what changed.
void BM_NewItem(benchmark::State& state) {
  Business& business = TheBusiness();
  LProfile profile(business.folder.c_str());
  double ourMs = 0;
  double plainMs = 0;
  double firstMs = -1;
  int made = 0;
  for (auto _ : state) {
    const std::string code = "NEW-" + std::to_string(++made);
    LItemEdit edit;
    edit.code = code.c_str();
    edit.description = "A new item";
    char savedKey[kLTextSize] = {};
    LRefusal refusal;
    auto start = Clock::now();
    const bool bSaved = SaveItem(&profile, "", edit, savedKey, &refusal);
    const double saveMs = BenchMsSince(start);
    ourMs += saveMs;
    if (firstMs < 0) firstMs = saveMs;
    if (!bSaved || std::strtol(savedKey, nullptr, 10) != kItems + 1) state.SkipWithError("the item was not saved");

    start = Clock::now();
    const std::string temporary = business.folder + "/Items/plain.tmp";
    LUniqueFd fd(open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    const bool bWritten =
        fd && write(fd.Get(), "Name=NEW&Description=A%20new%20item", 35) == 35 && fsync(fd.Get()) == 0;
    fd.Reset();
    const std::string plain = business.folder + "/Items/plain.dat";
    if (!bWritten || rename(temporary.c_str(), plain.c_str()) != 0) state.SkipWithError("plain write failed");
    plainMs += BenchMsSince(start);

    state.PauseTiming();
    (void)unlink(plain.c_str());
    (void)LRecordTable::Delete(profile.pItems->Path(), savedKey);
    state.ResumeTiming();
  }
  ReportFirstAndLater(state, ourMs, plainMs, firstMs);
}
BENCHMARK(BM_NewItem)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same sale as the sell page and the sell dialog make it: checks first,
// then the stock change and its line as one journaled operation (an intent
// written and flushed before the change, removed after the line).
void BM_OneJournaledSale(benchmark::State& state) {
  Business& business = TheBusiness();
  LProfile profile(business.folder.c_str());
  LStockMovementRow row;
  std::snprintf(row.szItemKey, sizeof row.szItemKey, "%d", kSaleItem);
  std::snprintf(row.szLocation, sizeof row.szLocation, "Location %02d", kSaleItem % kLocations + 1);
  std::snprintf(row.szQuantity, sizeof row.szQuantity, "1");
  std::snprintf(row.szAmount, sizeof row.szAmount, "12.50");
  LSale sale;
  sale.rows = &row;
  sale.count = 1;
  sale.customer = "Walk-in";
  sale.date = "2026-12-14";
  double ourMs = 0;
  double plainMs = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    LRefusal refusal;
    const bool bSold = SellStock(&profile, sale, kSellPageRules, &refusal);
    ourMs += BenchMsSince(start);
    if (!bSold) state.SkipWithError(refusal.szMessage);

    start = Clock::now();
    u64 bytes = ReadPlain(business.folder + "/Items/" + row.szItemKey + ".dat");
    bytes += ReadPlain(business.folder + "/Sellhistory/2026-12-14.csv");
    benchmark::DoNotOptimize(bytes);
    plainMs += BenchMsSince(start);
  }
  Report(state, ourMs, plainMs);
}
BENCHMARK(BM_OneJournaledSale)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

// A search over the whole year without filters: every line with its item's
// code and description.
void BM_HistorySearchYear(benchmark::State& state) {
  Business& business = TheBusiness();
  LProfile profile(business.folder.c_str());
  LHistorySearchQuery query;
  std::snprintf(query.szStartDate, sizeof query.szStartDate, "%s", business.dayDates.front().c_str());
  std::snprintf(query.szEndDate, sizeof query.szEndDate, "%s", business.dayDates.back().c_str());
  double ourMs = 0;
  double plainMs = 0;
  double firstMs = -1;
  for (auto _ : state) {
    auto start = Clock::now();
    LSyncJobContext job;
    LHistoryRowList rows;
    const int result = SearchHistory(&job, &profile, query, &rows, nullptr);
    const double searchMs = BenchMsSince(start);
    ourMs += searchMs;
    // The first search of a process reads every item its lines name; later
    // ones read only the items changed since.
    if (firstMs < 0) firstMs = searchMs;
    if (result != 0 || rows.rows.size != static_cast<u64>(kDays) * kLinesPerDay) {
      state.SkipWithError("the search did not list every line");
    }

    start = Clock::now();
    u64 bytes = 0;
    for (const std::string& date : business.dayDates) {
      bytes += ReadPlain(business.folder + "/Sellhistory/" + date + ".csv");
    }
    benchmark::DoNotOptimize(bytes);
    plainMs += BenchMsSince(start);
  }
  ReportFirstAndLater(state, ourMs, plainMs, firstMs);
}
BENCHMARK(BM_HistorySearchYear)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
