/*
 * Checks mirroring of bitmaps, both in place and from one bitmap into another. Pictures are
 * written as strings with one letter per pixel, so an expected result can be read directly:
 * Letters makes the pixels and Text turns them back. A flip that is carried out returns 0 and a
 * refused one returns 2, and several tests also check that a refusal leaves the pixels alone.
 */
#include "imaging/LFlipBitmap.h"

#include <gtest/gtest.h>

#include "imaging/tests/ImagingTestUtil.h"

using KImagingTest::MakeBitmap;
using KImagingTest::ReadPixels;

namespace {

// Letters as pixels: a 3 x 3 picture a..i, or one row A..E.
std::vector<u32> Letters(const char* text) {
  std::vector<u32> out;
  // The letter goes into the blue byte with alpha 255, and Text reads that same byte back.
  for (const char* p = text; *p; ++p) out.push_back(0xFF000000u | static_cast<u8>(*p));
  return out;
}

std::string Text(const std::vector<u32>& pixels) {
  std::string out;
  for (u32 p : pixels) out.push_back(static_cast<char>(p & 0xFF));
  return out;
}

}  // namespace

TEST(LFlipBitmap, InPlaceFlipsForEveryFamily) {
  struct Case {
    u32 mode;
    i32 width, height;
    const char* in;
    const char* out;
  } cases[] = {
      {kLFlipHorizontal, 5, 1, "ABCDE", "EDCBA"}, {kLFlipHorizontal, 1, 3, "abc", "abc"},
      {kLFlipVertical, 1, 3, "abc", "cba"},       {kLFlipBoth, 3, 3, "abcdefghi", "ihgfedcba"},
      {kLFlipBoth, 2, 2, "abcd", "dcba"},         {kLFlipCopy, 2, 1, "ab", "ab"},
  };
  for (i32 format : {0, 1, 2, 5}) {
    for (const Case& c : cases) {
      LBitmap bitmap;
      // 16-bit pixels keep only 5-6-5 bits: use values that survive.
      std::vector<u32> pixels = Letters(c.in);
      if (format == 2) {
        // Moves the low five bits of the letter into the top of blue, so 'a', 0x61, becomes 1 << 3
        // = 8. Packing to five bits then loses nothing.
        for (u32& p : pixels) p = 0xFF000000u | ((p & 0x1F) << 3);
      }
      ASSERT_TRUE(MakeBitmap(&bitmap, format, c.width, c.height, pixels));
      u32 mode = c.mode;
      EXPECT_EQ(LFlipBitmap(&mode, &bitmap, &bitmap), 0);
      std::vector<u32> expected = Letters(c.out);
      if (format == 2) {
        // The expected pixels pass through format 2 as well, so both sides have had the same
        // packing and widening when they are compared.
        LBitmap reference;
        for (u32& p : expected) p = 0xFF000000u | ((p & 0x1F) << 3);
        ASSERT_TRUE(MakeBitmap(&reference, 2, c.width, c.height, expected));
        expected = ReadPixels(reference);
      }
      EXPECT_EQ(ReadPixels(bitmap), expected) << "format " << format << " " << c.in << " mode " << c.mode;
    }
  }
}

TEST(LFlipBitmap, VerticalInPlaceOfOneRowIsRefused) {
  LBitmap bitmap;
  ASSERT_TRUE(MakeBitmap(&bitmap, 1, 3, 1, Letters("abc")));
  u32 mode = kLFlipVertical;
  // One row has no partner to swap with, and this counts as a refusal. A horizontal flip of a
  // picture one pixel wide, in the table above, succeeds without a change.
  EXPECT_EQ(LFlipBitmap(&mode, &bitmap, &bitmap), 2);
  EXPECT_EQ(Text(ReadPixels(bitmap)), "abc");
}

TEST(LFlipBitmap, IntoAnotherBitmapMovesMemoryRowsWhateverTheFlags) {
  LBitmap src;
  ASSERT_TRUE(MakeBitmap(&src, 1, 3, 3, Letters("abcdefghi")));
  // Mark the padding bytes of the source rows (3 pixels x 3 bytes = 9, stride 12).
  for (i32 r = 0; r < 3; ++r) src.GetPixels()[r * 12 + 10] = static_cast<u8>(0xA0 + r);
  for (u8 dstBottomUp : {0, 1}) {
    LBitmap dst;
    LBitmapDescription d = src.GetDescription();
    // Only the orientation flag differs between the two targets, and the rows must land in the
    // same memory positions for both.
    d.bottomUp = dstBottomUp;
    ASSERT_TRUE(dst.Allocate(d, 0));
    u32 mode = kLFlipVertical;
    ASSERT_EQ(LFlipBitmap(&mode, &dst, &src), 0);
    // Memory row k must arrive in row 2 - k. Comparing 12 bytes covers the 9 pixel bytes and the
    // marked padding, so a vertical flip has to move whole strides.
    for (i32 k = 0; k < 3; ++k) {
      EXPECT_EQ(KImagingTest::RowBytes(dst, 2 - k, 12), KImagingTest::RowBytes(src, k, 12)) << "row " << k;
    }
  }
  LBitmap dst;
  ASSERT_TRUE(dst.Allocate(src.GetDescription(), 0));
  u32 mode = kLFlipHorizontal;
  ASSERT_EQ(LFlipBitmap(&mode, &dst, &src), 0);
  // Each row is reversed on its own: abc, def, ghi become cba, fed, ihg.
  EXPECT_EQ(Text(ReadPixels(dst)), "cbafedihg");
  EXPECT_EQ(dst.GetPixels()[10], 0);  // the padding is not written by a horizontal flip
  mode = kLFlipBoth;
  ASSERT_EQ(LFlipBitmap(&mode, &dst, &src), 0);
  EXPECT_EQ(Text(ReadPixels(dst)), "ihgfedcba");
}

TEST(LFlipBitmap, RefusedModesFormatsAndShapes) {
  LBitmap src;
  ASSERT_TRUE(MakeBitmap(&src, 0, 2, 2, Letters("abcd")));
  LBitmap dst;
  ASSERT_TRUE(dst.Create(2, 2, 0));
  u32 mode = 4;
  EXPECT_EQ(LFlipBitmap(&mode, &dst, &src), 2);
  for (i32 format : {6, 7, 8}) {
    LBitmap other;
    ASSERT_TRUE(other.Create(2, 2, format));
    LBitmap target;
    ASSERT_TRUE(target.Create(2, 2, format));
    // The marker shows that a format is refused before anything is written to the target.
    target.GetPixels()[0] = 0x5A;
    mode = kLFlipHorizontal;
    EXPECT_EQ(LFlipBitmap(&mode, &target, &other), 2) << format;
    EXPECT_EQ(target.GetPixels()[0], 0x5A);
  }
  LBitmap smaller;
  // The target must already have the size of the source: two rows do not go into one, and the
  // empty bitmap below is not allocated on demand.
  ASSERT_TRUE(smaller.Create(2, 1, 0));
  mode = kLFlipBoth;
  EXPECT_EQ(LFlipBitmap(&mode, &smaller, &src), 2);
  LBitmap empty;
  EXPECT_EQ(LFlipBitmap(&mode, &empty, &src), 2);
}
