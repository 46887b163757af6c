/*
 * Converts bitmaps to system images and back and compares the pixels, then probes which image
 * depths and bitmap formats are taken. Going out, a null image signals refusal; coming in, the
 * status is 0 or 2. In the round trips the bitmap returned is top-down and of format 0, whichever
 * format went out.
 */
#include "imaging/codecs/LSystemImageBridge.h"

#include <gtest/gtest.h>

#include "foundation/LSyncJobContext.h"
#include "imaging/tests/ExternalTools.h"
#include "imaging/tests/ImagingTestUtil.h"

TEST(LSystemImageBridge, BottomUpBitmapComesBackTopDownWithTheSamePicture) {
  const std::vector<u32> picture = KImagingTest::Pattern(5, 3, /*withAlpha=*/true);
  for (i32 format : {0, 1, 2, 3, 4, 5, 6}) {
    LBitmap bitmap;
    ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, format, 5, 3, picture, /*bottomUp=*/true));
    const QImage image = LBitmapToCGImage(&bitmap, /*opaque=*/false);
    ASSERT_FALSE(image.isNull()) << format;
    LSyncJobContext job;
    LBitmap back;
    ASSERT_EQ(LCGImageToBitmap(&job, &back, image), 0) << format;
    EXPECT_EQ(back.format, 0);
    EXPECT_EQ(back.bottomUp, 0);
    // 16-bit channels may widen by replication rather than rounding: one step apart.
    const int tolerance = format >= 2 && format <= 4 ? 1 : 0;
    // The comparison is with the stored bitmap and not with the picture, so what a 16-bit format
    // lost on storing is not counted against the round trip.
    EXPECT_LE(
        KExternalTools::MaxChannelDifference(KExternalTools::FromBitmap(back), KExternalTools::FromBitmap(bitmap)),
        tolerance)
        << format;
  }
}

TEST(LSystemImageBridge, DepthsAndFormatsTakenAndRefused) {
  LSyncJobContext job;
  QImage rgb(2, 1, QImage::Format_RGB888);
  rgb.setPixel(0, 0, qRgb(10, 20, 30));
  rgb.setPixel(1, 0, qRgb(40, 50, 60));
  LBitmap bitmap;
  ASSERT_EQ(LCGImageToBitmap(&job, &bitmap, rgb), 0);
  // The image has no alpha, so 255 is filled in; 10, 20, 30 become 0A, 14, 1E.
  EXPECT_EQ(KImagingTest::ReadPixels(bitmap), (std::vector<u32>{0xFF0A141E, 0xFF28323C}));

  QImage grey16(2, 2, QImage::Format_Grayscale16);
  grey16.fill(Qt::white);
  ASSERT_EQ(LCGImageToBitmap(&job, &bitmap, grey16), 0);
  for (u32 p : KImagingTest::ReadPixels(bitmap)) EXPECT_EQ(p, 0xFFFFFFFFu);

  QImage mono(8, 1, QImage::Format_Mono);
  mono.fill(0);
  EXPECT_EQ(LCGImageToBitmap(&job, &bitmap, mono), 2);

  LBitmap palette;
  ASSERT_TRUE(palette.Create(2, 2, 8));
  EXPECT_TRUE(LBitmapToCGImage(&palette, false).isNull());
  LBitmap empty;
  EXPECT_TRUE(LBitmapToCGImage(&empty, false).isNull());

  LBitmap translucent;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&translucent, 0, 1, 1, {0x40FF0000}));
  // With opaque set, the stored alpha 0x40 gives way to 255.
  EXPECT_EQ(qAlpha(LBitmapToCGImage(&translucent, /*opaque=*/true).pixel(0, 0)), 255);
  EXPECT_EQ(qAlpha(LBitmapToCGImage(&translucent, /*opaque=*/false).pixel(0, 0)), 0x40);
}
