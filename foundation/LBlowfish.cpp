/*
 * Enciphers and deciphers 64-bit blocks with subkeys and substitution tables held in the object.
 * Setting a key starts from the initial tables, mixes the key in, then runs the cipher over its
 * own state to replace all of it. The block functions only read that state, so the key must be set
 * before data is processed, and with the same key on both sides.
 */
#include "foundation/LBlowfish.h"

#include <cassert>
#include <cstring>

#include "foundation/LBlowfishTables.h"

namespace {

u32 LoadLE(const u8* b) {
  // The casts come before the shifts because a byte of 128 or more shifted by 24 would not fit a
  // signed int. Bytes 1, 2, 3, 4 load as 0x04030201.
  return static_cast<u32>(b[0]) | (static_cast<u32>(b[1]) << 8) | (static_cast<u32>(b[2]) << 16) |
         (static_cast<u32>(b[3]) << 24);
}

void StoreLE(u8* b, u32 v) {
  b[0] = static_cast<u8>(v);
  b[1] = static_cast<u8>(v >> 8);
  b[2] = static_cast<u8>(v >> 16);
  b[3] = static_cast<u8>(v >> 24);
}

}  // namespace

void LBlowfish::Reset() {
  memcpy(p, kLBlowfishInitP, sizeof(p));
  memcpy(s, kLBlowfishInitS, sizeof(s));
}

u32 LBlowfish::F(u32 x) const {
  // The additions wrap modulo 2^32, and the order add, xor, add must stay, since both directions
  // depend on the same result.
  return ((s[0][x >> 24] + s[1][(x >> 16) & 255]) ^ s[2][(x >> 8) & 255]) + s[3][x & 255];
}

void LBlowfish::EncryptBlock(u32* left, u32* right) const {
  u32 l = *left;
  u32 r = *right;
  for (int i = 0; i < 16; ++i) {
    l ^= p[i];
    r ^= F(l);
    const u32 t = l;
    l = r;
    r = t;
  }
  // The last round's swap is undone before the output whitening.
  const u32 t = l;
  l = r;
  r = t;
  r ^= p[16];
  l ^= p[17];
  *left = l;
  *right = r;
}

void LBlowfish::DecryptBlock(u32* left, u32* right) const {
  u32 l = *left;
  u32 r = *right;
  // The same rounds as encryption with the subkeys taken backwards, 17 down to 2, leaving 1 and 0
  // for the final step.
  for (int i = 17; i > 1; --i) {
    l ^= p[i];
    r ^= F(l);
    const u32 t = l;
    l = r;
    r = t;
  }
  const u32 t = l;
  l = r;
  r = t;
  r ^= p[1];
  l ^= p[0];
  *left = l;
  *right = r;
}

void LBlowfish::SetKey(const char* key) {
  if (key == nullptr || key[0] == 0) return;
  SetKeyBytes(reinterpret_cast<const u8*>(key), strlen(key));
}

void LBlowfish::SetKeyBytes(const u8* key, u64 length) {
  if (key == nullptr || length == 0) return;
  Reset();
  u64 at = 0;
  for (int i = 0; i < 18; ++i) {
    u32 word = 0;
    for (int b = 0; b < 4; ++b) {
      // The key repeats without restarting at each word: "abc" gives the words "abca", "bcab",
      // "cabc".
      word = (word << 8) | key[at];
      at = (at + 1) % length;
    }
    p[i] ^= word;
  }
  u32 l = 0;
  u32 r = 0;
  for (int i = 0; i < 18; i += 2) {
    // Each result is the input of the next call, which already uses the entries just replaced. The
    // chain runs on from p into s, 9 + 4 * 128 = 521 encryptions, so neither loop can be reordered
    // or given fresh halves.
    EncryptBlock(&l, &r);
    p[i] = l;
    p[i + 1] = r;
  }
  for (auto& box : s) {
    for (int i = 0; i < 256; i += 2) {
      EncryptBlock(&l, &r);
      box[i] = l;
      box[i + 1] = r;
    }
  }
}

void LBlowfish::EncryptBlocksLE(u8* data, u64 size) const {
  assert(size % 8 == 0 && "Blowfish works on whole 8-byte blocks");
  for (u64 at = 0; at + 8 <= size; at += 8) {
    u32 l = LoadLE(data + at);
    u32 r = LoadLE(data + at + 4);
    EncryptBlock(&l, &r);
    StoreLE(data + at, l);
    StoreLE(data + at + 4, r);
  }
}

void LBlowfish::DecryptBlocksLE(u8* data, u64 size) const {
  assert(size % 8 == 0 && "Blowfish works on whole 8-byte blocks");
  for (u64 at = 0; at + 8 <= size; at += 8) {
    u32 l = LoadLE(data + at);
    u32 r = LoadLE(data + at + 4);
    DecryptBlock(&l, &r);
    StoreLE(data + at, l);
    StoreLE(data + at + 4, r);
  }
}
