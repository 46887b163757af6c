/*
 * Checks the ways of resizing a bitmap on tiny pictures whose results can be worked out by hand.
 * The nearest scaler gets rows whose blue value names the source column, so the output shows which
 * columns were taken; the resampler gets grey ramps whose blends are compared exactly. Both need a
 * destination already created at its final size, while LResizeBitmap sets up its own. They report
 * 0 for success and 2 for refusal, whereas LScaleBitmapSystem returns true or false.
 */
#include <gtest/gtest.h>

#include "foundation/LJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/LResampleBitmap.h"
#include "imaging/LScaleBitmapNearest.h"
#include "imaging/LScaleBitmapSystem.h"
#include "imaging/tests/ImagingTestUtil.h"

using KImagingTest::MakeBitmap;
using KImagingTest::ReadPixels;

namespace {

// One row of pixels whose blue channel counts the source column.
std::vector<u32> Columns(i32 width) {
  std::vector<u32> out;
  // From column 256 on the count runs over into green: column 599 is 0xFF000257, whose blue is
  // 0x57.
  for (i32 i = 0; i < width; ++i) out.push_back(0xFF000000u | static_cast<u32>(i));
  return out;
}

std::vector<u32> Blues(const std::vector<u32>& pixels) {
  std::vector<u32> out;
  for (u32 p : pixels) out.push_back(p & 0xFF);
  return out;
}

// A grey row of format 1 from channel values.
std::vector<u32> Greys(std::initializer_list<u32> values) {
  std::vector<u32> out;
  for (u32 v : values) out.push_back(LMakeArgb(255, v, v, v));
  return out;
}

}  // namespace

// Output i takes column floor((i + 0.5) * from / to): for 3 to 2 the centres are 0.75 and 2.25, so
// columns 0 and 2.
TEST(LScaleBitmapNearest, WholeSourceTakesThePixelUnderEachCentre) {
  struct Case {
    i32 from, to;
    std::vector<u32> columns;
  } cases[] = {{4, 2, {1, 3}}, {2, 4, {0, 0, 1, 1}}, {3, 2, {0, 2}}, {5, 5, {0, 1, 2, 3, 4}}};
  for (const Case& c : cases) {
    LBitmap src;
    ASSERT_TRUE(MakeBitmap(&src, 0, c.from, 1, Columns(c.from)));
    LBitmap dst;
    ASSERT_TRUE(dst.Create(c.to, 1, 0));
    EXPECT_EQ(LScaleBitmapNearest(&kLWholeSourceRect, &dst, &src), 0);
    EXPECT_EQ(Blues(ReadPixels(dst)), c.columns) << c.from << " to " << c.to;
  }
  LBitmap wide;
  ASSERT_TRUE(MakeBitmap(&wide, 1, 600, 1, Columns(600)));
  LBitmap thumb;
  ASSERT_TRUE(thumb.Create(120, 1, 1));
  ASSERT_EQ(LScaleBitmapNearest(&kLWholeSourceRect, &thumb, &wide), 0);
  const std::vector<u32> taken = Blues(ReadPixels(thumb));
  // The step is 5, so the centre lies at 5i + 2.5. Pixel 51 takes column 257, of which Blues keeps
  // 1, hence the mask.
  for (i32 i = 0; i < 120; ++i) ASSERT_EQ(taken[i], static_cast<u32>((i * 5 + 2) & 0xFF)) << i;
}

TEST(LScaleBitmapNearest, RectanglesClipTheirFarSidesOnly) {
  LBitmap src;
  ASSERT_TRUE(MakeBitmap(&src, 0, 100, 1, Columns(100)));
  LBitmap dst;
  ASSERT_TRUE(dst.Create(9, 1, 0));
  // From column 10 on there are 90 columns, and there is one row, so the size is cut to 90 x 1.
  // Nine outputs step by 10 and take 15, 25 and so on to 95.
  const LSourceRect rect = {10, 0, 1000, 50};
  ASSERT_EQ(LScaleBitmapNearest(&rect, &dst, &src), 0);
  const std::vector<u32> taken = Blues(ReadPixels(dst));
  for (i32 i = 0; i < 9; ++i) EXPECT_EQ(taken[i], static_cast<u32>((i + 0.5) * 90 / 9 + 10)) << i;

  LBitmap square;
  ASSERT_TRUE(square.Create(100, 100, 0));
  LBitmap out;
  ASSERT_TRUE(MakeBitmap(&out, 0, 2, 2, {7, 7, 7, 7}));
  const LSourceRect below = {0, 500, 10, 10};
  // A start below the last row succeeds without writing, so the sevens survive; a start at the
  // right edge is refused instead. A result of 0 therefore does not prove that pixels were
  // written.
  EXPECT_EQ(LScaleBitmapNearest(&below, &out, &square), 0);
  EXPECT_EQ(ReadPixels(out), (std::vector<u32>{7, 7, 7, 7}));
  const LSourceRect right = {100, 0, 10, 10};
  EXPECT_EQ(LScaleBitmapNearest(&right, &out, &square), 2);
}

