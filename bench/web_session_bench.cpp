// Costs of a logon and of a logged-on request: the password check at the
// work factor new hashes carry, and loading a session file (which also purges
// the session folder) with a few hundred other sessions beside it. The
// sessions live in a temporary data folder, removed at the end, never in the
// user's own.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "foundation/LFileSystem.h"
#include "foundation/LStringLongTemplate.h"
#include "net/LWebPassword.h"
#include "net/LWebSession.h"
#include "net/LWebSessionStore.h"

namespace {

void BM_VerifyPassword(benchmark::State& state) {
  LStringLong stored;
  if (!LWebHashPassword("correct horse", &stored)) {
    state.SkipWithError("hashing failed");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(LWebVerifyPassword(stored.c_str(), "correct horse"));
}
BENCHMARK(BM_VerifyPassword)->Unit(benchmark::kMillisecond);

void BM_LoadSession(benchmark::State& state) {
  const int iOthers = static_cast<int>(state.range(0));
  for (int i = 0; i < iOthers; ++i) {
    LWebSession other;
    if (!other.Create(/*bRemember=*/false)) break;
    other.Set("user", "someone@example.org");
    other.Save();
  }
  LWebSession mine;
  if (!mine.Create(false)) {
    state.SkipWithError("no session folder");
    return;
  }
  mine.Set("user", "ann@example.org");
  mine.Save();
  for (auto _ : state) {
    LWebSession request;
    benchmark::DoNotOptimize(request.Load(mine.szId));
  }
}
BENCHMARK(BM_LoadSession)->Arg(10)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  char szRoot[] = "/tmp/kestrova-session-bench-XXXXXX";
  if (mkdtemp(szRoot) == nullptr) return 1;
  setenv("XDG_DATA_HOME", szRoot, 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  (void)LDeleteFolder(szRoot);
  return 0;
}
