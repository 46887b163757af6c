// The fine points of each format, byte by byte: headers, run coding at row
// ends, padding, sample scaling, the writers' choices and the layered
// document's layout.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/codecs/LCodecShared.h"
#include "imaging/codecs/LPcxCodec.h"
#include "imaging/codecs/LPnmCodec.h"
#include "imaging/codecs/LPsdCodec.h"
#include "imaging/codecs/LRasCodec.h"
#include "imaging/codecs/LTgaCodec.h"
#include "imaging/codecs/LWbmpCodec.h"
#include "imaging/tests/CodecTestUtil.h"
#include "imaging/tests/ImagingTestUtil.h"

using KCodecTest::DecodeBytes;
using KCodecTest::EncodeBytes;

namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

std::vector<u32> Decoded(KCodecTest::Decoder decoder, const std::string& bytes, u32* sourceBits = nullptr) {
  LBitmap bitmap;
  if (DecodeBytes(decoder, bytes, &bitmap, sourceBits) != 0) return {};
  return KImagingTest::ReadPixels(bitmap);
}

constexpr u32 W = 0xFFFFFFFF, K = 0xFF000000;

TEST(LCodecFormats, Wbmp) {
  LBitmap bitmap;
  ASSERT_EQ(DecodeBytes(DecodeWbmp, Bytes({0, 0, 0x81, 0x00, 0x40}) + std::string(16 * 64, '\x55'), &bitmap), 0);
  EXPECT_EQ(bitmap.width, 128);
  EXPECT_EQ(bitmap.height, 64);
  // A width of 9 takes two bytes a row; the spare bits are ignored.
  EXPECT_EQ(Decoded(DecodeWbmp, Bytes({0, 0, 9, 1, 0x80, 0xFF})), (std::vector<u32>{W, K, K, K, K, K, K, K, W}));
  // Clearly dark and light pixels never dither; a width of 300 is written 0x82 0x2C.
  LBitmap picture;
  std::vector<u32> pixels(300, 0xFF181818);
  for (int x = 0; x < 300; x += 2) pixels[x] = 0xFFF0F0F0;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&picture, 0, 300, 1, pixels));
  const std::string file = EncodeBytes(EncodeWbmp, picture);
  EXPECT_EQ(file.substr(0, 5), Bytes({0, 0, 0x82, 0x2C, 1}));
  EXPECT_EQ(file.substr(5), std::string(37, '\xAA') + Bytes({0xA0}));
}

TEST(LCodecFormats, PcxRunsAndPadding) {
  auto header = [](u32 encoding, u32 bits, u32 width, u32 planes, u32 bytesPerLine, u32 dpi = 0) {
    std::string h(128, '\0');
    h[1] = 5, h[2] = static_cast<char>(encoding), h[3] = static_cast<char>(bits);
    h[8] = static_cast<char>(width - 1);
    h[12] = static_cast<char>(dpi);
    h[65] = static_cast<char>(planes), h[66] = static_cast<char>(bytesPerLine);
    return h;
  };
  // 1-bit, 10 wide, 2 bytes a line: the second byte's low six bits are padding.
  EXPECT_EQ(Decoded(LDecodePcxImage, header(1, 1, 10, 1, 2) + Bytes({0x81, 0xC1, 0xFF})),
            (std::vector<u32>{W, K, K, K, K, K, K, W, W, W}));
  // A count of 0 stands for nothing; with encoding 0 a byte of 0xC5 is a value.
  const std::vector<u32> red = {0xFF110000, 0xFF220000};
  EXPECT_EQ(Decoded(LDecodePcxImage, header(1, 8, 2, 3, 2) + Bytes({0xC0, 0x55, 0x11, 0x22, 0xC4, 0})), red);
  EXPECT_EQ(Decoded(LDecodePcxImage, header(0, 8, 1, 3, 2) + Bytes({0xC5, 0, 0, 0, 0, 0})),
            (std::vector<u32>{0xFFC50000}));
  // A run goes on from one plane line into the next and from one row into the next.
  EXPECT_EQ(Decoded(LDecodePcxImage,
                    [&] {
                      std::string h = header(1, 8, 1, 3, 2);
                      h[10] = 1;  // two rows
                      return h + Bytes({0xCC, 0x40});
                    }()),
            (std::vector<u32>{0xFF404040, 0xFF404040}));

  // Writer: odd width 5 has 6 bytes a line ending in a 0; 64 equal bytes are a run of 63 and one more.
  LBitmap five;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&five, 1, 5, 1, std::vector<u32>(5, 0xFF0102C8)));
  five.SetXResolution(2835);
  const std::string file = EncodeBytes(LEncodePcxImage, five);
  ASSERT_EQ(file.size(), 128u + 3 * 3);
  EXPECT_EQ(static_cast<u8>(file[66]), 6);
  EXPECT_EQ(static_cast<u8>(file[12]), 72);  // 2835 pixels per metre
  EXPECT_EQ(file.substr(128), Bytes({0xC5, 0x01, 0, 0xC5, 0x02, 0, 0xC5, 0xC8, 0}));
  LBitmap back;
  ASSERT_EQ(DecodeBytes(LDecodePcxImage, file, &back), 0);
  EXPECT_EQ(back.xResolution, 2834);
  LBitmap wide;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&wide, 1, 64, 1, std::vector<u32>(64, 0xFF7FC9C9)));
  EXPECT_EQ(EncodeBytes(LEncodePcxImage, wide).substr(128, 5), Bytes({0xFF, 0x7F, 0x7F, 0xFF, 0xC9}));
}

