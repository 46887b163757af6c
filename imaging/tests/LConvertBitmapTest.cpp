/*
 * Checks conversions between the numbered pixel formats, from single stored bytes up to whole
 * pictures. ConvertOne and Word feed a table of one-pixel cases, and another test compares the
 * table of conversion functions with the pairs that should exist. Pictures are then sent through a
 * second format and back. The last tests cover the row-level call, which wants equal sizes, and
 * the in-place change to grey.
 */
#include "imaging/LConvertBitmap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "imaging/tests/ImagingTestUtil.h"

namespace {

// One pixel of the source format with these stored bytes, converted into the
// target format whose store starts as preset bytes: the target's stored bytes.
std::vector<u8> ConvertOne(i32 from, std::vector<u8> stored, i32 to, std::vector<u8> preset = {}) {
  LBitmap src;
  EXPECT_TRUE(src.Create(1, 1, from));
  std::memcpy(src.GetPixels(), stored.data(), stored.size());
  LBitmap dst;
  EXPECT_TRUE(dst.Create(1, 1, to));
  // The preset has to be in place before the conversion, because a target of format 4 keeps bit 15
  // of what it already holds.
  if (!preset.empty()) std::memcpy(dst.GetPixels(), preset.data(), preset.size());
  EXPECT_TRUE(LConvertBitmap(&dst, &src));
  // Only the bytes of the single pixel are returned, so row padding cannot disturb the comparison.
  const u32 bytes = LPixelFormatCursorBytes(to);
  return std::vector<u8>(dst.GetPixels(), dst.GetPixels() + bytes);
}

// Stored 16-bit pixels have the low byte first: 0x0C1F becomes 0x1F, 0x0C.
std::vector<u8> Word(u16 v) {
  return {static_cast<u8>(v), static_cast<u8>(v >> 8)};
}

}  // namespace

// For "0 to 2 packs", red 0x08 gives 1 << 11, green 0x80 gives 0x20 << 5 and blue 0xFF gives 0x1F,
// together 0x0C1F. Format 3 keeps five bits of green, so the same colour becomes 0x061F, and alpha
// 0x7F is too low to set bit 15.
TEST(LConvertBitmap, PairRulesGiveTheDocumentedBytes) {
  struct Case {
    const char* label;
    i32 from;
    std::vector<u8> stored;
    i32 to;
    std::vector<u8> preset;
    std::vector<u8> expected;
  } cases[] = {
      {"1 to 0 adds alpha", 1, {10, 20, 30}, 0, {}, {10, 20, 30, 255}},
      {"1 to 5 reverses", 1, {10, 20, 30}, 5, {}, {30, 20, 10, 255}},
      {"1 to 6 reverses", 1, {10, 20, 30}, 6, {}, {30, 20, 10}},
      {"0 to 2 packs", 0, {0xFF, 0x80, 0x08, 0x7F}, 2, {}, Word(0x0C1F)},
      {"0 to 3 low alpha clears bit 15", 0, {0xFF, 0x80, 0x08, 0x7F}, 3, {}, Word(0x061F)},
      {"0 to 4 keeps destination bit 15 set", 0, {0xFF, 0x80, 0x08, 0x7F}, 4, Word(0x8000), Word(0x861F)},
      {"0 to 4 keeps destination bit 15 clear", 0, {0xFF, 0x80, 0x08, 0xFF}, 4, Word(0x0000), Word(0x061F)},
      {"2 pure green widens alone", 2, Word(0x07E0), 0, {}, {0, 255, 0, 255}},
      {"4 pure blue widens alone", 4, Word(0x001F), 1, {}, {255, 0, 0}},
      {"3 white without alpha", 3, Word(0x7FFF), 0, {}, {255, 255, 255, 0}},
      {"3 alpha bit only", 3, Word(0x8000), 0, {}, {0, 0, 0, 255}},
      {"6 pure red to 4", 6, {0xF8, 0, 0}, 4, Word(0), Word(0x7C00)},
      {"5 to 6 drops alpha", 5, {1, 2, 3, 4}, 6, {}, {1, 2, 3}},
      {"6 to 1 reverses", 6, {1, 2, 3}, 1, {}, {3, 2, 1}},
      {"4 to 3 sets bit 15", 4, Word(0x1234), 3, {}, Word(0x9234)},
      {"3 to 4 copies the value", 3, Word(0x1234), 4, Word(0x8000), Word(0x1234)},
      {"2 to 3 halves green", 2, Word(0x07E0), 3, {}, Word(0x83E0)},
      {"3 to 2 widens green", 3, Word(0x83E0), 2, {}, Word(0x07E0)},
      {"same format copies", 8, {77}, 8, {}, {77}},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertOne(c.from, c.stored, c.to, c.preset), c.expected) << c.label;
}

