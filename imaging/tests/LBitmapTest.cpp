/*
 * Covers the bitmap class from its storage up to the cursors that walk its pixels. The first tests
 * settle stride, creation, store reuse and validity; later ones check reading, writing, filling
 * and copying pixels, and the last ones walk whole pictures, regions and invalid bitmaps. Most
 * pictures go in through MakeBitmap and come back through ReadPixels, both top row first, so a
 * failure can lie on either side. Each test builds its own bitmaps and depends on no other.
 */
#include "imaging/LBitmap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/LJobContext.h"
#include "foundation/LSyncJobContext.h"
#include "imaging/LBitmapCursor.h"
#include "imaging/tests/ImagingTestUtil.h"

using KImagingTest::MakeBitmap;
using KImagingTest::ReadPixels;

TEST(LBitmap, StrideFollowsFormatAndWidth) {
  struct Case {
    i32 format, width;
    // Rows are rounded up to 4 bytes: three 2-byte pixels of format 2 take 6 bytes and get 8, and
    // one 3-byte pixel of format 6 gets 4. Format 12 gives 0 although the width is 5.
    u64 stride;
  } cases[] = {{1, 3, 12}, {0, 3, 12}, {2, 3, 8}, {7, 9, 8}, {8, 5, 8}, {6, 1, 4}, {0, 0, 0}, {12, 5, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(LBitmap::ComputeStride(c.format, c.width), c.stride) << "format " << c.format << " width " << c.width;
  }
}

TEST(LBitmap, CreateRefusesEmptySizesAndAlignsStore) {
  LBitmap empty;
  EXPECT_FALSE(empty.Create(0, 10, 0));
  // A refused Create leaves the header without a format and without a store.
  EXPECT_EQ(empty.format, -1);
  EXPECT_EQ(empty.GetStore(), nullptr);

  LBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(3, 2, 1));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bitmap.GetPixels()) % 64, 0u);
  EXPECT_EQ(bitmap.bottomUp, 0);
  EXPECT_EQ(bitmap.xResolution, 0);
}

TEST(LBitmap, AllocateReusesStoreWithinFactorOfTwo) {
  LBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(100, 100, 0));
  const LPixelBuffer* store = bitmap.GetStore();
  ASSERT_TRUE(bitmap.Create(100, 60, 0));  // 24000 of 40000 bytes
  EXPECT_EQ(bitmap.GetStore(), store);
  EXPECT_EQ(bitmap.height, 60);

  LBitmap other;
  ASSERT_TRUE(other.Create(100, 100, 0));
  ASSERT_TRUE(other.Create(100, 40, 0));  // 16000: below half, a new store
  EXPECT_EQ(other.height, 40);
  // The size is compared and not the pointer, since a new allocation may land at the address just
  // freed.
  EXPECT_EQ(other.GetStoreSize(), 16000u);
}

TEST(LBitmap, StridesAndStoresTooSmallForTheirRowsAreRefused) {
  LBitmapDescription d;
  d.format = 0;
  d.width = 100;
  d.height = 2;
  LBitmap::UpdateStride(&d);
  LBitmap bitmap;
  // 100 pixels of format 0 need 400 bytes a row, so 4 is refused, while 512 is accepted and kept
  // as given.
  EXPECT_FALSE(bitmap.Allocate(d, /*stride=*/4));
  EXPECT_FALSE(bitmap.IsValid());
  EXPECT_TRUE(bitmap.Allocate(d, /*stride=*/512));
  EXPECT_EQ(bitmap.stride, 512u);
  // Format 12 has no row size to compare with, so even a generous stride does not help.
  d.format = 12;
  EXPECT_FALSE(bitmap.Allocate(d, /*stride=*/512));

  d.format = 0;
  LBitmap attached;
  attached.AttachStorage(d, new LPixelBuffer(400), 400);  // one row's worth for two rows
  EXPECT_FALSE(attached.IsValid());
  attached.AttachStorage(d, new LPixelBuffer(800), 400);
  EXPECT_TRUE(attached.IsValid());
}

TEST(LBitmap, HeaderWithoutStoreBecomesMagentaOnFirstAccess) {
  LBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(4, 4, 0));
  LBitmapDescription d = bitmap.GetDescription();
  // The bytes drop from 64 (4 x 4 x 4) to 16 (1 x 4 x 4).
  d.width = 1;  // less than half the bytes: the store goes
  LBitmap::UpdateStride(&d);
  bitmap.SetDescription(d);
  // This must be asked before GetPixels, because that call creates the store and so changes the
  // answer.
  EXPECT_FALSE(bitmap.IsValid());
  ASSERT_NE(bitmap.GetPixels(), nullptr);
  EXPECT_TRUE(bitmap.IsValid());
  for (u32 p : ReadPixels(bitmap)) EXPECT_EQ(p, 0xFFFF00FFu);
}

