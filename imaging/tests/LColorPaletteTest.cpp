// Palettes by octree and median cut, and the mapping of pictures onto them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "imaging/LBitmap.h"
#include "imaging/LColorPalette.h"
#include "imaging/LIndexedColor.h"
#include "imaging/tests/CodecTestUtil.h"
#include "imaging/tests/ImagingTestUtil.h"

using KCodecTest::RecordingJob;

namespace {

// Runs the generator with a job of its own and hands back the palette by value. The return code
// goes out through result alone, so a caller that leaves it null notices a failure only by what
// the palette contains.
LColorPalette Generate(const LBitmap& bitmap, u32 method, u64 maxColors, bool ignoreTransparency = false,
                       int* result = nullptr) {
  LColorPalette palette;
  // The cast is needed because the conditional yields an int, which a brace list does not narrow
  // to u8. The request points at the local palette, which the call below fills.
  LPaletteRequest request{&bitmap, maxColors, method, static_cast<u8>(ignoreTransparency ? 1 : 0), &palette};
  RecordingJob job;
  const int r = LPaletteGenerator(&job, &request);
  if (result != nullptr) *result = r;
  return palette;
}

// Entries are stored as blue, green, red, so entry 1 takes red from byte 5, green from byte 4 and
// blue from byte 3. Alpha is set to 255 for every entry, the transparent one included, and i must
// be below the entry count.
u32 EntryArgb(const LColorPalette& p, u64 i) {
  return LMakeArgb(255, p.entries[3 * i + 2], p.entries[3 * i + 1], p.entries[3 * i]);
}

TEST(LColorPalette, OneColourGivesOneEntryByEitherMethod) {
  LBitmap bitmap;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, 1, 9, 5, std::vector<u32>(45, 0xFF336699)));
  for (u32 method : {kLPaletteOctree, kLPaletteMedianCut}) {
    const LColorPalette p = Generate(bitmap, method, 256);
    // This must hold before entry 0 is read, since an empty palette would have no bytes there.
    ASSERT_EQ(p.count, 1u) << method;
    EXPECT_EQ(EntryArgb(p, 0), 0xFF336699u) << method;
    EXPECT_EQ(p.transparentIndex, LColorPalette::kNoTransparency) << method;
  }
}

TEST(LColorPalette, TransparentPixelsGetOneEntryOfTheirMeanColour) {
  // 300 colours, and some pixels of alpha 0 whose colours average to (20, 41, 62) truncated.
  std::vector<u32> pixels;
  // The pair of i % 256 and i / 2 differs for every i, so these are 300 distinct colours and a
  // maximum of 256 forces a real reduction.
  for (u32 i = 0; i < 300; ++i) pixels.push_back(LMakeArgb(255, i % 256, (i * 7) % 256, i / 2));
  pixels.push_back(LMakeArgb(0, 10, 40, 60));
  pixels.push_back(LMakeArgb(0, 31, 43, 65));
  pixels.push_back(LMakeArgb(0, 20, 41, 62));
  LBitmap bitmap;
  // Format 0 stores alpha. The sums over the three transparent pixels are 61, 124 and 187, and a
  // third of each, cut to whole numbers, gives 20, 41 and 62.
  ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, 0, 303, 1, pixels));
  for (u32 method : {kLPaletteOctree, kLPaletteMedianCut}) {
    SCOPED_TRACE(method);
    const LColorPalette p = Generate(bitmap, method, 256);
    // One entry for the opaque colours and one for the transparent pixels is the least possible.
    // The check also keeps count - 1 below from wrapping around on an empty palette.
    ASSERT_GE(p.count, 2u);
    EXPECT_LE(p.count, 256u);
    // The transparent entry comes last and counts towards the maximum, so at most 255 entries
    // remain for the opaque colours.
    EXPECT_EQ(p.transparentIndex, p.count - 1);
    EXPECT_EQ(EntryArgb(p, p.count - 1), LMakeArgb(255, 20, 41, 62));
    // With the flag set, the same pixels produce no transparent entry, although their alpha is
    // still 0 in the bitmap.
    const LColorPalette ignoring = Generate(bitmap, method, 256, /*ignoreTransparency=*/true);
    EXPECT_EQ(ignoring.transparentIndex, LColorPalette::kNoTransparency);
    EXPECT_LE(ignoring.count, 256u);
  }
  // A format without alpha never has transparent pixels.
  LBitmap opaque;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&opaque, 1, 303, 1, pixels));
  EXPECT_EQ(Generate(opaque, kLPaletteOctree, 256).transparentIndex, LColorPalette::kNoTransparency);
}

