// The main window opened on a business of 100,000 items (offscreen Qt): the
// time until its first rows are on screen, and until the whole list is in
// and sorted, set beside a plain read of the same record files (open, read
// whole, close: the floor any reader of the records has to pay), measured in
// the same run on the same warm files. The rows alone as the inventory
// library reads them, timed from the process's first opening of the
// business: in a process that starts with no item catalogue file yet, in one
// that starts with it, and again in a process that already holds the
// catalogue. Then the time one record saved by another writer takes to
// show, and the memory the open list and the catalogue hold: resident, and
// the heap's blocks in use (bytes an item), with the machine's load.
// KESTROVA_BENCH_ITEMS=1000000 runs it at a million items; TMPDIR=/dev/shm
// keeps the generated files in memory; KESTROVA_BENCH_FOLDER=<folder> keeps
// the business there for the next run, which then writes no record file.

#include <QApplication>
#include <QCoreApplication>

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "bench/BenchBusiness.h"
#include "foundation/LFileSystem.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LUniqueFd.h"
#include "gui/frame/LMainWindowStartup.h"
#include "inventory/LItemCatalogue.h"
#include "inventory/LItemCatalogueFile.h"
#include "inventory/LItemListRows.h"
#include "inventory/LItemRecord.h"
#include "inventory/LProfile.h"
#include "platform/LQtMainLoop.h"
#include "views/lists/LCocoaListViewImpl.h"
#include "views/lists/LWindowLists.h"
#include "windows/main/MainDialog.h"

namespace {

// KESTROVA_BENCH_ITEMS sets another count (for profiling a smaller run).
int kItems = 100000;

// Resident memory of the process in KiB.
long ResidentKiB() {
  FILE* status = fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  long kib = 0;
  while (fgets(line, sizeof line, status)) {
    if (std::sscanf(line, "VmRSS: %ld", &kib) == 1) break;
  }
  fclose(status);
  return kib;
}

// Bytes the heap hands out now (blocks in use, mapped ones included): what
// the list and the catalogue hold, without the freed memory the heap keeps.
u64 HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return u64(info.uordblks) + u64(info.hblkhd);
}

// Processor time of the process so far, all its threads, in ms: beside the
// wall-clock times, what a busy machine does not stretch.
double CpuMs() {
  struct rusage usage {};
  (void)getrusage(RUSAGE_SELF, &usage);
  return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1000.0 +
         (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1000.0;
}

// Every record file of the folder read whole; the bytes read.
u64 PlainRead(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  u64 total = 0;
  char buffer[8192];
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const LUniqueFd fd(openat(dirfd(dir), entry->d_name, O_RDONLY | O_CLOEXEC));
    if (!fd) continue;
    ssize_t n;
    while ((n = read(fd.Get(), buffer, sizeof buffer)) > 0) total += u64(n);
  }
  closedir(dir);
  return total;
}

