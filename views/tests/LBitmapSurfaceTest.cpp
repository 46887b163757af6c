/*
 * Checks the surfaces through which a painter draws into a bitmap, and the drawing of bitmaps and
 * images onto painters, PDF pages and other bitmaps. The surface tests fill a bitmap with known
 * bytes, draw inside an inner block and compare after it, because destroying the surface is what
 * completes the bitmap. A bitmap that cannot be drawn into gives a surface with a null painter,
 * and drawing through that must leave the bytes alone.
 */
#include "imaging/LBitmap.h"
#include "testsupport/TestEnvironment.h"
#include "views/LBitmapCopyPaintContext.h"
#include "views/LBitmapDrawing.h"
#include "views/LBitmapPaintContext.h"
#include "views/LGuiBrush.h"
#include "views/LGuiImage.h"
#include "views/LPDFPaintContext.h"
#include "views/tests/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstring>
#include <vector>

namespace {

// A format-0 bitmap whose pixel (x, y) holds bytes x, y, 100 + x, 255.
void MakePatterned(LBitmap* bitmap, int w, int h, i32 format = 0) {
  ASSERT_TRUE(bitmap->Create(w, h, format));
  u8* pixels = bitmap->GetPixels();
  const u32 bytes = format == 0 ? 4 : 3;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Rows start stride bytes apart, which can be more than w * bytes when rows are padded.
      u8* p = pixels + static_cast<u64>(y) * bitmap->stride + static_cast<u64>(x) * bytes;
      p[0] = static_cast<u8>(x), p[1] = static_cast<u8>(y), p[2] = static_cast<u8>(100 + x);
      if (bytes == 4) p[3] = 255;
    }
  }
}

// Copies whole rows with any padding, so a comparison also notices writes beyond the last pixel of
// a row. The bitmap must have its pixels allocated.
std::vector<u8> Bytes(const LBitmap& bitmap) {
  const u8* p = bitmap.GetPixelsIfPresent();
  return std::vector<u8>(p, p + bitmap.stride * static_cast<u64>(bitmap.height));
}

// Bytes B, G, R, A of a pixel of a format-0 bitmap as an ARGB word.
u32 Argb(const LBitmap& bitmap, int x, int y) {
  const u8* p = bitmap.GetPixelsIfPresent() + static_cast<u64>(y) * bitmap.stride + static_cast<u64>(x) * 4;
  // Each byte is widened to u32 before the shift; a u8 would become a signed int, which 255 << 24
  // does not fit. Pixel (0, 0) of the pattern holds 0, 0, 100, 255 and reads 0xFF640000.
  return (u32{p[3]} << 24) | (u32{p[2]} << 16) | (u32{p[1]} << 8) | p[0];
}

TEST(LBitmapPaintContext, LeavesTheBytesAsTheyWereWhenNothingIsDrawn) {
  KGuiTest::EnsureApp();
  LBitmap bitmap;
  MakePatterned(&bitmap, 5, 3);
  const std::vector<u8> before = Bytes(bitmap);
  {
    LBitmapPaintContext surface(&bitmap);
    EXPECT_NE(surface.paintContext.pCGContext, nullptr);
    EXPECT_EQ(surface.paintContext.rcBounds.width, 5);
    EXPECT_EQ(surface.paintContext.rcBounds.height, 3);
    // The pattern has 0 in byte 0 and 100 in byte 2 here. Finding 100 first shows that red and
    // blue are swapped in the bitmap's own memory; destroying the surface swaps them back.
    EXPECT_EQ(bitmap.GetPixelsIfPresent()[0], 100) << "drawing order R, G, B, A meanwhile";
  }
  EXPECT_EQ(Bytes(bitmap), before);
}

