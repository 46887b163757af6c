// Pictures decoded for a thumbnail: a JPEG is decoded at the smallest scale
// that still covers the thumbnail, a progressive one at an eighth from its DC
// scans alone, and what a decode costs is known from the file's headers
// before anything is decoded.

#include "imaging/codecs/LReducedDecode.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "imaging/LBitmap.h"
#include "imaging/LScaleBitmapNearest.h"
#include "imaging/codecs/LImageFile.h"
#include "imaging/codecs/LImageHeaderSize.h"
#include "imaging/codecs/LItemThumbnail.h"
#include "imaging/codecs/LSystemImageBridge.h"
#include "imaging/tests/CodecTestUtil.h"
#include "imaging/tests/support/CraftedJpeg.h"
#include "imaging/tests/support/CraftedPictures.h"
#include "testsupport/TestEnvironment.h"

using KCodecTest::RecordingJob;

namespace {

LImageBytesSize SizeOf(const std::string& bytes) {
  LImageBytesSize size;
  EXPECT_TRUE(LCheckImageBytes(reinterpret_cast<const u8*>(bytes.data()), bytes.size(), &size));
  return size;
}

// Four upright stripes, red, green, blue and grey, each a quarter of the width.
QImage Stripes(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  const QRgb colours[] = {qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200), qRgb(128, 128, 128)};
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) row[x] = colours[x * 4 / width];
  }
  return image;
}

QImage DecodeScaled(const std::string& bytes, int width, int height) {
  QByteArray copy(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setScaledSize(QSize(width, height));
  return reader.read();
}

// The frame header of a JPEG of that size, for the plans alone.
LImageBytesSize JpegHeader(i64 width, i64 height, bool bProgressive) {
  LImageBytesSize size;
  size.bKnown = true;
  size.kind = kLBytesJpeg;
  size.width = width;
  size.height = height;
  size.bProgressive = bProgressive;
  size.bHuffmanProgressive = bProgressive;
  size.bAcScansDroppable = bProgressive;
  return size;
}

}  // namespace

