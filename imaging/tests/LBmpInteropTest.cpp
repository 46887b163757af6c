// BMP files against independent tools: what ImageMagick and Pillow write,
// this reader must read as they do; what this writer makes, they must read
// as the picture it came from. Every input is made at test time.

#include <gtest/gtest.h>

#include "imaging/codecs/LBmpCodec.h"
#include "imaging/codecs/LImageFile.h"
#include "imaging/tests/CodecTestUtil.h"
#include "imaging/tests/ExternalTools.h"

using KExternalTools::MaxChannelDifference;
using KExternalTools::Picture;

namespace {

// The position in this table is also the palette index in the run-length files. Entries 0 and 7
// are black and white, which the two-colour pictures rely on.
constexpr u32 kColours[16] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF,
                              0xFFFF00FF, 0xFFFFFFFF, 0xFF800000, 0xFF008000, 0xFF000080, 0xFF808000,
                              0xFF408040, 0xFF204060, 0xFFC0C0C0, 0xFF606060};
// A 24-bit row takes 39 bytes and pads to 40, an 8-bit row 13 to 16, a 4-bit row 7 to 8 and a
// 1-bit row 2 to 4.
constexpr i32 kWidth = 13;  // odd, so rows need padding in every kind
constexpr i32 kHeight = 7;

// Horizontal runs of `colours` colours (indices into kColours), optionally
// with alpha rising from left to right.
Picture Runs(int colours, bool alpha = false, std::vector<u8>* indices = nullptr) {
  Picture p{kWidth, kHeight, {}};
  for (i32 y = 0; y < kHeight; ++y) {
    for (i32 x = 0; x < kWidth; ++x) {
      // Runs are three pixels long and move on by one colour per row, so swapped or shifted rows
      // show. With two colours the factor 7 picks black or white.
      const int index = colours == 2 ? 7 * (((x / 3) + y) % 2) : ((x / 3) + y) % colours;
      // Indices are collected top row first, the order EncodeRle expects.
      if (indices != nullptr) indices->push_back(static_cast<u8>(index));
      u32 c = kColours[index];
      // Alpha runs from 0 at x = 0 over 127 at x = 6 to 255 at x = 12. The first pixel is
      // therefore never opaque, and the tests look at just that pixel to tell whether a picture
      // has alpha.
      if (alpha) c = (c & 0x00FFFFFF) | (static_cast<u32>(x * 255 / (kWidth - 1)) << 24);
      p.argb.push_back(c);
    }
  }
  return p;
}

// Many distinct colours (still fewer than 256).
Picture Many() {
  Picture p{kWidth, kHeight, {}};
  for (i32 y = 0; y < kHeight; ++y) {
    for (i32 x = 0; x < kWidth; ++x) {
      // Green depends only on x and blue only on y, so all 91 pixels differ: too many colours for
      // a 4-bit palette, few enough for an 8-bit one.
      p.argb.push_back(LMakeArgb(255, (x * 19 + y * 7) & 255, (x * 5) & 255, (y * 31) & 255));
    }
  }
  return p;
}

// The header values that tell the BMP kinds apart, used to make sure a tool wrote the kind a case
// is about.
struct Header {
  u32 size, bits, compression;
};
Header HeaderOf(const std::string& bytes) {
  // The last field read ends at byte 34. A shorter file gives zeros, which match no expected
  // header.
  if (bytes.size() < 34) return {0, 0, 0};
  // The bit count has only 16 bits, so the mask removes the half of the compression field read
  // along with it.
  return {KCodecTest::Le32(bytes, 14), KCodecTest::Le32(bytes, 28) & 0xFFFF, KCodecTest::Le32(bytes, 30)};
}

Picture DecodeOurs(const std::string& path) {
  LBitmap bitmap;
  // A refused file gives a picture without pixels, which cannot equal a source picture.
  if (KCodecTest::DecodeBmpBytes(KTest::ReadFile(path), &bitmap) != 0) return {};
  return KExternalTools::FromBitmap(bitmap);
}

