// Fuzz target: any bytes as an XML document. Parsing must not crash, read out
// of bounds or recurse without limit, whatever the input; writing the tree
// back and parsing that text again must hold as well.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/LXmlNode.h"
#include "foundation/LXmlParser.h"

namespace {

void ParseAndWrite(const char* text, LStringLong* out) {
  LXmlNode root;
  char error[kLTextSize];
  LXmlParser parser(text, error, nullptr);
  root.ParseChildren(&parser);
  // Errors are stored with their position, cut to fit the buffer.
  if (error[0] != 0 && strncmp(error, "Ln ", 3) != 0) abort();
  if (strlen(error) >= kLTextSize) abort();
  LXmlWriteDocument(&root, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  LStringLong written;
  ParseAndWrite(text.c_str(), &written);
  LStringLong again;
  ParseAndWrite(written.c_str(), &again);
  return 0;
}
