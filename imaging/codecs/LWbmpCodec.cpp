/*
 * Reads and writes one-bit wireless bitmaps. Both directions work a row at a time through a small
 * packed row buffer, with the dimensions stored as variable-length integers ahead of the rows.
 * Decoding spreads each bit to three equal bytes; encoding computes a luminance for each pixel and
 * lets a partly random test decide between black and white.
 */
#include "imaging/codecs/LWbmpCodec.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/LBufferedFile.h"
#include "foundation/LJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/LBitmapCursor.h"
#include "imaging/codecs/LCodecIO.h"

namespace {

// A multi-byte integer: 7-bit groups, most significant first, bit 7 set on
// all but the last. Values beyond 32 bits fail (no picture is that large).
bool ReadWbmpInt(LBufferedFile* file, u32* value) {
  // The bytes 0x82 0x2C give 2 * 128 + 44 = 300. The 64-bit value leaves room for the shift, as
  // the check in each round keeps it within 32 bits beforehand.
  u64 v = 0;
  for (;;) {
    u8 b = 0;
    if (!LCodecReadByte(file, &b)) return false;
    v = (v << 7) | (b & 0x7F);
    if (v > 0xFFFFFFFFull) return false;
    if ((b & 0x80) == 0) break;
  }
  *value = static_cast<u32>(v);
  return true;
}

// The groups from the highest non-zero one down (at most four: bits 0-27).
void WriteWbmpInt(LCodecWriter* out, u32 value) {
  // Stays 0 for values below 128, so zero is still written as one byte.
  int top = 0;
  for (int g = 3; g > 0; --g) {
    if ((value >> (7 * g)) & 0x7F) {
      top = g;
      break;
    }
  }
  for (int g = top; g >= 0; --g) out->PutByte(static_cast<u8>(((value >> (7 * g)) & 0x7F) | (g > 0 ? 0x80 : 0)));
}

// The dithered decision for one pixel of luminance l at pixel number p.
bool IsWhite(double l, u64 p) {
  // Drawn before the early returns, so solid pixels also advance the random sequence.
  const int r1 = std::rand();
  // These two cut-offs also keep the divisions below away from zero.
  if (l <= 0.1) return false;
  if (l >= 0.9) return true;
  // A regular pattern with b white pixels in every a + b. For l = 0.25, a is 3 and b is 1, so
  // pixel numbers 0, 4, 8 and so on turn white; for l = 0.75 three of every four do.
  const double a = l < 0.5 ? (1 - l) / l : 1;
  const double b = l < 0.5 ? 1 : l / (1 - l);
  if (std::rand() & 1) {
    const double period = a + b;
    const double pd = static_cast<double>(p);
    return b > pd - static_cast<double>(static_cast<u64>(pd / period)) * period;
  }
  // The other half of the draws compares l with a random threshold between 0.25 and 0.75.
  return l > ((r1 % 1000) / 999.0 - 0.5) * 0.5 + 0.5;
}

}  // namespace

int DecodeWbmp(LJobContext* job, LImageDecodeRequest* request) {
  LCodecSetStatus(job, "Decoding %s image", "WBMP");
  LBufferedFile* file = request->file;
  u32 type = 0;
  u8 fixed = 0;
  u32 width = 0;
  u32 height = 0;
  if (!ReadWbmpInt(file, &type) || type != 0) return 2;
  if (!LCodecReadByte(file, &fixed) || fixed != 0) return 2;
  if (!ReadWbmpInt(file, &width) || !ReadWbmpInt(file, &height)) return 2;
  // Checked before the row size is computed and anything is allocated.
  if (!LImageSizeAllowed(width, height, 3)) return 2;
  const u64 rowBytes = (static_cast<u64>(width) + 7) / 8;
  const i64 left = LCodecBytesLeft(file);
  // Rows are padded to whole bytes, so a width of 10 needs 2 bytes a row. A negative count skips
  // this check.
  if (left >= 0 && static_cast<u64>(left) < rowBytes * height) return 2;
  job->SetProgress(0);
  if (job->IsStopRequested()) return 1;
  LBitmap* bitmap = request->bitmap;
  if (!bitmap->Create(static_cast<i32>(width), static_cast<i32>(height), 1)) return 2;
  std::unique_ptr<u8[]> row(new (std::nothrow) u8[rowBytes]);
  if (!row) return 2;
  LCodecProgress progress(job);
  u8* pixels = bitmap->GetPixels();
  for (u32 y = 0; y < height; ++y) {
    if (!LCodecReadExact(file, row.get(), rowBytes)) return 2;
    u8* out = pixels + static_cast<u64>(y) * bitmap->stride;
    for (u32 x = 0; x < width; ++x, out += 3) {
      // Pixel 10 is bit 5 of byte 1.
      const u8 v = (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
      out[0] = out[1] = out[2] = v;
    }
    if (!progress.Report(static_cast<double>(y + 1) / height)) return 1;
  }
  request->sourceBits = 2;
  return 0;
}

int EncodeWbmp(LJobContext* job, const LImageEncodeRequest* request) {
  LCodecSetStatus(job, "Encoding %s image", "WBMP");
  const LBitmap& bitmap = *request->bitmap;
  if (!bitmap.IsValid()) return 2;
  LCodecWriter out(request->out->fd.Get());
  // The type and the fixed header byte, both zero as the reader demands.
  out.PutByte(0);
  out.PutByte(0);
  WriteWbmpInt(&out, static_cast<u32>(bitmap.width));
  WriteWbmpInt(&out, static_cast<u32>(bitmap.height));
  const u64 width = static_cast<u64>(bitmap.width);
  const u64 rowBytes = (width + 7) / 8;
  std::unique_ptr<u8[]> row(new (std::nothrow) u8[rowBytes]);
  if (!row) return 2;
  LBitmapPixelCursor in;
  in.InitReader(bitmap, 0);
  // Pixel numbers run on across rows, so the regular pattern does not restart at each left edge.
  u64 before = 0;
  for (i32 y = 0; y < bitmap.height; ++y) {
    // Only white pixels set bits below, so the previous row must be cleared first.
    std::memset(row.get(), 0, rowBytes);
    for (u64 x = 0; x < width; ++x, in.Next()) {
      const u32 c = in.Read();
      // The weights add up to 1, which keeps l between 0 and 1.
      const double l = LArgbR(c) / 255.0 * 0.3 + LArgbG(c) / 255.0 * 0.59 + LArgbB(c) / 255.0 * 0.11;
      if (IsWhite(l, before + x)) row[x / 8] |= static_cast<u8>(0x80 >> (x % 8));
    }
    before += width;
    out.Put(row.get(), rowBytes);
    if (out.Failed()) return 2;
  }
  return out.Flush() ? 0 : 2;
}