TEST(LCodecFormats, PnmSamplesAndWriters) {
  EXPECT_EQ(Decoded(LDecodePnmImage, "P1\n2 1\n01"), (std::vector<u32>{W, K}));
  EXPECT_EQ(Decoded(LDecodePnmImage, "P1\n2 1\n0 1\n"), (std::vector<u32>{W, K}));
  u32 bits = 0;
  EXPECT_EQ(Decoded(LDecodePnmImage, "P2\n2 1\n# maximum follows\n15\n15 # a comment\n 7\n", &bits),
            (std::vector<u32>{W, 0xFF777777}));
  EXPECT_EQ(bits, 8u);
  EXPECT_EQ(Decoded(LDecodePnmImage, "P5 2 1 65535\n" + Bytes({0xFF, 0xFF, 0x80, 0x00}), &bits),
            (std::vector<u32>{W, 0xFF7F7F7F}));
  EXPECT_EQ(bits, 16u);
  EXPECT_EQ(Decoded(LDecodePnmImage, "P4\n10 1\n" + Bytes({0x40, 0x7F})),
            (std::vector<u32>{W, K, W, W, W, W, W, W, W, K}));

  // P4 with threshold 32: grey 31 is black, 32 white; P3 writes one line a row.
  LBitmap greys;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&greys, 1, 2, 1, {0xFF1F1F1F, 0xFF202020}));
  LImageSaveOptions options;
  options.pnmVariant = 3;
  EXPECT_EQ(EncodeBytes(LEncodePnmImage, greys, options), "P4\n2 1\n" + Bytes({0x80}));
  LBitmap colours;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&colours, 1, 2, 2, {0xFFFF0000, 0xFF0000FF, W, K}, /*bottomUp=*/true));
  options.pnmVariant = 2;
  EXPECT_EQ(EncodeBytes(LEncodePnmImage, colours, options), "P3\n2 2\n255\n255 0 0 0 0 255\n255 255 255 0 0 0\n");
}

