/*
 * Support code for codec tests: a job that records its callbacks, a builder for BMP files with
 * adjustable and deliberately inconsistent fields, and wrappers that run a reader or writer on
 * bytes in memory. The wrappers go through a file in a temporary directory, because the codecs
 * work on file descriptors. Each one sets up the request and a job, calls the codec and hands back
 * its result code or the bytes written.
 */
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/LBufferedFile.h"
#include "foundation/LJobContext.h"
#include "foundation/LSyncJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/codecs/LBmpCodec.h"
#include "testsupport/TestEnvironment.h"

namespace KCodecTest {

// A job that keeps what it was told.
class RecordingJob : public LSyncJobContext {
 public:
  // The text is copied into a string, so a test can look at it after the caller's buffer is gone.
  void ShowMessage(const char* text) override { messages.emplace_back(text); }
  void SetStatusText(const char* text, i32 line) override {
    // Both lists grow together: statusLines[i] belongs to statuses[i].
    statuses.emplace_back(text);
    statusLines.push_back(line);
  }
  void SetProgress(double fraction) override { progress.push_back(fraction); }
  std::vector<std::string> messages;
  std::vector<std::string> statuses;
  std::vector<i32> statusLines;
  std::vector<double> progress;
};

// Low byte first; bits above the lower 16 are dropped.
inline void Put16(std::string* s, u32 v) {
  s->push_back(static_cast<char>(v & 0xFF));
  s->push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string* s, u32 v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// The parts of a BMP file a test varies; BuildBmp lays them out.
struct BmpSpec {
  // 12 selects the short core header with 16-bit dimensions; other sizes share the 40-byte layout
  // and are extended from there.
  u32 headerSize = 40;
  i32 width = 1;
  i32 height = 1;
  u32 bitCount = 24;
  u32 compression = 0;
  u32 coloursUsed = 0;
  u32 masks[4] = {};         // written after a 40-byte header with compression 3, or inside larger headers
  std::vector<u32> palette;  // ARGB words; written B, G, R, 0 (3 bytes after a core header)
  std::string pixels;
  // A non-zero value makes the stored offset disagree with where the pixels really are, to test
  // how a reader copes.
  i64 dataOffsetAdjust = 0;  // added to the correct offset
  // Needs at least two characters, since the offset and size sums count on a 14-byte file header;
  // further ones are cut off.
  std::string type = "BM";
};

// Fields are written as given without checking that they fit together, so a test can describe a
// malformed file. The pixels must already be in file form, with any row padding included.
inline std::string BuildBmp(const BmpSpec& spec) {
  std::string info;
  if (spec.headerSize == 12) {
    Put32(&info, 12);
    Put16(&info, static_cast<u32>(spec.width));
    Put16(&info, static_cast<u32>(spec.height));
    Put16(&info, 1);
    Put16(&info, spec.bitCount);
  } else {
    Put32(&info, spec.headerSize);
    Put32(&info, static_cast<u32>(spec.width));
    // A negative height keeps its two's complement bits, which is how BMP marks rows stored top
    // first.
    Put32(&info, static_cast<u32>(spec.height));
    Put16(&info, 1);
    Put16(&info, spec.bitCount);
    Put32(&info, spec.compression);
    Put32(&info, static_cast<u32>(spec.pixels.size()));
    Put32(&info, 2835);
    Put32(&info, 2835);
    Put32(&info, spec.coloursUsed);
    Put32(&info, 0);
    // 56 is the 40-byte header plus four masks of 4 bytes. Larger headers are filled up with zeros
    // after them, so 108 gets 52 zero bytes.
    if (spec.headerSize >= 56) {
      for (u32 m : spec.masks) Put32(&info, m);
    }
    while (info.size() < spec.headerSize) info.push_back('\0');
    // With a plain 40-byte header the masks follow it as separate data, and only the three colour
    // masks are written.
    if (spec.headerSize == 40 && spec.compression == 3) {
      for (int i = 0; i < 3; ++i) Put32(&info, spec.masks[i]);
    }
  }
  for (u32 c : spec.palette) {
    info.push_back(static_cast<char>(c & 0xFF));
    info.push_back(static_cast<char>((c >> 8) & 0xFF));
    info.push_back(static_cast<char>((c >> 16) & 0xFF));
    if (spec.headerSize != 12) info.push_back('\0');
  }
  std::string file = spec.type.substr(0, 2);
  // Counts the 14-byte file header, the info header with any masks, and the palette. A 40-byte
  // header with two palette entries gives 14 + 40 + 8 = 62. The adjustment changes only this
  // field, not the file size or the layout.
  const u32 offset = static_cast<u32>(14 + info.size() + spec.dataOffsetAdjust);
  Put32(&file, static_cast<u32>(14 + info.size() + spec.pixels.size()));
  Put32(&file, 0);
  Put32(&file, offset);
  return file + info + spec.pixels;
}

// Decodes bytes as a ".bmp" file.
inline int DecodeBmpBytes(const std::string& bytes, LBitmap* bitmap, u32* sourceBits = nullptr) {
  const std::string path = KTest::MakeTempDir("bmp") + "/in.bmp";
  // -1 means the test could not write its input file, which keeps it apart from the decoder's own
  // results.
  if (!KTest::WriteFile(path, bytes)) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  LBufferedFile file;
  file.Attach(fd);
  LSyncJobContext job;
  LImageDecodeRequest request;
  request.file = &file;
  request.bitmap = bitmap;
  const int result = DecodeBmp(&job, &request);
  // Copied whatever the result was, so it says something about the picture only after a successful
  // decode.
  if (sourceBits != nullptr) *sourceBits = request.sourceBits;
  return result;
}

// Encodes a bitmap as BMP bytes with the given mode (1 = 32-bit, 0 = 24-bit).
inline std::string EncodeBmpBytes(const LBitmap& bitmap, u32 bmpMode, int* result = nullptr) {
  const std::string path = KTest::MakeTempDir("bmp") + "/out.bmp";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  LOutputFile out(fd);
  LImageSaveOptions options;
  options.bmpMode = bmpMode;
  LImageEncodeRequest request;
  request.bitmap = &bitmap;
  request.options = &options;
  request.out = &out;
  LSyncJobContext job;
  const int r = EncodeBmp(&job, &request);
  if (result != nullptr) *result = r;
  // The file is read back even when the encoder failed; pass result to tell a complete file from a
  // partial one.
  return KTest::ReadFile(path);
}

// Runs a reader over bytes presented as a file.
using Decoder = int (*)(LJobContext*, LImageDecodeRequest*);
// The file name has no extension, so the format rests entirely on the decoder passed in.
inline int DecodeBytes(Decoder decoder, const std::string& bytes, LBitmap* bitmap, u32* sourceBits = nullptr) {
  const std::string path = KTest::MakeTempDir("decode") + "/in";
  if (!KTest::WriteFile(path, bytes)) return -1;
  LBufferedFile file;
  file.Attach(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  LSyncJobContext job;
  LImageDecodeRequest request;
  request.file = &file;
  request.bitmap = bitmap;
  const int result = decoder(&job, &request);
  if (sourceBits != nullptr) *sourceBits = request.sourceBits;
  return result;
}

// Runs a writer and returns the bytes it wrote.
using Encoder = int (*)(LJobContext*, const LImageEncodeRequest*);
// The request only points at the bitmap and options, which is enough because it does not outlive
// this call; that holds for the default options too.
inline std::string EncodeBytes(Encoder encoder, const LBitmap& bitmap, const LImageSaveOptions& options = {},
                               int* result = nullptr) {
  const std::string path = KTest::MakeTempDir("encode") + "/out";
  LOutputFile out(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  LImageEncodeRequest request;
  request.bitmap = &bitmap;
  request.options = &options;
  request.out = &out;
  LSyncJobContext job;
  const int r = encoder(&job, &request);
  if (result != nullptr) *result = r;
  return KTest::ReadFile(path);
}

// Each char goes through u8 first, or bytes from 0x80 up could be sign-extended and spoil the
// higher bits. The string must reach at least to at + 3. On a file from BuildBmp, position 10
// gives the stored pixel offset.
inline u32 Le32(const std::string& s, size_t at) {
  return static_cast<u32>(static_cast<u8>(s[at])) | (static_cast<u32>(static_cast<u8>(s[at + 1])) << 8) |
         (static_cast<u32>(static_cast<u8>(s[at + 2])) << 16) | (static_cast<u32>(static_cast<u8>(s[at + 3])) << 24);
}

}  // namespace KCodecTest