// A small RLE8 or RLE4 encoder: runs of equal indices, literal runs of three
// or more, end of line after every row, end of bitmap at the end.
std::string EncodeRle(const std::vector<u8>& indices, i32 width, i32 height, bool rle4) {
  std::string out;
  auto pair = [&out](int a, int b) {
    out.push_back(static_cast<char>(a));
    out.push_back(static_cast<char>(b));
  };
  // The files have a positive height, so the bottom row is written first.
  for (i32 y = height - 1; y >= 0; --y) {
    const u8* row = indices.data() + static_cast<size_t>(y) * width;
    i32 x = 0;
    while (x < width) {
      i32 run = 1;
      while (x + run < width && row[x + run] == row[x] && run < 255) ++run;
      if (run >= 2) {
        // In RLE4 a run alternates between the two halves of its byte, so both must hold the
        // index.
        pair(run, rle4 ? (row[x] << 4) | row[x] : row[x]);
        x += run;
        continue;
      }
      i32 literal = 1;
      // Extends the literal until two equal pixels follow, which are better left to a run; the
      // last pixel of a row is always taken. For 1 2 3 4 4 the literal is 1 2 3, written as 0 3 1
      // 2 3 0, and then comes a run of two 4s.
      while (x + literal < width && literal < 255 &&
             (x + literal + 1 >= width || row[x + literal] != row[x + literal + 1]))
        ++literal;
      // After a zero byte the counts 0, 1 and 2 mean end of line, end of bitmap and delta, so a
      // short literal must go out as runs of one pixel.
      if (literal < 3) {
        pair(1, rle4 ? row[x] << 4 : row[x]);
        ++x;
        continue;
      }
      pair(0, literal);
      std::string bytes;
      for (i32 i = 0; i < literal; ++i) {
        if (!rle4) {
          bytes.push_back(static_cast<char>(row[x + i]));
        } else if (i % 2 == 0) {
          // The first index of each pair takes the high half and the next one is merged into the
          // low half, so three indices need two bytes.
          bytes.push_back(static_cast<char>(row[x + i] << 4));
        } else {
          bytes.back() = static_cast<char>(bytes.back() | row[x + i]);
        }
      }
      // Literal data must fill an even number of bytes, or the reader would take the next pair
      // from the wrong place.
      if (bytes.size() % 2 == 1) bytes.push_back('\0');
      out += bytes;
      x += literal;
    }
    pair(0, 0);
  }
  pair(0, 1);
  return out;
}

}  // namespace

TEST(LBmpInterop, ImageMagickFilesReadAsImageMagickAndPillowReadThem) {
  struct Case {
    const char* label;
    Picture picture;
    // Arguments go between source and target, so they apply to the file being written; the prefix
    // then selects the BMP variant.
    std::vector<std::string> args;
    const char* prefix;
    Header header;
    // The 16-bit kinds allow a difference of 1, since readers may round a widened 5- or 6-bit
    // channel differently. Their low bits are lost in the file, so they are not compared with the
    // source.
    int tolerance;  // 0: also exactly the source picture
  } cases[] = {
      {"24-bit, 40-byte header", Runs(12), {}, "BMP3:", {40, 24, 0}, 0},
      {"24-bit, 124-byte header", Many(), {}, "BMP:", {124, 24, 0}, 0},
      {"32-bit bit fields with alpha", Runs(12, true), {"-define", "bmp:format=bmp4"}, "BMP:", {124, 32, 3}, 0},
      {"16-bit 5-6-5 bit fields", Many(), {"-define", "bmp:subtype=RGB565"}, "BMP:", {124, 16, 3}, 1},
      {"16-bit 5-5-5 bit fields", Many(), {"-define", "bmp:subtype=RGB555"}, "BMP:", {124, 16, 3}, 1},
      {"8-bit palette", Many(), {"-type", "Palette", "-compress", "None"}, "BMP3:", {40, 8, 0}, 0},
      {"RLE8", Many(), {"-type", "Palette"}, "BMP3:", {40, 8, 1}, 0},
      {"RLE8 with long runs", Runs(12), {"-type", "Palette", "-compress", "RLE"}, "BMP3:", {40, 8, 1}, 0},
      {"4-bit palette", Runs(12), {"-type", "Palette"}, "BMP3:", {40, 4, 0}, 0},
      {"1-bit", Runs(2), {"-type", "Bilevel"}, "BMP3:", {40, 1, 0}, 0},
  };
  for (const Case& c : cases) {
    const std::string dir = KTest::MakeTempDir("im");
    const bool alpha = c.picture.argb[0] >> 24 != 0xFF;
    // PPM has no alpha channel, so pictures with alpha travel as PAM.
    const std::string source = dir + (alpha ? "/source.pam" : "/source.ppm");
    ASSERT_TRUE(
        KTest::WriteFile(source, alpha ? KExternalTools::PamBytes(c.picture) : KExternalTools::PpmBytes(c.picture)));
    const std::string target = dir + "/written.bmp";
    std::vector<std::string> argv = {KExternalTools::kConvert, source};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.push_back(c.prefix + target);
    ASSERT_EQ(KExternalTools::Run(argv), 0) << c.label;
    const Header h = HeaderOf(KTest::ReadFile(target));
    // These stop the test if the tool chose another kind of file, because the comparisons below
    // would then prove nothing about the labelled one.
    ASSERT_EQ(h.size, c.header.size) << c.label;
    ASSERT_EQ(h.bits, c.header.bits) << c.label;
    ASSERT_EQ(h.compression, c.header.compression) << c.label;

    const Picture ours = DecodeOurs(target);
    EXPECT_LE(MaxChannelDifference(ours, KExternalTools::ReadWithImageMagick(target, kWidth, kHeight, alpha)),
              c.tolerance)
        << c.label;
    EXPECT_LE(MaxChannelDifference(ours, KExternalTools::ReadWithPillow(target, kWidth, kHeight)), c.tolerance)
        << c.label;
    if (c.tolerance == 0) {
      EXPECT_EQ(ours.argb, c.picture.argb) << c.label;
    }
  }
}