TEST(LReducedDecode, AJpegIsDecodedAtTheSmallestScaleThatCoversTheThumbnail) {
  struct Case {
    const char* label;
    i64 width, height;
    bool bJpeg, bProgressive;
    i32 fitWidth, fitHeight;
    u32 scale;
    bool bDropAcScans;
    i64 decodedWidth, decodedHeight;
  };
  const Case cases[] = {
      {"8192 square, progressive", 8192, 8192, true, true, 72, 72, 8, true, 1024, 1024},
      {"8192 square, baseline", 8192, 8192, true, false, 72, 72, 8, false, 1024, 1024},
      {"camera picture", 4000, 3000, true, false, 96, 72, 8, false, 500, 375},
      {"sides not a multiple of the scale", 4001, 3003, true, true, 96, 72, 8, true, 501, 376},
      {"an eighth too narrow for the fit", 600, 300, true, true, 120, 60, 4, false, 150, 75},
      {"tall", 100, 400, true, false, 18, 72, 4, false, 25, 100},
      {"a strip too low for an eighth", 1000, 30, true, true, 120, 4, 4, false, 250, 8},
      {"smaller than the thumbnail", 30, 20, true, false, 108, 72, 1, false, 30, 20},
      {"not a JPEG: whole", 8192, 8192, false, false, 72, 72, 1, false, 8192, 8192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const LImageBytesSize size = c.bJpeg ? JpegHeader(c.width, c.height, c.bProgressive) : LImageBytesSize();
    const LReducedDecode plan = LPlanReducedDecode(size, c.width, c.height, 120, 72);
    EXPECT_EQ(plan.fitWidth, c.fitWidth);
    EXPECT_EQ(plan.fitHeight, c.fitHeight);
    EXPECT_EQ(plan.jpegScale, c.scale);
    EXPECT_EQ(plan.bDropAcScans, c.bDropAcScans);
    EXPECT_EQ(plan.decodedWidth, c.decodedWidth);
    EXPECT_EQ(plan.decodedHeight, c.decodedHeight);
  }
}

// The header of a progressive JPEG tells its blocks and what its scans walk;
// a file without its AC scans decodes at an eighth to the very same pixels.
TEST(LReducedDecode, AProgressiveJpegWithoutItsAcScansDecodesAtAnEighthToTheSamePixels) {
  const std::string jpeg = KPictureTest::Encoded(Stripes(1024, 512), "jpeg", /*bProgressive=*/true);
  ASSERT_FALSE(jpeg.empty());
  const LImageBytesSize size = SizeOf(jpeg);
  ASSERT_TRUE(size.bHuffmanProgressive);
  // Colour at 4:2:0: luma in 128 x 64 blocks, each chroma in 64 x 32.
  EXPECT_EQ(size.blocks, 128u * 64 + 2 * 64 * 32);
  EXPECT_GT(size.scanBlocks, 63 * size.blocks) << "the scans refining every coefficient of every block";
  // At an eighth: the first DC scan and its refinement, and the chroma's AC
  // scans (a first one and a refining one each, over the whole band).
  ASSERT_TRUE(size.bAcScansDroppable);
  EXPECT_EQ(size.eighthScanBlocks, 2 * size.blocks + 2 * (1 + 63) * 64 * 32);

  std::string dropped = jpeg;
  dropped.resize(LDropJpegAcScans(reinterpret_cast<u8*>(dropped.data()), dropped.size()));
  EXPECT_LT(dropped.size(), jpeg.size());
  const LImageBytesSize left = SizeOf(dropped);
  EXPECT_EQ(left.blocks, size.blocks);
  EXPECT_EQ(left.scanBlocks, size.eighthScanBlocks);
  EXPECT_EQ(left.eighthScanBlocks, size.eighthScanBlocks);

  const QImage whole = DecodeScaled(jpeg, 128, 64);
  const QImage dcOnly = DecodeScaled(dropped, 128, 64);
  ASSERT_EQ(whole.size(), QSize(128, 64));
  ASSERT_EQ(dcOnly.size(), QSize(128, 64));
  int iLargest = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 128; ++x) {
      const QRgb a = whole.pixel(x, y);
      const QRgb b = dcOnly.pixel(x, y);
      iLargest = std::max(
          {iLargest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    }
  }
  std::printf("largest difference of a channel: %d\n", iLargest);
  EXPECT_EQ(iLargest, 0);

  // Bytes that are no progressive JPEG stay as they are.
  std::string baseline = KPictureTest::Encoded(Stripes(64, 32), "jpeg");
  EXPECT_EQ(LDropJpegAcScans(reinterpret_cast<u8*>(baseline.data()), baseline.size()), baseline.size());
  std::string text = "plain text";
  EXPECT_EQ(LDropJpegAcScans(reinterpret_cast<u8*>(text.data()), text.size()), text.size());
}

// Work grows with the pixels decoded, and for a JPEG with its scans,
// whatever the file's size: a picture of 8192 x 8192 in a file of tens of
// kilobytes costs more than one picture may, unless the decoder reduces it.
TEST(LReducedDecode, WorkIsCountedFromPixelsAndScansBeforeDecoding) {
  const std::string progressive = KPictureTest::ProgressiveJpeg(4096, 4096);
  ASSERT_FALSE(progressive.empty());
  const std::string refined = KPictureTest::RepeatAcScan(progressive, 90, /*bRefinement=*/true);
  ASSERT_FALSE(refined.empty());
  const LImageBytesSize size = SizeOf(refined);
  std::printf("4096 x 4096 progressive with a refining scan 90 times over: %zu bytes\n", refined.size());
  const LReducedDecode reduced = LPlanReducedDecode(size, 4096, 4096, 120, 72);
  ASSERT_TRUE(reduced.bDropAcScans);
  LReducedDecode whole = reduced;
  whole.bDropAcScans = false;
  EXPECT_LE(LReducedDecodeWork(kLRoadJpeg, size, refined.size(), reduced), kLMaxDecodeWork / 2);
  EXPECT_GT(LReducedDecodeWork(kLRoadJpeg, size, refined.size(), whole), 4 * kLMaxDecodeWork);

  // A file of more than one scan makes its decoder keep the coefficients of
  // the whole picture, 128 bytes a block, before the first scan: at 8192 x
  // 8192 (colour at 4:2:0, 1,572,864 blocks) that alone costs more than one
  // picture may, however few its scans. One scan keeps none.
  LImageBytesSize large = JpegHeader(8192, 8192, true);
  large.blocks = 1572864;
  large.scans = 10;
  large.scanBlocks = large.eighthScanBlocks = 2 * large.blocks;
  const LReducedDecode largePlan = LPlanReducedDecode(large, 8192, 8192, 120, 72);
  EXPECT_GT(LReducedDecodeWork(kLRoadJpeg, large, 150000, largePlan), kLMaxDecodeWork);
  large.bProgressive = large.bHuffmanProgressive = large.bAcScansDroppable = false;
  large.scans = 1;
  large.scanBlocks = large.eighthScanBlocks = large.blocks;
  EXPECT_LT(LReducedDecodeWork(kLRoadJpeg, large, 900000, largePlan), kLMaxDecodeWork / 10);

  struct Case {
    const char* label;
    u32 road;
    i64 side;
    bool bWithin;
  };
  const Case cases[] = {
      {"GIF 8192 square", kLRoadGif, 8192, false},      {"GIF 4000 square", kLRoadGif, 4000, true},
      {"TIFF 8192 square", kLRoadLibrary, 8192, false}, {"PNG 4000 square", kLRoadLibrary, 4000, true},
      {"BMP 8192 square", kLRoadOwn, 8192, false},      {"BMP 2048 square", kLRoadOwn, 2048, true},
  };
  for (const Case& c : cases) {
    const LReducedDecode plan = LPlanReducedDecode(LImageBytesSize(), c.side, c.side, 120, 72);
    EXPECT_EQ(LReducedDecodeWork(c.road, LImageBytesSize(), 50000, plan) <= kLMaxDecodeWork, c.bWithin) << c.label;
  }
}

// Sampling a decoded image straight into the fitted size gives what a copy
// of the whole image sampled by the nearest-neighbour scale gives.
TEST(LSystemImageBridge, FittingAnImageSamplesAsTheNearestNeighbourScale) {
  QImage argb(333, 201, QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    for (int x = 0; x < argb.width(); ++x) argb.setPixel(x, y, qRgba(x & 255, y & 255, (x * y) & 255, 255 - (x & 127)));
  }
  const struct {
    const char* label;
    QImage image;
    i32 width, height;
  } cases[] = {
      {"ARGB reduced", argb, 120, 72},
      {"ARGB enlarged", argb.copy(0, 0, 30, 20), 108, 72},
      {"RGB 24-bit", argb.convertToFormat(QImage::Format_RGB888), 97, 59},
      {"indexed", argb.convertToFormat(QImage::Format_Indexed8), 120, 72},
      {"one bit", argb.convertToFormat(QImage::Format_Mono), 64, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RecordingJob job;
    LBitmap fitted;
    ASSERT_EQ(LCGImageFitToBitmap(&job, &fitted, c.image, c.width, c.height), 0);
    LBitmap whole;
    ASSERT_EQ(LCGImageToBitmap(&job, &whole, c.image.convertToFormat(QImage::Format_ARGB32)), 0);
    LBitmap scaled;
    ASSERT_TRUE(scaled.Create(c.width, c.height, 0));
    ASSERT_EQ(LScaleBitmapNearest(&kLWholeSourceRect, &scaled, &whole), 0);
    ASSERT_EQ(fitted.width, c.width);
    ASSERT_EQ(fitted.height, c.height);
    for (i32 y = 0; y < c.height; ++y) {
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(fitted.GetPixels() + y * fitted.stride), c.width * 4),
                std::string(reinterpret_cast<const char*>(scaled.GetPixels() + y * scaled.stride), c.width * 4))
          << "row " << y;
    }
  }
  RecordingJob job;
  LBitmap none;
  EXPECT_EQ(LCGImageFitToBitmap(&job, &none, QImage(), 10, 10), 2);
  EXPECT_EQ(LCGImageFitToBitmap(&job, &none, argb, 0, 10), 2);
}

