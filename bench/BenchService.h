#pragma once

// The real background service for the benches that drive it: a fresh home
// with browser access on a free port, the main business "Bench Co", and a
// user (bench@example.org) who logs on each time the service starts.
//
// KESTROVA_BENCH_HOME names a home to use instead, made when missing and kept
// afterwards with what the bench wrote in it, so that a large business (a
// million item files take long to write) serves several runs.

namespace benchmark {
class State;
}
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "webaccess/tests/ServiceTestSupport.h"

// The processor time (user and system) a process has used so far, in
// seconds; -1 when /proc cannot tell.
double BenchProcessCpuSeconds(pid_t pid);
// A "Vm...:" figure of a process's status ("VmRSS", "VmHWM") in MiB; -1 when
// /proc cannot tell.
double BenchProcessMemoryMiB(pid_t pid, const char* szField);

// Removes a home ServiceTest::UseFreshHome made, and the process's
// temporary folder it was made in once that is empty.
void BenchRemoveFreshHome(const std::string& home);

struct BenchService {
  std::string home;
  std::string jar;     // curl's cookie jar with the session
  std::string folder;  // the business's folder
  u16 port = 0;
  ServiceTest::ServiceProcess process;
  bool bKeptHome = false;  // the home is KESTROVA_BENCH_HOME's
  // The seconds of each plain read of the record files (TimePlainRead).
  std::vector<double> readSeconds;

  // The home, the settings, the business and the account; no service yet.
  BenchService();
  // Starts the service and logs on; false when it did not start.
  [[nodiscard]] bool Start();
  // Starts the service, runs the benchmarks the command line names and
  // stops it; false (with a message) when the service did not start.
  [[nodiscard]] bool RunBenchmarks(int* argc, char** argv);
  // The session cookie of the last logon.
  std::string Cookie() const;
  // The peer of the service's pages: reads the business's item record files
  // (and its locations' first when bLocations) with plain system calls once
  // per iteration, the seconds of each kept in readSeconds.
  void TimePlainRead(benchmark::State& state, bool bLocations);
  // Whether a kept home holds what a run marked as written under that
  // name (MarkWritten); always false for a fresh home.
  [[nodiscard]] bool IsWritten(const std::string& what) const;
  void MarkWritten(const std::string& what) const;
  // Writes the business's iCount items with make, unless a kept home holds
  // those a run wrote before under the name what (the bench's and the
  // size's); says which.
  void WriteItemsOnce(const std::string& what, i32 iCount, const std::function<void(i32)>& make) const;
  // Removes the home unless it is kept.
  void RemoveHome() const;
};
