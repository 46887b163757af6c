#include "bench/BenchService.h"

#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/BenchBusiness.h"
#include "webaccess/tests/ServiceData.h"

BenchService::BenchService() {
  home = ServiceTest::UseFreshHome();
  jar = home + "/jar";
  port = ServiceTest::FreePort();
  ServiceTest::ConfigureWebServer(port, /*bEnabled=*/true);
  folder = ServiceData::NameMainBusiness("Bench Co");
  ServiceData::MakeAccount({"bench@example.org", "secret1", 2, true, "0,", 0});
}

bool BenchService::Start() {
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
