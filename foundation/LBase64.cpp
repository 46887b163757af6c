/*
 * Converts bytes to Base64 text and back. Encoding packs three bytes into 24 bits and looks up
 * four characters, with the short tail handled after the loop; decoding gathers four alphabet
 * values at a time and reverses the packing. Both empty their output first, so empty input leaves
 * an empty result.
 */
#include "foundation/LBase64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr u64 kGroupsPerLine = 19;  // 76 characters

int AlphabetValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

void LBase64Encode(const u8* data, u64 size, LStringLong* out, u32 flags) {
  out->Clear();
  if (!data || !size) return;
  const bool bLineBreaks = !(flags & kLBase64NoLineBreaks);
  const u64 encodedLength = (size + 2) / 3 * 4;
  // Room for the text, its line breaks and two spare: 58 bytes give 80 characters and one CR LF,
  // so 84 are added.
  out->Reserve(out->length + encodedLength + 2 * (encodedLength / 76) + 2);

  LStringAppender put(out);
  const u64 fullGroups = size / 3;
  for (u64 group = 0; group < fullGroups; ++group) {
    const u8* in = data + group * 3;
    // The bytes 77, 97, 110 split into the values 19, 22, 5, 46, which gives "TWFu".
    const u32 bits = (u32{in[0]} << 16) | (u32{in[1]} << 8) | in[2];
    put.PutChar(kAlphabet[bits >> 18]);
    put.PutChar(kAlphabet[(bits >> 12) & 63]);
    put.PutChar(kAlphabet[(bits >> 6) & 63]);
    put.PutChar(kAlphabet[bits & 63]);
    // The break also follows a full last line: exactly 57 bytes end in CR LF.
    if (bLineBreaks && (group + 1) % kGroupsPerLine == 0) put.PutChar('\r').PutChar('\n');
  }
  const u64 rest = size % 3;
  if (rest) {
    const u8* in = data + fullGroups * 3;
    const u32 bits = (u32{in[0]} << 16) | (rest == 2 ? u32{in[1]} << 8 : 0);
    put.PutChar(kAlphabet[bits >> 18]);
    put.PutChar(kAlphabet[(bits >> 12) & 63]);
    if (rest == 2) put.PutChar(kAlphabet[(bits >> 6) & 63]);
    if (!(flags & kLBase64NoPadding)) put.PutString(rest == 2 ? "=" : "==");
  }
  put.Terminate();
}

void LBase64Decode(const char* text, u64 length, LByteBuffer* out) {
  out->size = 0;
  if (!text || !length) return;
  out->Resize(0);
  // An upper bound, since skipped characters are counted too; the writes below rely on it and do
  // no checks of their own.
  out->SetCapacity((length + 3) / 4 * 3);
  if (!out->capacity) return;

  u64 written = 0;
  u64 at = 0;
  bool bEnd = false;
  while (!bEnd && at < length) {
    int values[4];
    int count = 0;
    while (count < 4 && at < length) {
      const char c = text[at++];
      if (!c) {
        bEnd = true;  // never read past a terminating zero
        break;
      }
      const int value = AlphabetValue(c);
      if (value >= 0) values[count++] = value;
    }
    // "TQ" holds 19 and 16, so the byte is 76 | 1 = 77. A lone leftover character carries only six
    // bits and yields nothing.
    if (count >= 2) out->data[written++] = static_cast<u8>((values[0] << 2) | (values[1] >> 4));
    if (count >= 3) out->data[written++] = static_cast<u8>(((values[1] & 15) << 4) | (values[2] >> 2));
    if (count == 4) out->data[written++] = static_cast<u8>(((values[2] & 3) << 6) | values[3]);
  }
  out->size = written;
}