TEST(LCodecFormats, SunRasterRowsAndRuns) {
  auto header = [](u32 width, u32 height, u32 depth, u32 type, u32 mapType, u32 mapLength) {
    std::string h;
    for (u32 v : {0x59A66A95u, width, height, depth, 0u, type, mapType, mapLength}) {
      h += Bytes({static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
                  static_cast<int>(v & 255)});
    }
    return h;
  };
  // 1-bit, 17 wide: rows of 4 bytes.
  LBitmap mono;
  ASSERT_EQ(DecodeBytes(LDecodeRasImage, header(17, 2, 1, 1, 0, 0) + Bytes({0x80, 0, 0x80, 0, 0, 0, 0, 0}), &mono), 0);
  const std::vector<u32> pixels = KImagingTest::ReadPixels(mono);
  EXPECT_EQ(pixels[0], K);
  EXPECT_EQ(pixels[16], K);
  EXPECT_EQ(pixels[17 + 16], W);
  // Byte encoding: 0x80 0 is one 0x80; a run goes on into the next row.
  EXPECT_EQ(Decoded(LDecodeRasImage, header(2, 2, 8, 2, 0, 0) + Bytes({0x80, 0x00, 0x80, 0x02, 0x11})),
            (std::vector<u32>{0xFF808080, 0xFF111111, 0xFF111111, 0xFF111111}));
  // An 8-bit map of 768 bytes: index 5 takes bytes 5, 261 and 517.
  std::string map(768, '\0');
  map[5] = 0x10, map[261] = 0x20, map[517] = 0x30;
  EXPECT_EQ(Decoded(LDecodeRasImage, header(1, 1, 8, 1, 1, 768) + map + Bytes({5, 0})), (std::vector<u32>{0xFF102030}));
  // Writer: 3 pixels give rows of 10 bytes, the last 0; the top row first.
  LBitmap three;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&three, 0, 3, 2, {0xFF010203, 0xFF040506, 0xFF070809, W, W, W}, true));
  const std::string file = EncodeBytes(LEncodeRasImage, three);
  ASSERT_EQ(file.size(), 32u + 20);
  EXPECT_EQ(file.substr(32, 10), Bytes({3, 2, 1, 6, 5, 4, 9, 8, 7, 0}));
}

TEST(LCodecFormats, TgaWriterChoosesTheSmallestKind) {
  struct Case {
    const char* label;
    std::vector<u32> pixels;
    i32 width;
    u8 type, depth, mapLength;
  } cases[] = {
      {"grey", {0xFF101010, 0xFF202020, 0xFF303030, 0xFF404040}, 4, 3, 8, 0},
      {"two colours", {}, 10, 1, 8, 2},
      {"many colours", {}, 20, 2, 24, 0},
      {"alpha", {0x80FF0000, 0xFF00FF00, 0x00000000, 0xFF0000FF}, 4, 2, 32, 0},
  };
  for (int i = 0; i < 100; ++i) cases[1].pixels.push_back(i % 3 ? 0xFF123456 : 0xFF654321);
  for (int i = 0; i < 400; ++i) cases[2].pixels.push_back(LMakeArgb(255, i % 256, i / 2, 7));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LBitmap bitmap;
    const i32 height = static_cast<i32>(c.pixels.size()) / c.width;
    ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, 0, c.width, height, c.pixels));
    const std::string file = EncodeBytes(LEncodeTgaImage, bitmap);
    ASSERT_GE(file.size(), 18u);
    EXPECT_EQ(file[2] & 7, c.type);
    EXPECT_EQ(static_cast<u8>(file[16]), c.depth);
    EXPECT_EQ(static_cast<u8>(file[5]), c.mapLength);
    EXPECT_EQ(Decoded(LDecodeTgaImage, file), c.pixels);
  }
  // Packets: A A A B is a run of 2 then a raw A B; A A B one raw packet of 3.
  const u32 a = 0xFF0A0B0C, b = 0xFFF0E0D0;
  LBitmap runs;
  std::vector<u32> row = {a, a, a, b};
  for (int i = 0; i < 60; ++i) row.push_back(LMakeArgb(255, i, 200 - i, i * 3));  // many colours: true colour
  ASSERT_TRUE(KImagingTest::MakeBitmap(&runs, 1, 64, 1, row));
  std::string file = EncodeBytes(LEncodeTgaImage, runs);
  EXPECT_EQ(file[2], 10);  // run-length encoded true colour
  EXPECT_EQ(file.substr(18, 9), Bytes({0x81, 0x0C, 0x0B, 0x0A, 0x3D, 0x0C, 0x0B, 0x0A, 0xD0}));
  // A A B then a run of C: three colours are mapped; the first packet is a raw one of 3.
  row = {a, a, b};
  row.resize(64, 0xFF00FF00);
  ASSERT_TRUE(KImagingTest::MakeBitmap(&runs, 1, 64, 1, row));
  file = EncodeBytes(LEncodeTgaImage, runs);
  EXPECT_EQ(file[2], 9);
  EXPECT_EQ(file.substr(18 + 9, 5), Bytes({0x02, 1, 1, 2, 0x80 | 59}));  // indices in the sorted map
  // 256 colours can be mapped, 257 cannot.
  for (int colours : {256, 257}) {
    std::vector<u32> pixels;
    for (int i = 0; i < 2000; ++i) pixels.push_back(LMakeArgb(255, (i % colours) & 255, (i % colours) >> 8, 9));
    ASSERT_TRUE(KImagingTest::MakeBitmap(&runs, 1, 2000, 1, pixels));
    EXPECT_EQ(EncodeBytes(LEncodeTgaImage, runs)[2] & 7, colours == 256 ? 1 : 2) << colours;
  }
}