template <class F>
double TimeUntil(const F& done, double limitMs) {
  const auto start = BenchClock::now();
  while (!done() && BenchMsSince(start) < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return BenchMsSince(start);
}

// KESTROVA_PROFILE_ROWS repeats one part for a profiler: "parts" times the
// catalogue's steps in fresh processes, "fresh" the rows in fresh processes,
// anything else the rows in this process.
void ProfileRows(const char* mode, const std::string& items, const std::function<double()>& rowsMs) {
  if (std::strcmp(mode, "parts") == 0) {
    for (int i = 0; i < 3; ++i) {
      (void)BenchInFreshProcess([&] {
        LItemCatalogue& catalogue = LItemCatalogue::For(items.c_str());
        auto begin = BenchClock::now();
        catalogue.Sync();
        const double sync = BenchMsSince(begin);
        begin = BenchClock::now();
        std::vector<LCatalogueItemRef> all;
        LItemCatalogue::Walk walk(catalogue);
        while (walk.Next(1024, &all)) {
        }
        const double walked = BenchMsSince(begin);
        begin = BenchClock::now();
        all.clear();
        LItemCatalogue::Walk again(catalogue);
        while (again.Next(1024, &all)) {
        }
        const double walkedAgain = BenchMsSince(begin);
        const double rows = rowsMs();
        std::printf("cache file in %.1f ms, first walk %.1f ms, second walk %.1f ms, rows %.1f ms\n", sync, walked,
                    walkedAgain, rows);
        std::fflush(stdout);
        return 0.0;
      });
    }
    return;
  }
  const bool bFresh = std::strcmp(mode, "fresh") == 0;
  for (int i = 0; i < 8; ++i) std::printf("rows %.1f ms\n", bFresh ? BenchInFreshProcess(rowsMs) : rowsMs());
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* count = getenv("KESTROVA_BENCH_ITEMS")) kItems = std::max(1000, std::atoi(count));
  // Settings and data of the bench stay in its own folders.
  char home[] = "/tmp/kestrova-main-list-home-XXXXXX";
  if (!mkdtemp(home)) return 1;
  setenv("HOME", home, 1);
  setenv("XDG_CONFIG_HOME", (std::string(home) + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (std::string(home) + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (std::string(home) + "/cache").c_str(), 1);
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);

  const char* kept = getenv("KESTROVA_BENCH_FOLDER");
  std::unique_ptr<BenchBusiness> pBusiness =
      kept && *kept ? std::make_unique<BenchBusiness>("main-list", kept) : std::make_unique<BenchBusiness>("main-list");
  BenchBusiness& business = *pBusiness;
  if (!business.Filled(kItems)) {
    business.WriteNamed("Locations", 2, "Van");
    business.WriteNamed("Locations", 3, "Shop");
    business.WriteNamed("Categories", 1, "Fasteners");
    for (int i = 1; i <= kItems; i++) {
      char rows[128];
      std::snprintf(rows, sizeof rows, "\"1/%d.00/5.00/20.00\",\"%d/%d.50/1.00/4.00\",", i % 97, 2 + i % 2, i % 13);
      business.WriteItem(i, "&Category=1&Price=" + std::to_string(100 + i % 9000) + "&ValueDigits=2&Measure=each",
                         rows);
    }
    business.MarkFilled(kItems);
  }
  (void)LPreferencesStore::WriteString(kLCurrentUser, "MultipleBusiness", "WorkingFolder", business.folder.c_str());
  // In a process of its own: this one opens the business first with the
  // window, as the program does, and the times below run from that opening.
  (void)BenchInFreshProcess([&] {
    LProfile company(business.folder.c_str());
    LRecord record;
    record.OpenOrCreate(company.TablePath("Misc"), "Company");
    record.SetString("Name", "Bench Hardware");
    (void)record.Save();
    return 0.0;
  });
  const std::string items = business.folder + "/Items";

  // Warm the files, then the floor: a plain read of the same files.
  (void)PlainRead(items);
  auto start = BenchClock::now();
  const u64 bytes = PlainRead(items);
  const double plain = BenchMsSince(start);

  // The rows alone, as the inventory library reads them (no window), each in
  // a process of its own: the first with no catalogue file (it makes one),
  // the second with it. Then this process opens the window as the program
  // starts, with the catalogue file there.
  // Timed from the opening of the business, the first of a fresh process.
  const std::function<double()> rowsMs = [&] {
    const auto begin = BenchClock::now();
    LProfile profile(business.folder.c_str());
    std::vector<LItemListRow> all;
    ListItemRows(&profile, {}, &all);
    return all.size() >= u64(kItems) ? BenchMsSince(begin) : -1.0;
  };
  if (const char* mode = getenv("KESTROVA_PROFILE_ROWS")) {
    ProfileRows(mode, items, rowsMs);
    LDeleteFolder(home);
    return 0;
  }
  (void)unlink(ItemCatalogueFilePath(items.c_str()).c_str());
  const double engineNoFile = BenchInFreshProcess(rowsMs);
  const double engineFresh = BenchInFreshProcess(rowsMs);
  struct stat cacheFile {};
  (void)stat(ItemCatalogueFilePath(items.c_str()).c_str(), &cacheFile);
  // The catalogue alone, taken in from its file in a fresh process: the heap
  // it holds, beside what the open window holds below.
  const double catalogueHeap = BenchInFreshProcess([&] {
    const u64 heap = HeapInUse();
    LItemCatalogue::For(items.c_str()).Refresh();
    return double(HeapInUse() - heap);
  });

  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  if (!LInstallQtMainLoop()) return 1;
  const std::string loadBefore = BenchLoadAverage();
  const long before = ResidentKiB();
  const u64 heapBefore = HeapInUse();
  MainDialog window;
  const double cpuBefore = CpuMs();
  start = BenchClock::now();
  CreateMainWindow(&window);
  window.Show(true);
  // The list is filled from the 100 ms refresh timer armed at opening;
  // neither the timer nor the opening is left out of the times.
  LCocoaListViewImpl* view = LWindowLists::GetListView(&window, kMainListId);
  (void)TimeUntil([&] { return view && view->model()->rowCount() > 0; }, 60000);
  view->viewport()->repaint();
  const double firstRows = BenchMsSince(start);
  (void)TimeUntil([&] { return window.ItemList().WholeFills() > 0 && !window.ItemList().IsFilling(); }, 600000);
  QCoreApplication::processEvents();
  view->viewport()->repaint();
  const double whole = BenchMsSince(start);
  const double wholeCpu = CpuMs() - cpuBefore;
  const int rows = LWindowLists::GetListRowCount(&window, kMainListId);
  const long after = ResidentKiB();
  const u64 heapAfter = HeapInUse();
  u64 catalogueItems = 0;
  u64 catalogueBytes = 0;
  LItemCatalogue::For(items.c_str()).Footprint(&catalogueItems, &catalogueBytes);

  // The rows once more, in this process that now holds the catalogue.
  const double engineHeld = rowsMs();

  // Sorting the whole list by another column, as a click on its header does.
  start = BenchClock::now();
  window.ItemList().Sorter()->SortByColumnAscending(kItemColumnPrice, false);
  view->viewport()->repaint();
  const double sortMs = BenchMsSince(start);

  // One record saved by another writer, as the service would (a measure of
  // this run's own: a kept business holds the last run's).
  const std::string newMeasure = "box " + std::to_string(getpid());
  start = BenchClock::now();
  (void)LRecordTable::Update(items.c_str(), std::to_string(kItems / 2).c_str(), false, [&](LRecord* record) {
    record->SetString(kItemMeasure, newMeasure.c_str());
    return true;
  });
  char measure[kLTextSize] = {};
  const double oneChange = TimeUntil(
      [&] {
        const i32 row = LWindowLists::FindListRow(&window, kMainListId, kItemColumnMeasure, newMeasure.c_str(), 0);
        return row >= 0;
      },
      60000);
  (void)measure;

  // Resident memory once the heap gave back the pages it freed (the fill's
  // passing blocks: the cache file's reading, the sort's keys): what the
  // open list and the catalogue keep, beside what the heap counts as in use
  // (which includes room reserved but never touched).
  (void)malloc_trim(0);
  const long trimmed = ResidentKiB();

  std::printf("items %d, list rows %d, record bytes %llu\n", kItems, rows, (unsigned long long)bytes);
  std::printf("plain read of the item files: %.1f ms\n", plain);
  std::printf(
      "item rows read by the inventory library alone, fresh process without a catalogue file: %.1f ms (x%.2f)\n",
      engineNoFile, engineNoFile / plain);
  std::printf("  fresh process with the catalogue file (%.1f MiB): %.1f ms (x%.2f)\n",
              double(cacheFile.st_size) / 1048576.0, engineFresh, engineFresh / plain);
  std::printf("  process that holds the catalogue: %.1f ms (x%.2f)\n", engineHeld, engineHeld / plain);
  std::printf("main window: first rows shown %.1f ms, whole list in and sorted %.1f ms (x%.2f the plain read)\n",
              firstRows, whole, whole / plain);
  std::printf("  processor time until the whole list was in and sorted: %.1f ms\n", wholeCpu);
  std::printf("sort by price, descending: %.1f ms; a record saved elsewhere shown after %.1f ms (whole fills: %llu)\n",
              sortMs, oneChange, (unsigned long long)window.ItemList().WholeFills());
  std::printf(
      "memory held by the open list and the catalogue: %.1f MiB (resident %ld -> %ld KiB); catalogue of %llu "
      "items %.1f MiB\n",
      double(after - before) / 1024.0, before, after, (unsigned long long)catalogueItems,
      double(catalogueBytes) / 1048576.0);
  std::printf("heap in use for the open window, its list and the catalogue: %.1f MiB, %.0f bytes an item\n",
              double(heapAfter - heapBefore) / 1048576.0, double(heapAfter - heapBefore) / kItems);
  std::printf("  resident once the heap gave back what it freed: %.1f MiB, %.0f bytes an item\n",
              double(trimmed - before) / 1024.0, double(trimmed - before) * 1024.0 / kItems);
  std::printf("  of which the catalogue alone (taken in from its file in a fresh process): %.0f bytes an item\n",
              catalogueHeap / kItems);
  std::printf("load before the window: %s; after: %s\n", loadBefore.c_str(), BenchLoadAverage().c_str());
  ShutdownMainWindow(&window);
  LDeleteFolder(home);
  return 0;
}
