#pragma once

// The real background service for the benches that drive it: a fresh home
// with browser access on a free port, the main business "Bench Co", and a
// user (bench@example.org) who logs on each time the service starts.

#include <string>

#include "foundation/LTypes.h"
#include "webaccess/tests/ServiceTestSupport.h"

struct BenchService {
  std::string home;
  std::string jar;     // curl's cookie jar with the session
  std::string folder;  // the business's folder
  u16 port = 0;
  ServiceTest::ServiceProcess process;

  // The home, the settings, the business and the account; no service yet.
  BenchService();
  // Starts the service and logs on; false when it did not start.
  [[nodiscard]] bool Start();
  // Starts the service, runs the benchmarks the command line names and
  // stops it; false (with a message) when the service did not start.
  [[nodiscard]] bool RunBenchmarks(int* argc, char** argv);
  // The session cookie of the last logon.
  std::string Cookie() const;
};
