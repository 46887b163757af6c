// Damaged and hostile files for every reader of the program's own formats:
// each must fail with 2 and the load layer's message, allocate nothing
// beyond the image limits, and read nothing outside its buffers (the
// sanitizer build runs the same table).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/LBitmap.h"
#include "imaging/codecs/LImageFile.h"
#include "imaging/tests/CodecTestUtil.h"

using KCodecTest::Put16;
using KCodecTest::Put32;
using KCodecTest::RecordingJob;

namespace {

// Gives the two low bytes of v with the high byte first, so 768 becomes 0x03 0x00. Bits above the
// sixteenth are dropped by the casts, which lets a caller pass a wider value without masking it.
std::string Be16(u32 v) {
  return {static_cast<char>(v >> 8), static_cast<char>(v)};
}
// Splits the value into two halves and leaves the byte order to Be16: 768 becomes 0x00 0x00 0x03
// 0x00.
std::string Be32(u32 v) {
  return Be16(v >> 16) + Be16(v & 0xFFFF);
}
// Turns the appending Put16 into an expression, so that Pcx can overwrite two bytes of its header
// with the result and Tga can chain several fields with +.
std::string Le16(u32 v) {
  std::string s;
  Put16(&s, v);
  return s;
}

// A PCX header with the fields the cases vary.
std::string Pcx(u32 version, u32 encoding, u32 bits, u32 xMax, u32 yMax, u32 planes, u32 bytesPerLine) {
  // Starts from 128 zero bytes, so each field that is not set below reads as 0. That includes xMin
  // at offset 4 and yMin at offset 6. PCX extents are inclusive, so xMax 0 and yMax 0 describe a
  // picture of 1 x 1.
  std::string h(128, '\0');
  h[0] = 0x0A;
  h[1] = static_cast<char>(version);
  h[2] = static_cast<char>(encoding);
  h[3] = static_cast<char>(bits);
  // Two bytes are replaced by two bytes, so the header keeps its length and the offsets of the
  // later fields stay right.
  h.replace(8, 2, Le16(xMax));
  h.replace(10, 2, Le16(yMax));
  h[65] = static_cast<char>(planes);
  h.replace(66, 2, Le16(bytesPerLine));
  return h;
}

// Builds the 32-byte Sun raster header from eight big-endian words. The fifth word, the length of
// the image data, is left at 0 in every case. Cutting the header to 20 bytes therefore ends it
// just before the type word.
std::string Ras(u32 width, u32 height, u32 depth, u32 type, u32 mapType, u32 mapLength) {
  return Be32(0x59A66A95) + Be32(width) + Be32(height) + Be32(depth) + Be32(0) + Be32(type) + Be32(mapType) +
         Be32(mapLength);
}

// Builds the 18-byte TGA header with no image ID and an origin of 0, 0. In the descriptor, 0x20
// puts the first row at the top, and the low four bits give the number of alpha bits per pixel.
std::string Tga(u32 mapType, u32 type, u32 firstEntry, u32 mapLength, u32 entrySize, u32 width, u32 height, u32 depth,
                u32 descriptor) {
  // The brace list makes a string of exactly three bytes, the leading zero included. Written as a
  // plain literal, it would end at that zero.
  std::string h = {0, static_cast<char>(mapType), static_cast<char>(type)};
  h += Le16(firstEntry) + Le16(mapLength) + static_cast<char>(entrySize) + Le16(0) + Le16(0);
  h += Le16(width) + Le16(height) + static_cast<char>(depth) + static_cast<char>(descriptor);
  return h;
}

// Builds the 26-byte PSD header: signature, version, six reserved bytes, then the picture's
// fields. Height comes before width as in the file, so the case of 30001 wide passes 1 and then
// 30001.
std::string Psd(u32 version, u32 channels, u32 height, u32 width, u32 bits, u32 mode) {
  return "8BPS" + Be16(version) + std::string(6, '\0') + Be16(channels) + Be32(height) + Be32(width) + Be16(bits) +
         Be16(mode);
}
// Empty colour mode data, resources and layer sections, then the compression.
std::string PsdSections(u32 compression) {
  // Three section lengths of zero and a two-byte compression code make 14 bytes. Cases that need a
  // palette write Be32(768) and the palette bytes themselves in place of this helper.
  return Be32(0) + Be32(0) + Be32(0) + Be16(compression);
}

// One row of the table. The label names the case in a failure report, and the extension in name
// goes with the format under test. The content is a std::string because most formats here contain
// zero bytes.
struct Case {
  const char* label;
  const char* name;
  std::string bytes;
};

// Runs one table of damaged files through the same load call. The rows are meant to break one rule
// at a time. In "pcx run past the last row", for example, 0xC7 asks for seven copies where the one
// row holds only 3 planes of 2 bytes, six in all.
TEST(LCodecMalformed, EveryDamagedFileFailsCleanly) {
  // Three planes of two bytes per line need six decoded bytes. The truncated case supplies three.
  // The case with the missing run value supplies five and then 0xC2, a run of two with nothing
  // after it.
  const std::string pcxRgb1x1 = Pcx(5, 1, 8, 0, 0, 3, 2);
  // One plane of two bytes per line, which makes an 8-bit picture that takes its colours from a
  // palette after the pixels. That palette must be introduced by the byte 0x0C, and the marker
  // case puts 0x0B there.
  const std::string pcxPal1x1 = Pcx(5, 1, 8, 0, 0, 1, 2);
  // Two map entries of 24 bits take the six bytes appended here. The 2 x 1 picture then needs two
  // index bytes, of which the truncated case gives one.
  const std::string tgaMapped = Tga(1, 1, 0, 2, 24, 2, 1, 8, 0x20) + std::string(6, '\x10');
  // Three channels of 2 x 2 bytes need 12 bytes of raw data after this prefix, so the truncated
  // case appends 11.
  const std::string psdRgb = Psd(1, 3, 2, 2, 8, 3) + PsdSections(0);
  // The WBMP strings that start with zeros pass an explicit length, because a literal alone would
  // end at its first zero. WBMP numbers carry seven bits per byte, and the high bit means that
  // more follow: 0x81 0x80 0x01 is 1 * 16384 + 0 * 128 + 1 = 16385, the side that the huge PNM and
  // TGA cases use too. In the truncated WBMP, 9 pixels take two bytes per row, so two rows need
  // four bytes and only three are there.
  const Case cases[] = {
      // WBMP
      {"wbmp empty", "a.wbmp", ""},
      {"wbmp type 1", "a.wbmp", std::string("\x01\x00\x08\x01\xFF", 5)},
      {"wbmp fixed header", "a.wbmp", std::string("\x00\x01\x08\x01\xFF", 5)},
      {"wbmp zero width", "a.wbmp", std::string("\x00\x00\x00\x01", 4)},
      {"wbmp zero height", "a.wbmp", std::string("\x00\x00\x01\x00", 4)},
      {"wbmp huge", "a.wbmp", std::string("\x00\x00\x81\x80\x01\x81\x80\x01\x00", 9)},
      {"wbmp endless number", "a.wbmp", std::string("\x00\x00", 2) + std::string(40, '\xFF')},
      {"wbmp truncated rows", "a.wbmp", std::string("\x00\x00\x09\x02\xFF\x80\xFF", 7)},
      // PCX
      {"pcx short header", "a.pcx", pcxRgb1x1.substr(0, 100)},
      {"pcx version 1", "a.pcx", Pcx(1, 1, 8, 0, 0, 3, 2) + std::string(6, '\0')},
      {"pcx version 6", "a.pcx", Pcx(6, 1, 8, 0, 0, 3, 2) + std::string(6, '\0')},
      {"pcx 4 bits", "a.pcx", Pcx(5, 1, 4, 0, 0, 1, 2) + std::string(2, '\0')},
      {"pcx two planes", "a.pcx", Pcx(5, 1, 8, 0, 0, 2, 2) + std::string(4, '\0')},
      {"pcx 1-bit with three planes", "a.pcx", Pcx(5, 1, 1, 0, 0, 3, 2) + std::string(6, '\0')},
      {"pcx inverted extent", "a.pcx", [] {
         // Pcx leaves xMin at 0, so the lambda patches the finished header. With xMin 5 and xMax 0
         // the width comes to 0 - 5 + 1 = -4, which in unsigned 32-bit arithmetic would turn into
         // 4294967292.
         std::string h = Pcx(5, 1, 8, 0, 0, 3, 2);
         h.replace(4, 2, Le16(5));  // xMin above xMax
         // The six bytes are the full data of a 1 x 1 picture with three planes, so the extent
         // stays the only thing wrong with the file.
         return h + std::string(6, '\0');
       }()},
      {"pcx line narrower than width", "a.pcx", Pcx(5, 1, 8, 9, 0, 3, 4) + std::string(12, '\0')},
      {"pcx huge", "a.pcx", Pcx(5, 1, 8, 20000, 0, 3, 20002)},
      {"pcx truncated pixels", "a.pcx", pcxRgb1x1 + std::string("\x01\x02\x03", 3)},
      {"pcx run value missing", "a.pcx", pcxRgb1x1 + std::string("\x01\x02\x03\x04\x05\xC2", 6)},
      {"pcx run past the last row", "a.pcx", pcxRgb1x1 + std::string("\xC7\x11", 2)},
      {"pcx palette marker missing", "a.pcx", pcxPal1x1 + std::string("\x00\x00\x0B", 3) + std::string(768, '\0')},
      // PNM
      {"pnm bad magic", "a.ppm", "P7\n1 1\n255\n\x01\x02\x03"},
      {"pnm no height", "a.ppm", "P6\n1 "},
      {"pnm maximum 0", "a.pgm", std::string("P5\n1 1\n0\n\x00", 10)},
      {"pnm maximum too large", "a.pgm", "P5\n1 1\n70000\n\x01\x01"},
      {"pnm comment as separator", "a.pgm", "P5\n1 1\n255#\n\x01"},
      {"pnm number beyond 32 bits", "a.ppm", "P6\n99999999999 1\n255\n\x01\x02\x03"},
      {"pnm zero width", "a.ppm", "P6\n0 1\n255\n"},
      {"pnm huge", "a.ppm", "P6\n16385 1\n255\n"},
      {"pnm huge area", "a.ppm", "P6\n16384 16384\n255\n"},
      {"pnm truncated raw", "a.ppm", "P6\n2 2\n255\n\x01\x02\x03\x04\x05\x06\x07"},
      {"pnm truncated text", "a.pgm", "P2\n2 2\n255\n1 2 3"},
      {"pnm bad bit character", "a.pbm", "P1\n2 1\n0 2"},
      {"pnm truncated 16-bit", "a.pgm", "P5\n2 1\n65535\n\x01\x02\x03"},
      // Sun raster
      {"ras short header", "a.ras", Ras(1, 1, 24, 1, 0, 0).substr(0, 20)},
      {"ras bad magic", "a.ras", "XXXX" + Ras(1, 1, 24, 1, 0, 0).substr(4) + "abcd"},
      {"ras type 4", "a.ras", Ras(1, 1, 24, 4, 0, 0) + "abcd"},
      {"ras 24-bit with colour map", "a.ras", Ras(1, 1, 24, 1, 1, 3) + "abc" + "abcd"},
      {"ras depth 7", "a.ras", Ras(1, 1, 7, 1, 0, 0) + "ab"},
      {"ras colour map too long", "a.ras", Ras(1, 1, 8, 1, 1, 100000) + std::string(100, '\0')},
      {"ras colour map truncated", "a.ras", Ras(1, 1, 8, 1, 1, 768) + std::string(100, '\0')},
      {"ras index past the map", "a.ras", Ras(2, 1, 8, 1, 1, 6) + "abcdef" + std::string("\x01\x05", 2)},
      {"ras zero width", "a.ras", Ras(0, 1, 24, 1, 0, 0)},
      {"ras huge", "a.ras", Ras(20000, 20000, 24, 2, 0, 0) + std::string("\x80\xFF\x00", 3)},
      {"ras truncated rows", "a.ras", Ras(2, 2, 24, 1, 0, 0) + std::string(9, '\0')},
      {"ras encoded run value missing", "a.ras", Ras(2, 1, 24, 2, 0, 0) + std::string("\x80\x05", 2)},
      {"ras encoded rows end early", "a.ras", Ras(2, 2, 24, 2, 0, 0) + std::string("\x80\x03\x11", 3)},
      // TGA
      {"tga short header", "a.tga", Tga(0, 2, 0, 0, 0, 1, 1, 24, 0).substr(0, 10)},
      {"tga type 16", "a.tga", Tga(0, 16, 0, 0, 0, 1, 1, 24, 0) + "abc"},
      {"tga type 4", "a.tga", Tga(0, 4, 0, 0, 0, 1, 1, 24, 0) + "abc"},
      {"tga colour-mapped without map", "a.tga", Tga(0, 1, 0, 0, 0, 1, 1, 8, 0) + "a"},
      {"tga map type 2", "a.tga", Tga(2, 2, 0, 0, 0, 1, 1, 24, 0) + "abc"},
      {"tga map length without map", "a.tga", Tga(0, 2, 0, 5, 24, 1, 1, 24, 0) + "abc"},
      {"tga true colour of 8 bits", "a.tga", Tga(0, 2, 0, 0, 0, 1, 1, 8, 0) + "a"},
      {"tga 32 bits with 4 alpha bits", "a.tga", Tga(0, 2, 0, 0, 0, 1, 1, 32, 4) + "abcd"},
      {"tga map entries of 8 bits", "a.tga", Tga(1, 1, 0, 2, 8, 1, 1, 8, 0) + "ab" + "\x01"},
      {"tga zero width", "a.tga", Tga(0, 2, 0, 0, 0, 0, 1, 24, 0)},
      {"tga huge", "a.tga", Tga(0, 10, 0, 0, 0, 16385, 1, 24, 0) + std::string("\xFF\x01\x02\x03", 4)},
      {"tga index past the map", "a.tga", Tga(1, 1, 0, 2, 24, 2, 1, 8, 0x20) + std::string(6, '\x10') + "\x01\x02"},
      {"tga first entry past the map", "a.tga", Tga(1, 1, 3, 2, 24, 1, 1, 8, 0x20) + std::string(6, '\x10') + "\x00"},
      {"tga map of 300 entries", "a.tga", Tga(1, 1, 0, 300, 24, 1, 1, 8, 0x20) + std::string(900, '\x10') + "\x00"},
      {"tga map truncated", "a.tga", Tga(1, 1, 0, 200, 24, 1, 1, 8, 0x20) + std::string(90, '\x10')},
      {"tga truncated pixels", "a.tga", tgaMapped + "\x01"},
      {"tga rle packet missing", "a.tga", Tga(0, 10, 0, 0, 0, 3, 1, 24, 0x20) + std::string("\x80\x01\x02\x03", 4)},
      {"tga rle raw packet short", "a.tga", Tga(0, 10, 0, 0, 0, 3, 1, 24, 0x20) + std::string("\x02\x01\x02\x03", 4)},
      {"tga rle index past the map", "a.tga", Tga(1, 9, 0, 2, 24, 2, 1, 8, 0x20) + std::string(6, '\x10') + "\x81\x07"},
      // PSD
      {"psd short header", "a.psd", psdRgb.substr(0, 20)},
      {"psd bad signature", "a.psd", "8BPX" + psdRgb.substr(4)},
      {"psd version 2", "a.psd", Psd(2, 3, 2, 2, 8, 3) + PsdSections(0) + std::string(12, '\0')},
      {"psd reserved bytes", "a.psd", [&] {
         // All 12 pixel bytes are present, so a reader that ignored the reserved bytes would load
         // this file and fail the test.
         std::string s = psdRgb + std::string(12, '\0');
         // The reserved bytes lie at offsets 6 to 11, after the signature and the version. Setting
         // one in the middle also catches a check that looks at the first of them only.
         s[8] = 1;
         return s;
       }()},
      {"psd no channels", "a.psd", Psd(1, 0, 2, 2, 8, 3) + PsdSections(0)},
      {"psd 25 channels", "a.psd", Psd(1, 25, 2, 2, 8, 3) + PsdSections(0) + std::string(100, '\0')},
      {"psd zero width", "a.psd", Psd(1, 3, 2, 0, 8, 3) + PsdSections(0)},
      {"psd 30001 wide", "a.psd", Psd(1, 3, 1, 30001, 8, 3) + PsdSections(0)},
      {"psd beyond the image limits", "a.psd", Psd(1, 3, 1, 20000, 8, 3) + PsdSections(1) + Be16(0xFF00) + "\x81"},
      {"psd 1-bit", "a.psd", Psd(1, 3, 2, 2, 1, 3) + PsdSections(0) + std::string(12, '\0')},
      {"psd 32-bit", "a.psd", Psd(1, 3, 2, 2, 32, 3) + PsdSections(0) + std::string(48, '\0')},
      {"psd duotone", "a.psd", Psd(1, 1, 2, 2, 8, 8) + PsdSections(0) + std::string(4, '\0')},
      {"psd rgb of two channels", "a.psd", Psd(1, 2, 2, 2, 8, 3) + PsdSections(0) + std::string(8, '\0')},
      {"psd indexed of three channels", "a.psd", Psd(1, 3, 1, 1, 8, 2) + Be32(768) + std::string(768, '\0')},
      {"psd indexed without palette", "a.psd", Psd(1, 1, 1, 1, 8, 2) + PsdSections(0) + "\x00"},
      {"psd palette truncated", "a.psd", Psd(1, 1, 1, 1, 8, 2) + Be32(768) + std::string(300, '\0')},
      {"psd compression 2", "a.psd", Psd(1, 3, 2, 2, 8, 3) + PsdSections(2) + std::string(64, '\0')},
      {"psd raw truncated", "a.psd", psdRgb + std::string(11, '\0')},
      {"psd packbits truncated", "a.psd", Psd(1, 3, 2, 2, 8, 3) + PsdSections(1) + std::string(12, '\0') + "\xFD\x01"},
      {"psd packbits run value missing", "a.psd", Psd(1, 1, 1, 4, 8, 1) + PsdSections(1) + Be16(1) + "\xFD"},
  };
  // Each pass has its own file, bitmap and job, so neither messages nor pixel storage of one case
  // can count for the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = KTest::MakeTempDir("bad") + "/" + c.name;
    // A file that cannot be written ends the whole test here, because a load failing for that
    // reason would look like the expected result. The checks after the load use EXPECT, so one bad
    // case does not hide the others.
    ASSERT_TRUE(KTest::WriteFile(path, c.bytes));
    LBitmap bitmap;
    RecordingJob job;
    LImageLoadRequest request;
    // The path goes into a fixed array inside the request. snprintf cuts a longer one and still
    // ends it with a zero, so an overlong temporary path would name a different file.
    std::snprintf(request.path, sizeof request.path, "%s", path.c_str());
    request.bitmap = &bitmap;
    EXPECT_EQ(LLoadImage(&job, &request), 2);
    // Comparing the whole list demands exactly one message: a load that fails silently or reports
    // twice is an error as well.
    EXPECT_EQ(job.messages, std::vector<std::string>{"The image could not be loaded."});
    // Nothing was allocated beyond the limits for the huge ones.
    EXPECT_LE(bitmap.GetStoreSize(), kLImageMaxPixelBytes + 4 * kLImageMaxSide);
  }
}

}  // namespace
