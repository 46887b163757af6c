#pragma once

#include "foundation/LTypes.h"

// Conversions between UTF-8 (the system's text), UTF-32 and UTF-16.
//
// The UTF-8 decoder accepts only well-formed UTF-8 as the Unicode Standard
// defines it (no overlong forms, no encoded surrogates, nothing above
// U+10FFFF); it stops at the first ill-formed sequence. Nothing here ever
// writes ill-formed output: values that cannot be encoded become U+FFFD.
// UTF-16 text carries characters above U+FFFF as surrogate pairs.

// Results of the conversions.
inline constexpr int kLUtfComplete = 0;
inline constexpr int kLUtfOutputFull = 1;
inline constexpr int kLUtfIllegal = 2;

// Decodes text into at most maxChars - 1 code points and a terminating 0
// (maxChars >= 1). Returns kLUtfOutputFull when input remained, kLUtfIllegal
// at an ill-formed sequence (the output then ends before it).
int LUtf8ToUtf32(u32* out, const char* text, u64 maxChars);

// Encodes up to the terminating 0 and terminates. Values of 0x110000 and
// above and surrogate values become U+FFFD and make the result kLUtfIllegal.
// out must hold 4 bytes per value plus one.
int LUtf32ToUtf8(char* out, const u32* text);

// Characters counted by their lead bytes (a byte below 0xC0 counts as a
// one-byte character, 0xC0-0xDF two … 0xFC-0xFF six); never steps past the
// terminating zero.
u64 LUtf8CodePointCount(const char* text);

// Decodes text into at most maxUnits - 1 UTF-16 units and a terminating zero
// unit (maxUnits >= 1); a character above U+FFFF takes two units and is
// written only when both fit. Input after an ill-formed sequence is dropped.
// Returns the result as LUtf8ToUtf32 does.
int LUtf8ToUtf16(u16* out, const char* text, u64 maxUnits);

// Converts UTF-16 text into at most size - 1 bytes of UTF-8 and a terminating
// zero (size >= 1), cutting only between characters. Surrogate pairs are
// combined; a lone surrogate becomes U+FFFD. Returns the bytes written.
u64 LUtf16ToUtf8(char* out, const u16* text, u64 size);

// The same into a 260-byte path buffer.
u64 LUtf16ToUtf8Path(char out[kLTextSize], const u16* text);

// Copies text like strlcpy (size >= 1, always terminated); when text does not
// fit, the copy ends after the last complete UTF-8 character that fits.
void LStrlcpyUtf8(char* out, const char* text, u64 size);