// Through the thumbnail road: a large progressive JPEG becomes its
// thumbnail, a repeated refining scan costs nothing more, and a GIF or TIFF
// whose every pixel would be decoded at 8192 x 8192 is refused before it is
// decoded, the previous thumbnail kept.
TEST(LItemThumbnail, ALargePictureIsDecodedReducedOrRefusedBeforeDecoding) {
  const std::string dir = KTest::MakeTempDir("thumb");
  const std::string jpeg = KPictureTest::Encoded(Stripes(4000, 3000), "jpeg", /*bProgressive=*/true);
  const std::string refined = KPictureTest::RepeatAcScan(jpeg, 80, /*bRefinement=*/true);
  ASSERT_FALSE(refined.empty());
  ASSERT_TRUE(KTest::WriteFile(dir + "/stripes.jpg", jpeg));
  ASSERT_TRUE(KTest::WriteFile(dir + "/refined.jpg", refined));
  const std::string target = dir + "/item_3.bmp";
  const u32 expected[] = {0xFFC81E1Eu, 0xFF1EC81Eu, 0xFF1E1EC8u, 0xFF808080u};
  for (const char* name : {"stripes.jpg", "refined.jpg"}) {
    SCOPED_TRACE(name);
    RecordingJob job;
    ASSERT_TRUE(LSaveItemThumbnail(&job, (dir + "/" + name).c_str(), target.c_str()));
    const QImage thumbnail(QString::fromStdString(target));
    ASSERT_EQ(thumbnail.size(), QSize(96, 72));
    for (int stripe = 0; stripe < 4; ++stripe) {
      const QRgb pixel = thumbnail.pixel(stripe * 24 + 12, 36);
      const QRgb want = expected[stripe];
      EXPECT_NEAR(qRed(pixel), qRed(want), 6) << stripe;
      EXPECT_NEAR(qGreen(pixel), qGreen(want), 6) << stripe;
      EXPECT_NEAR(qBlue(pixel), qBlue(want), 6) << stripe;
    }
  }
  const std::string before = KTest::ReadFile(target);
  ASSERT_TRUE(KTest::WriteFile(dir + "/flat.gif", KPictureTest::FlatGif(8192, 8192)));
  ASSERT_TRUE(KTest::WriteFile(dir + "/flat.jpg", KPictureTest::FlatTiff(8192, 8192)));
  for (const char* name : {"flat.gif", "flat.jpg"}) {
    SCOPED_TRACE(name);
    const LItemThumbnailCost cost = LItemThumbnailDecodeCost((dir + "/" + name).c_str());
    EXPECT_TRUE(cost.bRefused);
    EXPECT_TRUE(cost.bTooCostly);
    EXPECT_GT(cost.work, kLMaxDecodeWork);
    RecordingJob job;
    EXPECT_FALSE(LSaveItemThumbnail(&job, (dir + "/" + name).c_str(), target.c_str()));
    EXPECT_EQ(job.messages, std::vector<std::string>{"The image could not be loaded."});
  }
  EXPECT_EQ(KTest::ReadFile(target), before);
  const LItemThumbnailCost cost = LItemThumbnailDecodeCost((dir + "/refined.jpg").c_str());
  EXPECT_FALSE(cost.bRefused);
  EXPECT_LT(cost.work, kLMaxDecodeWork);
}

