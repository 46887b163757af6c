/*
 * Converts text between UTF-8, UTF-16 and UTF-32. Both conversions from UTF-8 run through
 * DecodeText, which stops at the first ill-formed sequence and reports it. The conversions to
 * UTF-8 go through EncodeValue and carry on after a bad value, writing U+FFFD in its place.
 * Counting and cutting go by lead bytes alone, so they also accept text the decoder refuses.
 * Inputs end with a zero, and outputs are terminated even after an error or a cut.
 */
#include "foundation/LUtf.h"

#include <cassert>
#include <cstring>

#include "foundation/LStringLongTemplate.h"

namespace {

constexpr u32 kReplacement = 0xFFFD;

bool IsSurrogate(u32 value) {
  return value >= 0xD800 && value <= 0xDFFF;
}
bool InRange(u8 b, u8 low, u8 high) {
  return b >= low && b <= high;
}

// Decodes one well-formed sequence at text; returns its length, or 0 when
// the sequence is ill-formed (a zero byte inside it included).
int DecodeSequence(const u8* text, u32* value) {
  const u8 lead = text[0];
  if (lead < 0x80) {
    *value = lead;
    return 1;
  }
  int length = 0;
  // Only the second byte's range depends on the lead; four leads narrow it below.
  u8 secondLow = 0x80;
  u8 secondHigh = 0xBF;
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (InRange(lead, 0xC2, 0xDF)) {
    length = 2;
    *value = lead & 0x1F;
  } else if (InRange(lead, 0xE0, 0xEF)) {
    length = 3;
    *value = lead & 0x0F;
    if (lead == 0xE0) secondLow = 0xA0;   // no overlong forms
    if (lead == 0xED) secondHigh = 0x9F;  // no surrogates
  } else if (InRange(lead, 0xF0, 0xF4)) {
    length = 4;
    *value = lead & 0x07;
    if (lead == 0xF0) secondLow = 0x90;   // no overlong forms
    if (lead == 0xF4) secondHigh = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // E2 82 AC builds 0x2, then 0x82, then 0x20AC. A zero byte fails the range check, so the loop
  // never reads past the end of the text.
  for (int i = 1; i < length; ++i) {
    const u8 b = text[i];
    if (i == 1 ? !InRange(b, secondLow, secondHigh) : !InRange(b, 0x80, 0xBF)) return 0;
    *value = (*value << 6) | (b & 0x3F);
  }
  return length;
}

// Writes the UTF-8 form of a valid scalar value; returns its length.
int EncodeValue(u32 value, char* out) {
  // 0xE9 takes the two-byte branch and becomes C3 A9.
  if (value < 0x80) {
    out[0] = static_cast<char>(value);
    return 1;
  }
  if (value < 0x800) {
    out[0] = static_cast<char>(0xC0 | (value >> 6));
    out[1] = static_cast<char>(0x80 | (value & 0x3F));
    return 2;
  }
  if (value < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (value >> 12));
    out[1] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (value & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (value >> 18));
  out[1] = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (value & 0x3F));
  return 4;
}

// The length a lead byte announces (continuation bytes count as one).
int LeadLength(u8 lead) {
  // Wider than DecodeSequence: the old five and six byte leads get a length here too.
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF8) return 4;
  if (lead < 0xFC) return 5;
  return 6;
}

// Runs the decoder over text, handing each value to put(value), which
// returns false when the output is full.
template <class Put>
int DecodeText(const char* text, Put put) {
  const u8* at = reinterpret_cast<const u8*>(text);
  while (*at) {
    u32 value = 0;
    const int length = DecodeSequence(at, &value);
    if (!length) return kLUtfIllegal;
    if (!put(value)) return kLUtfOutputFull;
    at += length;
  }
  return kLUtfComplete;
}

}  // namespace

int LUtf8ToUtf32(u32* out, const char* text, u64 maxChars) {
  assert(maxChars >= 1);
  u64 written = 0;
  const int result = DecodeText(text, [&](u32 value) {
    // One place is kept for the terminating zero, so maxChars 4 takes three values.
    if (written + 1 >= maxChars) return false;
    out[written++] = value;
    return true;
  });
  out[written] = 0;
  return result;
}

