/*
 * Writes uncompressed Windows bitmap files. EncodeBmp converts the picture to the format of the
 * chosen mode when needed, writes a file header with empty size fields and calls EncodeDib for the
 * info header and the rows. Sizes are patched in afterwards, so the output descriptor must be
 * seekable. Patch positions count from where the descriptor stood at the start, and each patch
 * returns to the end.
 */
#include "imaging/codecs/LBmpCodec.h"

#include <cstring>
#include <memory>
#include <new>

#include "foundation/LJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/LBitmapCursor.h"
#include "imaging/codecs/LCodecIO.h"

namespace {

constexpr u32 kInfoHeader32 = 124;
constexpr u32 kInfoHeader24 = 40;
constexpr u32 kFileHeader = 14;

void Put16(u8* p, u32 v) {
  LStoreU16(p, static_cast<u16>(v));
}

// The info header: 124 bytes with bit-field masks and the sRGB tag for
// 32-bit files, its first 40 bytes for 24-bit ones.
u32 BuildInfoHeader(u8* h, const LBitmap& bitmap, u32 mode) {
  const bool wide = mode == kLDib32;
  const u32 size = wide ? kInfoHeader32 : kInfoHeader24;
  // Clears all 124 bytes, so every field not set below, such as the colour count, goes out as 0.
  std::memset(h, 0, kInfoHeader32);
  LStoreU32(h, size);
  LStoreU32(h + 4, static_cast<u32>(bitmap.width));
  LStoreU32(h + 8, static_cast<u32>(bitmap.height));  // positive: bottom-up rows
  Put16(h + 12, 1);
  Put16(h + 14, wide ? 32 : 24);
  LStoreU32(h + 16, wide ? 3 : 0);
  // h + 20: image size, patched once the rows are written
  LStoreU32(h + 24, static_cast<u32>(bitmap.xResolution));
  LStoreU32(h + 28, static_cast<u32>(bitmap.yResolution));
  if (wide) {
    // Red, green, blue and alpha masks; for little-endian words they match the blue, green, red,
    // alpha bytes EncodeDib writes.
    LStoreU32(h + 40, 0x00FF0000);
    LStoreU32(h + 44, 0x0000FF00);
    LStoreU32(h + 48, 0x000000FF);
    LStoreU32(h + 52, 0xFF000000);
    std::memcpy(h + 56, "BGRs", 4);
  }
  return size;
}

// The bitmap in the writer's format, made pixel by pixel in picture order:
// 32-bit with alpha 255, or 24-bit blended over the background.
bool MakeTargetCopy(const LBitmap& src, i32 targetFormat, const u8 background[3], LBitmap* out) {
  if (!out->Create(src.width, src.height, targetFormat)) return false;
  LBitmapPixelCursor in;
  LBitmapPixelCursor dst;
  in.InitReader(src, 0);
  dst.InitWriter(*out, 0);
  if (in.count != dst.count) return false;
  for (; !in.AtEnd(); in.Next(), dst.Next()) {
    u32 c = in.Read();
    if (targetFormat == 0) {
      c |= 0xFF000000u;
    } else if (LArgbA(c) != 255) {
      const u32 a = LArgbA(c);
      // The shift divides by 256, not 255, so opaque pixels must bypass the blend: 255 would
      // become 254. Alpha 128 with channel 200 over 255 gives (127 x 255 + 200 x 128) >> 8 = 226.
      auto over = [a](u32 channel, u32 back) { return ((255 - a) * back + channel * a) >> 8; };
      c = LMakeArgb(255, over(LArgbR(c), background[2]), over(LArgbG(c), background[1]),
                    over(LArgbB(c), background[0]));
    }
    dst.Write(c);
  }
  return true;
}

}  // namespace