TEST(LScaleBitmapNearest, RefusesInvalidBitmapsAndFormatsWithoutSampling) {
  LBitmap src;
  ASSERT_TRUE(src.Create(4, 4, 6));
  LBitmap dst;
  ASSERT_TRUE(dst.Create(2, 2, 6));
  // Both bitmaps have format 6, so the format itself is refused and not a mismatch.
  EXPECT_EQ(LScaleBitmapNearest(&kLWholeSourceRect, &dst, &src), 2);
  LBitmap empty;
  EXPECT_EQ(LScaleBitmapNearest(&kLWholeSourceRect, &dst, &empty), 2);
}

// Blends agree with going weight / 256 of the way to the next pixel, rounded down: 255 * 127 / 256
// gives 126. Reducing five to two gives 30 + 10 * 85 / 256 = 33.
TEST(LResampleBitmap, RowsAcrossFollowTheDocumentedValues) {
  struct Case {
    std::initializer_list<u32> in;
    i32 to;
    std::initializer_list<u32> out;
  } cases[] = {
      {{0, 255}, 3, {0, 255, 255}},
      {{0, 255}, 5, {0, 126, 255, 255, 255}},
      {{0, 100, 200}, 5, {0, 100, 149, 200, 200}},
      {{0, 10, 20, 30}, 3, {0, 10, 24}},
      {{0, 10, 20, 30, 40}, 2, {0, 33}},
      {{5, 6, 7}, 3, {5, 6, 7}},
  };
  for (const Case& c : cases) {
    const std::vector<u32> row = Greys(c.in);
    const i32 width = static_cast<i32>(row.size());
    // A destination of one row is refused, so there are two; as they are equal and the height
    // stays 2, the first row shows the horizontal blending alone.
    std::vector<u32> picture(row);
    picture.insert(picture.end(), row.begin(), row.end());  // two equal rows
    LBitmap src;
    ASSERT_TRUE(MakeBitmap(&src, 1, width, 2, picture));
    LBitmap dst;
    ASSERT_TRUE(dst.Create(c.to, 2, 1));
    const LResampleContext context;
    ASSERT_EQ(LResampleBitmap(&context, &dst, &src), 0);
    const std::vector<u32> expected = Greys(c.out);
    const std::vector<u32> got = ReadPixels(dst);
    EXPECT_EQ(std::vector<u32>(got.begin(), got.begin() + c.to), expected) << width << " to " << c.to;
  }
}

TEST(LResampleBitmap, RowsDownFollowTheSameRules) {
  LBitmap src;
  ASSERT_TRUE(MakeBitmap(&src, 0, 2, 2, {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}));
  LBitmap dst;
  ASSERT_TRUE(dst.Create(2, 5, 0));
  const LResampleContext context;
  ASSERT_EQ(LResampleBitmap(&context, &dst, &src), 0);
  const std::vector<u32> got = ReadPixels(dst);
  const u32 blended = LMakeArgb(255, 126, 126, 126);
  const std::vector<u32> firstColumn = {got[0], got[2], got[4], got[6], got[8]};
  EXPECT_EQ(firstColumn, (std::vector<u32>{0xFF000000, blended, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}));

  // A reduction keeps the first and last source rows.
  std::vector<u32> tall;
  for (u32 r = 0; r < 9; ++r) tall.insert(tall.end(), {LMakeArgb(255, r * 20, 0, 0), LMakeArgb(255, r * 20, 0, 0)});
  LBitmap high;
  ASSERT_TRUE(MakeBitmap(&high, 0, 2, 9, tall));
  LBitmap low;
  ASSERT_TRUE(low.Create(2, 4, 0));
  ASSERT_EQ(LResampleBitmap(&context, &low, &high), 0);
  const std::vector<u32> reduced = ReadPixels(low);
  EXPECT_EQ(reduced.front(), tall.front());
  EXPECT_EQ(reduced.back(), tall.back());
}

