// A generated business of 100,000 items in 50 locations with a year of sales
// history (365 day files of 200 lines): opening it and listing every item with
// its stock, one sale (bare, and as the journaled operation the pages call),
// and a history search over the whole year. Each figure
// is printed beside the time that plain system calls take to read the same
// files in the same run ("syscall_ms"), and the ratio of the two.
//
// The business is left to age past the item catalogue's two-second window
// before anything is timed: a file changed within two seconds of its reading
// is read again by every later process, which no business in use shows.
// The item catalogue is timed both as the service and the desktop hold it
// (the items folder watched) and as a process without a watch holds it
// (every file's status compared); the first call of a process, which starts
// from the catalogue's cache file, is reported apart from the later ones.
// The cold start is timed last, with the system's caches dropped first.

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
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
#include "inventory/LItemCatalogue.h"
#include "inventory/LItemListRows.h"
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
    // Aged past the catalogue's window (change times cannot be set back).
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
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
// location by name, reading the records as a table's enumeration does; the
// number of stock rows listed.
u64 ListEveryItemFromRecords(const std::string& folder) {
  LProfile profile(folder.c_str());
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
  benchmark::DoNotOptimize(total);
  return rows;
}

// Reads every file the listing reads with plain system calls.
u64 ReadBusinessPlain(const std::string& folder) {
  return ReadFolderPlain(folder + "/Locations") + ReadFolderPlain(folder + "/Items");
}

void BM_OpenAndListItems(benchmark::State& state) {
  Business& business = TheBusiness();
  double ourMs = 0;
  double plainMs = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    const u64 rows = ListEveryItemFromRecords(business.folder);
    ourMs += BenchMsSince(start);
    if (rows != 3u * kItems) state.SkipWithError("not every stock row was listed");

    start = Clock::now();
    benchmark::DoNotOptimize(ReadBusinessPlain(business.folder));
    plainMs += BenchMsSince(start);
  }
  Report(state, ourMs, plainMs);
}
BENCHMARK(BM_OpenAndListItems)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs measure in a fresh process whose item catalogues watch their folders
// (as the service and the desktop hold them) or compare every file's status
// (as a process without a watch does).
double InFreshProcess(bool bWatched, const std::function<double()>& measure) {
  return BenchInFreshProcess([&] {
    if (!bWatched) LItemCatalogue::SetWatchingForTesting(false);
    return measure();
  });
}

// The first code check and the first history search of a process that
// starts while the item catalogue's cache file is there (each in a process
// forked for it, before this process holds a catalogue of its own): the
// program's first new item or search after it starts, with the items folder
// watched and without.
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
  const auto codeCheck = [&] {
    LProfile profile(folder.c_str());
    const auto start = Clock::now();
    const bool bTaken = ItemCodeExists(&profile, "item000123");
    return bTaken ? BenchMsSince(start) : -1.0;
  };
  const auto search = [&] {
    LProfile profile(folder.c_str());
    const auto start = Clock::now();
    LSyncJobContext job;
    LHistoryRowList rows;
    const int result = SearchHistory(&job, &profile, query, &rows, nullptr);
    return result == 0 && rows.rows.size == static_cast<u64>(kDays) * kLinesPerDay ? BenchMsSince(start) : -1.0;
  };
  double checkMs[2] = {};
  double searchMs[2] = {};
  for (auto _ : state) {
    for (const bool bWatched : {true, false}) {
      checkMs[bWatched] += InFreshProcess(bWatched, codeCheck);
      searchMs[bWatched] += InFreshProcess(bWatched, search);
    }
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["code_check_ms"] = checkMs[1] / runs;
  state.counters["history_search_ms"] = searchMs[1] / runs;
  state.counters["unwatched_code_check_ms"] = checkMs[0] / runs;
  state.counters["unwatched_history_search_ms"] = searchMs[0] / runs;
  state.counters["code_check_without_file_ms"] = withoutFileMs;
}
BENCHMARK(BM_FirstInAFreshProcess)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bench process's item catalogues for one bench: watching the items
// folder as the service and the desktop do (Arg 1), or comparing every file's
// status as a process without a watch does (Arg 0). Each catalogue starts
// afresh from its cache file, so the first call is as a process's first.
class CatalogueMode {
 public:
  explicit CatalogueMode(benchmark::State& state) : state_(state), bWatched_(state.range(0) != 0) {
    LItemCatalogue::SetWatchingForTesting(bWatched_);
  }
  ~CatalogueMode() { LItemCatalogue::SetWatchingForTesting(true); }
  CatalogueMode(const CatalogueMode&) = delete;
  CatalogueMode& operator=(const CatalogueMode&) = delete;
  // After the runs: the catalogue was held as asked.
  void Check(const LProfile& profile) {
    if (LItemCatalogue::For(profile.pItems->Path()).IsWatched() != bWatched_) {
      state_.SkipWithError("the catalogue was not held as asked");
    }
  }