TEST(LColorPalette, OctreeKeepsNeighbouringColoursAndStaysWithinTheMaximum) {
  LBitmap two;
  // The two colours differ only in the lowest bit of blue. A tree that told colours apart by fewer
  // than eight bits per channel would merge them into one entry.
  ASSERT_TRUE(KImagingTest::MakeBitmap(&two, 1, 4, 1, {0xFF808080, 0xFF808081, 0xFF808080, 0xFF808081}));
  const LColorPalette p = Generate(two, kLPaletteOctree, 256);
  ASSERT_EQ(p.count, 2u);
  // Compared as sets, because the order of the entries is no part of what is checked.
  EXPECT_EQ(std::set<u32>({EntryArgb(p, 0), EntryArgb(p, 1)}), std::set<u32>({0xFF808080, 0xFF808081}));

  LBitmap many;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&many, 1, 64, 64, KImagingTest::Pattern(64, 64)));
  // Only the upper bound is tested, so a palette with fewer entries than the maximum passes.
  for (u64 maximum : {8u, 16u, 100u, 256u}) {
    EXPECT_LE(Generate(many, kLPaletteOctree, maximum).count, maximum) << maximum;
  }
}

TEST(LColorPalette, MedianCutOfFewColoursTakesThemExactly) {
  const u32 colours[5] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  std::vector<u32> pixels;
  // The index runs 0, 2, 4, 2, 4, 1, 4, 1, 3 for the first nine pixels, so all five colours occur
  // early, in uneven shares and without a simple repeat.
  for (int i = 0; i < 200; ++i) pixels.push_back(colours[(i * 7 / 3) % 5]);
  LBitmap bitmap;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, 1, 20, 10, pixels));
  const LColorPalette p = Generate(bitmap, kLPaletteMedianCut, 256);
  std::set<u32> entries;
  for (u64 i = 0; i < p.count; ++i) entries.insert(EntryArgb(p, i));
  EXPECT_EQ(entries.size(), p.count);  // no entry twice
  EXPECT_EQ(entries, std::set<u32>(colours, colours + 5));
}

TEST(LColorPalette, PhotographReducesWithinAMeanErrorOfFourLevels) {
  const i32 w = 240, h = 160;
  const std::vector<u32> photo = KImagingTest::Photograph(w, h);
  LBitmap bitmap;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, 1, w, h, photo));
  // Each method makes its own palette from the same picture, and the picture is then mapped onto
  // it without dithering. The error therefore measures the choice of entries and the nearest match
  // together.
  for (u32 method : {kLPaletteOctree, kLPaletteMedianCut}) {
    SCOPED_TRACE(method);
    const LColorPalette palette = Generate(bitmap, method, 256);
    EXPECT_LE(palette.count, 256u);
    LBitmap indexed;
    LIndexedRequest request{&bitmap, &palette, &indexed, kLIndexedNearest};
    RecordingJob job;
    ASSERT_EQ(LConvertToIndexed(&job, &request), 0);
    double error = 0;
    for (i32 y = 0; y < h; ++y) {
      for (i32 x = 0; x < w; ++x) {
        const u32 c = photo[static_cast<size_t>(y) * w + x];
        // A row starts at y * stride, which may be more than the width. The byte found there is an
        // entry number and becomes a colour through the palette.
        const u32 e = EntryArgb(palette, indexed.GetPixels()[y * indexed.stride + x]);
        // The shifts 0, 8 and 16 visit blue, green and red and leave alpha out. That makes 3 * 240
        // * 160 = 115200 differences, so the sum has to stay below 460800.
        for (int shift = 0; shift < 24; shift += 8)
          error += std::abs(int((c >> shift) & 255) - int((e >> shift) & 255));
      }
    }
    // Mean absolute difference per channel, in levels of 255.
    EXPECT_LT(error / (3.0 * w * h), 4.0);
  }
}

TEST(LColorPalette, StopAndInvalidSource) {
  // A job that asks for a stop at the first query. Both methods must answer with 1, which keeps a
  // stopped run apart from the 2 of a failed one.
  struct Stop : RecordingJob {
    bool IsStopRequested() override { return true; }
  } stop;
  LBitmap bitmap;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, 1, 8, 8, KImagingTest::Pattern(8, 8)));
  for (u32 method : {kLPaletteOctree, kLPaletteMedianCut}) {
    LColorPalette palette;
    LPaletteRequest request{&bitmap, 256, method, 0, &palette};
    EXPECT_EQ(LPaletteGenerator(&stop, &request), 1) << method;
  }
  // A bitmap that was never created has no pixels to count, and it must be refused with a message
  // of its own.
  LBitmap empty;
  RecordingJob job;
  LColorPalette palette;
  LPaletteRequest request{&empty, 256, kLPaletteOctree, 0, &palette};
  EXPECT_EQ(LPaletteGenerator(&job, &request), 2);
  EXPECT_EQ(job.messages, std::vector<std::string>{"Invalid source image"});
}

// Builds a palette by hand in the blue, green, red order that EntryArgb reads. The alpha of the
// given colours is dropped, and transparency is expressed by the index alone.
LColorPalette PaletteOf(const std::vector<u32>& colours, u64 transparentIndex = LColorPalette::kNoTransparency) {
  LColorPalette p;
  for (u32 c : colours) p.entries.insert(p.entries.end(), {LArgbB(c), LArgbG(c), LArgbR(c)});
  // The count is a field of its own beside the byte vector, so it has to be set together with the
  // entries.
  p.count = colours.size();
  p.transparentIndex = transparentIndex;
  return p;
}

