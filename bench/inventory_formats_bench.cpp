// Opening a business (the business context on a set-up data folder) beside
// reading its Options record with plain system calls, and the money and
// quantity formats beside the C library's own number formatting and reading.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/LUniqueFd.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"

namespace {

// Times three pairs of work, each a call into the inventory code and a plain counterpart. The two
// opening benchmarks share one temporary business, made on the first call here and kept in a
// function-local static, so a run filtered to the formats never creates it. The format benchmarks
// share only the number format that Dollars builds anew for each.
const std::string& BusinessFolder() {
  static const std::string folder = [] {
    // A writable array, since mkdtemp replaces the six X's in place.
    char pattern[] = "/tmp/kestrova-bench-XXXXXX";
    const std::string root = mkdtemp(pattern);
    // Both variables are set before the first LProfile is made, so code that looks them up finds
    // the temporary root instead of the user's own folders.
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    setenv("XDG_CACHE_HOME", root.c_str(), 1);
    const std::string business = root + "/business";
    mkdir(business.c_str(), 0777);
    // Made only for its effect on the folder, so the first opening is not part of the timed loop.
    LProfile setUp(business.c_str());
    return business;
  }();
  return folder;
}

void BM_OpenBusiness(benchmark::State& state) {
  const std::string& folder = BusinessFolder();
  for (auto _ : state) {
    LProfile profile(folder.c_str());
    benchmark::DoNotOptimize(profile.CurrencyDigits);
  }
}
BENCHMARK(BM_OpenBusiness);

// The floor of what opening costs: the six table folders looked up and the
// Options record read, with system calls only.
void BM_OpenBusinessSystemCalls(benchmark::State& state) {
  const std::string& folder = BusinessFolder();
  const char* tables[] = {"Orders", "OrdersRecurring", "OrdersDrafts", "Items", "Transfers", "Misc"};
  const std::string options = folder + "/Misc/Options.dat";
  char buffer[4096];
  for (auto _ : state) {
    struct stat info {};
    // The path is joined inside the loop, so building the string counts in the measured time.
    for (const char* table : tables) benchmark::DoNotOptimize(stat((folder + "/" + table).c_str(), &info));
    const LUniqueFd fd(open(options.c_str(), O_RDONLY | O_CLOEXEC));
    // One call reads at most 4096 bytes; the rest of a longer record would not be counted.
    benchmark::DoNotOptimize(read(fd.Get(), buffer, sizeof buffer));
  }
}
BENCHMARK(BM_OpenBusinessSystemCalls);

LProfileNumberFormat Dollars() {
  LProfileNumberFormat format;
  std::snprintf(format.CurrencySymbol, sizeof format.CurrencySymbol, "$");
  return format;
}

void BM_FormatAmount(benchmark::State& state) {
  const LProfileNumberFormat format = Dollars();
  char out[kLTextSize];
  i64 value = 123456789;
  for (auto _ : state) {
    // The value grows by one each pass, so no two passes format the same number.
    FormatAmount(&format, value++, 3, out, "", false, true);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_FormatAmount);

void BM_SnprintfAmount(benchmark::State& state) {
  char out[kLTextSize];
  // The digits of BM_FormatAmount's 123456789 with three decimals; the first pass prints
  // $123456.79, without thousands separators.
  double value = 123456.789;
  for (auto _ : state) {
    std::snprintf(out, sizeof out, "$%.2f", value);
    value += 0.001;
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_SnprintfAmount);

void BM_ParseMoney(benchmark::State& state) {
  const LProfileNumberFormat format = Dollars();
  u64 digits = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ParseMoney(&format, "$1,234,567.89", &digits));
}
BENCHMARK(BM_ParseMoney);

void BM_Strtod(benchmark::State& state) {
  // The amount has no dollar sign or commas because strtod would convert nothing at "$" and stop
  // at the first comma.
  for (auto _ : state) benchmark::DoNotOptimize(std::strtod("1234567.89", nullptr));
}
BENCHMARK(BM_Strtod);

void BM_FormatQuantity(benchmark::State& state) {
  const LProfileNumberFormat format = Dollars();
  char out[kLTextSize];
  double value = 1234.5;
  for (auto _ : state) {
    FormatQuantity(&format, out, value);
    // A quarter is exact in binary, so the sum gathers no rounding error: 1234.5, 1234.75, 1235.
    value += 0.25;
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_FormatQuantity);

}  // namespace

BENCHMARK_MAIN();
