// Fuzz target: path texts and wildcard matching. Every routine must keep its
// output inside the 260-byte buffer, terminated, whatever the input length.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/LDirectoryIterator.h"
#include "foundation/LPath.h"

namespace {

// Aborting makes the fuzzer keep the input as a crash; the message names the broken rule.
void Require(bool bOk, const char* what) {
  if (bOk) return;
  std::fprintf(stderr, "file_paths fuzz: %s\n", what);
  std::abort();
}

void RequirePath(const char* out) {
  // The bounded length check never reads past the buffer, even if the terminator is missing.
  Require(strnlen(out, kLTextSize) < kLTextSize, "path not terminated in 260 bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  // Three texts separated by zero bytes (missing ones are empty).
  std::string parts[3];
  u64 part = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      // A third zero byte ends the reading before part can index past the array: "a", "b", "c",
      // "d" separated by zeros gives the first three, and "d" is ignored.
      if (++part == 3) break;
      continue;
    }
    parts[part] += static_cast<char>(data[i]);
  }
  const char* first = parts[0].c_str();
  const char* second = parts[1].c_str();
  const char* third = parts[2].c_str();

  char out[kLTextSize];
  LPathJoin(out, first, second, third);
  RequirePath(out);
  for (auto split : {LGetParentFolder, LGetTopFolder, LGetFileName, LGetFileExtension, LGetFileTitle}) {
    split(out, first);
    RequirePath(out);
    Require(std::strlen(out) <= std::strlen(first), "a part longer than the path");
  }
  // The result must be true exactly when some text is left.
  Require(LSanitizeFileName(first, out) == (out[0] != 0), "sanitize result and text disagree");
  RequirePath(out);
  for (const char* p = out; *p; ++p) Require(*p != '/' && *p != '\\' && *p != ':', "separator kept");

  // Sizes run from 0 to 39, so they fit the 40-byte buffer; an input of 85 bytes gives 5. Size 0
  // leaves no room even for a terminator, so its output is not examined.
  const u64 shortSize = size % 40;
  char shortOut[40];
  // Filled with a non-zero byte so that no leftover zero can pass for a terminator.
  std::memset(shortOut, 'x', sizeof shortOut);
  LShortenMiddle(shortOut, first, shortSize);
  if (shortSize > 0) Require(std::strlen(shortOut) < shortSize, "shortened text does not fit");

  (void)LWildcardMatch(first, second);
  Require(LWildcardMatch("*", first), "star must match everything");
  // A text with "*" or "?" is a pattern, so it is exempt from having to match itself.
  Require(LWildcardMatch(first, first) || std::strpbrk(first, "*?"), "a plain name must match itself");
  return 0;
}
