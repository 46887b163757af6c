// Request-parameter work of the web pages: parsing a form body, looking
// parameters up and writing a map back as URL-encoded text.

#include <benchmark/benchmark.h>

#include <string>

#include "foundation/LStringMap.h"

namespace {

// Builds pairs joined by '&', with none before the first. For i = 2 the pair is
// "field2=Value+with+%C3%A9+and+%26+74", so each value makes the parser decode plus signs, a
// two-byte UTF-8 letter and an escaped ampersand that must not end the pair.
std::string FormBody(int pairs) {
  std::string body;
  for (int i = 0; i < pairs; ++i) {
    if (i) body += '&';
    body += "field" + std::to_string(i) + "=Value+with+%C3%A9+and+%26+" + std::to_string(i * 37);
  }
  return body;
}

void BM_ParseFormBody(benchmark::State& state) {
  const std::string body = FormBody(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Constructed inside the loop so that each pass parses into an empty map; its construction and
    // destruction are therefore timed too.
    LStringMap map;
    map.ParseUrlEncoded(body.c_str());
    benchmark::DoNotOptimize(map.IsEmpty());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ParseFormBody)->Arg(10)->Arg(100)->Arg(1000);

void BM_GetParameter(benchmark::State& state) {
  LStringMap map;
  map.ParseUrlEncoded(FormBody(static_cast<int>(state.range(0))).c_str());
  // A name from the middle of the body, so the lookup finds it: 10 pairs give "field5" out of
  // field0 to field9.
  const std::string key = "field" + std::to_string(state.range(0) / 2);
  for (auto _ : state) benchmark::DoNotOptimize(map.Get(key.c_str(), ""));
}
BENCHMARK(BM_GetParameter)->Arg(10)->Arg(100)->Arg(10000);

void BM_SerializeMap(benchmark::State& state) {
  LStringMap map;
  map.ParseUrlEncoded(FormBody(static_cast<int>(state.range(0))).c_str());
  LStringLong out;
  for (auto _ : state) {
    map.SerializeUrlEncoded(&out);
    benchmark::DoNotOptimize(out.length);
  }
}
BENCHMARK(BM_SerializeMap)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
