/*
 * Turns a TGA stream into a 24-bit bitmap, or a 32-bit one when the header promises alpha. The
 * header is checked first and yields a pixel kind. That kind then drives one pixel reader, which
 * serves both the colour map and the picture itself. Rows and pixels are placed by the origin bits
 * of the descriptor, so the bitmap comes out the same way up whatever the file order. The stream
 * is read strictly forwards: header, id, map, pixels.
 */
#include "foundation/LBufferedFile.h"
#include "foundation/LJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/codecs/LCodecIO.h"
#include "imaging/codecs/LTgaCodec.h"

namespace {

enum PixelKind { kIndex = 1, kGrey = 2, kGreyAlpha = 3, kRgb16 = 4, kRgb24 = 5, kRgb32 = 6 };

constexpr u32 kBytesOf[7] = {0, 1, 1, 2, 2, 3, 4};

struct TgaHeader {
  u32 idLength, mapType, imageType, firstEntry, mapLength, entrySize, width, height, depth, descriptor;
};

// The kind of a colour-map entry by its size in bits; 0 when unknown.
u32 EntryKind(u32 entrySize) {
  if (entrySize == 15 || entrySize == 16) return kRgb16;
  if (entrySize == 24) return kRgb24;
  return entrySize == 32 ? kRgb32 : 0;
}

// The pixel kind and whether it has alpha; false for what is not accepted.
bool CheckHeader(const TgaHeader& h, u32* kind, bool* alpha) {
  // Bit 3 of the type marks run-length packets and the low three bits select the layout, so 10 is
  // packed true colour (8 + 2) and anything above 15 has unknown bits set.
  if (h.imageType > 15 || h.mapType > 1 || (h.mapType == 0 && h.mapLength != 0)) return false;
  if (h.width == 0 || h.height == 0) return false;
  const u32 alphaBits = h.descriptor & 15;
  *alpha = false;
  switch (h.imageType & 7) {
    case 1:
      if (h.mapType != 1 || h.mapLength == 0 || h.depth != 8 || EntryKind(h.entrySize) == 0) return false;
      *kind = kIndex;
      *alpha = h.entrySize == 32;
      return true;
    case 2:
      if (h.depth == 15 || h.depth == 16)
        *kind = kRgb16;
      else if (h.depth == 24)
        *kind = kRgb24;
      else if (h.depth == 32 && (alphaBits == 0 || alphaBits == 8))
        *kind = kRgb32, *alpha = alphaBits == 8;
      else
        return false;
      return true;
    // A 16-bit grey pixel is one grey byte and one alpha byte, and counts as having alpha whatever
    // the descriptor's alpha bits say.
    case 3:
      if (h.depth != 8 && h.depth != 16) return false;
      *kind = h.depth == 8 ? kGrey : kGreyAlpha;
      *alpha = h.depth == 16;
      return true;
    default:
      return false;
  }
}

// One pixel value of the kind as blue, green, red, alpha.
bool LTgaReadPixel(LBufferedFile* file, u32 kind, const u32* map, u32 entries, u8 out[4]) {
  u8 b[4];
  // Takes the bytes straight from the buffer when the whole pixel is there; a pixel that straddles
  // the buffer's end goes through the slower exact read.
  if (file->position + kBytesOf[kind] <= file->end) {
    for (u32 i = 0; i < kBytesOf[kind]; ++i) b[i] = file->buffer[file->position++];
  } else if (!LCodecReadExact(file, b, kBytesOf[kind])) {
    return false;
  }
  switch (kind) {
    case kIndex: {
      // The map array has 256 slots but only the first entries of them were filled, so a higher
      // index fails the decode.
      if (b[0] >= entries) return false;
      const u32 c = map[b[0]];
      out[0] = LArgbB(c), out[1] = LArgbG(c), out[2] = LArgbR(c), out[3] = LArgbA(c);
      return true;
    }
    case kGrey:
    case kGreyAlpha:
      out[0] = out[1] = out[2] = b[0];
      out[3] = kind == kGreyAlpha ? b[1] : 255;
      return true;
    // Five bits each for blue, green and red from the bottom up; bit 15 is ignored and the pixel
    // is opaque. For 0x7C00 the red field is 31 and the others are 0.
    case kRgb16: {
      const u32 v = LLoadU16(b);
      out[0] = LExpand5Replicated(v & 31);
      out[1] = LExpand5Replicated((v >> 5) & 31);
      out[2] = LExpand5Replicated((v >> 10) & 31);
      out[3] = 255;
      return true;
    }
    default:
      out[0] = b[0], out[1] = b[1], out[2] = b[2];
      out[3] = kind == kRgb32 ? b[3] : 255;
      return true;
  }
}

}  // namespace

