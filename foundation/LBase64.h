#pragma once

#include "foundation/LByteBuffer.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// Base64 with the alphabet and padding of RFC 4648 and MIME line length.

// Output flags of LBase64Encode.
inline constexpr u32 kLBase64NoPadding = 1;
inline constexpr u32 kLBase64NoLineBreaks = 2;

// Replaces out by the Base64 text of the bytes: 76 characters to a line, each
// complete line followed by CR LF (unless kLBase64NoLineBreaks), a last short
// group padded with "=" (unless kLBase64NoPadding). No bytes give "".
void LBase64Encode(const u8* data, u64 size, LStringLong* out, u32 flags);

// Replaces out's bytes by the decoded text. Bytes outside the alphabet
// ("=", line breaks, blanks …) are skipped; the input ends after length bytes
// or at a zero byte. A final group of two or three characters gives one or
// two bytes. out's size is 0 when nothing decoded or memory was short.
void LBase64Decode(const char* text, u64 length, LByteBuffer* out);
