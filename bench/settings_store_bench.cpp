// Cost of the settings store's stateless design: every read loads and parses
// the whole settings file, every write rewrites it atomically (with fsync).
// Also the XML parser's throughput on a typical document.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <string>

#include "foundation/LPreferencesStore.h"
#include "foundation/LXmlNode.h"
#include "foundation/LXmlParser.h"

namespace {

// A settings file of `count` values in a private temporary folder.
void PrepareSettings(int count) {
  static std::string folder;
  if (folder.empty()) {
    char pattern[] = "/tmp/kestrova-bench-XXXXXX";
    folder = mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  }
  (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Bench");
  for (int i = 0; i < count; ++i) {
    const std::string name = "Value" + std::to_string(i);
    (void)LPreferencesStore::WriteString(kLCurrentUser, "Bench/Section", name.c_str(), "some typical text 12345");
  }
}

void BM_ReadSetting(benchmark::State& state) {
  PrepareSettings(static_cast<int>(state.range(0)));
  char out[kLTextSize];
  for (auto _ : state) {
    benchmark::DoNotOptimize(LPreferencesStore::ReadString(kLCurrentUser, "Bench/Section", "Value0", "", out));
  }
}
BENCHMARK(BM_ReadSetting)->Arg(20)->Arg(200)->Arg(1000);

void BM_WriteSetting(benchmark::State& state) {
  PrepareSettings(static_cast<int>(state.range(0)));
  int n = 0;
  for (auto _ : state) {
    const std::string value = std::to_string(n++);
    benchmark::DoNotOptimize(LPreferencesStore::WriteString(kLCurrentUser, "Bench/Section", "Value0", value.c_str()));
  }
}
BENCHMARK(BM_WriteSetting)->Arg(20)->Arg(200);

void BM_ParseXml(benchmark::State& state) {
  std::string doc = "<?xml version=\"1.0\"?>\n<items>\n";
  for (int i = 0; i < 1000; ++i) {
    doc += "\t<item>\n\t\t<itemcode>A" + std::to_string(i) +
           "</itemcode>\n\t\t<itemdescription>Bolt &amp; nut, "
           "M6</itemdescription>\n\t\t<itemqty>12</itemqty>\n\t</item>\n";
  }
  doc += "</items>\n";
  for (auto _ : state) {
    LXmlNode root;
    char error[kLTextSize];
    LXmlParser parser(doc.c_str(), error, nullptr);
    root.ParseChildren(&parser);
    benchmark::DoNotOptimize(root.pChildren);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_ParseXml);

}  // namespace

BENCHMARK_MAIN();
