// Opening a business of 100,000 items (KESTROVA_BENCH_ITEMS=1000000 for a
// million) in a process that starts afresh (executed anew, so nothing of an
// earlier opening is remembered), set beside a bare stat of every record file
// of its tables, the least a pass over every record can cost. An opening that
// looks at every record pays about that much; one that does not stays far
// below it. Then the item rows as a list reads them, timed from that first
// opening of the process. Each figure is the median of several runs, with the
// machine's load. TMPDIR=/dev/shm keeps the generated files in memory;
// KESTROVA_BENCH_FOLDER=<folder> keeps the business there for the next run.

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchBusiness.h"
#include "foundation/LFileSystem.h"
#include "foundation/LInvariantNumbers.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemListRows.h"
#include "inventory/LProfile.h"

extern char** environ;

namespace {

constexpr int kRuns = 5;

// What a child run measures (the argument after the folder).
constexpr char kOpen[] = "open";
constexpr char kStat[] = "stat";
constexpr char kRows[] = "rows";

// Every record file of the business's tables of records looked at with one
// stat each; the number of files.
u64 StatEveryRecord(const std::string& folder) {
  u64 files = 0;
  for (const char* table : kFilledRecordTables) {
    DIR* dir = opendir((folder + "/" + table).c_str());
    if (!dir) continue;
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      struct stat info {};
      if (fstatat(dirfd(dir), entry->d_name, &info, 0) == 0) ++files;
    }
    closedir(dir);
  }
  return files;
}

// Figures are written with "." whatever the locale: the parent reads back
// what its children print.
std::string Fixed(double value, i32 decimals) {
  char text[64];
  (void)LFormatFixedInvariant(text, sizeof text, value, decimals);
  return text;
}

// The child's part: one measure, its milliseconds on stdout.
int Child(const char* folder, const char* what) {
  const auto start = BenchClock::now();
  if (std::strcmp(what, kStat) == 0) {
    (void)StatEveryRecord(folder);
  } else if (std::strcmp(what, kOpen) == 0) {
    LProfile profile(folder);
  } else {
    LProfile profile(folder);
    std::vector<LItemListRow> rows;
    ListItemRows(&profile, {}, &rows);
    if (rows.empty()) return 1;
  }
  std::printf("%s\n", Fixed(BenchMsSince(start), 3).c_str());
  return 0;
}

// Runs this program anew for one measure; -1 when it failed.
double InNewProcess(const char* self, const std::string& folder, const char* what) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::string program(self);
  std::string folderArgument(folder);
  std::string whatArgument(what);
  char* argv[] = {program.data(), folderArgument.data(), whatArgument.data(), nullptr};
  pid_t child = -1;
  const int spawned = posix_spawn(&child, self, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  std::string text;
  char buffer[64];
  ssize_t got;
  while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<u64>(got));
  close(pipeEnds[0]);
  if (spawned != 0) return -1;
  int status = 0;
  (void)waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return LLeadingDoubleInvariant(text.c_str());
}

double Median(const char* self, const std::string& folder, const char* what) {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) times.push_back(InNewProcess(self, folder, what));
  return BenchMedian(times);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) return Child(argv[1], argv[2]);
  int items = 100000;
  if (const char* count = getenv("KESTROVA_BENCH_ITEMS")) items = std::max(1000, std::atoi(count));
  char home[] = "/tmp/kestrova-business-open-home-XXXXXX";
  if (!mkdtemp(home)) return 1;
  setenv("HOME", home, 1);
  setenv("XDG_CONFIG_HOME", (std::string(home) + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (std::string(home) + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (std::string(home) + "/cache").c_str(), 1);

  const char* kept = getenv("KESTROVA_BENCH_FOLDER");
  std::unique_ptr<BenchBusiness> pBusiness = kept && *kept ? std::make_unique<BenchBusiness>("business-open", kept)
                                                           : std::make_unique<BenchBusiness>("business-open");
  BenchBusiness& business = *pBusiness;
  if (!business.Filled(items)) {
    business.WriteNamed("Locations", 2, "Van");
    business.WriteNamed("Categories", 1, "Fasteners");
    for (int i = 1; i <= items; i++) {
      char rows[128];
      std::snprintf(rows, sizeof rows, "\"1/%d.00/5.00/20.00\",\"2/%d.50/1.00/4.00\",", i % 97, i % 13);
      business.WriteItem(i, "&Category=1&Price=" + std::to_string(100 + i % 9000), rows);
    }
    business.MarkFilled(items);
  }
  const char* self = "/proc/self/exe";
  char selfPath[4096] = {};
  if (readlink(self, selfPath, sizeof selfPath - 1) <= 0) return 1;

  // Warm the files and the catalogue file first: every figure finds them so.
  (void)InNewProcess(selfPath, business.folder, kRows);
  (void)InNewProcess(selfPath, business.folder, kStat);
  const std::string loadBefore = BenchLoadAverage();
  const double bareStat = Median(selfPath, business.folder, kStat);
  const double open = Median(selfPath, business.folder, kOpen);
  const double rows = Median(selfPath, business.folder, kRows);
  std::printf("items %d, record files %llu, median of %d fresh processes each\n", items,
              static_cast<unsigned long long>(StatEveryRecord(business.folder)), kRuns);
  std::printf("bare stat of every record file: %s ms\n", Fixed(bareStat, 1).c_str());
  std::printf("opening the business: %s ms (x%s the bare stat)\n", Fixed(open, 1).c_str(),
              Fixed(open / bareStat, 3).c_str());
  std::printf("item rows from the first opening: %s ms (opening x%s of it)\n", Fixed(rows, 1).c_str(),
              Fixed(open / rows, 3).c_str());
  std::printf("load before: %s; after: %s\n", loadBefore.c_str(), BenchLoadAverage().c_str());
  LDeleteFolder(home);
  return 0;
}