TEST(LResampleBitmap, SixteenBitBlendsUseEachChannelsOwnBits) {
  const LResampleContext context;
  // Pure blue towards white at weight 127 in format 2.
  LBitmap src;
  ASSERT_TRUE(src.Create(2, 2, 2));
  for (i32 r = 0; r < 2; ++r) {
    LStoreU16(src.GetPixels() + r * src.stride, 0x001F);
    LStoreU16(src.GetPixels() + r * src.stride + 2, 0xFFFF);
  }
  LBitmap dst;
  ASSERT_TRUE(dst.Create(5, 2, 2));  // [s0, s1] to 5: pixel 1 blends at weight 127
  ASSERT_EQ(LResampleBitmap(&context, &dst, &src), 0);
  const u16 mid = LLoadU16(dst.GetPixels() + 2);
  // Blue is 31 at both ends and stays there. Green blends on six bits, 63 * 127 / 256 = 31, and
  // red on five, 31 * 127 / 256 = 15.
  EXPECT_EQ(mid & 31, 31);
  EXPECT_EQ((mid >> 5) & 63, 31);
  EXPECT_EQ(mid >> 11, 15);

  // Format 4: every blended pixel has bit 15 set; copied pixels keep theirs.
  LBitmap src4;
  ASSERT_TRUE(src4.Create(2, 2, 4));
  for (i32 r = 0; r < 2; ++r) {
    LStoreU16(src4.GetPixels() + r * src4.stride, 0x0000);
    LStoreU16(src4.GetPixels() + r * src4.stride + 2, 0x7FFF);
  }
  LBitmap dst4;
  ASSERT_TRUE(dst4.Create(5, 2, 4));
  ASSERT_EQ(LResampleBitmap(&context, &dst4, &src4), 0);
  EXPECT_EQ(LLoadU16(dst4.GetPixels()), 0x0000);
  // Both source words have bit 15 clear, so here it can only come from the blending.
  EXPECT_EQ(LLoadU16(dst4.GetPixels() + 2), 0x8000 | (15 << 10) | (15 << 5) | 15);

  // Format 3: opaque black towards transparent white: alpha 128 keeps bit 15.
  LBitmap src3;
  ASSERT_TRUE(src3.Create(2, 2, 3));
  for (i32 r = 0; r < 2; ++r) {
    LStoreU16(src3.GetPixels() + r * src3.stride, 0x8000);
    LStoreU16(src3.GetPixels() + r * src3.stride + 2, 0x7FFF);
  }
  LBitmap dst3;
  ASSERT_TRUE(dst3.Create(5, 2, 3));
  ASSERT_EQ(LResampleBitmap(&context, &dst3, &src3), 0);
  EXPECT_EQ(LLoadU16(dst3.GetPixels() + 2), 0x8000 | (15 << 10) | (15 << 5) | 15);
}

// The source is a valid 4 x 4 of format 1, so each 2 comes from the destination: a single column,
// a single row or another format.
TEST(LResampleBitmap, RefusesSingleRowsColumnsAndMismatchedFormats) {
  const LResampleContext context;
  LBitmap src;
  ASSERT_TRUE(src.Create(4, 4, 1));
  struct Case {
    i32 w, h, format;
  } cases[] = {{1, 4, 1}, {4, 1, 1}, {4, 4, 0}, {4, 4, 6}};
  for (const Case& c : cases) {
    LBitmap dst;
    ASSERT_TRUE(dst.Create(c.w, c.h, c.format));
    EXPECT_EQ(LResampleBitmap(&context, &dst, &src), 2) << c.w << "x" << c.h << " format " << c.format;
  }
  // Above 0 the entries checked are 256 / index rounded down, as in 256 / 3 = 85.
  EXPECT_EQ(gResampleStepWeights[0], 0);
  EXPECT_EQ(gResampleStepWeights[3], 85);
  EXPECT_EQ(gResampleStepWeights[127], 2);
  EXPECT_EQ(gResampleStepWeights[200], 1);
}

TEST(LResampleBitmap, LongEnlargementsStayInsideTheirBitmaps) {
  LBitmap src;
  ASSERT_TRUE(MakeBitmap(&src, 0, 2, 2, {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}));
  LBitmap dst;
  // Stretching two columns over 700 pixels takes more steps than a byte has values, so a weight
  // running past its range would show as a fall in blue.
  ASSERT_TRUE(dst.Create(700, 600, 0));
  const LResampleContext context;
  ASSERT_EQ(LResampleBitmap(&context, &dst, &src), 0);
  const std::vector<u32> got = ReadPixels(dst);
  // Blue rises from black towards white along the first row without wrapping back.
  for (i32 i = 1; i < 700; ++i) ASSERT_GE(got[i] & 0xFF, got[i - 1] & 0xFF) << i;
}

