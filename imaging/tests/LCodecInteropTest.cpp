// The WBMP, PCX, PNM, Sun raster and TGA codecs against independent tools.
// ImageMagick and netpbm write every kind of file the readers take, from
// pictures made here; the readers must give the pixels the tools put in (as
// ImageMagick reads them back). What the writers make, ImageMagick, netpbm
// and Pillow must read as the picture it came from.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/LSyncJobContext.h"
#include "imaging/codecs/LImageFile.h"
#include "imaging/tests/ExternalTools.h"

using KExternalTools::MaxChannelDifference;
using KExternalTools::Picture;

namespace {

constexpr i32 kWidth = 19;  // odd and not a multiple of 8: every kind of row padding shows
constexpr i32 kHeight = 11;

enum Source { kColour, kFewColours, kBlackWhite, kGrey, kAlpha, kRuns };

// Test pictures: many colours; eight colours in horizontal runs; black and
// white; greys; colours with varying alpha; long runs of one colour.
Picture MakePicture(Source source) {
  static constexpr u32 kEight[8] = {0xFF000000, 0xFFFF0000, 0xFF00C000, 0xFF0000FF,
                                    0xFFFFFF00, 0xFF10E0F0, 0xFF808080, 0xFFFFFFFF};
  Picture p{kWidth, kHeight, {}};
  for (i32 y = 0; y < kHeight; ++y) {
    for (i32 x = 0; x < kWidth; ++x) {
      u32 c = 0;
      switch (source) {
        case kColour:
          c = LMakeArgb(255, (x * 13 + y * 7) & 255, (x * 29) & 255, (y * 23 + x) & 255);
          break;
        case kFewColours:
          c = kEight[((x / 3) + y) % 8];
          break;
        case kBlackWhite:
          c = ((x / 2 + y) % 3 == 0) ? 0xFF000000 : 0xFFFFFFFF;
          break;
        case kGrey: {
          const u32 g = (x * 13 + y * 5) & 255;
          c = LMakeArgb(255, g, g, g);
          break;
        }
        case kAlpha:
          c = LMakeArgb((x * 14 + y * 3) & 255, (x * 13) & 255, (y * 21) & 255, 200);
          break;
        case kRuns:
          c = kEight[(y / 2) % 8];
          if (x == y) c = 0xFF123456;
          break;
      }
      p.argb.push_back(c);
    }
  }
  return p;
}

// The picture as a file netpbm and ImageMagick start from.
std::string WriteSource(const std::string& dir, Source source) {
  const Picture p = MakePicture(source);
  if (source == kAlpha) {
    const std::string path = dir + "/source.pam";
    return KTest::WriteFile(path, KExternalTools::PamBytes(p)) ? path : "";
  }
  const std::string ppm = dir + "/source.ppm";
  if (!KTest::WriteFile(ppm, KExternalTools::PpmBytes(p))) return "";
  if (source != kBlackWhite && source != kGrey) return ppm;
  // Bilevel and grey pictures travel as PBM and PGM so the tools see them as such.
  const std::string path = dir + (source == kBlackWhite ? "/source.pbm" : "/source.pgm");
  const char* type = source == kBlackWhite ? "bilevel" : "grayscale";
  if (KExternalTools::Run({KExternalTools::kConvert, ppm, "-type", type, path}) != 0) return "";
  return path;
}

// Runs a shell command line with {in} and {out} replaced.
bool RunTool(std::string command, const std::string& in, const std::string& out) {
  for (auto [key, value] : {std::pair<std::string, std::string>{"{in}", in}, {"{out}", out}}) {
    for (size_t at = command.find(key); at != std::string::npos; at = command.find(key)) {
      command.replace(at, key.size(), value);
    }
  }
  return KExternalTools::Run({"/bin/sh", "-c", command + " 2>/dev/null"}) == 0;
}

Picture LoadOurs(const std::string& path, u32* sourceBits = nullptr) {
  LBitmap bitmap;
  const int bits = LLoadImageFile(&bitmap, path.c_str(), 0);
  if (sourceBits != nullptr) *sourceBits = static_cast<u32>(bits);
  if (bits == 0) return {};
  return KExternalTools::FromBitmap(bitmap);
}

// How ImageMagick reads a file, with the file's origin applied (its TGA
// reader otherwise hands back rows in file order and only notes the origin).
// Frame 0 is a layered document's merged picture (a single picture
// otherwise), frame 1 its first layer.
Picture ReadWithImageMagickOriented(const std::string& path, bool alpha, int frame = 0) {
  const std::string oriented = path + ".oriented" + std::to_string(frame) + ".pam";
  const std::string input = path + "[" + std::to_string(frame) + "]";
  if (KExternalTools::Run({KExternalTools::kConvert, input, "-auto-orient", oriented}) != 0) return {};
  return KExternalTools::ReadWithImageMagick(oriented, kWidth, kHeight, alpha);
}

Picture Opaque(Picture p) {
  for (u32& c : p.argb) c |= 0xFF000000u;
  return p;
}

struct ReadCase {
  const char* label;
  Source source;
  const char* extension;
  const char* command;  // makes {out} from {in}
  u32 sourceBits;
  // The independent reading ours must equal: ImageMagick's (null), Pillow's
  // ("pillow"), or a netpbm decoder of {in} to a PNM file {out}.
  const char* reference = nullptr;
  bool alpha = false;
  int tolerance = 0;        // ours against the reference
  int sourceTolerance = 0;  // ours against the picture the tool was given; -1: not compared
};

// ImageMagick writes TGA rows in the order it holds them whatever origin it
// declares, so the picture is turned to the declared origin before writing.
const ReadCase kReadCases[] = {
    {"wbmp by ImageMagick", kBlackWhite, "wbmp", "/usr/bin/convert {in} {out}", 2},
    {"wbmp by netpbm", kBlackWhite, "wbmp", "pbmtowbmp {in} > {out}", 2, "wbmptopbm {in} > {out}"},
    {"pcx 24-bit rle", kColour, "pcx", "/usr/bin/convert {in} {out}", 24},
    {"pcx 24-bit plain", kColour, "pcx", "/usr/bin/convert {in} -compress none {out}", 24},
    {"pcx 8-bit palette", kFewColours, "pcx", "/usr/bin/convert {in} -type palette {out}", 8},
    {"pcx 8-bit palette by netpbm", kFewColours, "pcx", "ppmtopcx -8bit {in} > {out}", 8, "pcxtoppm {in} > {out}"},
    {"pcx 24-bit by netpbm", kColour, "pcx", "ppmtopcx -24bit {in} > {out}", 24, "pcxtoppm {in} > {out}"},
    // ImageMagick takes the 16-colour header palette for 1-bit files; netpbm, like us, black and white.
    {"pcx 1-bit by netpbm", kBlackWhite, "pcx", "ppmtopcx -packed {in} > {out}", 1, "pcxtoppm {in} > {out}"},
    {"pbm plain", kBlackWhite, "pbm", "pnmtoplainpnm {in} > {out}", 1, "pnmtopnm {in} > {out}"},
    {"pbm raw", kBlackWhite, "pbm", "pnmtopnm {in} > {out}", 1},
    {"pgm plain", kGrey, "pgm", "pnmtoplainpnm {in} > {out}", 8},
    {"pgm raw", kGrey, "pgm", "/usr/bin/convert {in} {out}", 8},
    {"pgm 16-bit", kGrey, "pgm", "pamdepth 65535 {in} > {out}", 16},
    {"pgm maximum 15", kGrey, "pgm", "pamdepth 15 {in} > {out}", 8, nullptr, false, 0, 17},
    {"ppm plain", kColour, "ppm", "/usr/bin/convert {in} -compress none {out}", 24},
    {"ppm raw", kColour, "ppm", "pnmtopnm {in} > {out}", 24},
    {"ppm 16-bit", kColour, "ppm", "/usr/bin/convert {in} -depth 16 {out}", 48},
    {"ppm 16-bit plain", kColour, "pnm", "pamdepth 65535 {in} | pnmtoplainpnm > {out}", 48},
    {"ras 24-bit rgb", kColour, "ras", "/usr/bin/convert {in} {out}", 24},
    {"ras 32-bit with alpha", kAlpha, "ras", "/usr/bin/convert {in} {out}", 24, nullptr, true},
    {"ras 24-bit standard", kColour, "ras", "pnmtorast -standard {in} > {out}", 24, "rasttopnm {in} > {out}"},
    {"ras 24-bit encoded", kRuns, "ras", "pnmtorast -rle {in} > {out}", 24, "rasttopnm {in} > {out}"},
    {"ras 8-bit colour map", kFewColours, "ras", "pnmtorast -standard {in} > {out}", 24, "rasttopnm {in} > {out}"},
    {"ras 8-bit colour map encoded", kFewColours, "ras", "pnmtorast -rle {in} > {out}", 24, "rasttopnm {in} > {out}"},
    {"ras 8-bit grey", kGrey, "ras", "pnmtorast -standard {in} > {out}", 24, "rasttopnm {in} > {out}"},
    // netpbm's writer leaves out the bits past the 16th column of 1-bit rows; its reader sees what we see.
    {"ras 1-bit", kBlackWhite, "ras", "pnmtorast -standard {in} > {out}", 24, "rasttopnm {in} > {out}", false, 0, -1},
    {"ras 1-bit encoded", kBlackWhite, "ras", "pnmtorast -rle {in} > {out}", 24, "rasttopnm {in} > {out}", false, 0,
     -1},
    {"tga 24-bit bottom-up", kColour, "tga", "/usr/bin/convert {in} -flip {out}", 24},
    {"tga 24-bit top-down", kColour, "tga", "/usr/bin/convert {in} -orient TopLeft {out}", 24},
    {"tga 24-bit top-right", kColour, "tga", "/usr/bin/convert {in} -flop -orient TopRight {out}", 24},
    {"tga 24-bit bottom-right", kColour, "tga", "/usr/bin/convert {in} -rotate 180 -orient BottomRight {out}", 24},
    {"tga 24-bit rle", kRuns, "tga", "/usr/bin/convert {in} -flip -compress RLE {out}", 24},
    {"tga 32-bit alpha", kAlpha, "tga", "/usr/bin/convert {in} -flip {out}", 32, nullptr, true},
    {"tga 32-bit alpha rle", kAlpha, "tga", "/usr/bin/convert {in} -flip -compress RLE {out}", 32, nullptr, true},
    // 5-bit channels: netpbm scales them by rounding, we by bit replication (at most 1 apart).
    {"tga 16-bit", kColour, "tga", "/usr/bin/convert {in} -flip -depth 5 -define tga:bits-per-pixel=16 {out}", 16,
     "tgatoppm {in} > {out}", false, 1, -1},
    {"tga colour map", kFewColours, "tga", "/usr/bin/convert {in} -flip -type palette {out}", 8},
    {"tga colour map rle", kFewColours, "tga", "/usr/bin/convert {in} -flip -type palette -compress RLE {out}", 8},
    {"tga colour map by netpbm", kFewColours, "tga", "pamtotga -cmap -norle {in} > {out}", 8, "tgatoppm {in} > {out}"},
    {"tga colour map rle by netpbm", kFewColours, "tga", "pamtotga -cmap {in} > {out}", 8, "tgatoppm {in} > {out}"},
    {"tga grey", kGrey, "tga", "/usr/bin/convert {in} -flip -type grayscale {out}", 8},
    {"tga grey rle by netpbm", kGrey, "tga", "pamtotga -mono {in} > {out}", 8, "tgatoppm {in} > {out}"},
    {"tga rgb rle by netpbm", kRuns, "tga", "pamtotga -rgb {in} > {out}", 24, "tgatoppm {in} > {out}"},
    {"psd rgb packbits", kColour, "psd", "/usr/bin/convert {in} {out}", 24},
    {"psd rgb raw", kColour, "psd", "/usr/bin/convert {in} -compress none {out}", 24},
    {"psd rgb 16-bit", kColour, "psd", "/usr/bin/convert {in} -depth 16 {out}", 48},
    {"psd rgba", kAlpha, "psd", "/usr/bin/convert {in} {out}", 32, "pillow", true},
    {"psd grey", kGrey, "psd", "/usr/bin/convert {in} {out}", 8},
    {"psd grey 16-bit raw", kGrey, "psd", "/usr/bin/convert {in} -depth 16 -compress none {out}", 16},
    // ImageMagick cannot read back its own indexed documents, nor takes the colours of
    // transparent ones as stored (it removes a white matte): Pillow reads both as written.
    {"psd indexed", kFewColours, "psd", "/usr/bin/convert {in} -type palette {out}", 8, "pillow"},
    // Through CMYK the colours come back within rounding of ImageMagick's own conversion.
    {"psd cmyk", kColour, "psd", "/usr/bin/convert {in} -colorspace cmyk {out}", 32, nullptr, false, 1, 2},
};

// Runs the cases whose files have one of the extensions.
void RunReadCases(const std::vector<std::string>& extensions) {
  for (const ReadCase& c : kReadCases) {
    if (std::find(extensions.begin(), extensions.end(), c.extension) == extensions.end()) continue;
    SCOPED_TRACE(c.label);
    const std::string dir = KTest::MakeTempDir("read");
    const std::string source = WriteSource(dir, c.source);
    ASSERT_FALSE(source.empty());
    const std::string file = dir + "/made." + c.extension;
    ASSERT_TRUE(RunTool(c.command, source, file));
    u32 bits = 0;
    const Picture ours = LoadOurs(file, &bits);
    ASSERT_FALSE(ours.argb.empty());
    EXPECT_EQ(bits, c.sourceBits);
    Picture reference;
    if (c.reference == nullptr) {
      reference = ReadWithImageMagickOriented(file, c.alpha);
    } else if (std::string(c.reference) == "pillow") {
      reference = KExternalTools::ReadWithPillow(file, kWidth, kHeight);
    } else {
      const std::string pnm = file + ".reference.pnm";
      ASSERT_TRUE(RunTool(c.reference, file, pnm));
      reference = KExternalTools::ReadWithImageMagick(pnm, kWidth, kHeight);
    }
    EXPECT_LE(MaxChannelDifference(ours, reference), c.tolerance);
    if (c.sourceTolerance >= 0) {
      EXPECT_LE(MaxChannelDifference(ours, MakePicture(c.source)), c.sourceTolerance);
    }
  }
}

TEST(LCodecInterop, WbmpReaderGivesThePixelsTheToolsWrote) {
  RunReadCases({"wbmp"});
}
TEST(LCodecInterop, PcxReaderGivesThePixelsTheToolsWrote) {
  RunReadCases({"pcx"});
}
TEST(LCodecInterop, PnmReaderGivesThePixelsTheToolsWrote) {
  RunReadCases({"pbm", "pgm", "ppm", "pnm"});
}
TEST(LCodecInterop, SunRasterReaderGivesThePixelsTheToolsWrote) {
  RunReadCases({"ras"});
}
TEST(LCodecInterop, TgaReaderGivesThePixelsTheToolsWrote) {
  RunReadCases({"tga"});
}
TEST(LCodecInterop, PsdReaderGivesThePixelsTheToolsWrote) {
  RunReadCases({"psd"});
}

// Files the tools do not write but the readers take, made byte by byte.
TEST(LCodecInterop, ReadersTakeKindsNoToolWrites) {
  const Picture grey = MakePicture(kAlpha);
  // TGA grey with alpha, and a colour map of 32-bit entries, read by Pillow too.
  std::string greyAlpha = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  greyAlpha += {static_cast<char>(kWidth), 0, static_cast<char>(kHeight), 0, 16, 0x28};
  std::string mapped = {0, 1, 1, 0, 0, 4, 0, 32, 0, 0, 0, 0};
  mapped += {static_cast<char>(kWidth), 0, static_cast<char>(kHeight), 0, 8, 0x28};
  const u32 map[4] = {0x80FF0000, 0xFF00FF00, 0x000000FF, 0x40102030};
  for (u32 c : map)
    mapped += {static_cast<char>(LArgbB(c)), static_cast<char>(LArgbG(c)), static_cast<char>(LArgbR(c)),
               static_cast<char>(LArgbA(c))};
  Picture expectGrey{kWidth, kHeight, {}};
  Picture expectMapped{kWidth, kHeight, {}};
  for (i32 i = 0; i < kWidth * kHeight; ++i) {
    const u8 g = LArgbR(grey.argb[i]);
    greyAlpha += {static_cast<char>(g), static_cast<char>(LArgbA(grey.argb[i]))};
    expectGrey.argb.push_back(LMakeArgb(LArgbA(grey.argb[i]), g, g, g));
    mapped += static_cast<char>(i % 4);
    expectMapped.argb.push_back(map[i % 4]);
  }
  const std::string dir = KTest::MakeTempDir("bytes");
  // Pillow reads grey with alpha but not 32-bit colour maps; ImageMagick the other way round.
  for (auto [name, bytes, expect, pillow] : {std::tuple{"grey-alpha.tga", greyAlpha, expectGrey, true},
                                             std::tuple{"mapped32.tga", mapped, expectMapped, false}}) {
    SCOPED_TRACE(name);
    const std::string path = dir + "/" + name;
    ASSERT_TRUE(KTest::WriteFile(path, bytes));
    const Picture ours = LoadOurs(path);
    EXPECT_EQ(MaxChannelDifference(ours, expect), 0);
    const Picture tool = pillow ? KExternalTools::ReadWithPillow(path, kWidth, kHeight)
                                : ReadWithImageMagickOriented(path, /*alpha=*/true);
    EXPECT_EQ(MaxChannelDifference(ours, tool), 0);
  }
}

struct WriteCase {
  const char* label;
  Source source;
  const char* file;
  u32 pnmVariant;
  std::vector<const char*> netpbm;  // decoders of {in} to a PNM file {out}
  bool pillow;
  bool alpha = false;
  int tolerance = 0;
};

// A layered document's merged picture has no transparency for ImageMagick
// (the layer count is positive); its layer has.
void ExpectLayeredDocument(const std::string& path, const Picture& picture) {
  EXPECT_EQ(MaxChannelDifference(ReadWithImageMagickOriented(path, /*alpha=*/false, 0), Opaque(picture)), 0);
  EXPECT_EQ(MaxChannelDifference(ReadWithImageMagickOriented(path, /*alpha=*/true, 1), picture), 0);
}

TEST(LCodecInterop, WrittenFilesReadBackByTheTools) {
  const WriteCase cases[] = {
      {"wbmp", kBlackWhite, "out.wbmp", 5, {"wbmptopbm {in} > {out}"}, false},
      {"pcx colours", kColour, "out.pcx", 5, {"pcxtoppm {in} > {out}"}, true},
      {"pcx runs", kRuns, "out.pcx", 5, {"pcxtoppm {in} > {out}"}, true},
      {"pbm plain", kBlackWhite, "out.pbm", 0, {"pnmtopnm {in} > {out}"}, true},
      {"pgm plain", kGrey, "out.pgm", 1, {"pnmtopnm {in} > {out}"}, true},
      {"ppm plain", kColour, "out.ppm", 2, {"pnmtopnm {in} > {out}"}, true},
      {"pbm raw", kBlackWhite, "out.pbm", 3, {"pnmtopnm {in} > {out}"}, true},
      {"pgm raw", kGrey, "out.pnm", 4, {"pnmtopnm {in} > {out}"}, true},
      {"ppm raw", kColour, "out.ppm", 5, {"pnmtopnm {in} > {out}"}, true},
      {"ras", kColour, "out.ras", 5, {"rasttopnm {in} > {out}"}, true},
      {"tga grey", kGrey, "out.tga", 5, {"tgatoppm {in} > {out}"}, true},
      {"tga colour map", kFewColours, "out.tga", 5, {"tgatoppm {in} > {out}"}, true},
      {"tga true colour", kColour, "out.tga", 5, {"tgatoppm {in} > {out}"}, true},
      {"tga rle", kRuns, "out.tga", 5, {"tgatoppm {in} > {out}"}, true},
      {"tga alpha", kAlpha, "out.tga", 5, {}, true, true},
      // Pillow expects each layer channel's data to end on an even offset; the layout pads
      // nothing, so it reads only documents whose channel data sizes are even (as packed runs are).
      {"psd", kColour, "out.psd", 5, {}, false},
      {"psd alpha", kAlpha, "out.psd", 5, {}, false, true},
      {"psd runs", kRuns, "out.psd", 5, {}, true},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Picture picture = MakePicture(c.source);
    LBitmap bitmap;
    ASSERT_TRUE(KImagingTest::MakeBitmap(&bitmap, c.alpha ? 0 : 1, kWidth, kHeight, picture.argb, /*bottomUp=*/true));
    const std::string dir = KTest::MakeTempDir("write");
    const std::string path = dir + "/" + c.file;
    LImageSaveOptions options;
    options.pnmVariant = c.pnmVariant;
    LSyncJobContext job;
    ASSERT_TRUE(LSaveImageFileWithProgress(&job, &bitmap, path.c_str(), &options, 100));
    if (std::string(c.file).ends_with(".psd")) {
      ExpectLayeredDocument(path, picture);
    } else {
      EXPECT_LE(MaxChannelDifference(ReadWithImageMagickOriented(path, c.alpha), picture), c.tolerance);
    }
    for (const char* command : c.netpbm) {
      const std::string pnm = path + ".netpbm.pnm";
      ASSERT_TRUE(RunTool(command, path, pnm)) << command;
      EXPECT_LE(MaxChannelDifference(KExternalTools::ReadWithImageMagick(pnm, kWidth, kHeight), picture), c.tolerance)
          << command;
    }
    if (c.pillow) {
      EXPECT_LE(MaxChannelDifference(KExternalTools::ReadWithPillow(path, kWidth, kHeight), picture), c.tolerance);
    }
    // And our own reader takes it back unchanged.
    EXPECT_LE(MaxChannelDifference(LoadOurs(path), picture), c.tolerance);
  }
}

}  // namespace
