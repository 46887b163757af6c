#pragma once

#include "foundation/LTypes.h"

// The Blowfish block cipher (64-bit blocks, 16 rounds), unchanged from its
// published form. It protects the few settings values that must not be stored
// readable; it is not meant as general-purpose cryptography.
//
// A fresh object holds the standard initial state (the digits of pi), so it
// enciphers with the published "unkeyed" tables until SetKey is called.
// Keys of any length are used whole and cyclically (no 56-byte limit).
class LBlowfish {
 public:
  u32 p[18];
  u32 s[4][256];

  LBlowfish() { Reset(); }

  // Key schedule from the bytes of a zero-terminated text; an empty (or null)
  // key leaves the state as it is.
  void SetKey(const char* key);
  // Key schedule from raw key bytes (binary keys may hold zero bytes).
  void SetKeyBytes(const u8* key, u64 length);

  // One block in place; left and right are the two halves.
  void EncryptBlock(u32* left, u32* right) const;
  void DecryptBlock(u32* left, u32* right) const;

  // ECB over whole 8-byte blocks, each loaded as two little-endian words
  // (bytes 0-3 the left half, 4-7 the right) and stored back the same way.
  // size must be a multiple of 8.
  void EncryptBlocksLE(u8* data, u64 size) const;
  void DecryptBlocksLE(u8* data, u64 size) const;

 private:
  void Reset();
  u32 F(u32 x) const;
};