int EncodeDib(LJobContext* job, LDibEncodeRequest* request) {
  LCodecSetStatus(job, "Encoding %s image", "DIB");
  const i32 fd = request->out->fd.Get();
  const i64 start = LCodecTell(fd);
  if (request->mode > kLDib24 || start < 0) return 2;
  const LBitmap& bitmap = *request->bitmap;
  if (!bitmap.IsValid()) return 2;
  u8 header[kInfoHeader32];
  const u32 headerSize = BuildInfoHeader(header, bitmap, request->mode);
  if (!LCodecWriteAll(fd, header, headerSize)) return 2;
  const i64 afterHeader = start + headerSize;

  const bool wide = request->mode == kLDib32;
  const u64 bytesPerPixel = wide ? 4 : 3;
  // Rounds up to a multiple of 4: 5 pixels of 3 bytes give (15 + 3) & ~3 = 16.
  const u64 paddedRow = (bytesPerPixel * static_cast<u64>(bitmap.width) + 3) & ~u64{3};
  std::unique_ptr<u8[]> row(new (std::nothrow) u8[paddedRow]);
  if (!row) return 2;
  // The pixel loop never touches the padding bytes, so clearing them once keeps them 0 in every
  // row.
  std::memset(row.get(), 0, paddedRow);
  LBitmapPixelCursor cursor;
  cursor.InitReader(bitmap, 5);  // the picture's bottom row first
  const i64 h = bitmap.height;
  for (i64 y = 0; y < h; ++y) {
    for (i64 x = 0; x < bitmap.width; ++x, cursor.Next()) {
      const u32 c = cursor.Read();
      u8* p = row.get() + static_cast<u64>(x) * bytesPerPixel;
      p[0] = LArgbB(c), p[1] = LArgbG(c), p[2] = LArgbR(c);
      if (wide) p[3] = LArgbA(c);
    }
    if (!LCodecWriteAll(fd, row.get(), paddedRow)) return 2;
    job->SetProgress(static_cast<double>(y + 1) / h * 0.8 + 0.2);
    if (job->IsStopRequested()) return 1;
  }
  const i64 end = LCodecTell(fd);
  u8 imageSize[4];
  LStoreU32(imageSize, static_cast<u32>(end - afterHeader));
  // The size field lies 20 bytes into the info header. The patch puts the descriptor back at the
  // end, where EncodeBmp measures the file size.
  if (end < 0 || !LCodecPatch(fd, start + 20, imageSize, 4, end)) return 2;
  request->paletteEntries = 0;
  return 0;
}

int EncodeBmp(LJobContext* job, const LImageEncodeRequest* request) {
  LCodecSetStatus(job, "Encoding %s image", "BMP");
  static const LImageSaveOptions kDefaults;
  const LImageSaveOptions* options = request->options != nullptr ? request->options : &kDefaults;
  // The options and LDibMode number the two depths the opposite way round. Any other value passes
  // through unchanged and is refused by EncodeDib.
  const u32 mode = options->bmpMode == 1 ? kLDib32 : options->bmpMode == 0 ? kLDib24 : options->bmpMode;
  const i32 target = mode == kLDib32 ? 0 : 1;
  const LBitmap* source = request->bitmap;
  // Must outlive the EncodeDib call, since source may point at it.
  LBitmap copy;
  if (mode <= kLDib24 && source->format != target) {
    if (!MakeTargetCopy(*source, target, options->bmpBackground, &copy)) return 2;
    source = &copy;
  }
  const i32 fd = request->out->fd.Get();
  const i64 start = LCodecTell(fd);
  u8 fileHeader[kFileHeader] = {'B', 'M'};
  if (start < 0 || !LCodecWriteAll(fd, fileHeader, sizeof fileHeader)) return 2;
  LDibEncodeRequest dib;
  dib.bitmap = source;
  dib.mode = mode;
  dib.out = request->out;
  const int result = EncodeDib(job, &dib);
  if (result != 0) return result;
  const i64 end = LCodecTell(fd);
  u8 size[4];
  u8 offset[4];
  LStoreU32(size, static_cast<u32>(end - start));
  // Pixels start at 14 + 124 = 138 for 32-bit files and at 14 + 40 = 54 for 24-bit ones.
  LStoreU32(offset, kFileHeader + (mode == kLDib32 ? kInfoHeader32 : kInfoHeader24) + 4 * dib.paletteEntries);
  if (end < 0 || !LCodecPatch(fd, start + 2, size, 4, end) || !LCodecPatch(fd, start + 10, offset, 4, end)) return 2;
  return 0;
}
