// Fuzz target: the record file text. Any bytes must parse without harm; the
// fields written back from a parse must parse to the same fields; a key must
// come back from its escaped file name.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/LRecordText.h"

namespace {

void Require(bool bOk, const char* what) {
  if (bOk) return;
  std::fprintf(stderr, "record_text fuzz: %s\n", what);
  std::abort();
}

std::vector<std::pair<std::string, std::string>> Dump(const LRecordField* head) {
  std::vector<std::pair<std::string, std::string>> fields;
  for (const LRecordField* field = head; field; field = field->next) {
    Require(field->szName[0] != 0, "empty field name");
    Require(std::strlen(field->szName) < kLRecordFieldNameSize, "field name too long");
    fields.emplace_back(field->szName, std::string(field->text.c_str(), field->text.length));
  }
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // stops at a zero byte, as a file read does

  LRecordField* parsed = nullptr;
  LRecordParseFields(text.c_str(), &parsed);
  LStringLong written;
  LRecordFormatFields(&written, parsed);
  LRecordField* reparsed = nullptr;
  LRecordParseFields(written.c_str(), &reparsed);
  Require(Dump(parsed) == Dump(reparsed), "fields changed by a write and read");
  LRecordFreeFields(&parsed);
  LRecordFreeFields(&reparsed);

  const std::string key = std::string(text.c_str()).substr(0, 80);
  char escaped[kLTextSize];
  char back[kLTextSize];
  LRecordEscapeKey(escaped, key.c_str());
  LRecordUnescapeKey(back, escaped);
  Require(key == back, "key did not survive its file name");
  for (const char* p = escaped; *p; ++p) Require(*p != '/' && *p != '\\', "separator in a file name");
  return 0;
}
