// The GIF writer and its LZW encoder: the code stream bit by bit, the file's
// blocks, and files read back frame by frame by ImageMagick and Pillow.

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/LSyncJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/codecs/LCodecShared.h"
#include "imaging/codecs/LGifCodec.h"
#include "imaging/codecs/LImageFile.h"
#include "imaging/codecs/LLzwEncoder.h"
#include "imaging/tests/CodecTestUtil.h"
#include "imaging/tests/ExternalTools.h"

using KExternalTools::MaxChannelDifference;
using KExternalTools::Picture;

namespace {

// A nonzero result from the encoder comes back as an empty vector, so a failed encode shows up as
// a mismatch with the expected bytes.
std::vector<u8> Lzw(const std::vector<u8>& input, u32 minimum, bool lsbFirst = true) {
  const LLzwParams params = LLzwParams::ForMinimumCodeSize(minimum);
  LLzwOutput out;
  LSyncJobContext job;
  if (LLzwEncode(&params, &job, &out, input.data(), input.size(), lsbFirst) != 0) return {};
  return std::vector<u8>(out.data.get(), out.data.get() + out.size);
}

// Reads the codes back, least significant bit first, following the width
// rules a GIF decoder keeps; stops at the end code.
struct CodeReader {
  const std::vector<u8>& bytes;
  u64 bit = 0;
  // Does not check the end of the bytes: the caller must know that width more bits are there. From
  // 4C 01 at width 3 it reads 4, then 1, then 5, the last one taking two bits from the first byte
  // and one from the second.
  u32 Next(u32 width) {
    u32 code = 0;
    for (u32 i = 0; i < width; ++i, ++bit) code |= ((bytes[bit / 8] >> (bit % 8)) & 1u) << i;
    return code;
  }
};

// A plain LZW decoder as GIF readers have it, to check the encoder's stream.
std::vector<u8> Unlzw(const std::vector<u8>& bytes, u32 minimum, std::vector<u32>* codes = nullptr,
                      u32* clears = nullptr) {
  const u32 clear = 1u << minimum, end = clear + 1;
  std::vector<std::vector<u8>> table;
  u32 width = minimum + 1;
  // Table and width must go back together, since the code after a clear is read at the first width
  // again.
  auto reset = [&] {
    // The slots of the clear and end codes stay empty but must exist, so that the first string
    // pushed gets code end + 1, which is 6 for a minimum of 2.
    table.assign(end + 1, {});
    for (u32 i = 0; i < clear; ++i) table[i] = {static_cast<u8>(i)};
    width = minimum + 1;
  };
  reset();
  CodeReader reader{bytes};
  std::vector<u8> out;
  std::vector<u8> previous;
  while (reader.bit + width <= bytes.size() * 8) {
    const u32 code = reader.Next(width);
    if (codes != nullptr) codes->push_back(code);
    // The end code is recorded before the loop stops, so a caller finds it last in codes.
    if (code == end) break;
    if (code == clear) {
      if (clears != nullptr) ++*clears;
      reset();
      // With no previous string, the first code after a clear adds nothing to the table.
      previous.clear();
      continue;
    }
    std::vector<u8> entry;
    if (code < table.size()) {
      entry = table[code];
    } else {
      // The encoder may use a string in the very next code after making it, one step before this
      // table holds it. Such a string is the previous one plus its own first byte: for 1 1 1 the
      // codes are 4, 1, 6, and 6 comes while the table has just 6 entries, giving 1 1.
      entry = previous;
      entry.push_back(previous[0]);
    }
    out.insert(out.end(), entry.begin(), entry.end());
    // Codes have at most 12 bits, so the table stops at 4096 entries and stays as it is until a
    // clear.
    if (!previous.empty() && table.size() < 4096) {
      std::vector<u8> added = previous;
      added.push_back(entry[0]);
      table.push_back(added);
    }
    previous = entry;
    // Must follow the push, as the next code is already read at the new width. With a minimum of 2
    // the table starts at 6 entries, the second and third codes after a clear bring it to 8, and
    // the fourth is read with four bits.
    if (table.size() == (1u << width) && width < 12) ++width;
  }
  return out;
}

// Least significant bit first, the codes add up to 4 + (1 << 3) + (5 << 6) = 0x14C, stored low
// byte first. The unused bits of the last byte are zero in both orders.
TEST(LLzwEncoder, OneByteIsClearByteEnd) {
  // Minimum code size 2: clear 4, then 1, then end 5, three bits each: 100 001 101.
  EXPECT_EQ(Lzw({1}, 2), (std::vector<u8>{0x4C, 0x01}));
  // Most significant bit first: 100 001 101 -> 10000110 1.......
  EXPECT_EQ(Lzw({1}, 2, /*lsbFirst=*/false), (std::vector<u8>{0x86, 0x80}));
}

TEST(LLzwEncoder, CodesWidenAtTheirTimeAndTheDictionaryStartsAgainWhenFull) {
  // Two colours: the first new code is 6, and codes take four bits once code 8 exists.
  const std::vector<u8> pattern = {0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1};
  std::vector<u32> codes;
  const std::vector<u8> packed = Lzw(pattern, 2);
  // A code widened one step early or late would shift the bits of those after it, so the round
  // trip checks the widths too.
  EXPECT_EQ(Unlzw(packed, 2, &codes), pattern);
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes.front(), 4u);
  EXPECT_EQ(codes.back(), 5u);

