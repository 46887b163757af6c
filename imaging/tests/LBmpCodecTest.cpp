/*
 * Checks the BMP decoder and encoder on files held in memory. Small helpers describe a file as a
 * BmpSpec, each taking a spec by value and returning it changed, so that calls nest; BuildBmp
 * turns the result into bytes and DecodeBmpBytes decodes them. The decoder answers 0 for a
 * picture, 1 when stopped and 2 for a file it refuses. The encoder tests look at single header
 * bytes and then send the file back through the decoder, so they also rest on the decoding tests.
 */
#include "imaging/codecs/LBmpCodec.h"

#include <gtest/gtest.h>

#include <climits>

#include "imaging/tests/CodecTestUtil.h"
#include "imaging/tests/ImagingTestUtil.h"

using KCodecTest::BmpSpec;
using KCodecTest::BuildBmp;
using KCodecTest::DecodeBmpBytes;
using KCodecTest::EncodeBmpBytes;
using KCodecTest::Le32;

namespace {

// Stored rows of a picture (top row first in the list), padded to 4 bytes.
std::string Rows(const std::vector<std::string>& rows) {
  // Rows come out in the order of the list, so a bottom-up file has to list its bottom row first.
  // Two 24-bit pixels make 6 bytes and get two zeros.
  std::string out;
  for (std::string row : rows) {
    while (row.size() % 4 != 0) row.push_back('\0');
    out += row;
  }
  return out;
}

// Drops alpha and writes the file's byte order, blue first: kRed becomes 00 00 FF.
std::string Bgr(u32 argb) {
  return {static_cast<char>(LArgbB(argb)), static_cast<char>(LArgbG(argb)), static_cast<char>(LArgbR(argb))};
}
// Alpha comes last, so the four bytes read as a little-endian number give the ARGB value again.
std::string Bgra(u32 argb) {
  return Bgr(argb) + static_cast<char>(LArgbA(argb));
}
// Low byte first, so 0x7C00 becomes 00 7C. The value must fit 16 bits.
std::string W16(u32 v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
// Takes numbers because a string literal turned into a std::string would end at its first zero
// byte, and run-length data is full of zeros.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

constexpr u32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// A negative height asks for top-down rows. Fields not set here keep the defaults of BmpSpec.
BmpSpec Spec(i32 w, i32 h, u32 bits, std::string pixels) {
  BmpSpec s;
  s.width = w;
  s.height = h;
  s.bitCount = bits;
  s.pixels = std::move(pixels);
  return s;
}

// The colour count is separate from the palette's size, so a file can state one thing and hold
// another, such as 300 colours with no entries.
BmpSpec Palette(BmpSpec s, std::vector<u32> palette, u32 coloursUsed) {
  s.palette = std::move(palette);
  s.coloursUsed = coloursUsed;
  return s;
}

// 1 is RLE8, 2 is RLE4 and 3 is bit fields. The bit count is not adapted, which lets the failure
// cases pair them wrongly.
BmpSpec Compressed(BmpSpec s, u32 compression) {
  s.compression = compression;
  return s;
}

// Sets compression 3 together with the masks, in the order red, green, blue, alpha. An alpha mask
// of 0 means the file has no alpha.
BmpSpec WithMasks(BmpSpec s, u32 header, u32 r, u32 g, u32 b, u32 a) {
  s.headerSize = header;
  s.compression = 3;
  s.masks[0] = r, s.masks[1] = g, s.masks[2] = b, s.masks[3] = a;
  return s;
}

BmpSpec Header(BmpSpec s, u32 header) {
  s.headerSize = header;
  return s;
}

// Index 1 is red, 2 green and 3 blue, so the index bytes in the cases can be read off directly.
const std::vector<u32> kFour = {kBlack, kRed, kGreen, kBlue};

}  // namespace

// Alpha follows two rules. A plain 32-bit file whose alpha bytes are all zero comes out opaque,
// but with an alpha mask the stored value counts, so 0x00405060 stays transparent. Packed pixels
// start at the high bits: 0x12 0x30 at 4 bits is 1, 2, 3 with the last half byte unused, and 0xA5
// 0x80 at 1 bit is 10100101 followed by the ninth pixel, 1.
TEST(LBmpDecode, CommonKindsGiveTheirPictures) {
  struct Case {
    const char* label;
    BmpSpec spec;
    // In the first RLE8 case 2 1, 2 2 gives the bottom row 1 1 2 2; then 0 3 starts a literal of 1
    // 2 3 with a padding byte, and 1 2 completes the top row. Rows encoded to their padded width
    // are cut back: a run of 4 in a bitmap 2 wide keeps two pixels.
    std::vector<u32> picture;  // top row first
    // 32-bit files decode to format 0 and all the other kinds to format 1, palettes included.
    i32 format;
    u32 bits;
  } cases[] = {
      {"24-bit bottom-up",
       Spec(2, 2, 24, Rows({Bgr(kBlue) + Bgr(kWhite), Bgr(kRed) + Bgr(kGreen)})),
       {kRed, kGreen, kBlue, kWhite},
       1,
       24},
      {"24-bit top-down",
       Spec(2, -2, 24, Rows({Bgr(kRed) + Bgr(kGreen), Bgr(kBlue) + Bgr(kWhite)})),
       {kRed, kGreen, kBlue, kWhite},
       1,
       24},
      {"32-bit with zero alpha is opaque",
       Spec(2, 1, 32, Bgra(0x00102030) + Bgra(0x00405060)),
       {0xFF102030, 0xFF405060},
       0,
       32},
      {"32-bit bit fields keep alpha",
       WithMasks(Spec(2, 1, 32, Bgra(0x80102030) + Bgra(0x00405060)), 124, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
       {0x80102030, 0x00405060},
       0,
       32},
      {"32-bit bit fields without alpha mask",
       WithMasks(Spec(1, 1, 32, Bytes({0x30, 0x20, 0x10, 0x77})), 40, 0xFF0000, 0xFF00, 0xFF, 0),
       {0xFF102030},
       0,
       32},
      {"16-bit default 5-5-5",
       Spec(3, 1, 16, Rows({W16(0x7C00) + W16(0x03E0) + W16(0x001F)})),
       {kRed, kGreen, kBlue},
       1,
       16},
      {"16-bit 5-6-5 masks after a 40-byte header",
       WithMasks(Spec(3, 1, 16, Rows({W16(0xF800) + W16(0x07E0) + W16(0x001F)})), 40, 0xF800, 0x07E0, 0x001F, 0),
       {kRed, kGreen, kBlue},
       1,
       16},
      {"16-bit masks in a 56-byte header",
       WithMasks(Spec(1, 1, 16, Rows({W16(0x8000)})), 56, 0x7C00, 0x03E0, 0x001F, 0x8000),
       {0xFF000000},
       1,
       16},
      {"8-bit with colours used 0 has 256 entries",
       Palette(
           Spec(2, 1, 8, Rows({Bytes({255, 0})})),
           [] {
             // Only the last entry is white, so index 255 comes out right only if a count of 0 is
             // taken as the full 256.
             std::vector<u32> p(256, kBlack);
             p[255] = kWhite;
             return p;
           }(),
           0),
       {kWhite, kBlack},
       1,
       8},
      {"4-bit", Palette(Spec(3, 1, 4, Rows({Bytes({0x12, 0x30})})), kFour, 4), {kRed, kGreen, kBlue}, 1, 4},
      {"1-bit nine pixels",
       Palette(Spec(9, 1, 1, Rows({Bytes({0xA5, 0x80})})), {kBlack, kWhite}, 2),
       {kWhite, kBlack, kWhite, kBlack, kBlack, kWhite, kBlack, kWhite, kWhite},
       1,
       1},
      {"core header with 3-byte palette",
       Palette(Header(Spec(2, 1, 1, Rows({Bytes({0x80})})), 12), {kBlack, kRed}, 0),
       {kRed, kBlack},
       1,
       1},
      {"108-byte header, 24-bit", Header(Spec(1, 1, 24, Rows({Bgr(kGreen)})), 108), {kGreen}, 1, 24},
      {"RLE8 runs, literal, end of line and end of bitmap",
       Palette(Compressed(Spec(4, 2, 8, Bytes({2, 1, 2, 2, 0, 0, 0, 3, 1, 2, 3, 0, 1, 2, 0, 0, 0, 1})), 1), kFour, 4),
       {kRed, kGreen, kBlue, kGreen, kRed, kRed, kGreen, kGreen},
       1,
       8},
      {"RLE4 alternating run and odd literal",
       Palette(Compressed(Spec(5, 1, 4, Bytes({2, 0x12, 0, 3, 0x32, 0x10, 0, 1})), 2), kFour, 4),
       {kRed, kGreen, kBlue, kGreen, kRed},
       1,
       4},
      {"RLE8 rows encoded to their padded width",
       Palette(Compressed(Spec(2, 2, 8, Bytes({4, 1, 0, 0, 0, 4, 2, 3, 0, 3, 0, 0, 0, 1})), 1), kFour, 4),
       {kGreen, kBlue, kRed, kRed},
       1,
       8},
      {"RLE8 last row without end of line",
       Palette(Compressed(Spec(2, 1, 8, Bytes({2, 3, 0, 1})), 1), kFour, 4),
       {kBlue, kBlue},
       1,
       8},
  };
  for (const auto& c : cases) {
    LBitmap bitmap;
    u32 bits = 0;
    ASSERT_EQ(DecodeBmpBytes(BuildBmp(c.spec), &bitmap, &bits), 0) << c.label;
    EXPECT_EQ(bitmap.format, c.format) << c.label;
    // The decoded bitmap is top-down even when the file stores its rows bottom-up.
    EXPECT_EQ(bitmap.bottomUp, 0) << c.label;
    EXPECT_EQ(bits, c.bits) << c.label;
    EXPECT_EQ(KImagingTest::ReadPixels(bitmap), c.picture) << c.label;
    // The 12-byte core header has no resolution fields.
    if (c.spec.headerSize != 12) {
      EXPECT_EQ(bitmap.xResolution, 2835) << c.label;
    }
  }
}

// Each case breaks one rule, and the decoder must answer 2, not 1, which stands for a stop
// request.
TEST(LBmpDecode, MalformedFilesFailCleanly) {
  const BmpSpec good24 = Spec(2, 2, 24, Rows({Bgr(kBlue) + Bgr(kWhite), Bgr(kRed) + Bgr(kGreen)}));
  // Base for the run-length cases. Rows are 2 pixels wide and padded to 4, so a run of 4 would
  // pass and a run of 5 must not. Ending a row after one pixel fails as well.
  const BmpSpec rle8 = Palette(Compressed(Spec(2, 2, 8, ""), 1), kFour, 4);
  auto withPixels = [](BmpSpec s, std::string pixels) {
    s.pixels = std::move(pixels);
    return s;
  };
  // Cuts after building, so the headers still promise the full size. 54 is the 14-byte file header
  // plus the 40-byte info header, and four palette entries bring it to 70.
  auto cut = [](const std::string& bytes, size_t keep) { return bytes.substr(0, keep); };
  BmpSpec wrongType = good24;
  wrongType.type = "XX";
  BmpSpec offsetInPalette = Palette(Spec(1, 1, 8, Rows({Bytes({0})})), kFour, 4);
  // Moves the offset from 70 to 66, into the last palette entry.
  offsetInPalette.dataOffsetAdjust = -4;
  BmpSpec offsetPastEnd = good24;
  offsetPastEnd.dataOffsetAdjust = 1000;
  BmpSpec tooWide = Spec(20000, 1, 24, "");
  // Both sides are within the limit of 16384, but three bytes a pixel make 768 MiB.
  BmpSpec tooManyBytes = Spec(16384, 16384, 24, "");
  // INT_MIN has no positive counterpart in an int, so it cannot simply be negated to get the row
  // count.
  BmpSpec hugeNegative = Spec(1, INT_MIN, 24, "");

  struct Case {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"type is not BM", BuildBmp(wrongType)},
      {"file header cut short", cut(BuildBmp(good24), 10)},
      {"info header cut short", cut(BuildBmp(good24), 30)},
      {"header size between core and 40", BuildBmp(Header(good24, 20))},
      {"compression 4", BuildBmp(Compressed(good24, 4))},
      {"colours used above 256", BuildBmp(Palette(good24, {}, 300))},
      {"RLE8 with 24 bits", BuildBmp(Compressed(good24, 1))},
      {"RLE4 with 8 bits", BuildBmp(Compressed(Spec(1, 1, 8, ""), 2))},
      {"bit fields with 24 bits", BuildBmp(WithMasks(good24, 40, 0xFF0000, 0xFF00, 0xFF, 0))},
      {"bit count 7", BuildBmp(Spec(1, 1, 7, "xxxx"))},
      {"overlapping masks", BuildBmp(WithMasks(Spec(1, 1, 32, "xxxx"), 56, 0xFF0000, 0x1FF00, 0xFF, 0))},
      {"16-bit mask above 0xFFFF", BuildBmp(WithMasks(Spec(1, 1, 16, "xxxx"), 56, 0x10000, 0x3E0, 0x1F, 0))},
      {"top-down RLE8",
       BuildBmp(withPixels(Palette(Compressed(Spec(1, -1, 8, ""), 1), kFour, 4), Bytes({1, 1, 0, 1})))},
      {"width 0", BuildBmp(Spec(0, 1, 24, "xxxx"))},
      {"negative width", BuildBmp(Spec(-3, 1, 24, "xxxx"))},
      {"height 0", BuildBmp(Spec(1, 0, 24, "xxxx"))},
      {"height INT_MIN", BuildBmp(hugeNegative)},
      {"wider than 16384", BuildBmp(tooWide)},
      {"more than 256 MiB of pixels", BuildBmp(tooManyBytes)},
      {"index beyond colours used", BuildBmp(Palette(Spec(1, 1, 8, Rows({Bytes({200})})), kFour, 16))},
      {"palette cut short", cut(BuildBmp(Palette(Spec(1, 1, 8, Rows({Bytes({0})})), kFour, 4)), 60)},
      {"24-bit rows cut short", cut(BuildBmp(good24), 54 + 10)},
      {"8-bit rows cut short",
       cut(BuildBmp(Palette(Spec(4, 4, 8, Rows({"aaaa", "aaaa", "aaaa", "aaaa"})), kFour, 4)), 70 + 8)},
      {"16-bit rows cut short", cut(BuildBmp(Spec(2, 2, 16, Rows({"abcd", "abcd"}))), 54 + 5)},
      {"data offset inside the palette", BuildBmp(offsetInPalette)},
      {"data offset past the end", BuildBmp(offsetPastEnd)},
      {"RLE8 end of line before the row is full", BuildBmp(withPixels(rle8, Bytes({1, 1, 0, 0, 2, 1, 0, 0, 0, 1})))},
      {"RLE8 delta", BuildBmp(withPixels(rle8, Bytes({2, 1, 0, 0, 0, 2, 1, 1, 0, 1})))},
      {"RLE8 run beyond the padded row", BuildBmp(withPixels(rle8, Bytes({5, 1, 0, 0, 2, 1, 0, 0, 0, 1})))},
      {"RLE8 literal beyond the padded row",
       BuildBmp(withPixels(rle8, Bytes({0, 5, 1, 1, 1, 1, 1, 0, 0, 0, 2, 1, 0, 0, 0, 1})))},
      {"RLE4 run beyond the padded row",
       BuildBmp(withPixels(Palette(Compressed(Spec(2, 1, 4, ""), 2), kFour, 4), Bytes({9, 0x11, 0, 0, 0, 1})))},
      {"RLE8 without end of bitmap", BuildBmp(withPixels(rle8, Bytes({2, 1, 0, 0, 2, 1, 0, 0})))},
      {"RLE8 end of bitmap before every pixel", BuildBmp(withPixels(rle8, Bytes({2, 1, 0, 0, 0, 1})))},
      {"RLE8 more rows than the bitmap", BuildBmp(withPixels(rle8, Bytes({2, 1, 0, 0, 2, 1, 0, 0, 2, 1, 0, 1})))},
      {"RLE8 index beyond the palette", BuildBmp(withPixels(rle8, Bytes({2, 9, 0, 0, 2, 1, 0, 0, 0, 1})))},
      {"RLE4 index beyond the palette",
       BuildBmp(withPixels(Palette(Compressed(Spec(2, 1, 4, ""), 2), kFour, 4), Bytes({2, 0x19, 0, 1})))},
      {"RLE literal cut short", BuildBmp(withPixels(rle8, Bytes({0, 4, 1})))},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    LBitmap bitmap;
    EXPECT_EQ(DecodeBmpBytes(c.bytes, &bitmap), 2) << c.label;
  }
}

TEST(LBmpDecode, StopRequestCancels) {
  BmpSpec spec = Spec(1, 300, 24, "");
  for (int i = 0; i < 300; ++i) spec.pixels += Rows({Bgr(kRed)});
  const std::string path = KTest::MakeTempDir("bmp") + "/tall.bmp";
  ASSERT_TRUE(KTest::WriteFile(path, BuildBmp(spec)));
  // Says no three times and yes from the fourth call on, so that the decoder gets to start before
  // it is stopped.
  struct StopLater : KCodecTest::RecordingJob {
    int answers = 0;
    bool IsStopRequested() override { return ++answers > 3; }
  } job;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  LBufferedFile file;
  file.Attach(fd);
  LBitmap bitmap;
  // The request is put together by hand so that the test's own job reaches the decoder.
  LImageDecodeRequest request;
  request.file = &file;
  request.bitmap = &bitmap;
  EXPECT_EQ(DecodeBmp(&job, &request), 1);
  // Must come before the next check, which reads the first element.
  ASSERT_FALSE(job.statuses.empty());
  EXPECT_EQ(job.statuses[0], "Decoding BMP image");
}

TEST(LBmpDecode, ExtractMaskedChannelScalesPackedBits) {
  struct Case {
    // The masked bits are packed together and scaled to 0..255 with rounding. 16 out of 31 gives
    // 131.6, so 132. Mask 0x0A has a gap: 0x08 packs to binary 10, which is 2 out of 3 and gives
    // 170. With the full 32-bit mask, value times 255 no longer fits 32 bits.
    u32 mask, value;
    u8 expected;
  } cases[] = {{0xF800, 0xF800, 255},         {0x7C00, 16 << 10, 132},       {0x8000, 0x8000, 255}, {0x8000, 0, 0},
               {0xFF000000, 0x80000000, 128}, {0xFFFFFFFF, 0xFFFFFFFF, 255}, {0x0A, 0x0A, 255},     {0x0A, 0x08, 170}};
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractMaskedChannel(LMakeMaskedChannel(c.mask), c.value), c.expected)
        << std::hex << c.mask << " " << c.value;
  }
}

