#pragma once

#include "foundation/LFormat.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// Decoding of percent-encoded URL text ("+" is a space, "%41" is "A").
//
// Rules shared by every decoder below: "%" and the two bytes after it give
// one byte, where 0-9, A-F and a-f have their hexadecimal values and any other
// byte counts as 0; a decoded zero byte is dropped; a "%" at the very end
// consumes itself only, a "%" with a single byte after it consumes both and
// writes nothing. Decoding stops before the first stop byte of the *source*
// (a decoded "%26" never ends a token) and returns the bytes consumed; the
// stop byte itself is not consumed.

// Decodes text up to the first byte that occurs in stopChars (or the end).
// Puts the bytes through the appender and terminates the string.
u64 LUrlDecodeToken(LStringAppender* out, const char* text, const char* stopChars);

// The same with a single stop byte.
u64 LUrlDecodeUntil(LStringAppender* out, const char* text, char stop);

// The same two decoders into a fixed target (bytes past its capacity are
// dropped); the caller terminates the target.
u64 LUrlDecodeTokenBounded(LBoundedAppender* out, const char* text, const char* stopChars);
u64 LUrlDecodeUntilBounded(LBoundedAppender* out, const char* text, char stop);

// Decodes the whole text into a fixed target (bytes past its capacity are
// dropped); the caller terminates the target.
u64 LUrlDecode(LBoundedAppender* out, const char* text);