TEST(LBmpInterop, PillowFilesReadAsPillowReadsThem) {
  // Takes source, target and mode. The conversion to the mode decides which kind of BMP Pillow
  // writes.
  const char* script =
      "import sys\n"
      "from PIL import Image\n"
      "Image.open(sys.argv[1]).convert(sys.argv[3]).save(sys.argv[2])\n";
  struct Case {
    const char* mode;
    Picture picture;
    Header header;
    // False only for "L", where the conversion to grey loses the colours; there the readers are
    // compared with each other alone. Mode "1" stays exact because its picture is pure black and
    // white.
    bool exact;  // the file holds exactly the source picture
  } cases[] = {
      {"RGB", Many(), {40, 24, 0}, true}, {"RGBA", Runs(12, true), {40, 32, 0}, true},
      {"P", Runs(12), {40, 8, 0}, true},  {"L", Many(), {40, 8, 0}, false},
      {"1", Runs(2), {40, 1, 0}, true},
  };
  for (const Case& c : cases) {
    const std::string dir = KTest::MakeTempDir("pil");
    const bool alpha = c.picture.argb[0] >> 24 != 0xFF;
    const std::string source = dir + (alpha ? "/source.pam" : "/source.ppm");
    // Pillow reads PAM only in recent versions: hand it a PNG made by ImageMagick instead.
    ASSERT_TRUE(
        KTest::WriteFile(source, alpha ? KExternalTools::PamBytes(c.picture) : KExternalTools::PpmBytes(c.picture)));
    const std::string png = dir + "/source.png";
    ASSERT_EQ(KExternalTools::Run({KExternalTools::kConvert, source, png}), 0);
    const std::string target = dir + "/written.bmp";
    ASSERT_TRUE(KExternalTools::RunPillow(script, {png, target, c.mode})) << c.mode;
    const Header h = HeaderOf(KTest::ReadFile(target));
    ASSERT_EQ(h.size, c.header.size) << c.mode;
    ASSERT_EQ(h.bits, c.header.bits) << c.mode;
    ASSERT_EQ(h.compression, c.header.compression) << c.mode;

    const Picture ours = DecodeOurs(target);
    if (c.exact) {
      // For RGBA this is the one pixel check. The file has no bit fields, yet its fourth bytes
      // must come back as alpha, since they are not all zero.
      EXPECT_EQ(ours.argb, c.picture.argb) << c.mode;
    }
    // Pillow itself reads the fourth byte of 32-bit files as padding.
    if (!alpha) {
      EXPECT_EQ(MaxChannelDifference(ours, KExternalTools::ReadWithPillow(target, kWidth, kHeight)), 0) << c.mode;
    }
    if (!alpha) {
      EXPECT_EQ(MaxChannelDifference(ours, KExternalTools::ReadWithImageMagick(target, kWidth, kHeight)), 0) << c.mode;
    }
  }
}

