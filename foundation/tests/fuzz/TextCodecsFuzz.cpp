// Fuzz target: UTF conversions, Base64 and the command-line tokenizer.
// Checks round trips and that no output is ever ill-formed UTF-8.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/LBase64.h"
#include "foundation/LCommandLineTokenizer.h"
#include "foundation/LUtf.h"

namespace {
void Require(bool bOk, const char* what) {
  if (bOk) return;
  std::fprintf(stderr, "text_codecs fuzz: %s\n", what);
  std::abort();
}

bool IsWellFormed(const char* text) {
  std::vector<u32> values(std::strlen(text) + 1);
  return LUtf8ToUtf32(values.data(), text, values.size()) == kLUtfComplete;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const char* text = bytes.c_str();
  const size_t length = std::strlen(text);

  // UTF-8 -> UTF-32 -> UTF-8 gives back the well-formed prefix.
  std::vector<u32> values(length + 1);
  const int result = LUtf8ToUtf32(values.data(), text, values.size());
  std::vector<char> encoded(4 * length + 1);
  Require(LUtf32ToUtf8(encoded.data(), values.data()) == kLUtfComplete, "decoded values do not encode");
  Require(std::strncmp(encoded.data(), text, std::strlen(encoded.data())) == 0, "UTF-32 round trip differs");
  if (result == kLUtfComplete) Require(std::strcmp(encoded.data(), text) == 0, "complete decode lost bytes");

  // UTF-8 -> UTF-16 -> UTF-8 gives back the same well-formed prefix.
  std::vector<u16> units(length + 1);
  LUtf8ToUtf16(units.data(), text, units.size());
  std::vector<char> back(3 * length + 1);
  LUtf16ToUtf8(back.data(), units.data(), back.size());
  Require(std::strcmp(back.data(), encoded.data()) == 0, "UTF-16 round trip differs");

  // Arbitrary 16-bit units always give well-formed UTF-8, cut or not.
  std::vector<u16> raw(size / 2 + 1, 0);
  for (size_t i = 0; i + 1 < size; i += 2) raw[i / 2] = static_cast<u16>(data[i] | (data[i + 1] << 8));
  for (u64 cut : {u64{1}, u64{5}, u64{4 * raw.size() + 1}}) {
    std::vector<char> out(cut);
    LUtf16ToUtf8(out.data(), raw.data(), cut);
    Require(IsWellFormed(out.data()), "UTF-16 conversion wrote ill-formed UTF-8");
  }

  // A cut copy of well-formed text stays well-formed.
  if (result == kLUtfComplete) {
    for (u64 cut : {u64{1}, u64{2}, u64{7}, u64{length / 2 + 1}}) {
      std::vector<char> out(cut);
      LStrlcpyUtf8(out.data(), text, cut);
      Require(IsWellFormed(out.data()), "cut copy is ill-formed");
    }
  }

  // Base64 round trip of the raw bytes, and decoding arbitrary text.
  LStringLong base64;
  LBase64Encode(data, size, &base64, 0);
  LByteBuffer decoded;
  LBase64Decode(base64.c_str(), base64.length, &decoded);
  Require(decoded.size == size && (size == 0 || std::memcmp(decoded.data, data, size) == 0), "Base64 round trip");
  LBase64Decode(reinterpret_cast<const char*>(data), size, &decoded);
  Require(decoded.size <= (size + 3) / 4 * 3, "Base64 decode wrote too much");

  // The tokenizer ends and never yields an empty argument.
  LCommandLineTokenizer tokenizer(text);
  u64 count = 0;
  while (tokenizer.Next()) {
    Require(tokenizer.token.length > 0, "empty argument");
    Require(++count <= length, "tokenizer does not advance");
  }
  return 0;
}