TEST(LCodecFormats, TgaReaderPixelKindsAndMaps) {
  auto header = [](u32 mapType, u32 type, u32 first, u32 length, u32 entry, u32 width, u32 depth, u32 descriptor) {
    return Bytes({0, static_cast<int>(mapType), static_cast<int>(type), static_cast<int>(first), 0,
                  static_cast<int>(length), 0, static_cast<int>(entry), 0, 0, 0, 0, static_cast<int>(width), 0, 1, 0,
                  static_cast<int>(depth), static_cast<int>(descriptor)});
  };
  EXPECT_EQ(Decoded(LDecodeTgaImage, header(0, 2, 0, 0, 0, 2, 16, 0) + Bytes({0xFF, 0x7F, 0x1F, 0x00})),
            (std::vector<u32>{W, 0xFF0000FF}));
  // First entry 2 of 10: eight entries are stored; index 8 is past them.
  const std::string mapped = header(1, 1, 2, 10, 24, 1, 8, 0) + std::string(10 * 3, '\x40');
  EXPECT_EQ(Decoded(LDecodeTgaImage, mapped + Bytes({7})), (std::vector<u32>{0xFF404040}));
  EXPECT_TRUE(Decoded(LDecodeTgaImage, mapped + Bytes({8})).empty());
  // Right to left.
  EXPECT_EQ(Decoded(LDecodeTgaImage, header(0, 3, 0, 0, 0, 2, 8, 0x10) + Bytes({0x11, 0x22})),
            (std::vector<u32>{0xFF222222, 0xFF111111}));
}

TEST(LCodecFormats, PsdReaderSamples) {
  auto psd = [](u32 channels, u32 width, u32 bits, u32 mode, u32 compression) {
    std::string s = "8BPS" + Bytes({0, 1,
                                    0, 0,
                                    0, 0,
                                    0, 0,
                                    0, static_cast<int>(channels),
                                    0, 0,
                                    0, 1,
                                    0, 0,
                                    0, static_cast<int>(width),
                                    0, static_cast<int>(bits),
                                    0, static_cast<int>(mode)});
    return s + std::string(12, '\0') + Bytes({0, static_cast<int>(compression)});
  };
  // PackBits: 0x80 is skipped, 0xFF 7 gives two 7s, 0x00 7 one 7.
  const std::string table(2, '\0');
  EXPECT_EQ(Decoded(LDecodePsdImage, psd(1, 3, 8, 1, 1) + table + Bytes({0x80, 0xFF, 0x07, 0x00, 0x09})),
            (std::vector<u32>{0xFF070707, 0xFF070707, 0xFF090909}));
  // CMYK stored as cyan 255, magenta 0, yellow 255, black 128: red 128, green 0, blue 128.
  EXPECT_EQ(Decoded(LDecodePsdImage, psd(4, 1, 8, 4, 0) + Bytes({255, 0, 255, 128})), (std::vector<u32>{0xFF800080}));
  // 16-bit grey takes the high byte; five RGB channels give alpha from the fourth.
  EXPECT_EQ(Decoded(LDecodePsdImage, psd(1, 1, 16, 1, 0) + Bytes({0xAB, 0xCD})), (std::vector<u32>{0xFFABABAB}));
  u32 bits = 0;
  EXPECT_EQ(Decoded(LDecodePsdImage, psd(5, 1, 8, 3, 0) + Bytes({1, 2, 3, 4, 5}), &bits),
            (std::vector<u32>{0x04010203}));
  EXPECT_EQ(bits, 40u);
}

