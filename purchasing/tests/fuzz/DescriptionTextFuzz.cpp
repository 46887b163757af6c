// Fuzz target for the texts a recurring order rewrites and an export splits:
// the percent-token scan stays within its output capacity, keeps text without
// a '%' as it is, and hands out tokens without '%'; address lines never hold a
// line break and stay within their buffers.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "purchasing/LMailMergeCsv.h"
#include "purchasing/LPercentTokenScanner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  LPercentTokenScanner scanner(text.c_str());
  while (scanner.Next()) {
    if (!scanner.Token()[0] || std::strchr(scanner.Token(), '%') || std::strlen(scanner.Token()) >= kLTextSize) {
      std::abort();
    }
    scanner.Append("[period]");
  }
  if (scanner.Output().size() > LPercentTokenScanner::kCapacity) std::abort();
  const std::string plain = text.substr(0, std::strlen(text.c_str()));
  if (plain.find('%') == std::string::npos && scanner.Output() != plain.substr(0, LPercentTokenScanner::kCapacity)) {
    std::abort();
  }

  char lines[4][kLTextSize];
  SplitAddressLines(text.c_str(), lines);
  for (const auto& line : lines) {
    if (strnlen(line, kLTextSize) >= kLTextSize || std::strpbrk(line, "\r\n")) std::abort();
  }
  return 0;
}
