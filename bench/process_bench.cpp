// Cost of starting a program from an argument vector, and of rebuilding the
// folder watches of a record table.

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <string>

#include "foundation/LChildOutput.h"
#include "foundation/LChildProcess.h"
#include "foundation/LFileSystem.h"
#include "foundation/LFolderWatchSet.h"

namespace {

// Times running a program from an argument list and collecting its output, and rebuilding folder
// watches over a temporary tree. The tree is made under /tmp, its files shared out by integer
// division, so 10000 files over 100 folders puts 100 in each. Making it and opening the watches
// happen before the timed loop.
std::string MakeTable(int files, int folders) {
  char pattern[] = "/tmp/kestrova-bench-XXXXXX";
  std::string root = mkdtemp(pattern);
  for (int d = 0; d < folders; ++d) {
    const std::string folder = root + "/f" + std::to_string(d);
    mkdir(folder.c_str(), 0700);
    for (int i = 0; i < files / folders; ++i) {
      FILE* f = std::fopen((folder + "/r" + std::to_string(i) + ".dat").c_str(), "w");
      std::fputs("Qty=1\r\n", f);
      std::fclose(f);
    }
  }
  return root;
}

void BM_RunProgramAndReadOutput(benchmark::State& state) {
  LStringList argv;
  // A shell would split the unquoted space and expand the dollar sign.
  LMakeArgs(&argv, {"/bin/echo", "a b", "$c"});
  LStringLong out;
  for (auto _ : state) {
    if (!LRunShellCommandOutput(&out, argv)) state.SkipWithError("could not start");
    benchmark::DoNotOptimize(out.length);
  }
}
BENCHMARK(BM_RunProgramAndReadOutput)->Unit(benchmark::kMicrosecond);

// Files per table, folders per table.
void BM_RebuildWatches(benchmark::State& state) {
  const std::string root = MakeTable(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  LFolderWatchSet watches;
  if (!watches.Open(root.c_str())) state.SkipWithError("cannot watch");
  for (auto _ : state) {
    watches.Rebuild();
    benchmark::DoNotOptimize(watches.WatchCount());
  }
  watches.Close();
  LDeleteFolder(root.c_str());
}
// The first two runs grow one folder tenfold; the third keeps 10000 files but spreads them out,
// separating the cost of files from that of folders.
BENCHMARK(BM_RebuildWatches)->Args({1000, 1})->Args({10000, 1})->Args({10000, 100})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