// The library is given a picture by what its bytes are, whatever the file's
// name, and only the kinds the program reads through it: an icon, an icon
// family or an animation holding a picture (whose own header does not size
// it) is refused before it is decoded, and so is its thumbnail, though the
// library alone would read each of them.
TEST(LImageHeaderSize, OnlyTheKindsOfPictureTheProgramReadsGoToTheLibrary) {
  const std::string dir = KTest::MakeTempDir("kinds");
  const QImage stripes = Stripes(64, 48);
  const std::string png = KPictureTest::Encoded(stripes, "png");
  ASSERT_FALSE(png.empty());
  const struct {
    const char* label;
    std::string bytes;
    u32 kind;
  } pictures[] = {
      {"PNG", png, kLBytesPng},
      {"JPEG", KPictureTest::Encoded(stripes, "jpeg"), kLBytesJpeg},
      {"GIF", KPictureTest::FlatGif(64, 48), kLBytesGif},
      {"BMP", KPictureTest::Encoded(stripes, "bmp"), kLBytesBmp},
      {"TIFF", KPictureTest::Encoded(stripes, "tiff"), kLBytesTiff},
  };
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.label);
    ASSERT_FALSE(p.bytes.empty());
    const std::string path = dir + "/picture.jpg";
    ASSERT_TRUE(KTest::WriteFile(path, p.bytes));
    EXPECT_EQ(SizeOf(p.bytes).kind, p.kind);
    EXPECT_FALSE(LItemThumbnailDecodeCost(path.c_str()).bRefused);
    LBitmap bitmap;
    EXPECT_NE(LLoadImageFile(&bitmap, path.c_str(), 0), 0);
    EXPECT_EQ(bitmap.width, 64);
    EXPECT_EQ(bitmap.height, 48);
  }
  const struct {
    const char* label;
    std::string bytes;
  } containers[] = {
      {"icon", KPictureTest::IconHolding(png)},
      {"icon family", KPictureTest::IconFamilyHolding(png)},
      {"animation", KPictureTest::AnimationHolding(png, 64, 48)},
  };
  for (const auto& c : containers) {
    SCOPED_TRACE(c.label);
    const QImage alone =
        QImage::fromData(reinterpret_cast<const uchar*>(c.bytes.data()), static_cast<int>(c.bytes.size()));
    ASSERT_EQ(alone.size(), QSize(64, 48));
    EXPECT_EQ(SizeOf(c.bytes).kind, kLBytesOther);
    for (const char* name : {"picture.jpg", "picture.gif", "picture.png"}) {
      SCOPED_TRACE(name);
      const std::string path = dir + "/" + name;
      ASSERT_TRUE(KTest::WriteFile(path, c.bytes));
      const LItemThumbnailCost cost = LItemThumbnailDecodeCost(path.c_str());
      EXPECT_TRUE(cost.bRefused);
      EXPECT_FALSE(cost.bTooCostly);
      LBitmap bitmap;
      EXPECT_EQ(LLoadImageFile(&bitmap, path.c_str(), 0), 0);
      EXPECT_FALSE(bitmap.IsValid());
    }
  }
}