TEST(LBmpInterop, OurFilesReadBackAsTheirPictureInBothTools) {
  struct Case {
    const char* label;
    Picture picture;
    // The format and row order of the bitmap being saved. They vary to show that the file depends
    // only on the picture and the mode.
    i32 format;
    bool bottomUp;
    u32 bmpMode;
    Header header;
  } cases[] = {
      {"32-bit with alpha", Runs(12, true), 0, false, 1, {124, 32, 3}},
      {"32-bit opaque from a bottom-up 24-bit bitmap", Many(), 1, true, 1, {124, 32, 3}},
      {"24-bit", Many(), 0, false, 0, {40, 24, 0}},
      {"24-bit from RGB bytes", Runs(12), 6, true, 0, {40, 24, 0}},
  };
  for (const Case& c : cases) {
    LBitmap bitmap;
    ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, c.format, kWidth, kHeight, c.picture.argb, c.bottomUp));
    const std::string path = KTest::MakeTempDir("ours") + "/ours.bmp";
    LImageSaveOptions options;
    options.bmpMode = c.bmpMode;
    LSyncJobContext job;
    ASSERT_TRUE(LSaveImageFileWithProgress(&job, &bitmap, path.c_str(), &options, 3000)) << c.label;
    // Mode 1 must give the 124-byte header with bit fields, even for opaque pictures, and mode 0
    // the plain 40-byte one.
    const Header h = HeaderOf(KTest::ReadFile(path));
    EXPECT_EQ(h.size, c.header.size) << c.label;
    EXPECT_EQ(h.bits, c.header.bits) << c.label;
    EXPECT_EQ(h.compression, c.header.compression) << c.label;
    const bool alpha = c.picture.argb[0] >> 24 != 0xFF;
    Picture expected = c.picture;
    if (!alpha) {
      EXPECT_EQ(KExternalTools::ReadWithPillow(path, kWidth, kHeight).argb, expected.argb) << c.label;
    }
    EXPECT_EQ(KExternalTools::ReadWithImageMagick(path, kWidth, kHeight, alpha).argb, expected.argb) << c.label;
    if (alpha) {
      // Pillow reads the alpha of bit-field files through their alpha mask.
      EXPECT_EQ(KExternalTools::ReadWithPillow(path, kWidth, kHeight).argb, expected.argb) << c.label;
    }
  }
}

TEST(LBmpInterop, RunLengthFilesReadAlikeInAllThreeReaders) {
  for (bool rle4 : {false, true}) {
    std::vector<u8> indices;
    // Both counts fit the 4-bit range, and the collected indices are what gets encoded, so the
    // picture itself serves as the expected result.
    const Picture picture = Runs(rle4 ? 12 : 16, false, &indices);
    KCodecTest::BmpSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.bitCount = rle4 ? 4 : 8;
    spec.compression = rle4 ? 2 : 1;
    // The whole table is written in both rounds, so an index means the same colour in the file as
    // in kColours.
    spec.palette.assign(std::begin(kColours), std::end(kColours));
    spec.coloursUsed = 16;
    spec.pixels = EncodeRle(indices, kWidth, kHeight, rle4);
    const std::string path = KTest::MakeTempDir("rle") + "/rle.bmp";
    ASSERT_TRUE(KTest::WriteFile(path, KCodecTest::BuildBmp(spec)));
    const char* label = rle4 ? "RLE4" : "RLE8";
    EXPECT_EQ(DecodeOurs(path).argb, picture.argb) << label;
    EXPECT_EQ(KExternalTools::ReadWithImageMagick(path, kWidth, kHeight).argb, picture.argb) << label;
    EXPECT_EQ(KExternalTools::ReadWithPillow(path, kWidth, kHeight).argb, picture.argb) << label;
  }
}