u32 Be32At(const std::string& s, size_t at) {
  return (static_cast<u32>(static_cast<u8>(s[at])) << 24) | (static_cast<u32>(static_cast<u8>(s[at + 1])) << 16) |
         (static_cast<u32>(static_cast<u8>(s[at + 2])) << 8) | static_cast<u8>(s[at + 3]);
}

TEST(LCodecFormats, PsdWriterLayout) {
  // One colour, 100 x 100: each channel is 200 table bytes and 100 runs of 2; the merged picture 400 rows.
  LBitmap plain;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&plain, 1, 100, 100, std::vector<u32>(10000, 0xFF204060)));
  const std::string file = EncodeBytes(LEncodePsdImage, plain);
  ASSERT_GT(file.size(), 200u);
  const size_t layers = 26 + 4 + 4;
  const size_t record = layers + 4 + 4 + 2;
  EXPECT_EQ(Be32At(file, record + 18 + 2), 402u);  // red channel: 400 bytes and the compression field
  EXPECT_EQ(Be32At(file, record + 42 + 12), 66u);  // extra data of "Layer 0": 45 + 7 + 0 + 14
  EXPECT_EQ(file.substr(record + 66, 8), Bytes({7}) + "Layer 0");
  const size_t channels = record + 124;
  EXPECT_EQ(file.substr(channels, 2 + 2), Bytes({0, 1, 0, 2}));  // PackBits, the first row 2 bytes
  EXPECT_EQ(file.size(), channels + 4 * 402 + 2 + 400 * 2 + 400 * 2);
  EXPECT_EQ(file.substr(file.size() - 4), Bytes({0x9D, 0xFF, 0x9D, 0xFF}));  // alpha 255 in runs of 100
  // Four pixels wide: nothing is packed.
  LBitmap narrow;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&narrow, 1, 4, 2, std::vector<u32>(8, 0xFF204060)));
  const std::string raw = EncodeBytes(LEncodePsdImage, narrow);
  EXPECT_EQ(raw.substr(raw.size() - 34, 2), Bytes({0, 0}));
  // Palette and 16-bit x-5-5-5 bitmaps are refused.
  for (i32 format : {4, 7, 8}) {
    LBitmap refused;
    ASSERT_TRUE(refused.Create(6, 2, format));
    int result = 0;
    (void)EncodeBytes(LEncodePsdImage, refused, {}, &result);
    EXPECT_EQ(result, 2) << format;
  }
}

TEST(LCodecFormats, PsdPackBitsExamples) {
  LSyncJobContext job;
  u8 out[64];
  u32 size = 0;
  const u8 row[12] = {'A', 'A', 'A', 'B', 'C', 'C', 'D', 'D', 'D', 'D', 'D', 'D'};
  ASSERT_EQ(LPsdPackBits(&job, row, 12, 1, out, &size), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size), Bytes({0, 8, 0xFE, 'A', 0x02, 'B', 'C', 'C', 0xFB, 'D'}));
  // Packing that would not be smaller than the plain row is refused.
  const u8 varied[6] = {'A', 'A', 'A', 'B', 'C', 'D'};
  EXPECT_EQ(LPsdPackBits(&job, varied, 6, 1, out, &size), 2);
  const u8 short4[4] = {1, 2, 3, 3};
  EXPECT_EQ(LPsdPackBits(&job, short4, 4, 1, out, &size), 2);
  std::unique_ptr<u8[]> buffer;
  LReallocBytes(&buffer, 16);
  EXPECT_NE(buffer, nullptr);
#if !defined(__SANITIZE_ADDRESS__)       // the sanitizer stops at impossible sizes instead of answering null
  LReallocBytes(&buffer, ~u64{0} >> 2);  // more than there is: null, the old array gone
  EXPECT_EQ(buffer, nullptr);
#endif
}

}  // namespace
