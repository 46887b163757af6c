/*
 * Checks the Blowfish cipher: known vectors in both directions, the way keys are taken in, and the
 * little-endian block calls. The key tests compare the p and s tables directly where they can,
 * since equal tables mean equal output for any block. The others encipher a block and compare the
 * two words.
 */
#include "foundation/LBlowfish.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

u64 ParseHex64(const char* hex) {
  return std::stoull(hex, nullptr, 16);
}

// Takes two digits per byte, so "F0E1" gives F0 and E1. A single digit left at the end is ignored.
std::vector<u8> HexBytes(const char* hex) {
  std::vector<u8> bytes;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
    bytes.push_back(static_cast<u8>(std::stoul(std::string(hex + i, 2), nullptr, 16)));
  return bytes;
}

// One known answer, all in hex: the key may have any whole number of bytes, while plain and cipher
// are 64-bit blocks.
struct Vector {
  const char* key;
  const char* plain;
  const char* cipher;
};

// Eric Young's published ECB vectors (keys and blocks as big-endian words).
const Vector kEcbVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    // The variable-key-length set: prefixes of one 24-byte key.
    {"F0", "FEDCBA9876543210", "F9AD597C49DB005E"},
    {"F0E1", "FEDCBA9876543210", "E91D21C1D961A6D6"},
    {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210", "05044B62FA52D080"},
};

TEST(LBlowfish, PublishedVectorsEncipherAndDecipher) {
  for (const Vector& v : kEcbVectors) {
    SCOPED_TRACE(std::string("key ") + v.key + " plain " + v.plain);
    const std::vector<u8> key = HexBytes(v.key);
    LBlowfish bf;
    bf.SetKeyBytes(key.data(), key.size());
    const u64 plain = ParseHex64(v.plain);
    // The high half of the block is the left word: 0123456789ABCDEF splits into 01234567 and
    // 89ABCDEF.
    u32 left = static_cast<u32>(plain >> 32);
    u32 right = static_cast<u32>(plain);
    bf.EncryptBlock(&left, &right);
    EXPECT_EQ((static_cast<u64>(left) << 32) | right, ParseHex64(v.cipher));
    // Works on the words just enciphered, so it must bring back the plain block.
    bf.DecryptBlock(&left, &right);
    EXPECT_EQ((static_cast<u64>(left) << 32) | right, plain);
  }
}

TEST(LBlowfish, TextKeyIsItsBytesAndEmptyKeyChangesNothing) {
  LBlowfish byText;
  byText.SetKey("secret");
  LBlowfish byBytes;
  byBytes.SetKeyBytes(reinterpret_cast<const u8*>("secret"), 6);
  EXPECT_EQ(0, memcmp(byText.p, byBytes.p, sizeof(byText.p)));
  EXPECT_EQ(0, memcmp(byText.s, byBytes.s, sizeof(byText.s)));

  // Starts from a keyed copy, so a call that reset or mixed the tables would show as a difference
  // from byText.
  LBlowfish keyed = byText;
  keyed.SetKey("");
  EXPECT_EQ(0, memcmp(keyed.p, byText.p, sizeof(keyed.p)));
  keyed.SetKey(nullptr);
  EXPECT_EQ(0, memcmp(keyed.s, byText.s, sizeof(keyed.s)));
}

// The key is mixed into the tables, so a second SetKey that went on from the first key's tables
// would give a result that depends on both keys.
TEST(LBlowfish, RekeyingStartsFromTheInitialState) {
  LBlowfish once;
  once.SetKey("first");
  once.SetKey("second");
  LBlowfish fresh;
  fresh.SetKey("second");
  EXPECT_EQ(0, memcmp(once.p, fresh.p, sizeof(once.p)));
}

TEST(LBlowfish, KeyBytesBeyondFiftySixCount) {
  // The schedule takes 72 key bytes; a 100-byte key must not be cut at 56.
  std::string key(100, 'k');
  LBlowfish a;
  a.SetKey(key.c_str());
  // Byte 60 falls into the key's sixteenth 32-bit word (60 / 4 = 15, counted from 0). The schedule
  // has 18 such words, so this one change must alter the output.
  key[60] = 'x';
  LBlowfish b;
  b.SetKey(key.c_str());
  u32 la = 1, ra = 2, lb = 1, rb = 2;
  a.EncryptBlock(&la, &ra);
  b.EncryptBlock(&lb, &rb);
  EXPECT_TRUE(la != lb || ra != rb);
}

TEST(LBlowfish, LittleEndianBlocksRoundTripAndFollowByteOrder) {
  LBlowfish bf;
  bf.SetKey("settings-key");
  u8 data[16];
  // Gives 1, 8, 15 and so on up to 106: sixteen different bytes, so a swapped byte or word cannot
  // go unnoticed.
  for (int i = 0; i < 16; ++i) data[i] = static_cast<u8>(i * 7 + 1);
  u8 copy[16];
  memcpy(copy, data, sizeof(data));

  bf.EncryptBlocksLE(data, sizeof(data));
  EXPECT_NE(0, memcmp(copy, data, sizeof(data)));

  // The first block must equal a direct encipherment of the little-endian words.
  u32 left = copy[0] | copy[1] << 8 | copy[2] << 16 | static_cast<u32>(copy[3]) << 24;
  // Bytes 29, 36, 43, 50 become 0x322B241D. The top byte is cast before the shift because a u8 is
  // promoted to int, where a value of 128 or more shifted by 24 would run into the sign bit.
  u32 right = copy[4] | copy[5] << 8 | copy[6] << 16 | static_cast<u32>(copy[7]) << 24;
  bf.EncryptBlock(&left, &right);
  const u32 storedLeft = data[0] | data[1] << 8 | data[2] << 16 | static_cast<u32>(data[3]) << 24;
  const u32 storedRight = data[4] | data[5] << 8 | data[6] << 16 | static_cast<u32>(data[7]) << 24;
  EXPECT_EQ(left, storedLeft);
  EXPECT_EQ(right, storedRight);

  // Both blocks are compared here, which also covers the second one that the direct check above
  // leaves out.
  bf.DecryptBlocksLE(data, sizeof(data));
  EXPECT_EQ(0, memcmp(copy, data, sizeof(data)));
}

}  // namespace