 private:
  benchmark::State& state_;
  bool bWatched_;
};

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
  CatalogueMode mode(state);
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
  mode.Check(profile);
  ReportFirstAndLater(state, ourMs, plainMs, firstMs);
}
BENCHMARK(BM_NewItem)->ArgName("watched")->Arg(1)->Arg(0)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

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
  CatalogueMode mode(state);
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
  mode.Check(profile);
  ReportFirstAndLater(state, ourMs, plainMs, firstMs);
}
BENCHMARK(BM_HistorySearchYear)
    ->ArgName("watched")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Evicts the file's pages from the page cache.
void EvictFile(const std::string& path) {
  const LUniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd) (void)posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_DONTNEED);
}

// Evicts every file under the folder, the folders included.
void EvictFolder(const std::string& folder) {
  EvictFile(folder);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      EvictFolder(path);
    } else {
      EvictFile(path);
    }
  }
  closedir(dir);
}

// Empties the system's caches (pages, directory entries and inodes) when
// this process may (as root), as after the machine starts; else evicts the
// pages of the business's files and its catalogue file, which leaves their
// directory entries and inodes in memory. True for the former. (Either way
// the disk's own cache, and a virtual disk's host, may still hold them.)
bool DropCaches(const Business& business) {
  sync();
  {
    const LUniqueFd fd(open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC));
    if (fd && write(fd.Get(), "3\n", 2) == 2) return true;
  }
  EvictFolder(business.folder);
  EvictFile(business.catalogueFile);
  return false;
}

// The program's start with nothing of the business in memory: a new process
// opens it and lists every item with its stock, reading the records as a
// table's enumeration does ("ms") and as the item list reads them, through
// the item catalogue and its cache file ("catalogue_ms"); beside reading
// every file with plain system calls. The caches are dropped before each.
void BM_OpenAndListItemsCold(benchmark::State& state) {
  Business& business = TheBusiness();
  const std::string folder = business.folder;
  // The catalogue's cache file, as the program's last run left it.
  (void)BenchInFreshProcess([&] {
    LProfile profile(folder.c_str());
    std::vector<LItemListRow> rows;
    ListItemRows(&profile, LItemListFilter{}, &rows);
    return 0.0;
  });
  double ourMs = 0;
  double catalogueMs = 0;
  double plainMs = 0;
  bool bDroppedAll = true;
  for (auto _ : state) {
    bDroppedAll &= DropCaches(business);
    ourMs += BenchInFreshProcess([&] {
      const auto start = Clock::now();
      return ListEveryItemFromRecords(folder) == 3u * kItems ? BenchMsSince(start) : -1.0;
    });
    bDroppedAll &= DropCaches(business);
    catalogueMs += BenchInFreshProcess([&] {
      const auto start = Clock::now();
      LProfile profile(folder.c_str());
      std::vector<LItemListRow> rows;
      ListItemRows(&profile, LItemListFilter{}, &rows);
      return rows.size() == 3u * kItems ? BenchMsSince(start) : -1.0;
    });
    bDroppedAll &= DropCaches(business);
    const auto start = Clock::now();
    benchmark::DoNotOptimize(ReadBusinessPlain(folder));
    plainMs += BenchMsSince(start);
  }
  Report(state, ourMs, plainMs);
  const double runs = static_cast<double>(state.iterations());
  state.counters["catalogue_ms"] = catalogueMs / runs;
  state.counters["catalogue_ratio"] = plainMs > 0 ? catalogueMs / plainMs : 0;
  state.counters["caches_dropped"] = bDroppedAll ? 1 : 0;
}
BENCHMARK(BM_OpenAndListItemsCold)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
