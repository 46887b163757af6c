/*
 * Computes MD5 digests from input that arrives in pieces. Update counts the bits, completes a
 * partly filled buffer, transforms whole 64-byte blocks straight from the input and buffers the
 * rest. Final feeds padding and the message length through the same path, then prints the state as
 * hex. The file routine drives both from a locked descriptor.
 */
#include "foundation/LMd5.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/LFileLock.h"

namespace {

// floor(2^32 * |sin(i + 1)|) for the 64 steps.
constexpr u32 kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// Needs n from 1 to 31, since a shift by 32 is undefined; the table above holds 4 to 23.
u32 RotateLeft(u32 x, int n) {
  return (x << n) | (x >> (32 - n));
}

void Transform(u32 state[4], const u8 block[64]) {
  u32 x[16];
  for (int i = 0; i < 16; ++i) {
    // Assembles each word low byte first, as MD5 requires, whatever the byte order or alignment of
    // the host.
    x[i] = static_cast<u32>(block[i * 4]) | (static_cast<u32>(block[i * 4 + 1]) << 8) |
           (static_cast<u32>(block[i * 4 + 2]) << 16) | (static_cast<u32>(block[i * 4 + 3]) << 24);
  }
  u32 a = state[0];
  u32 b = state[1];
  u32 c = state[2];
  u32 d = state[3];
  for (int i = 0; i < 64; ++i) {
    const int round = i / 16;
    u32 f = 0;
    int k = 0;
    switch (round) {
      case 0:
        f = (b & c) | (~b & d);
        k = i;
        break;
      case 1:
        f = (b & d) | (c & ~d);
        k = (5 * i + 1) % 16;
        break;
      case 2:
        f = b ^ c ^ d;
        k = (3 * i + 5) % 16;
        break;
      default:
        f = c ^ (b | ~d);
        k = (7 * i) % 16;
        break;
    }
    const u32 sum = a + f + x[k] + kSine[i];
    a = d;
    d = c;
    c = b;
    b = b + RotateLeft(sum, kShift[round][i % 4]);
  }
  // Adding the previous state chains the blocks, so each one's result depends on all before it.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

void LMd5Update(LMd5Context* ctx, const u8* data, u32 length) {
  // Bytes already waiting in the buffer, taken from the old bit count before this call changes it.
  u32 used = (ctx->bitCount[0] >> 3) & 63;
  const u32 lowBits = ctx->bitCount[0] + (length << 3);
  // A sum smaller than the old value means the low word wrapped, so one is carried into the high
  // word.
  if (lowBits < ctx->bitCount[0]) ctx->bitCount[1]++;
  ctx->bitCount[0] = lowBits;
  // Adds the bits that the shift by 3 pushed out: 536870912 bytes give a low part of 0 and a high
  // part of 1.
  ctx->bitCount[1] += length >> 29;

  u32 at = 0;
  if (used > 0) {
    const u32 room = 64 - used;
    if (length < room) {
      memcpy(ctx->buffer + used, data, length);
      return;
    }
    memcpy(ctx->buffer + used, data, room);
    Transform(ctx->state, ctx->buffer);
    at = room;
    used = 0;
  }
  for (; at + 64 <= length; at += 64) Transform(ctx->state, data + at);
  if (at < length) memcpy(ctx->buffer, data + at, length - at);
}

void LMd5Final(LMd5Context* ctx, char out[33]) {
  // The length is saved before padding, because the updates below also advance the bit count.
  u8 lengthBytes[8];
  for (int i = 0; i < 4; ++i) {
    lengthBytes[i] = static_cast<u8>(ctx->bitCount[0] >> (8 * i));
    lengthBytes[4 + i] = static_cast<u8>(ctx->bitCount[1] >> (8 * i));
  }
  const u32 used = (ctx->bitCount[0] >> 3) & 63;
  // Pads to 56 bytes modulo 64, leaving room for the 8 length bytes. With 10 bytes used it adds
  // 46; with 60 it adds 60 and spills into a second block. At least one byte is always added, at
  // most 64.
  const u32 padLength = used < 56 ? 56 - used : 120 - used;
  static const u8 kPadding[64] = {0x80};
  LMd5Update(ctx, kPadding, padLength);
  LMd5Update(ctx, lengthBytes, 8);

  static const char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 16; ++i) {
    const u8 byte = static_cast<u8>(ctx->state[i / 4] >> (8 * (i % 4)));
    out[i * 2] = kHex[byte >> 4];
    out[i * 2 + 1] = kHex[byte & 15];
  }
  out[32] = 0;
}

void LMd5File(const char* path, char out[33]) {
  // Set first, so that every early return leaves an empty string instead of a digest.
  out[0] = 0;
  const LUniqueFd fd(open(path, O_RDONLY | O_CLOEXEC));
  if (!fd || !LFlockWait(fd.Get(), kLLockShared, 5000)) return;
  LMd5Context ctx;
  u8 chunk[1024];
  for (;;) {
    const ssize_t got = read(fd.Get(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    // A read error must not pass for the digest of a shorter file.
    if (got < 0) return;
    if (got == 0) break;
    LMd5Update(&ctx, chunk, static_cast<u32>(got));
  }
  LMd5Final(&ctx, out);
}
