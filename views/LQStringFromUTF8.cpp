#include "views/LQStringFromUTF8.h"

#include "foundation/LTypes.h"

#include <cstring>

namespace {

// The lead bytes of well-formed UTF-8 sequences: their length and the range
// the second byte must lie in (which rules out overlong forms, surrogates
// and code points above U+10FFFF); later bytes are 0x80 to 0xBF.
struct LeadByte {
  unsigned char first, last;
  u64 length;
  unsigned char secondLow, secondHigh;
};
const LeadByte kLeadBytes[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// Length of a well-formed UTF-8 sequence starting at p (at most `left`
// bytes available), or 0 when the bytes there are not valid UTF-8.
u64 Utf8SequenceLength(const unsigned char* p, u64 left) {
  if (p[0] < 0x80) return 1;
  for (const LeadByte& lead : kLeadBytes) {
    if (p[0] < lead.first || p[0] > lead.last) continue;
    if (left < lead.length || p[1] < lead.secondLow || p[1] > lead.secondHigh) return 0;
    for (u64 i = 2; i < lead.length; ++i) {
      if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    }
    return lead.length;
  }
  return 0;
}

// Bytes of `text` that form valid UTF-8 from the start; equals `length`
// when the whole text is valid.
u64 ValidUtf8Prefix(const unsigned char* text, u64 length) {
  u64 at = 0;
  while (at < length) {
    const u64 n = Utf8SequenceLength(text + at, length - at);
    if (n == 0) return at;
    at += n;
  }
  return at;
}

// True when the bytes from `at` to the end are the beginning of one UTF-8
// sequence cut short.
bool IsCutSequence(const unsigned char* text, u64 at, u64 length) {
  const u64 left = length - at;
  if (left == 0 || left > 3) return false;
  const unsigned char c = text[at];
  const u64 need = (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
  if (need <= left) return false;
  for (u64 i = at + 1; i < length; ++i) {
    if (text[i] < 0x80 || text[i] > 0xBF) return false;
  }
  return true;
}

// The upper half of Mac Roman.
const char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

}  // namespace

QString LQStringFromUTF8(const char* text) {
  if (!text) return QString();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const u64 length = strlen(text);
  const u64 valid = ValidUtf8Prefix(bytes, length);
  if (valid == length || IsCutSequence(bytes, valid, length)) {
    return QString::fromUtf8(text, static_cast<qsizetype>(valid));
  }
  QString out;
  out.reserve(static_cast<qsizetype>(length));
  for (u64 i = 0; i < length; ++i) {
    const unsigned char c = bytes[i];
    out.append(c < 0x80 ? QChar(c) : QChar(kMacRomanHigh[c - 0x80]));
  }
  return out;
}