TEST(LBitmap, SetDescriptionKeepsPixelsWhenOnlyResolutionChanges) {
  LBitmap bitmap;
  ASSERT_TRUE(MakeBitmap(&bitmap, 0, 2, 1, {0x11223344, 0x55667788}));
  LBitmapDescription d = bitmap.GetDescription();
  // Resolution has no part in the size of the store, so unlike in the test above the pixels must
  // survive.
  d.xResolution = d.yResolution = 2835;
  bitmap.SetDescription(d);
  EXPECT_EQ(bitmap.xResolution, 2835);
  EXPECT_EQ(ReadPixels(bitmap), (std::vector<u32>{0x11223344, 0x55667788}));
}

TEST(LBitmap, PixelReadAndWriteRulesPerFormat) {
  struct Case {
    const char* label;
    i32 format;
    // Raw bytes, low byte first: {0x00, 0x80} is 0x8000, where only the alpha bit is set, and
    // {0xFF, 0x7F} is 0x7FFF, full colour with alpha 0. Format 8 hands back the index itself, and
    // format 7 gives magenta.
    std::vector<u8> stored;
    u32 read;
  } cases[] = {
      {"format 3 alpha bit only", 3, {0x00, 0x80}, 0xFF000000},
      {"format 3 white no alpha", 3, {0xFF, 0x7F}, 0x00FFFFFF},
      {"format 2 white", 2, {0xFF, 0xFF}, 0xFFFFFFFF},
      {"format 4 ignores bit 15", 4, {0x00, 0x00}, 0xFF000000},
      {"format 5 swaps red and blue", 5, {1, 2, 3, 4}, 0x04010203},
      {"format 6 opaque", 6, {1, 2, 3}, 0xFF010203},
      {"format 8 index", 8, {200}, 200},
      {"format 7 unreadable", 7, {0x12}, 0xFFFF00FF},
  };
  for (const Case& c : cases) {
    LBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(1, 1, c.format));
    // Writing the bytes directly keeps the pixel writer out of it, so only reading is tested here.
    std::memcpy(bitmap.GetPixels(), c.stored.data(), c.stored.size());
    EXPECT_EQ(ReadPixels(bitmap).at(0), c.read) << c.label;
  }
  // The rounded widening differs from bit replication at a few inputs.
  EXPECT_EQ(LExpand5Rounded(3), 25);
  // 3 * 255 / 31 is 24.7 and rounds to 25, where replication gives (3 << 3) | (3 >> 2) = 24; 28 *
  // 255 / 31 is 230.3, where replication would give 231.
  EXPECT_EQ(LExpand5Rounded(28), 230);
  EXPECT_EQ(LExpand5Replicated(3), 24);

  LBitmap format3;
  // The alphas 0x80 and 0x7F lie on both sides of the threshold for the single alpha bit; the
  // second pixel starts at byte 2.
  ASSERT_TRUE(MakeBitmap(&format3, 3, 2, 1, {0x80FF8040, 0x7FFF8040}));
  EXPECT_EQ(LLoadU16(format3.GetPixels()) & 0x8000, 0x8000);
  EXPECT_EQ(LLoadU16(format3.GetPixels() + 2) & 0x8000, 0);
}

TEST(LBitmap, FillClearsBlackWithoutAlphaAndWritesColourOtherwise) {
  const u8 opaqueBlack[4] = {0, 0, 0, 0xFF};
  LBitmap rgb;
  ASSERT_TRUE(MakeBitmap(&rgb, 1, 3, 2, KImagingTest::Pattern(3, 2)));
  LSyncJobContext job;
  EXPECT_EQ(rgb.Fill(&job, opaqueBlack), 0);
  // The loop runs over whole strides, so the 3 padding bytes after the 9 pixel bytes of each row
  // must be zero too.
  for (u64 i = 0; i < rgb.stride * 2; ++i) EXPECT_EQ(rgb.GetPixels()[i], 0) << i;

  LBitmap argb;
  ASSERT_TRUE(argb.Create(3, 700, 0));
  EXPECT_EQ(argb.Fill(&job, opaqueBlack), 0);
  for (u32 p : ReadPixels(argb)) ASSERT_EQ(p, 0xFF000000u);

  LBitmap invalid;
  // Fill answers 0 when done, 1 when stopped and 2 when the bitmap is invalid.
  EXPECT_EQ(invalid.Fill(&job, opaqueBlack), 2);
}

namespace {
// Answers "go on" for the given number of calls and "stop" from then on. StopAfter(1) says false
// once, then true.
class StopAfter : public LSyncJobContext {
 public:
  explicit StopAfter(int answers) : remaining(answers) {}
  bool IsStopRequested() override { return remaining-- <= 0; }
  int remaining;
};
}  // namespace

