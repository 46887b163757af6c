/*
 * Decodes percent-encoded text in a single loop that the entry points share, each supplying its
 * own sink and stop test. The loop returns an offset into the source, so a caller can go on
 * parsing at the stop byte. The LStringAppender versions terminate their output, the bounded ones
 * do not.
 */
#include "foundation/LUrlDecode.h"

#include <cstring>

namespace {

u8 HexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<u8>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<u8>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<u8>(c - 'a' + 10);
  return 0;
}

// The one decoder behind every entry point: isStop tells whether a source
// byte ends the token.
template <class Sink, class IsStop>
u64 DecodeUrlText(Sink* out, const char* text, IsStop isStop) {
  u64 at = 0;
  while (text[at] && !isStop(text[at])) {
    const char c = text[at];
    if (c == '+') {
      out->PutChar(' ');
      ++at;
      continue;
    }
    if (c != '%') {
      out->PutChar(c);
      ++at;
      continue;
    }
    // This check and the next keep the decoder from reading past the terminating zero.
    if (!text[at + 1]) {  // "%" at the end
      ++at;
      continue;
    }
    if (!text[at + 2]) {  // "%" and one byte before the end
      at += 2;
      continue;
    }
    // "%4G" gives 4 * 16 + 0 = 64, which is "@".
    const char decoded = static_cast<char>(HexValue(text[at + 1]) * 16 + HexValue(text[at + 2]));
    // A zero byte would end the decoded text early for readers of C strings.
    if (decoded) out->PutChar(decoded);
    at += 3;
  }
  return at;
}

}  // namespace

u64 LUrlDecodeToken(LStringAppender* out, const char* text, const char* stopChars) {
  const u64 consumed = DecodeUrlText(out, text, [stopChars](char c) { return std::strchr(stopChars, c) != nullptr; });
  out->Terminate();
  return consumed;
}

u64 LUrlDecodeUntil(LStringAppender* out, const char* text, char stop) {
  const u64 consumed = DecodeUrlText(out, text, [stop](char c) { return c == stop; });
  out->Terminate();
  return consumed;
}

u64 LUrlDecode(LBoundedAppender* out, const char* text) {
  return DecodeUrlText(out, text, [](char) { return false; });
}

u64 LUrlDecodeTokenBounded(LBoundedAppender* out, const char* text, const char* stopChars) {
  return DecodeUrlText(out, text, [stopChars](char c) { return std::strchr(stopChars, c) != nullptr; });
}

u64 LUrlDecodeUntilBounded(LBoundedAppender* out, const char* text, char stop) {
  return DecodeUrlText(out, text, [stop](char c) { return c == stop; });
}
