// Fuzz target: URL decoding and the string map's URL-encoded codec.
// Checks that parsing never breaks the tree and that serialising a parsed map
// and parsing the result again gives the same entries.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/LFormat.h"
#include "foundation/LStringMap.h"
#include "foundation/LUrlDecode.h"

namespace {
void Require(bool bOk, const char* what) {
  if (bOk) return;
  std::fprintf(stderr, "url_encoded fuzz: %s\n", what);
  std::abort();
}

std::string Dump(const LStringMap& map) {
  std::string text;
  for (const LStringMap::Entry entry : map) {
    text += entry.key;
    text += '\0';
    text += entry.value;
    text += '\0';
  }
  return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // cut at the first zero below

  LStringMap map;
  map.ParseUrlEncoded(text.c_str());
  Require(map.IsValidTreeForTesting(), "tree rules broken after parsing");

  LStringLong serialized;
  map.SerializeUrlEncoded(&serialized);
  LStringMap again;
  again.ParseUrlEncoded(serialized.c_str());
  Require(Dump(again) == Dump(map), "serialised map parses to other entries");

  if (!map.IsEmpty()) {
    const std::string firstKey = (*map.begin()).key;
    map.Remove(firstKey.c_str());
    Require(!map.Contains(firstKey.c_str()), "removed key still present");
    Require(map.IsValidTreeForTesting(), "tree rules broken after removal");
  }

  char small[9];
  LBoundedAppender bounded(small, sizeof small - 1);
  const u64 consumed = LUrlDecode(&bounded, text.c_str());
  bounded.Terminate();
  Require(consumed == std::strlen(text.c_str()), "decoder did not consume the whole text");
  Require(bounded.length <= sizeof small - 1, "bounded decoder wrote past its capacity");
  return 0;
}
