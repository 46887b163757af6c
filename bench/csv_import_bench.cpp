// Items imported from a CSV file of 100,000 lines (each a new item with its
// category, location, quantity, cost, price and tax) through the import that
// the desktop's import command runs, set against writing the same item
// records straight through the record store, one save per item. Both run in
// a fresh business; the ratio is the import's time over the direct writes'.
// KESTROVA_BENCH_ROWS sets another number of lines; TMPDIR=/dev/shm keeps
// the disk's flushes out of both figures.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchBusiness.h"
#include "documents/ItemsCsvImport.h"
#include "foundation/LRecord.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LProfile.h"

namespace {

// Builds the same items twice in one benchmark pass, each time in its own newly made business.
// First it writes a CSV file and imports it, then it fills a second business record by record.
// Both halves derive each value from the line number i with the same remainders, so a change to a
// formula in the CSV writer needs the same change in the direct loop. Only the import call and the
// save loop lie between clock readings; making the businesses, the CSV file and the profiles does
// not.
constexpr int kLocations = 5;
constexpr int kCategories = 10;

// Text that is not a number becomes 0 in atoi, so it falls back to 100000 as a negative count
// does.
int Rows() {
  const char* text = std::getenv("KESTROVA_BENCH_ROWS");
  const int rows = text ? std::atoi(text) : 0;
  return rows > 0 ? rows : 100000;
}

std::string Code(int i) {
  return "CSV" + std::to_string(1000000 + i);
}
std::string Category(int i) {
  return "Category " + std::to_string(i % kCategories + 1);
}
std::string Location(int i) {
  return "Store " + std::to_string(i % kLocations + 1);
}

// Creates the names that the CSV lines refer to, under the numbers that the direct records store
// instead.
struct Business : BenchBusiness {
  explicit Business(const char* tag) : BenchBusiness(tag) {
    for (int n = 1; n <= kLocations; ++n) WriteNamed("Locations", n, "Store " + std::to_string(n));
    for (int n = 1; n <= kCategories; ++n) WriteNamed("Categories", n, "Category " + std::to_string(n));
  }
};

void WriteCsv(const std::string& path, int rows) {
  std::string text = "Code,Description,Category,Location,Qty,Cost,Price,Tax\r\n";
  for (int i = 1; i <= rows; ++i) {
    text += Code(i) + ",\"Part " + std::to_string(i) + ", boxed\"," + Category(i) + "," + Location(i) + "," +
            std::to_string(i % 500) + ",$" + std::to_string(i % 90) + ".25," + std::to_string(i % 120) + ".99," +
            "None\r\n";
  }
  BenchWriteWhole(path, text);
}

void BM_ItemsCsvImport(benchmark::State& state) {
  const int rows = Rows();
  double importMs = 0, directMs = 0;
  for (auto _ : state) {
    Business imported("csvimport");
    const std::string csv = imported.folder + "/items.csv";
    WriteCsv(csv, rows);
    {
      LProfile profile(imported.folder.c_str());
      ClearItemCodeCache();
      ItemsCsvImportParams params;
      params.profile = &profile;
      LStrCopyN(params.path, csv.c_str(), sizeof params.path);
      params.startRow = 2;
      // Column n goes to field n, which holds only while the header and the lines keep the order
      // of the import's fields.
      for (i32 field = 0; field < kItemsCsvFieldCount; ++field) params.pairs.Pair(field, field);
      LSyncJobContext job;
      const BenchClock::time_point start = BenchClock::now();
      if (ImportItemsCsv(&job, &params) != 0) state.SkipWithError("import failed");
      importMs = BenchMsSince(start);
    }

    Business direct("csvdirect");
    LProfile profile(direct.folder.c_str());
    const BenchClock::time_point start = BenchClock::now();
    for (int i = 1; i <= rows; ++i) {
      LRecord item;
      item.BindNew(profile.pItems->Path());
      item.SetString(kItemName, Code(i).c_str());
      item.SetString(kItemDescription, ("Part " + std::to_string(i) + ", boxed").c_str());
      item.SetInt64(kItemCost, (i % 90) * 100 + 25);
      item.SetInt(kItemCostDigits, 2);
      item.SetInt64(kItemPrice, (i % 120) * 100 + 99);
      item.SetInt(kItemPriceDigits, 2);
      item.SetInt(kItemTaxRate, 1);
      item.SetString(kItemCategory, std::to_string(i % kCategories + 1).c_str());
      const std::string stock =
          "\"" + std::to_string(i % kLocations + 1) + "/" + std::to_string(i % 500) + ".00/0.00/0.00\",";
      item.SetString(kItemLocationsAndQuantities, stock.c_str());
      item.SetDouble(kItemQuantity, i % 500);
      if (!item.Save()) state.SkipWithError("record not saved");
    }
    directMs = BenchMsSince(start);
  }
  state.counters["import_ms"] = importMs;
  state.counters["direct_ms"] = directMs;
  state.counters["ratio"] = importMs / directMs;
  std::printf("%d CSV lines: imported in %.0f ms, the same records written directly in %.0f ms, ratio %.2f\n", rows,
              importMs, directMs, importMs / directMs);
}
// The library's own time also covers the setup, so the counters carry the comparison.
BENCHMARK(BM_ItemsCsvImport)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