// The smaller ratio decides: for 600 x 300 in 120 x 72 they are 0.2 and 0.24, so the result is 120
// x 60. A 1 x 1 picture is enlarged, by 72.
TEST(LResizeBitmap, KeepAspectFitsTheBox) {
  struct Case {
    i32 w, h;
    i32 outW, outH;
  } cases[] = {{600, 300, 120, 60},
               {300, 600, 36, 72},
               {120, 72, 120, 72},
               {1, 1, 72, 72},
               // Extreme shapes round one side to zero: one row or column, still inside the box.
               {1000, 1, 120, 1},
               {1, 1000, 1, 72},
               {5000, 2, 120, 1}};
  for (const Case& c : cases) {
    LBitmap src;
    ASSERT_TRUE(src.Create(c.w, c.h, 0));
    i32 w = 0;
    i32 h = 0;
    LComputeResizeTarget(&src, 120, 72, /*keepAspect=*/true, &w, &h);
    EXPECT_EQ(w, c.outW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.outH) << c.w << "x" << c.h;
  }
}

TEST(LResizeBitmap, NearestResizeKeepsFormatAndResolution) {
  LBitmap src;
  ASSERT_TRUE(MakeBitmap(&src, 1, 4, 2, {1, 2, 3, 4, 5, 6, 7, 8}));
  src.SetXResolution(2835);
  src.SetYResolution(3000);
  LBitmap dst;
  ASSERT_EQ(LResizeBitmap(&src, &dst, 2, 1, /*keepAspect=*/false, kLResizeNearest), 0);
  EXPECT_EQ(dst.format, 1);
  EXPECT_EQ(dst.xResolution, 2835);
  EXPECT_EQ(dst.yResolution, 3000);
  // Halving takes row 1, which is 5 to 8, and its columns 1 and 3.
  EXPECT_EQ(Blues(ReadPixels(dst)), (std::vector<u32>{6, 8}));

  LBitmap empty;
  // dst still holds the last result, so this shows that an empty source counts as success and
  // clears the destination.
  EXPECT_EQ(LResizeBitmap(&empty, &dst, 2, 2, /*keepAspect=*/true, kLResizeNearest), 0);
  EXPECT_FALSE(dst.IsValid());
}

TEST(LResizeBitmap, SmoothResizeFillsEveryFormatWithAResampler) {
  for (i32 format : {0, 1, 2, 3, 4, 5}) {
    LBitmap src;
    ASSERT_TRUE(MakeBitmap(&src, format, 8, 8, std::vector<u32>(64, 0xFF808080)));
    LBitmap dst;
    ASSERT_EQ(LResizeBitmap(&src, &dst, 3, 5, /*keepAspect=*/false, kLResizeSmooth), 0) << format;
    ASSERT_TRUE(dst.IsValid());
    for (u32 p : ReadPixels(dst)) {
      // Five-bit channels turn 0x80 into 16 of 31, which may widen to 128 or 132; the tolerance is
      // about one such step.
      EXPECT_NEAR(static_cast<int>(p & 0xFF), 0x80, 8) << format;
    }
  }
  LBitmap rgb;
  ASSERT_TRUE(rgb.Create(4, 4, 6));
  LBitmap dst;
  EXPECT_EQ(LResizeBitmap(&rgb, &dst, 2, 2, false, kLResizeSmooth), 2);
}

TEST(LScaleBitmapSystem, BilinearScalingKeepsFlatColoursAndEdges) {
  LBitmap src;
  ASSERT_TRUE(MakeBitmap(&src, 0, 2, 1, {0xFF000000, 0xFFFFFFFF}));
  LBitmap dst;
  ASSERT_TRUE(dst.Create(4, 3, 0));
  ASSERT_TRUE(LScaleBitmapSystem(&dst, &src));
  const std::vector<u32> got = ReadPixels(dst);
  // The outer pixels must stay pure; of the two between them only the order is checked, as their
  // exact blend belongs to the system's scaler.
  EXPECT_EQ(got[0], 0xFF000000u);
  EXPECT_EQ(got[3], 0xFFFFFFFFu);
  EXPECT_GT(got[2] & 0xFF, got[1] & 0xFF);

  LBitmap palette;
  ASSERT_TRUE(palette.Create(2, 2, 8));
  LBitmap paletteOut;
  ASSERT_TRUE(paletteOut.Create(4, 4, 8));
  EXPECT_FALSE(LScaleBitmapSystem(&paletteOut, &palette));
}