TEST(LBitmapPaintContext, DrawsIntoThePixelsWithRowZeroAtTheTop) {
  KGuiTest::EnsureApp();
  for (u8 bottomUp : {0, 1}) {
    SCOPED_TRACE(bottomUp);
    LBitmap bitmap;
    MakePatterned(&bitmap, 4, 4);
    bitmap.bottomUp = bottomUp;  // not consulted: memory row 0 is the top
    {
      LBitmapPaintContext surface(&bitmap);
      const LGuiSolidBrush red(LMakeColorAlpha(255, 0, 0));
      surface.paintContext.FillRect(&red, 0, 0, 2, 1);
    }
    EXPECT_EQ(Argb(bitmap, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Argb(bitmap, 1, 0), 0xFFFF0000u);
    // The neighbours of the 2 x 1 fill keep their pattern: (2, 0) has blue 2 and red 100 + 2, and
    // (0, 1) below has green 1 and red 100.
    EXPECT_EQ(Argb(bitmap, 2, 0), 0xFF000000u | (102u << 16) | 2u);
    EXPECT_EQ(Argb(bitmap, 0, 1), 0xFF000000u | (100u << 16) | (1u << 8));
  }
}

TEST(LBitmapPaintContext, OtherFormatsAndEmptyBitmapsGetNoTarget) {
  KGuiTest::EnsureApp();
  LBitmap rgb;
  MakePatterned(&rgb, 4, 2, /*format=*/1);
  const std::vector<u8> before = Bytes(rgb);
  {
    LBitmapPaintContext surface(&rgb);
    EXPECT_EQ(surface.paintContext.pCGContext, nullptr);
    const LGuiSolidBrush red(LMakeColorAlpha(255, 0, 0));
    // With no painter the fill has to do nothing; the comparison after the block proves it.
    surface.paintContext.FillRect(&red, 0, 0, 4, 2);
  }
  EXPECT_EQ(Bytes(rgb), before);
  LBitmap empty;
  LBitmapPaintContext surface(&empty);
  EXPECT_EQ(surface.paintContext.pCGContext, nullptr);
}

// A header changed after allocation so that its rows no longer fit the store
// must not be drawn through.
TEST(LBitmapPaintContext, HeadersLargerThanTheirStoreGetNoTarget) {
  KGuiTest::EnsureApp();
  const struct {
    const char* label;
    u64 stride;
    i32 height;
  } cases[] = {{"wider rows", 32, 2}, {"more rows", 16, 4}};
  // Both headers claim 64 bytes, 32 * 2 and 16 * 4, over a store of 32.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    LBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(4, 2, 0));  // 16-byte rows, 32 bytes of store
    // Taken before the header is changed, so the loop over the bytes below stays within the real
    // allocation.
    const u64 storeBytes = bitmap.GetStoreSize();
    memset(bitmap.GetPixels(), 7, storeBytes);
    bitmap.stride = c.stride;
    bitmap.height = c.height;
    // The changed header still counts as valid, so the surface has to compare it with the size of
    // the store and cannot rely on IsValid.
    ASSERT_TRUE(bitmap.IsValid());
    {
      LBitmapPaintContext surface(&bitmap);
      EXPECT_EQ(surface.paintContext.pCGContext, nullptr);
      const LGuiSolidBrush red(LMakeColorAlpha(255, 0, 0));
      surface.paintContext.FillRect(&red, 0, 0, 4, 4);
    }
    for (u64 i = 0; i < storeBytes; ++i) ASSERT_EQ(bitmap.GetPixels()[i], 7) << i;
    // Puts the header back, so that the bitmap is destroyed with the one it was created with.
    bitmap.stride = 16;
    bitmap.height = 2;
  }
}

TEST(LBitmapCopyPaintContext, TargetChangesOnlyWhenTheSurfaceIsDestroyed) {
  KGuiTest::EnsureApp();
  LBitmap bitmap;
  MakePatterned(&bitmap, 3, 3);
  const std::vector<u8> before = Bytes(bitmap);
  {
    LBitmapCopyPaintContext surface(&bitmap);
    ASSERT_NE(surface.paintContext.pCGContext, nullptr);
    const LGuiSolidBrush green(LMakeColorAlpha(0, 255, 0));
    surface.paintContext.FillRect(&green, 1, 1, 1, 1);
    // The drawing goes to a copy. Unlike with LBitmapPaintContext, even the byte order of the
    // target stays the same while the surface lives.
    EXPECT_EQ(Bytes(bitmap), before) << "the target is untouched while drawing";
  }
  EXPECT_EQ(Argb(bitmap, 1, 1), 0xFF00FF00u);
  EXPECT_EQ(Argb(bitmap, 0, 0), 0xFF640000u);
  LBitmap rgb;
  MakePatterned(&rgb, 2, 2, 1);
  LBitmapCopyPaintContext other(&rgb);
  EXPECT_EQ(other.paintContext.pCGContext, nullptr);
}