  // Varied bytes fill the dictionary: the encoder clears it and goes on.
  std::vector<u8> varied;
  // A fixed seed gives the same bytes on each run, and the unsigned product simply wraps. The
  // first state is 0x41C67EA6, so the first byte is 0xC6; bits 16 to 23 are taken because the
  // lowest bits of such a generator repeat quickly.
  u32 state = 1;
  // With a minimum of 8, codes 258 to 4095 leave room for 3838 strings, and bytes this varied use
  // them up long before 60000.
  for (int i = 0; i < 60000; ++i) {
    state = state * 1103515245 + 12345;
    varied.push_back(static_cast<u8>(state >> 16));
  }
  u32 clears = 0;
  EXPECT_EQ(Unlzw(Lzw(varied, 8), 8, nullptr, &clears), varied);
  EXPECT_GE(clears, 2u);  // the first, then at least one when full
}

TEST(LGifCodec, SharedBlocksAndTableSizes) {
  LGifExtensionBlock loop;
  LGifLoopExtension(&loop, 5);
  const std::string path = KTest::MakeTempDir("gif") + "/blocks";
  {
    LOutputFile out(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    LCodecWriter writer(out.fd.Get());
    ASSERT_TRUE(LGifWriteExtension(&writer, loop));
    // The delay is stored in hundredths of a second, so 100 ms becomes 10, the 0A 00 in the bytes
    // below.
    ASSERT_TRUE(LGifWriteControlExtension(&writer, 0, /*transparent=*/false, 100 / 10, 0));
    ASSERT_TRUE(writer.Flush());
  }
  // The lengths are given because the blocks contain zero bytes, where a plain C string would end:
  // 3 + 11 + 5 = 19 for the loop block, then 8.
  EXPECT_EQ(KTest::ReadFile(path), std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x05\x00\x00", 19) +
                                       std::string("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8));
  LGifExtensionBlock forever;
  LGifLoopExtension(&forever, 0);
  ASSERT_EQ(forever.subBlocks.size(), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(forever.subBlocks[0].data), 3), std::string("\x01\x00\x00", 3));
  // Table bits and minimum code sizes by palette size.
  const struct {
    u64 entries;
    u32 tableBits, minimum;
  } sizes[] = {{2, 1, 2}, {3, 2, 2}, {4, 2, 2}, {17, 5, 5}, {256, 8, 8}};
  // Table bits are the smallest n with 2^n at least the entries, so 17 needs 5. The minimum code
  // size is the same number but not below 2, which is why two entries give 1 and 2.
  for (auto s : sizes) {
    EXPECT_EQ(LGifTableBits(s.entries), s.tableBits) << s.entries;
    EXPECT_EQ(LGifMinimumCodeSize(s.entries), s.minimum) << s.entries;
  }
  // The values compare as unsigned: taken as signed, 0xFF000000 would be negative and come first.
  const u32 a = 0xFF000000, b = 0x00FFFFFF;
  EXPECT_EQ(LCompareColorValues(&a, &b), 1);
  EXPECT_EQ(LCompareColorValues(&b, &a), -1);
  EXPECT_EQ(LCompareColorValues(&a, &a), 0);
}

// The saved file's local colour table: packed byte, and the table follows.
TEST(LGifCodec, SavedPictureHasItsPaletteAndReadsBackExactly) {
  struct Case {
    const char* label;
    std::vector<u32> colours;
    // The high bit says that a local table follows, and the low three bits n give it 2^(n + 1)
    // entries: three colours need 0x81, a table of four.
    u8 packed;
    u8 minimum;
  } cases[] = {
      {"two colours", {0xFF000000, 0xFFFFFFFF}, 0x80, 2},
      {"three colours", {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, 0x81, 2},
      {"sixteen colours", {}, 0x83, 4},
  };
  // The second argument rises by 16 each step, so the sixteen colours all differ.
  for (u32 i = 0; i < 16; ++i) cases[2].colours.push_back(LMakeArgb(255, i * 16, 255 - i * 16, (i * 40) & 255));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Picture picture{23, 9, {}};
    // Runs of three pixels, moved on by one colour per row, so that swapped or shifted rows would
    // show.
    for (i32 i = 0; i < 23 * 9; ++i) picture.argb.push_back(c.colours[(i / 3 + i / 23) % c.colours.size()]);
    LBitmap bitmap;
    ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, 1, 23, 9, picture.argb, /*bottomUp=*/true));
    const std::string path = KTest::MakeTempDir("gif") + "/saved.gif";
    ASSERT_TRUE(LSaveImageFile(&bitmap, path.c_str()));
    const std::string bytes = KTest::ReadFile(path);
    ASSERT_GT(bytes.size(), 40u);
    EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
    // Byte 10 follows the six signature bytes and the screen's two 16-bit sides. The screen block
    // ends at 13, the control extension takes 8 bytes, and the image descriptor runs from 21 to
    // its packed byte at 30.
    EXPECT_EQ(bytes[10], 0);  // no global table
    // Control extension (delay 10), then the image descriptor.
    EXPECT_EQ(bytes.substr(13, 8), std::string("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8));
    EXPECT_EQ(bytes[21], 0x2C);
    EXPECT_EQ(static_cast<u8>(bytes[30]), c.packed);
    // Three bytes an entry: for 0x81 that is 3 << 2 = 12, so the minimum code size stands at byte
    // 43.
    const size_t table = 3u << ((c.packed & 7) + 1);
    EXPECT_EQ(static_cast<u8>(bytes[31 + table]), c.minimum);
    EXPECT_EQ(bytes.back(), 0x3B);
    EXPECT_EQ(MaxChannelDifference(KExternalTools::ReadWithImageMagick(path, 23, 9), picture), 0);
    EXPECT_EQ(MaxChannelDifference(KExternalTools::ReadWithPillow(path, 23, 9), picture), 0);
  }
}

TEST(LGifCodec, PhotographAndTransparencyReadBackByTheTools) {
  const i32 w = 120, h = 80;
  Picture photo{w, h, KImagingTest::Photograph(w, h)};
  for (i32 y = 60; y < h; ++y) {
    // The mask clears the alpha and leaves the colour, for a corner of 20 x 20 pixels.
    for (i32 x = 100; x < w; ++x) photo.argb[static_cast<size_t>(y) * w + x] &= 0x00FFFFFF;  // a clear corner
  }
  LBitmap bitmap;
  ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, 0, w, h, photo.argb));
  const std::string path = KTest::MakeTempDir("gif") + "/photo.gif";
  ASSERT_TRUE(LSaveImageFile(&bitmap, path.c_str()));
  const Picture read = KExternalTools::ReadWithPillow(path, w, h);
  ASSERT_EQ(read.argb.size(), photo.argb.size());
  double error = 0;
  for (size_t i = 0; i < photo.argb.size(); ++i) {
    const u32 a = photo.argb[i], b = read.argb[i];
    EXPECT_EQ(LArgbA(a) == 0, LArgbA(b) == 0) << i;  // transparent exactly where the picture is
    if (LArgbA(a) == 0) continue;
    // Shifts 0, 8 and 16 cover the three colour channels; alpha has been compared above.
    for (int shift = 0; shift < 24; shift += 8) error += std::abs(int((a >> shift) & 255) - int((b >> shift) & 255));
  }
  EXPECT_LT(error / (3.0 * photo.argb.size()), 6.0);  // dithered onto 255 colours
}