TEST(LBitmap, FillStopsWhenTheJobSaysSo) {
  LBitmap bitmap;
  // The bitmap has to be tall enough for Fill to ask at least twice; otherwise it would finish and
  // return 0.
  ASSERT_TRUE(bitmap.Create(2, 1200, 0));
  const u8 colour[4] = {1, 2, 3, 4};
  StopAfter job(1);
  EXPECT_EQ(bitmap.Fill(&job, colour), 1);
}

TEST(LBitmap, CopyPixelsChecksShapeAndCopiesMemoryRows) {
  LBitmap topDown;
  ASSERT_TRUE(MakeBitmap(&topDown, 0, 2, 2, {1, 2, 3, 4}));
  LBitmap bottomUp;
  LBitmapDescription d = topDown.GetDescription();
  d.bottomUp = 1;
  ASSERT_TRUE(bottomUp.Allocate(d, 0));
  ASSERT_TRUE(bottomUp.CopyPixels(topDown));
  // Memory rows in memory order: the picture of the bottom-up copy is upside down.
  EXPECT_EQ(ReadPixels(bottomUp), (std::vector<u32>{3, 4, 1, 2}));

  // Same format and width, but three rows against two.
  LBitmap other;
  ASSERT_TRUE(other.Create(2, 3, 0));
  EXPECT_FALSE(other.CopyPixels(topDown));
  LBitmap none;
  EXPECT_FALSE(none.CopyPixels(topDown));
  EXPECT_TRUE(topDown.CopyPixels(topDown));
}

TEST(LBitmapPixelCursor, OrientationsWalkTheDocumentedOrder) {
  // Picture  a b c
  //          d e f
  const std::vector<u32> picture = {'a', 'b', 'c', 'd', 'e', 'f'};
  // Indexed by orientation. 0, 2, 5 and 7 walk along rows, while 1, 3, 4 and 6 walk along columns:
  // 1 starts at the top right and goes down, giving c f, b e, a d.
  const char* expected[8] = {"abcdef", "cfbead", "fedcba", "daebfc", "adbecf", "defabc", "fcebda", "cbafed"};
  for (bool bottomUp : {false, true}) {
    LBitmap bitmap;
    ASSERT_TRUE(MakeBitmap(&bitmap, 8, 3, 2, picture, bottomUp));
    for (int o = 0; o < 8; ++o) {
      LBitmapPixelCursor cursor;
      cursor.InitReader(bitmap, o);
      std::string walked;
      for (; !cursor.AtEnd(); cursor.Next()) walked.push_back(static_cast<char>(cursor.Read()));
      EXPECT_EQ(walked, expected[o]) << "orientation " << o << (bottomUp ? " bottom-up" : "");
    }
  }
}

TEST(LBitmapPixelCursor, RegionsAreCheckedAndMappedOnBottomUpBitmaps) {
  const std::vector<u32> picture = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (bool bottomUp : {false, true}) {
    LBitmap bitmap;
    ASSERT_TRUE(MakeBitmap(&bitmap, 0, 3, 3, picture, bottomUp));
    LBitmapPixelCursor cursor;
    // The square from column 1, row 1 holds 5 6 over 8 9. On a bottom-up bitmap those are the
    // first two memory rows, so y cannot be used as a memory row directly.
    cursor.InitReaderRegion(bitmap, 1, 1, 2, 2, 0);
    std::vector<u32> out(4);
    EXPECT_EQ(cursor.ReadPixels(out.data(), 4), 4u);
    EXPECT_EQ(out, (std::vector<u32>{5, 6, 8, 9}));
  }
  LBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(3, 3, 0));
  // In order: negative start, zero width, 2 + 2 columns out of 3, a start below the last row, and
  // 1 + 3 rows out of 3.
  struct Rect {
    i32 x, y, w, h;
  } bad[] = {{-1, 0, 1, 1}, {0, 0, 0, 1}, {2, 0, 2, 1}, {0, 3, 1, 1}, {0, 1, 1, 3}};
  for (const Rect& r : bad) {
    LBitmapPixelCursor cursor;
    cursor.InitReaderRegion(bitmap, r.x, r.y, r.w, r.h, 0);
    EXPECT_EQ(cursor.count, 0u) << r.x << "," << r.y << " " << r.w << "x" << r.h;
  }
}

TEST(LBitmapPixelCursor, InvalidBitmapGivesEmptyCursor) {
  LBitmap none;
  LBitmapPixelCursor cursor;
  cursor.InitReader(none, 0);
  // A cursor on an invalid bitmap is at its end from the start, so walking loops run zero times.
  EXPECT_TRUE(cursor.AtEnd());
  u32 out = 7;
  EXPECT_EQ(cursor.ReadPixels(&out, 1), 0u);
  LBitmapRowCursor rows;
  rows.InitRead(none, 0);
  EXPECT_FALSE(rows.IsInRange());
}