TEST(LGuiCocoaImage, SetBitmapMakesAnImageOfTheBitmapOrNothing) {
  KGuiTest::EnsureApp();
  LBitmap translucent;
  ASSERT_TRUE(translucent.Create(2, 1, 0));
  const u8 colour[4] = {0, 0, 255, 0};  // transparent red
  // The colour is in the bitmap's order B, G, R, A, and Fill reports success as 0.
  ASSERT_EQ(translucent.Fill(nullptr, colour), 0);
  LGuiCocoaImage gui;
  EXPECT_TRUE(gui.SetBitmap(&translucent, false));
  ASSERT_NE(gui.GetNSImage(), nullptr);
  EXPECT_EQ(qAlpha(gui.GetNSImage()->pixel(0, 0)), 0);
  EXPECT_TRUE(gui.SetBitmap(&translucent, /*opaque=*/true));
  EXPECT_EQ(gui.GetNSImage()->pixel(1, 0), 0xFFFF0000u) << "opaque ignores alpha";
  LBitmap palette;
  ASSERT_TRUE(palette.Create(2, 2, 8));
  // A bitmap of this format is refused, and the image set before is dropped, not kept.
  EXPECT_FALSE(gui.SetBitmap(&palette, false));
  EXPECT_EQ(gui.GetNSImage(), nullptr);
  LBitmap empty;
  // Sets an image again first, so that the null found below comes from the empty bitmap and not
  // from the refusal above.
  ASSERT_TRUE(gui.SetBitmap(&translucent, false));
  EXPECT_FALSE(gui.SetBitmap(&empty, false));
  EXPECT_EQ(gui.GetNSImage(), nullptr) << "an empty bitmap leaves the image empty";
}

TEST(LPaintContext, DrawsBitmapsUprightWithOpacity) {
  KGuiTest::EnsureApp();
  LBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(1, 2, 0));
  u8* p = bitmap.GetPixels();
  const u8 red[4] = {0, 0, 255, 255}, blue[4] = {255, 0, 0, 255};
  memcpy(p, red, 4);
  memcpy(p + bitmap.stride, blue, 4);
  LBitmap bottomUp;  // the same picture stored from the bottom row up
  ASSERT_TRUE(bottomUp.Create(1, 2, 0));
  bottomUp.bottomUp = 1;
  // Row 0 in memory is the bottom of this picture, so blue is stored first.
  memcpy(bottomUp.GetPixels(), blue, 4);
  memcpy(bottomUp.GetPixels() + bottomUp.stride, red, 4);
  QImage canvas = KGuiTest::MakeImage(30, 20, 0xFFFFFFFF);
  QPainter painter(&canvas);
  // Shows that the opacity of a draw replaces the painter's own and that the painter gets its own
  // back. Were the two multiplied, the red drawn at 1.0 would let a tenth of the white through,
  // with green near 25.
  painter.setOpacity(0.9);
  LPaintContext context;
  context.pCGContext = &painter;
  context.DrawCGImageFlipped(&bitmap, 0, 0, 10, 10, 1.0f);
  context.DrawCGImageFlipped(&bitmap, 10, 0, 10, 10, 0.5f);
  context.DrawCGImageFlipped(&bottomUp, 20, 0, 10, 10, 1.0f);
  EXPECT_DOUBLE_EQ(painter.opacity(), 0.9);
  EXPECT_FLOAT_EQ(context.fAlpha, 1.0f);
  painter.end();
  // Each bitmap row covers 5 of the 10 canvas rows, so y = 2 and y = 7 lie in the middle of the
  // two halves.
  EXPECT_EQ(canvas.pixel(5, 2), qRgb(255, 0, 0)) << "the first row on top";
  EXPECT_EQ(canvas.pixel(5, 7), qRgb(0, 0, 255));
  // Red at half opacity over white leaves green at about 255 * 0.5 = 128, while red is 255 in both
  // and stays so.
  EXPECT_NEAR(qGreen(canvas.pixel(15, 2)), 128, 3) << "half over white";
  EXPECT_EQ(qRed(canvas.pixel(15, 2)), 255);
  EXPECT_EQ(canvas.pixel(25, 2), qRgb(255, 0, 0)) << "a bottom-up bitmap is upright too";
  EXPECT_EQ(canvas.pixel(25, 7), qRgb(0, 0, 255));
}

