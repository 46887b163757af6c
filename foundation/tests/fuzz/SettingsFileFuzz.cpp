// Fuzz target: any bytes as a settings file. Reading must not crash, and
// whatever values a file yields must come back unchanged after writing them
// out and reading that text again.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/LPreferencesDomain.h"
#include "foundation/LStringMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  LStringMap values;
  if (!LPreferencesDomain::Parse(text.c_str(), &values)) return 0;
  LStringLong written;
  LPreferencesDomain::Serialize(values, &written);
  LStringMap again;
  if (!LPreferencesDomain::Parse(written.c_str(), &again)) abort();
  if (again.Count() != values.Count()) abort();
  for (const LStringMap::Entry entry : values) {
    if (!again.Contains(entry.key) || strcmp(again.Get(entry.key, ""), entry.value) != 0) abort();
  }
  return 0;
}