// A PNG whose compressed data is cut into chunks of a byte is given to the
// reader with its data in one chunk: the very file the encoder wrote. A file
// whose chunks are broken is left for the reader to refuse.
TEST(LImageHeaderSize, PngDataCutIntoTinyChunksIsJoinedIntoOne) {
  const std::string png = KPictureTest::Encoded(Stripes(37, 23), "png");
  ASSERT_FALSE(png.empty());
  const auto chunksOf = [](const std::string& bytes) {
    size_t count = 0;
    for (size_t at = bytes.find("IDAT"); at != std::string::npos; at = bytes.find("IDAT", at + 4)) ++count;
    return count;
  };
  ASSERT_EQ(chunksOf(png), 1u);
  const std::string cut = KPictureTest::CutPngData(png, 1);
  ASSERT_GT(chunksOf(cut), 20u);
  const auto joined = [](std::string bytes) {
    bytes.resize(LJoinPngDataChunks(reinterpret_cast<u8*>(bytes.data()), bytes.size()));
    return bytes;
  };
  EXPECT_EQ(joined(cut), png);
  EXPECT_EQ(joined(KPictureTest::CutPngData(png, 7)), png);
  EXPECT_EQ(joined(png), png);
  // A wrong CRC in one of the chunks: nothing changes.
  std::string broken = cut;
  const size_t second = broken.find("IDAT", broken.find("IDAT") + 4);
  broken[second + 4] = static_cast<char>(broken[second + 4] ^ 0x01);
  EXPECT_EQ(joined(broken), broken);
  // Not a PNG: nothing changes.
  const std::string jpeg = KPictureTest::Encoded(Stripes(37, 23), "jpeg");
  EXPECT_EQ(joined(jpeg), jpeg);
}
