// Record store costs in a table of 100,000 records: save, load, enumerate and
// creating a new numbered record, each set beside the bare system calls that
// one save needs (write a temporary file, fsync, rename), measured in the same
// run. The table lives in $KESTROVA_BENCH_DIR, else in the current folder, so
// the figures are those of that file system.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/LFileSystem.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LUniqueFd.h"

namespace {

constexpr int kRecords = 100000;
char gTable[kLTextSize];
std::string gRecordText;

// A typical item record: a dozen short fields.
std::string ItemText(int number) {
  return LFormatString(
             "Name=Item%%20%d&Category=Hardware&SubCategory=Bolts&Supplier=7&Cost=1.250000&Price=2.990000&"
             "Tax=1&Unit=pcs&Locations=1%%3A%d%%3B2%%3A3&Qty=%d&Warn=5&Notes=Stored%%20on%%20shelf%%20B",
             number, number % 50, number % 100)
      .c_str();
}

bool PopulateTable(const char* folder) {
  LRecordTable(gTable, folder, "Items");
  for (int i = 1; i <= kRecords; ++i) {
    char path[kLTextSize];
    LFormatToBuffer(path, sizeof path, "%s/%d.dat", gTable, i);
    const std::string text = ItemText(i);
    const LUniqueFd fd(open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd || write(fd.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) return false;
  }
  gRecordText = ItemText(kRecords / 2);
  return true;
}

// The same file-system work as a save, without the record store: a new file
// with a record's text, fsync, and a rename over a record file picked as the
// save benchmark picks them.
void BM_BareSaveSystemCalls(benchmark::State& state) {
  std::mt19937 random(3);
  char temp[kLTextSize];
  char target[kLTextSize];
  LFormatToBuffer(temp, sizeof temp, "%s/.bare-temp", gTable);
  for (auto _ : state) {
    LFormatToBuffer(target, sizeof target, "%s/%d.dat", gTable, 1 + static_cast<int>(random() % kRecords));
    LUniqueFd fd(open(temp, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd || write(fd.Get(), gRecordText.data(), gRecordText.size()) < 0 || fsync(fd.Get()) != 0) {
      state.SkipWithError("temporary file failed");
      break;
    }
    fd.Reset();
    if (rename(temp, target) != 0) {
      state.SkipWithError("rename failed");
      break;
    }
  }
}

// The least a load can do: open a record file picked as the load benchmark
// picks them, read it whole (a read until the end) and close it.
void BM_BareLoadSystemCalls(benchmark::State& state) {
  std::mt19937 random(2);
  char path[kLTextSize];
  char buffer[4096];
  for (auto _ : state) {
    LFormatToBuffer(path, sizeof path, "%s/%d.dat", gTable, 1 + static_cast<int>(random() % kRecords));
    LUniqueFd fd(open(path, O_RDONLY | O_CLOEXEC));
    if (!fd) {
      state.SkipWithError("open failed");
      break;
    }
    ssize_t total = 0;
    for (ssize_t got; (got = read(fd.Get(), buffer, sizeof buffer)) > 0;) total += got;
    fd.Reset();
    benchmark::DoNotOptimize(total);
  }
}

void BM_Save(benchmark::State& state) {
  std::mt19937 random(1);
  i32 qty = 0;
  for (auto _ : state) {
    char key[32];
    LFormatToBuffer(key, sizeof key, "%d", 1 + static_cast<int>(random() % kRecords));
    LRecord record;
    record.BindKey(gTable, key);
    record.SetInt("Qty", ++qty);
    if (!record.Save()) {
      state.SkipWithError("save failed");
      break;
    }
  }
}

void BM_Load(benchmark::State& state) {
  std::mt19937 random(2);
  for (auto _ : state) {
    char key[32];
    LFormatToBuffer(key, sizeof key, "%d", 1 + static_cast<int>(random() % kRecords));
    LRecord record;
    if (!record.Open(gTable, key)) {
      state.SkipWithError("load failed");
      break;
    }
    benchmark::DoNotOptimize(record.GetInt("Qty", 0));
  }
}

void BM_Enumerate(benchmark::State& state) {
  i64 total = 0;
  for (auto _ : state) {
    LRecord record;
    auto pEnum = LRecordTable::Enumerate(gTable, &record);
    i64 count = 0;
    while (record.IsBound()) {
      ++count;
      pEnum->Next(&record);
    }
    total += count;
    if (count < kRecords) state.SkipWithError("records missing");
  }
  state.counters["records"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}

// A new record takes the lowest free number, found by trying 1.dat, 2.dat, ...
void BM_SaveNewNumbered(benchmark::State& state) {
  for (auto _ : state) {
    LRecord record;
    record.BindNew(gTable);
    record.SetString("Name", "New");
    if (!record.Save()) {
      state.SkipWithError("save failed");
      break;
    }
    state.PauseTiming();
    (void)LRecordTable::Delete(gTable, record.Key());
    state.ResumeTiming();
  }
}

// fsync times wander with whatever else the disk is doing, so every benchmark
// runs in several short repetitions, interleaved at random with the others'
// (main turns interleaving on), and is compared by its median.
BENCHMARK(BM_BareSaveSystemCalls)->Iterations(300)->Repetitions(9)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Iterations(300)->Repetitions(9)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareLoadSystemCalls)->Iterations(20000)->Repetitions(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load)->Iterations(20000)->Repetitions(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Enumerate)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveNewNumbered)->Iterations(7)->Repetitions(3)->Unit(benchmark::kMillisecond);

// Keeps each run's wall time per record for the closing comparison.
// Repeated benchmarks are taken by their median.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  RecordingReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      const bool bMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !bMedian) continue;
      if (run.repetitions > 1 && !bMedian) continue;
      double divisor = static_cast<double>(run.iterations);
      const auto records = run.counters.find("records");
      if (records != run.counters.end() && records->second.value > 0) divisor *= records->second.value;
      perRecord[run.run_name.function_name] = {run.real_accumulated_time / divisor, run.cpu_accumulated_time / divisor};
    }
  }
  struct Cost {
    double wallSeconds;
    double cpuSeconds;
  };
  std::map<std::string, Cost> perRecord;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {interleave, aggregatesOnly});  // later arguments may override
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  const char* base = std::getenv("KESTROVA_BENCH_DIR");
  std::string pattern = std::string(base && base[0] ? base : ".") + "/kestrova-bench-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  struct statfs fs;
  statfs(pattern.c_str(), &fs);
  std::printf("table of %d records in %s (file system magic 0x%lx)\n", kRecords, pattern.c_str(),
              static_cast<unsigned long>(fs.f_type));
  if (!PopulateTable(pattern.c_str())) {
    std::perror("populate");
    return 1;
  }
  sync();  // the filling's writeback should not land inside the timings
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto bare = reporter.perRecord.find("BM_BareSaveSystemCalls");
  if (bare != reporter.perRecord.end() && bare->second.wallSeconds > 0 && bare->second.cpuSeconds > 0) {
    const auto& base = bare->second;
    std::printf("\nper record, against the bare system calls of one save (new file, fsync, rename):\n");
    std::printf("  %-24s %12s %8s %12s %8s\n", "", "wall us", "ratio", "cpu us", "ratio");
    for (const char* name : {"BM_BareSaveSystemCalls", "BM_Save", "BM_Load", "BM_Enumerate", "BM_SaveNewNumbered"}) {
      const auto it = reporter.perRecord.find(name);
      if (it == reporter.perRecord.end()) continue;
      const auto& cost = it->second;
      std::printf("  %-24s %12.1f %8.3f %12.1f %8.3f\n", name, cost.wallSeconds * 1e6,
                  cost.wallSeconds / base.wallSeconds, cost.cpuSeconds * 1e6, cost.cpuSeconds / base.cpuSeconds);
    }
  }
  const auto bareLoad = reporter.perRecord.find("BM_BareLoadSystemCalls");
  const auto load = reporter.perRecord.find("BM_Load");
  if (bareLoad != reporter.perRecord.end() && load != reporter.perRecord.end() && bareLoad->second.wallSeconds > 0) {
    std::printf("\nload against a bare open, read and close of the same files:\n");
    std::printf("  %-24s %12.2f us\n  %-24s %12.2f us\n  %-24s %12.2f\n", "bare", bareLoad->second.wallSeconds * 1e6,
                "load", load->second.wallSeconds * 1e6, "ratio",
                load->second.wallSeconds / bareLoad->second.wallSeconds);
  }
  LDeleteFolderFiles(gTable);
  rmdir(gTable);
  rmdir(pattern.c_str());
  return 0;
}