// There is no size parameter: out needs room for four bytes per value and the zero.
int LUtf32ToUtf8(char* out, const u32* text) {
  int result = kLUtfComplete;
  for (; *text; ++text) {
    u32 value = *text;
    if (value >= 0x110000 || IsSurrogate(value)) {
      value = kReplacement;
      result = kLUtfIllegal;
    }
    out += EncodeValue(value, out);
  }
  *out = 0;
  return result;
}

u64 LUtf8CodePointCount(const char* text) {
  u64 count = 0;
  const u8* at = reinterpret_cast<const u8*>(text);
  while (*at) {
    const int length = LeadLength(*at);
    // Stops at the terminating zero, so a sequence cut off at the end still counts as one.
    for (int i = 0; i < length && *at; ++i) ++at;
    ++count;
  }
  return count;
}

int LUtf8ToUtf16(u16* out, const char* text, u64 maxUnits) {
  assert(maxUnits >= 1);
  u64 written = 0;
  const int result = DecodeText(text, [&](u32 value) {
    const u64 units = value > 0xFFFF ? 2 : 1;
    // A pair is written whole or not at all.
    if (written + units >= maxUnits) return false;
    if (units == 1) {
      out[written++] = static_cast<u16>(value);
      return true;
    }
    // U+1F600 leaves 0xF600, which splits into D83D and DE00.
    value -= 0x10000;
    out[written++] = static_cast<u16>(0xD800 | (value >> 10));
    out[written++] = static_cast<u16>(0xDC00 | (value & 0x3FF));
    return true;
  });
  out[written] = 0;
  return result;
}

u64 LUtf16ToUtf8(char* out, const u16* text, u64 size) {
  assert(size >= 1);
  u64 written = 0;
  while (*text) {
    u32 value = *text++;
    // Reading the next unit is fine after the last one too: it is then the terminating zero, which
    // is no low surrogate.
    if (value >= 0xD800 && value <= 0xDBFF && *text >= 0xDC00 && *text <= 0xDFFF) {
      value = 0x10000 + ((value - 0xD800) << 10) + (*text++ - 0xDC00);
    } else if (IsSurrogate(value)) {
      value = kReplacement;
    }
    char encoded[4];
    const int length = EncodeValue(value, encoded);
    // Ends on a whole character: "a" and U+20AC with size 4 give just "a", as 1 + 3 exceeds 3.
    if (written + length > size - 1) break;
    std::memcpy(out + written, encoded, length);
    written += length;
  }
  out[written] = 0;
  return written;
}

u64 LUtf16ToUtf8Path(char out[kLTextSize], const u16* text) {
  return LUtf16ToUtf8(out, text, kLTextSize);
}

void LStrlcpyUtf8(char* out, const char* text, u64 size) {
  assert(size >= 1);
  const u64 textLength = std::strlen(text);
  if (textLength < size) {
    std::memcpy(out, text, textLength + 1);
    return;
  }
  const u64 kept = size - 1;
  std::memcpy(out, text, kept);
  // Walk back over continuation bytes to the last character's lead byte and
  // drop that character when the cut went through it.
  u64 end = 0;  // "" when the walk finds no character start
  for (u64 i = kept; i-- > 0;) {
    const u8 b = static_cast<u8>(out[i]);
    if (b < 0x80) {
      end = kept;
      break;
    }
    if (b <= 0xBF || b >= 0xFE) continue;
    // "ab" and U+20AC cut to four bytes end in E2 82. The lead at 2 needs 2 + 3 = 5 bytes, so the
    // text ends at 2 as "ab".
    end = i + LeadLength(b) <= kept ? kept : i;
    break;
  }
  out[end] = 0;
}

void LStringLongTemplate<char>::AssignUtf16(const u16* text) {
  Clear();
  u64 units = 0;
  if (text) {
    while (text[units]) ++units;
  }
  // One unit gives at most three bytes and a surrogate pair four, so this size never cuts the
  // text.
  const u64 size = 6 * units + 1;
  Reserve(size);
  if (!text) return;
  length = LUtf16ToUtf8(data, text, size);
}
