/*
 * Prepares a home, a business and an account on disk, runs the real service on them, and measures
 * processes through /proc. The constructor does all the preparation; Start then launches the
 * service and logs on with curl, which leaves the session in jar for Cookie to read. RunBenchmarks
 * puts Start, the benchmark library and the stop in one call. In a kept home, mark files tell
 * WriteItemsOnce what an earlier run wrote. No destructor cleans up: the home stays until
 * RemoveHome is called.
 */
#include "bench/BenchService.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/BenchBusiness.h"
#include "foundation/LFileSystem.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "testsupport/TestEnvironment.h"
#include "webaccess/tests/ServiceData.h"

namespace {

// Makes the folder at path the home of this process and its children.
std::string UseHome(const std::string& path) {
  (void)mkdir(path.c_str(), 0700);
  setenv("HOME", path.c_str(), 1);
  // These are set besides HOME because an inherited XDG variable would take precedence over it and
  // lead back to the user's own folders. For /tmp/b, XDG_CACHE_HOME becomes /tmp/b/cache.
  const char* names[][2] = {{"XDG_CONFIG_HOME", "/config"},
                            {"XDG_DATA_HOME", "/data"},
                            {"XDG_CACHE_HOME", "/cache"},
                            {"XDG_RUNTIME_DIR", "/run"}};
  for (auto& entry : names) {
    const std::string folder = path + entry[1];
    (void)mkdir(folder.c_str(), 0700);
    setenv(entry[0], folder.c_str(), 1);
  }
  return path;
}

}  // namespace

BenchService::BenchService() {
  const char* szKept = std::getenv("KESTROVA_BENCH_HOME");
  bKeptHome = szKept != nullptr && szKept[0] != 0;
  // Has to come before the set-up calls below, so that they already find the environment pointing
  // at this home. An empty KESTROVA_BENCH_HOME counts as unset.
  home = bKeptHome ? UseHome(szKept) : ServiceTest::UseFreshHome();
  jar = home + "/jar";
  port = ServiceTest::FreePort();
  ServiceTest::ConfigureWebServer(port, /*bEnabled=*/true);
  folder = ServiceData::NameMainBusiness("Bench Co");
  // The name and password must equal the fields 101 and 102 that Start posts.
  ServiceData::MakeAccount({"bench@example.org", "secret1", 2, true, "0,", 0});
}

bool BenchService::Start() {
  // The result speaks for the service alone: the outcome of the logon is not looked at.
  if (!process.Start(port)) return false;
  (void)ServiceTest::Curl(
      jar, {"--data-urlencode", "101=bench@example.org", "--data-urlencode", "102=secret1", "--data-urlencode",
            "submit=  Login  ", "http://127.0.0.1:" + std::to_string(port) + "/logon"});
  return true;
}

bool BenchService::RunBenchmarks(int* argc, char** argv) {
  if (!Start()) {
    std::fprintf(stderr, "The service did not start (set KESTROVA_BINARY_DIR to the build folder).\n");
    return false;
  }
  benchmark::Initialize(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  (void)process.Stop();
  return true;
}

std::string BenchService::Cookie() const {
  return BenchSessionCookie(jar);
}

void BenchService::TimePlainRead(benchmark::State& state, bool bLocations) {
  // Opened outside the loop, so the cost of opening the business stays out of the seconds kept.
  LProfile profile(folder.c_str());
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    u64 bytes = bLocations ? BenchReadFolderPlain(profile.TablePath(kTableLocations)) : 0;
    bytes += BenchReadFolderPlain(profile.TablePath(kTableItems));
    benchmark::DoNotOptimize(bytes);
    // Nothing clears readSeconds, so it gathers the iterations of every call, including the trial
    // calls the library makes to settle on an iteration count.
    readSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

bool BenchService::IsWritten(const std::string& what) const {
  // The mark's presence is enough; its content is not read. As what becomes part of a file name,
  // it must not contain a slash.
  struct stat info {};
  return bKeptHome && stat((home + "/written-" + what).c_str(), &info) == 0;
}

void BenchService::MarkWritten(const std::string& what) const {
  if (bKeptHome) BenchWriteWhole(home + "/written-" + what, what);
}

void BenchService::WriteItemsOnce(const std::string& what, i32 iCount, const std::function<void(i32)>& make) const {
  // The size is part of the name: "report" with 1000 gives the mark written-report-1000, which
  // does not stand in for 2000 items.
  const std::string written = what + "-" + std::to_string(iCount);
  if (IsWritten(written)) {
    std::printf("Using the %d items written before in %s\n", iCount, home.c_str());
    return;
  }
  std::printf("Creating %d items...\n", iCount);
  make(iCount);
  // Marked after make has returned, so a run broken off halfway leaves no mark for this size.
  MarkWritten(written);
}

// The processor time (user and system) a process has used so far, in
// seconds; -1 when /proc cannot tell.
double BenchProcessCpuSeconds(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return -1;
  char line[2048];
  const bool bRead = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  if (!bRead) return -1;
  // The fields after the command name (which may hold blanks) in its brackets.
  const char* rest = std::strrchr(line, ')');
  unsigned long long user = 0, system = 0;
  // rest + 2 steps over the bracket and the blank to the state letter. Eleven fields are skipped
  // and the next two, user and system time, are stored; skipped ones do not count in sscanf's
  // result, hence the 2.
  if (!rest || std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
    return -1;
  // The figures are clock ticks: at 100 a second, 250 user and 50 system ticks make 3.0 seconds.
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A "Vm...:" figure of a process's status in MiB; -1 when /proc cannot tell.
double BenchProcessMemoryMiB(pid_t pid, const char* szField) {
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return -1;
  char line[256];
  double kib = -1;
  const size_t length = std::strlen(szField);
  while (std::fgets(line, sizeof line, file)) {
    // The colon check demands the whole name, so "VmS" does not match "VmSize:".
    if (std::strncmp(line, szField, length) == 0 && line[length] == ':') {
      kib = std::atof(line + length + 1);
      break;
    }
  }
  std::fclose(file);
  // The kernel gives kB, so 20480 becomes 20 MiB. A process without the line leaves kib at -1.
  return kib < 0 ? -1 : kib / 1024.0;
}

// The home goes first because rmdir removes nothing but an empty folder; the shared one stays
// while it holds another home.
void BenchRemoveFreshHome(const std::string& home) {
  (void)LDeleteFolder(home.c_str());
  // The process's temporary folder the home was made in, once empty.
  (void)rmdir(KTest::ProcessRoot().c_str());
}

void BenchService::RemoveHome() const {
  if (!bKeptHome) BenchRemoveFreshHome(home);
}