// Returns the entry numbers row by row, without any row padding. A failed conversion gives an
// empty vector, which no caller here accepts as a right answer.
std::vector<u8> Indices(const LBitmap& source, const LColorPalette& palette, u32 dither) {
  LBitmap indexed;
  LIndexedRequest request{&source, &palette, &indexed, dither};
  RecordingJob job;
  if (LConvertToIndexed(&job, &request) != 0) return {};
  std::vector<u8> out;
  for (i32 y = 0; y < indexed.height; ++y) {
    for (i32 x = 0; x < indexed.width; ++x) out.push_back(indexed.GetPixels()[y * indexed.stride + x]);
  }
  return out;
}

TEST(LIndexedColor, ExactColoursMapToTheirFirstEntryAndCarryNothing) {
  // Entries 1 and 3 hold the same colour, and the expected indices contain only 1, so the lower
  // entry must win the tie.
  const LColorPalette palette = PaletteOf({0xFF000000, 0xFF102030, 0xFFFFFFFF, 0xFF102030});
  LBitmap bitmap;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, 1, 3, 2,
                                       {0xFF102030, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF102030, 0xFFFFFFFF},
                                       /*bottomUp=*/true));
  const std::vector<u8> expected = {1, 2, 0, 0, 1, 2};
  EXPECT_EQ(Indices(bitmap, palette, kLIndexedNearest), expected);
  // An exact match leaves an error of zero, so diffusion has nothing to hand on and must agree
  // with the nearest match.
  EXPECT_EQ(Indices(bitmap, palette, kLIndexedDiffusion), expected);
}

TEST(LIndexedColor, TransparentPixelsTakeTheTransparentEntryOnly) {
  // Entry 1 is transparent and would be the exact colour of every pixel.
  const LColorPalette palette = PaletteOf({0xFF000000, 0xFF808080, 0xFFFFFFFF}, 1);
  LBitmap bitmap;
  // Only alpha 0 counts as transparent. The second pixel has alpha 1 and must go to black or white
  // although entry 1 has its exact colour. The third is white but transparent, so it takes entry 1
  // and not entry 2.
  ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, 0, 3, 1, {0x00808080, 0x01808080, 0x00FFFFFF}));
  for (u32 dither : {kLIndexedNearest, kLIndexedDiffusion}) {
    const std::vector<u8> indices = Indices(bitmap, palette, dither);
    ASSERT_EQ(indices.size(), 3u);
    EXPECT_EQ(indices[0], 1);
    EXPECT_NE(indices[1], 1);
    EXPECT_EQ(indices[2], 1);
  }
}

TEST(LIndexedColor, DiffusedGreyBecomesBlackAndWhiteInItsShare) {
  const LColorPalette palette = PaletteOf({0xFF000000, 0xFFFFFFFF});
  for (u32 grey : {64u, 128u, 192u}) {
    LBitmap bitmap;
    ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, 1, 40, 40, std::vector<u32>(1600, LMakeArgb(255, grey, grey, grey))));
    const std::vector<u8> straight = Indices(bitmap, palette, kLIndexedNearest);
    const std::vector<u8> diffused = Indices(bitmap, palette, kLIndexedDiffusion);
    ASSERT_EQ(diffused.size(), 1600u);
    double white = 0;
    // The indices are 0 for black and 1 for white, so their sum is the number of white pixels.
    for (u8 i : diffused) white += i;
    // Grey 64 should give a white share of 64 / 255, about 0.251. The tolerance of 0.03 allows 48
    // of the 1600 pixels either way.
    EXPECT_NEAR(white / 1600, grey / 255.0, 0.03) << grey;
    // Without diffusion every pixel takes the one nearer colour.
    EXPECT_EQ(std::set<u8>(straight.begin(), straight.end()).size(), 1u) << grey;
  }
}

TEST(LIndexedColor, OnePixelAndRefusals) {
  LBitmap one;
  // 0x7F is 127 away from black and 128 away from white, so the nearer entry is 0, and a single
  // pixel has no neighbour to pass its error to.
  ASSERT_TRUE(KImagingTest::MakeBitmap(&one, 1, 1, 1, {0xFF7F7F7F}));
  EXPECT_EQ(Indices(one, PaletteOf({0xFF000000, 0xFFFFFFFF}), kLIndexedDiffusion), std::vector<u8>{0});
  struct Case {
    const LBitmap* source;
    LColorPalette palette;
    const char* message;
  } cases[] = {{&one, PaletteOf({}), "Invalid color palette"},
               {nullptr, PaletteOf({0xFF000000}), "Invalid source image"}};
  LBitmap empty;
  // The second case starts with a null source and gets the address of the empty bitmap here,
  // because that bitmap is declared after the table.
  cases[1].source = &empty;
  for (const Case& c : cases) {
    LBitmap indexed;
    LIndexedRequest request{c.source, &c.palette, &indexed, kLIndexedNearest};
    RecordingJob job;
    EXPECT_EQ(LConvertToIndexed(&job, &request), 2);
    EXPECT_EQ(job.messages, std::vector<std::string>{c.message});
  }
}

}  // namespace