TEST(LBmpEncode, ThirtyTwoBitFileKeepsAlphaAndCarriesItsHeader) {
  LBitmap bitmap;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, 0, 3, 2, {0x80102030, 0x00405060, 0xFF708090, 1, 2, 3}));
  bitmap.SetXResolution(3780);
  bitmap.SetYResolution(2835);
  // Starts at a value that is none of the codec's answers, so a result that was never set shows
  // up.
  int result = -1;
  const std::string bytes = EncodeBmpBytes(bitmap, 1, &result);
  ASSERT_EQ(result, 0);
  // 14 + 124 header bytes, then 2 rows of 3 pixels at 4 bytes.
  ASSERT_EQ(bytes.size(), 138u + 24u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(Le32(bytes, 2), 162u);
  EXPECT_EQ(Le32(bytes, 10), 138u);
  EXPECT_EQ(Le32(bytes, 14), 124u);
  EXPECT_EQ(Le32(bytes, 18), 3u);
  EXPECT_EQ(Le32(bytes, 22), 2u);
  EXPECT_EQ(Le32(bytes, 30), 3u);   // bit fields
  EXPECT_EQ(Le32(bytes, 34), 24u);  // image size
  EXPECT_EQ(Le32(bytes, 38), 3780u);
  EXPECT_EQ(Le32(bytes, 42), 2835u);
  EXPECT_EQ(Le32(bytes, 54), 0x00FF0000u);
  EXPECT_EQ(Le32(bytes, 66), 0xFF000000u);
  // The colour space tag "sRGB" is a 32-bit number stored low byte first, hence the reversed
  // letters.
  EXPECT_EQ(bytes.substr(70, 4), "BGRs");
  // The picture's bottom row comes first.
  EXPECT_EQ(Le32(bytes, 138), 1u);
  // One row of 12 bytes further on, the picture's top row begins.
  EXPECT_EQ(Le32(bytes, 150), 0x80102030u);

  LBitmap back;
  ASSERT_EQ(DecodeBmpBytes(bytes, &back), 0);
  EXPECT_EQ(KImagingTest::ReadPixels(back), KImagingTest::ReadPixels(bitmap));
  EXPECT_EQ(back.xResolution, 3780);
}

