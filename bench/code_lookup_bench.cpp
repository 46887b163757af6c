// Looking items up by code in a generated business of CODE_LOOKUP_BENCH_ITEMS
// items (100000 unless set; run it at 10000, 100000 and 1000000): a code
// looked up before (the code cache knows its key), the code of an item not
// looked up before, a code no item has (a sale or a search of a mistyped
// code), and the code of an item another program wrote since the cache was
// filled. Beside them, as the peer, the
// reading of every item record through the record store, which is what a
// miss cost when it scanned the table. The catalogue is brought up to date
// first, as the service does while it starts.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <string>

#include "bench/BenchBusiness.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "inventory/LItemCatalogue.h"
#include "inventory/LItemLookup.h"
#include "inventory/LProfile.h"

namespace {

int ItemCount() {
  const char* text = getenv("CODE_LOOKUP_BENCH_ITEMS");
  const int count = text ? atoi(text) : 0;
  return count > 0 ? count : 100000;
}

double LookUpMs(const LProfile& profile, const char* code, bool* pFound) {
  const BenchClock::time_point start = BenchClock::now();
  LRecord item;
  *pFound = LoadItemByCode(&profile, &item, code);
  return BenchMsSince(start);
}

void BM_CodeLookups(benchmark::State& state) {
  const int items = ItemCount();
  BenchBusiness business("codes");
  for (int i = 1; i <= items; ++i) business.WriteItem(i, "&Value=100", "\"1/5.000000/0/0\",");
  LProfile profile(business.folder.c_str());
  LItemCatalogue::For(profile.pItems->Path()).Refresh();
  bool bFound = false;
  (void)LookUpMs(profile, "ITEM000001", &bFound);  // fills the code cache
  double knownMs = 0, firstMs = 0, unknownMs = 0, newMs = 0, scanMs = 0;
  bool bAnswers = true;
  int added = items;
  for (auto _ : state) {
    knownMs = LookUpMs(profile, "ITEM000001", &bFound);
    bAnswers = bAnswers && bFound;
    char code[32];
    std::snprintf(code, sizeof code, "ITEM%06d", items / 2 + added - items);
    firstMs = LookUpMs(profile, code, &bFound);
    bAnswers = bAnswers && bFound;
    unknownMs = LookUpMs(profile, "NO-SUCH-CODE", &bFound);
    bAnswers = bAnswers && !bFound;
    business.WriteItem(++added, "&Value=100", "\"1/5.000000/0/0\",");
    std::snprintf(code, sizeof code, "ITEM%06d", added);
    newMs = LookUpMs(profile, code, &bFound);
    bAnswers = bAnswers && bFound;
    // The peer: every item record read through the record store.
    const BenchClock::time_point start = BenchClock::now();
    LRecord item;
    auto walk = LRecordTable::Enumerate(profile.pItems->Path(), &item);
    while (item.IsBound()) walk->Next(&item);
    scanMs = BenchMsSince(start);
  }
  if (!bAnswers) state.SkipWithError("a look-up answered wrongly");
  state.counters["known_ms"] = knownMs;
  state.counters["first_ms"] = firstMs;
  state.counters["unknown_ms"] = unknownMs;
  state.counters["new_item_ms"] = newMs;
  state.counters["scan_ms"] = scanMs;
  std::printf(
      "%d items: a cached code %.3f ms, an item's code not looked up before %.3f ms, an unknown code %.3f ms, a new "
      "item's code %.3f ms; reading every item record %.0f ms\n",
      items, knownMs, firstMs, unknownMs, newMs, scanMs);
}
BENCHMARK(BM_CodeLookups)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