// A logo on a document page: the bitmap lands where the page units say, upright.
TEST(LPaintContext, BitmapsAndImagesOnPdfPagesLandUprightInPlace) {
  KGuiTest::EnsureApp();
  // Red over blue, 16 x 16: viewers smooth enlarged pictures, so the halves
  // are checked away from where they meet.
  LBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(16, 16, 0));
  for (int y = 0; y < 16; ++y) {
    // Byte order B, G, R, A: the upper eight rows get red 255, the lower eight blue 255.
    const u8 colour[4] = {static_cast<u8>(y < 8 ? 0 : 255), 0, static_cast<u8>(y < 8 ? 255 : 0), 255};
    for (int x = 0; x < 16; ++x) memcpy(bitmap.GetPixels() + y * bitmap.stride + x * 4, colour, 4);
  }
  LGuiImage logo;
  ASSERT_TRUE(logo.SetBitmap(&bitmap, true));
  const std::string path = KTest::MakeTempDir("logo") + "/logo.pdf";
  {
    LPDFPaintContext pdf(path.c_str(), 3);  // Letter at 150 dpi: 150 units an inch
    pdf.BeginPage();
    pdf.paintContext.DrawCGImageFlipped(&bitmap, 150, 150, 150, 150, 1.0f);
    logo.DrawInRect(pdf.paintContext.pCGContext, 450, 150, 150, 150);
    pdf.EndPage();
    // The file is rendered after this, so it has to be complete on disk; a failed close ends the
    // test.
    ASSERT_TRUE(pdf.Close());
  }
  // At 72 dpi one pixel is one point. 150 units are an inch, so the square at 150 covers pixels 72
  // to 144, and the one at 450, three inches in, begins at 216.
  const QImage page = KGuiTest::RenderPdfPage(path, 1, 72);
  ASSERT_FALSE(page.isNull());
  // An inch square from 72 to 144 points, and another from 216 to 288.
  for (int x : {108, 252}) {
    SCOPED_TRACE(x);
    // Within the rounding of the file's image encoding.
    const QRgb top = page.pixel(x, 80), bottom = page.pixel(x, 136);
    // The colours meet at y = 108, halfway between 72 and 144, so 80 lies in the red half and 136
    // in the blue one. 60 and 150 fall just outside the square and must be white.
    EXPECT_TRUE(qRed(top) > 250 && qGreen(top) < 5 && qBlue(top) < 5) << "the first row on top";
    EXPECT_TRUE(qRed(bottom) < 5 && qGreen(bottom) < 5 && qBlue(bottom) > 250);
    EXPECT_EQ(page.pixel(x, 60), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(x, 150), qRgb(255, 255, 255));
  }
}

TEST(LDrawCGImageIntoBitmap, DrawsAtItsOwnSizeAtTheOrigin) {
  KGuiTest::EnsureApp();
  LBitmap bitmap;
  MakePatterned(&bitmap, 4, 4);
  QImage image(2, 2, QImage::Format_ARGB32);
  image.fill(qRgb(0, 0, 255));
  // There is no surface for the caller to destroy here, so the pixels must be in place when the
  // call returns.
  LDrawCGImageIntoBitmap(&bitmap, &image);
  EXPECT_EQ(Argb(bitmap, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(Argb(bitmap, 1, 1), 0xFF0000FFu);
  // The 2 x 2 image covers columns and rows 0 and 1. Stretched over the 4 x 4 bitmap it would
  // reach (2, 2), which instead keeps its pattern of blue 2, green 2, red 102.
  EXPECT_EQ(Argb(bitmap, 2, 2), 0xFF000000u | (102u << 16) | (2u << 8) | 2u);
}

}  // namespace