// Runs identify and returns its output.
std::string Identify(const std::vector<std::string>& args) {
  // The arguments are put in single quotes for the shell, so none may contain one. A failed run
  // gives an empty string, which fails the callers' comparisons.
  const std::string out = KTest::MakeTempDir("identify") + "/out.txt";
  std::string command = "/usr/bin/identify";
  for (const std::string& a : args) command += " '" + a + "'";
  if (KExternalTools::Run({"/bin/sh", "-c", command + " > " + out + " 2>/dev/null"}) != 0) return "";
  return KTest::ReadFile(out);
}

TEST(LGifCodec, AnimationReadsBackFrameByFrameWithItsLoopCount) {
  const std::string path = KTest::MakeTempDir("gif") + "/anim.gif";
  const u32 colours[3] = {0xFFFF0000, 0xFF00A000, 0xFF0000FF};
  const struct {
    u32 left, top, delayMs;
    i32 width, height;
  } frames[3] = {{0, 0, 200, 10, 6}, {4, 2, 350, 8, 8}, {12, 1, 90, 5, 3}};
  std::vector<Picture> pictures;
  {
    LOutputFile out(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    LGifWriter writer(&out);
    writer.loopCount = 3;  // the screen stays 0 x 0 and grows to the frames
    LSyncJobContext job;
    for (int f = 0; f < 3; ++f) {
      Picture p{frames[f].width, frames[f].height, {}};
      for (i32 i = 0; i < p.width * p.height; ++i) p.argb.push_back(i % 3 == 0 ? colours[f] : 0xFFFFFFFF);
      LBitmap bitmap;
      ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, 1, p.width, p.height, p.argb));
      ASSERT_EQ(writer.AddFrame(&job, bitmap, frames[f].left, frames[f].top, frames[f].delayMs, false, 256), 0);
      pictures.push_back(p);
    }
    ASSERT_TRUE(writer.Finish());
    // A frame past the screen's reach is refused.
    LBitmap wide;
    ASSERT_TRUE(wide.Create(10, 1, 1));
    LOutputFile other(::open((path + ".2").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    LGifWriter refusing(&other);
    // 65530 + 10 is 65540, beyond the 65535 that a GIF's 16-bit screen width can hold.
    EXPECT_EQ(refusing.AddFrame(&job, wide, 65530, 0, 0, false, 256), 2);
  }
  // The extension's count is the repeats after the first showing: ImageMagick counts the showings.
  EXPECT_NE(Identify({"-verbose", path}).find("Iterations: 4"), std::string::npos);
  EXPECT_TRUE(
      KExternalTools::RunPillow("import sys\n"
                                "from PIL import Image\n"
                                "im = Image.open(sys.argv[1])\n"
                                "sys.exit(0 if im.info.get('loop') == 3 and im.n_frames == 3 else 1)\n",
                                {path}));
  const std::string listing = Identify({"-format", "%T %W %H %X %Y %w %h\\n", path});
  char expected[200];
  // The delays 200, 350 and 90 ms are listed as 20, 35 and 9 hundredths. The screen is 17 x 10:
  // the third frame reaches 12 + 5 across, the second 2 + 8 down.
  std::snprintf(expected, sizeof expected, "20 17 10 +0 +0 10 6\n35 17 10 +4 +2 8 8\n9 17 10 +12 +1 5 3\n");
  EXPECT_EQ(listing, expected);
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    const std::string frame = path + "[" + std::to_string(f) + "]";
    const std::string raw = path + ".frame.rgb";
    // Without +repage the frame would keep its offset and screen size; the raw output should hold
    // just its own pixels.
    ASSERT_EQ(KExternalTools::Run({KExternalTools::kConvert, frame, "+repage", "-depth", "8", "rgb:" + raw}), 0);
    std::string rgba;
    const std::string rgb = KTest::ReadFile(raw);
    // The raw file has three bytes a pixel, and an opaque alpha byte is added to each for the
    // comparison.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) rgba += rgb.substr(i, 3) + '\xFF';
    EXPECT_EQ(MaxChannelDifference(KExternalTools::FromRgba(frames[f].width, frames[f].height, rgba), pictures[f]), 0);
  }
}

}  // namespace