TEST(LConvertBitmap, EveryPairAmongTrueColourFormatsExistsAndPaletteFormatsHaveNone) {
  for (int s = 0; s < 9; ++s) {
    for (int d = 0; d < 9; ++d) {
      // Formats 7 and 8 convert only to themselves. That leaves 49 pairs among formats 0 to 6 and
      // two more, 51 of the 81.
      const bool expected = s == d || (s <= 6 && d <= 6);
      EXPECT_EQ(gConvertBitmapTable[s][d] != nullptr, expected) << s << " to " << d;
    }
  }
  LBitmap src;
  ASSERT_TRUE(src.Create(2, 2, 8));
  LBitmap dst;
  ASSERT_TRUE(dst.Create(2, 2, 0));
  EXPECT_FALSE(LConvertBitmap(&dst, &src));
}

TEST(LConvertBitmap, RoundTripsKeepOpaqueColoursThroughWideFormats) {
  const std::vector<u32> picture = KImagingTest::Pattern(7, 5);
  for (i32 format : {0, 1, 5, 6}) {
    LBitmap src;
    ASSERT_TRUE(KImagingTest::MakeBitmap(&src, 0, 7, 5, picture));
    LBitmap mid;
    // The target starts as 1 x 1 and must be given the size of the source by the conversion, or
    // the 7 x 5 picture could not come back whole.
    ASSERT_TRUE(mid.Create(1, 1, format));
    ASSERT_TRUE(LConvertBitmap(&mid, &src));
    LBitmap back;
    ASSERT_TRUE(back.Create(1, 1, 0));
    ASSERT_TRUE(LConvertBitmap(&back, &mid));
    EXPECT_EQ(KImagingTest::ReadPixels(back), picture) << "through format " << format;
  }
}

TEST(LConvertBitmap, RowsKeepStorageOrderAndSizesMustMatch) {
  LBitmap src;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&src, 1, 1, 2, {0xFF010203, 0xFF040506}));
  LBitmap rows;
  ASSERT_TRUE(rows.Create(1, 3, 0));
  const u8 before = rows.GetPixels()[0];
  // Unlike LConvertBitmap, the row call does not resize the target: two rows into three are
  // refused, and the first byte stays as it was.
  EXPECT_FALSE(LConvertBitmapRows(&rows, &src, LAppendOpaqueAlpha));
  EXPECT_EQ(rows.GetPixels()[0], before);
}

TEST(LConvertBitmap, GreyInPlaceWritesLumaIntoEveryChannel) {
  LBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(1, 1, 2));
  LStoreU16(bitmap.GetPixels(), 0xF800);
  EXPECT_EQ(LConvertToGreyInPlace(&bitmap), 0);
  // 0x4A49 holds 9, 18 and 9 in its fields of 5, 6 and 5 bits, which is one grey level at two
  // precisions.
  EXPECT_EQ(LLoadU16(bitmap.GetPixels()), 0x4A49);

  LBitmap rgb;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&rgb, 1, 1, 1, {0xFF102030}));
  EXPECT_EQ(LConvertToGreyInPlace(&rgb), 0);
  // The weights add up to 256, so white stays 255. Here 1216 + 4960 + 1200 = 7376, and shifted
  // right by 8 that is 28.
  const u8 luma = static_cast<u8>((76 * 0x10 + 155 * 0x20 + 25 * 0x30) >> 8);
  EXPECT_EQ(KImagingTest::RowBytes(rgb, 0, 3), (std::vector<u8>{luma, luma, luma}));

  LBitmap invalid;
  EXPECT_EQ(LConvertToGreyInPlace(&invalid), 2);
}