// Returns 0 when done, 1 when stopped through the job and 2 on failure. A failure or stop in the
// pixel loop leaves the bitmap created but only partly filled.
int LDecodeTgaImage(LJobContext* job, LImageDecodeRequest* request) {
  LCodecSetStatus(job, "Decoding %s image", "TGA");
  LBufferedFile* file = request->file;
  u8 b[18];
  if (!LCodecReadExact(file, b, sizeof b)) return 2;
  const TgaHeader h{b[0],  b[1], b[2], LLoadU16(b + 3), LLoadU16(b + 5), b[7], LLoadU16(b + 12), LLoadU16(b + 14),
                    b[16], b[17]};
  u32 kind = 0;
  bool alpha = false;
  if (!CheckHeader(h, &kind, &alpha)) return 2;
  const i32 format = alpha ? 0 : 1;
  const u32 bpp = alpha ? 4 : 3;
  if (!LImageSizeAllowed(h.width, h.height, bpp)) return 2;
  LCodecSkip(file, h.idLength);

  u32 map[256] = {};
  u32 entries = 0;
  if ((h.imageType & 7) == 1) {
    const u32 entryKind = EntryKind(h.entrySize);
    // More stored entries than 8-bit indices can reach, or a map that ends
    // early, is a damaged file.
    if (h.firstEntry > h.mapLength || h.mapLength - h.firstEntry > 256) return 2;
    LCodecSkip(file, static_cast<u64>(h.firstEntry) * kBytesOf[entryKind]);
    entries = h.mapLength - h.firstEntry;
    for (u32 i = 0; i < entries; ++i) {
      u8 e[4];
      // An entry kind is never kIndex, so the null map is not touched here.
      if (!LTgaReadPixel(file, entryKind, nullptr, 0, e)) return 2;
      map[i] = LMakeArgb(e[3], e[2], e[1], e[0]);
    }
  } else if (h.mapType == 1) {
    // A picture that does not use its map still has to step over it; entry sizes round up to whole
    // bytes, so 15 bits take 2.
    LCodecSkip(file, static_cast<u64>(h.mapLength) * ((h.entrySize + 7) / 8));
  }
  const bool encoded = (h.imageType & 8) != 0;
  const u64 count = static_cast<u64>(h.width) * h.height;
  const i64 left = LCodecBytesLeft(file);
  // Only unpacked data has a size known in advance: 100 x 50 at 24 bits needs 15000 bytes.
  // Checking here rejects a short file before the bitmap is allocated.
  if (!encoded && left >= 0 && static_cast<u64>(left) < count * kBytesOf[kind]) return 2;

  LBitmap* bitmap = request->bitmap;
  if (!bitmap->Create(static_cast<i32>(h.width), static_cast<i32>(h.height), format)) return 2;
  const bool topDown = (h.descriptor & 0x20) != 0;
  const bool rightToLeft = (h.descriptor & 0x10) != 0;
  const i64 stride = static_cast<i64>(bitmap->stride);
  const i64 step = rightToLeft ? -static_cast<i64>(bpp) : static_cast<i64>(bpp);
  u8* pixels = bitmap->GetPixels();
  job->SetProgress(0);
  if (job->IsStopRequested()) return 1;
  LCodecProgress progress(job);
  // Packet state lives outside the row loop, so a packet may carry on into the next row.
  u32 packetLeft = 0;
  bool runPacket = false;
  u8 value[4] = {};
  for (u32 fileRow = 0; fileRow < h.height; ++fileRow) {
    const u32 y = topDown ? fileRow : h.height - 1 - fileRow;
    // A right-to-left row starts at its last pixel and moves by a negative step.
    u8* out = pixels + static_cast<i64>(y) * stride + (rightToLeft ? static_cast<i64>(h.width - 1) * bpp : 0);
    for (u32 x = 0; x < h.width; ++x, out += step) {
      if (!encoded) {
        if (!LTgaReadPixel(file, kind, map, entries, value)) return 2;
      } else {
        if (packetLeft == 0) {
          u8 header = 0;
          if (!LCodecReadByte(file, &header)) return 2;
          // The low seven bits hold the count less one: 0x83 is a run of 4 pixels, 0x03 is 4
          // separate ones.
          packetLeft = (header & 0x7F) + 1u;
          runPacket = (header & 0x80) != 0;
          // A run stores its pixel once; value keeps it until packetLeft reaches 0.
          if (runPacket && !LTgaReadPixel(file, kind, map, entries, value)) return 2;
        }
        if (!runPacket && !LTgaReadPixel(file, kind, map, entries, value)) return 2;
        --packetLeft;
      }
      out[0] = value[0], out[1] = value[1], out[2] = value[2];
      if (bpp == 4) out[3] = value[3];
    }
    if (!progress.Report(static_cast<double>(fileRow + 1) / h.height)) return 1;
  }
  request->sourceBits = h.depth;
  return 0;
}
