#pragma once

#include "foundation/LTypes.h"

// MD5 message digest (RFC 1321). Used only to fingerprint files (is the
// installed copy of a program the same as the running one?), never for
// anything that needs collision resistance.
struct LMd5Context {
  u8 buffer[64] = {};        // pending input of an incomplete block
  u32 bitCount[2] = {0, 0};  // message length in bits, low word first
  u32 state[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
};

// Feeds bytes; any split of the input into calls gives the same digest.
void LMd5Update(LMd5Context* ctx, const u8* data, u32 length);
// Pads, appends the length and writes the digest as 32 lower-case hex
// digits and a zero. The context is spent afterwards.
void LMd5Final(LMd5Context* ctx, char out[33]);
// Digest of a file's contents, read under a shared lock (waited for up to
// 5 s). out is "" when the file cannot be opened or locked.
void LMd5File(const char* path, char out[33]);