TEST(LBmpEncode, TwentyFourBitFileBlendsOverWhiteAndPadsRows) {
  LBitmap bitmap;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, 0, 3, 2, {0x80FFFFFF, 0xFF102030, 0x00000000, kRed, kGreen, kBlue}));
  int result = -1;
  const std::string bytes = EncodeBmpBytes(bitmap, 0, &result);
  ASSERT_EQ(result, 0);
  // 14 + 40 header bytes, then two rows of 9 bytes padded to 12.
  ASSERT_EQ(bytes.size(), 54u + 24u);
  EXPECT_EQ(Le32(bytes, 10), 54u);
  EXPECT_EQ(Le32(bytes, 14), 40u);
  EXPECT_EQ(Le32(bytes, 30), 0u);
  EXPECT_EQ(Le32(bytes, 34), 24u);
  LBitmap back;
  ASSERT_EQ(DecodeBmpBytes(bytes, &back), 0);
  // White at alpha 128 over white gives 254; transparent black gives (almost) the background.
  EXPECT_EQ(KImagingTest::ReadPixels(back),
            (std::vector<u32>{0xFFFEFEFE, 0xFF102030, 0xFFFEFEFE, kRed, kGreen, kBlue}));
}

TEST(LBmpEncode, OtherFormatsAndOrientationsComeOutAsThePicture) {
  // The comparison below is exact, so the pattern has to be opaque: format 6 stores no alpha and
  // reads back as 0xFF.
  const std::vector<u32> picture = KImagingTest::Pattern(5, 3);
  for (i32 format : {1, 5, 6}) {
    for (bool bottomUp : {false, true}) {
      LBitmap bitmap;
      ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, format, 5, 3, picture, bottomUp));
      // Mode 0 writes 24 bits and mode 1 writes 32; an opaque picture must survive both.
      for (u32 mode : {0u, 1u}) {
        int result = -1;
        const std::string bytes = EncodeBmpBytes(bitmap, mode, &result);
        ASSERT_EQ(result, 0);
        LBitmap back;
        ASSERT_EQ(DecodeBmpBytes(bytes, &back), 0);
        EXPECT_EQ(KImagingTest::ReadPixels(back), picture)
            << "format " << format << " bottomUp " << bottomUp << " mode " << mode;
      }
    }
  }
}

TEST(LBmpEncode, UnknownModeFails) {
  LBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(2, 2, 0));
  int result = -1;
  EncodeBmpBytes(bitmap, 2, &result);
  EXPECT_EQ(result, 2);
}
