/*
 * Writes GIF files, either frame by frame through LGifWriter or as a single picture through
 * LEncodeGifImage. The first AddFrame on an empty output puts out the signature, screen, global
 * table and loop extension, so those settings have to be filled in before it. A frame is then
 * reduced to palette indices, LZW packed and written behind its control extension. Finish adds the
 * trailer and, when a screen dimension was left at 0, rewrites the first 13 bytes with the extent
 * the frames reached.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/LJobContext.h"
#include "foundation/LOperationProgress.h"
#include "imaging/LBitmap.h"
#include "imaging/LIndexedColor.h"
#include "imaging/codecs/LCodecShared.h"
#include "imaging/codecs/LGifCodec.h"
#include "imaging/codecs/LLzwEncoder.h"

namespace {

constexpr u8 kTrailer = 0x3B;

// Counts the binary digits of value: 0 gives 0, 4 gives 3 and 255 gives 8.
u32 BitsOf(u64 value) {
  u32 bits = 0;
  while (value > 0) ++bits, value >>= 1;
  return bits;
}

// The palette as red, green, blue, padded with zero entries to 2^bits.
void WriteColourTable(LCodecWriter* out, const LColorPalette& palette, u32 bits) {
  const u64 size = u64{1} << bits;
  for (u64 i = 0; i < size; ++i) {
    // Entries are stored blue first, so their bytes go out in reverse. The padding is needed
    // because a reader takes the table's length from its bit count, not from the number of colours
    // used.
    if (i < palette.count) {
      const u8* e = palette.entries.data() + 3 * i;
      out->PutByte(e[2]);
      out->PutByte(e[1]);
      out->PutByte(e[0]);
    } else {
      out->PutZeros(3);
    }
  }
}

}  // namespace

// The largest index, entries - 1, decides the width: 5 entries give BitsOf(4) = 3 and so a table
// of 8. An empty or one-colour palette still gets 1 bit, since GIF has no table smaller than 2
// entries.
u32 LGifTableBits(u64 entries) {
  const u32 bits = BitsOf(entries > 0 ? entries - 1 : 0);
  return bits < 1 ? 1 : bits;
}

// Like LGifTableBits but never below 2, the smallest code size GIF allows even for a two-colour
// image.
u32 LGifMinimumCodeSize(u64 entries) {
  const u32 bits = BitsOf(entries > 0 ? entries - 1 : 0);
  return bits < 2 ? 2 : bits;
}

bool LGifWriteScreen(LCodecWriter* out, const LGifScreenDescriptor& screen) {
  out->PutU16LE(screen.width);
  out->PutU16LE(screen.height);
  out->PutByte(screen.flags);
  out->PutByte(screen.background);
  out->PutByte(screen.aspect);
  return !out->Failed();
}

bool LGifWriteExtension(LCodecWriter* out, const LGifExtensionBlock& block) {
  if (block.introducer != 0x21) return false;
  out->PutByte(block.introducer);
  out->PutByte(block.label);
  out->PutByte(block.blockSize);
  out->Put(block.identifier, 8);
  out->Put(block.code, 3);
  for (const LGifExtensionBlock::SubBlock& sub : block.subBlocks) {
    out->PutByte(sub.length);
    out->Put(sub.data, sub.length);
  }
  // A zero length ends the sub-blocks; without it a reader would take the bytes of the next block
  // for more data.
  out->PutByte(0);
  return !out->Failed();
}

bool LGifWriteControlExtension(LCodecWriter* out, u32 disposal, bool transparent, u32 delay, u32 transparentIndex) {
  const u8 head[3] = {0x21, 0xF9, 4};
  out->Put(head, 3);
  // Disposal sits in bits 2 to 4 and transparency in bit 0, so disposal 2 with transparency gives
  // 9.
  out->PutByte(static_cast<u8>(((disposal << 2) & 0x1C) | (transparent ? 1 : 0)));
  out->PutU16LE(delay);
  out->PutByte(static_cast<u8>(transparent ? transparentIndex : 0));
  out->PutByte(0);
  return !out->Failed();
}

// The writer keeps the pointer, so the output has to outlive it.
LGifWriter::LGifWriter(LOutputFile* out) : out_(out), writer_(out->fd.Get()), open_(out->fd.IsValid()) {}

bool LGifWriter::WriteHead() {
  writer_.Put(version == 1 ? "GIF87a" : "GIF89a", 6);
  if (!LGifWriteScreen(&writer_, screen)) return false;
  if (globalPalette.count > 0) WriteColourTable(&writer_, globalPalette, LGifTableBits(globalPalette.count));
  if (loopCount >= 0) {
    LGifExtensionBlock loop;
    LGifLoopExtension(&loop, static_cast<u16>(loopCount & 0xFFFF));
    if (!LGifWriteExtension(&writer_, loop)) return false;
  }
  return !writer_.Failed();
}

int LGifWriter::AddFrame(LJobContext* job, const LBitmap& bitmap, u32 left, u32 top, u32 delayMs, bool useGlobalPalette,
                         u64 maxColors) {
  if (!open_ || !out_->fd.Get()) return 2;
  if (useGlobalPalette && (globalPalette.count < 2 || globalPalette.count > 256)) return 2;
  const i64 position = LCodecTell(out_->fd.Get());
  // The head goes out only when nothing is in the file and nothing is pending; the position alone
  // would miss a head still waiting in the buffer.
  if ((position <= 0 && writer_.Pending() == 0) && !WriteHead()) return 2;
  if (job->IsStopRequested()) return 2;

  LColorPalette framePalette;
  const LColorPalette* palette = &globalPalette;
  if (!useGlobalPalette) {
    LOperationProgress step(job, 0, 0.5);
    LPaletteRequest request{&bitmap, maxColors, paletteMethod, 0, &framePalette};
    const int result = LPaletteGenerator(&step, &request);
    if (result != 0) return result;
    palette = &framePalette;
  }
  LBitmap indexed;
  LOperationProgress mapping(job, useGlobalPalette ? 0 : 0.5, 0.25);
  LIndexedRequest request{&bitmap, palette, &indexed, dither};
  const int mapped = LConvertToIndexed(&mapping, &request);
  if (mapped != 0) return mapped;
  // The frame's far edge must fit the 16-bit screen fields. Widening before adding keeps a large
  // left or top from wrapping past the test: 65000 + 600 = 65600 is refused.
  if (static_cast<u64>(left) + static_cast<u64>(indexed.width) > 65535 ||
      static_cast<u64>(top) + static_cast<u64>(indexed.height) > 65535) {
    return 2;
  }
  LOperationProgress writing(job, 0.75, 0.25);
  const int result = WriteFrame(&writing, indexed, *palette, !useGlobalPalette, left, top, delayMs);
  if (result != 0) return result;
  // A screen dimension of 0 follows the frames, so their furthest edge is kept for Finish.
  if (screen.width == 0) extentWidth = static_cast<u16>(std::max<u64>(extentWidth, left + indexed.width));
  if (screen.height == 0) extentHeight = static_cast<u16>(std::max<u64>(extentHeight, top + indexed.height));
  ++frames;
  job->SetProgress(1.0);
  return 0;
}

int LGifWriter::WriteFrame(LJobContext* job, const LBitmap& indexed, const LColorPalette& palette, bool local, u32 left,
                           u32 top, u32 delayMs) {
  const bool transparent = palette.transparentIndex != LColorPalette::kNoTransparency;
  // GIF counts delays in hundredths of a second: 100 ms is written as 10, and anything under 10 ms
  // as 0.
  if (!LGifWriteControlExtension(&writer_, disposal, transparent, delayMs / 10,
                                 static_cast<u32>(palette.transparentIndex))) {
    return 2;
  }
  // The indices top row first, width bytes a row.
  const u64 width = static_cast<u64>(indexed.width);
  const u64 height = static_cast<u64>(indexed.height);
  std::unique_ptr<u8[]> rows;
  const u8* indices = indexed.GetPixelsIfPresent();
  // The encoder takes width * height bytes in one run, so rows with padding between them are first
  // packed together.
  if (indexed.stride != width) {
    rows.reset(new (std::nothrow) u8[width * height]);
    if (!rows) return 2;
    for (u64 y = 0; y < height; ++y) std::memcpy(rows.get() + y * width, indices + y * indexed.stride, width);
    indices = rows.get();
  }
  const u32 minimum = LGifMinimumCodeSize(palette.count);
  const LLzwParams params = LLzwParams::ForMinimumCodeSize(minimum);
  LLzwOutput packed;
  const int result = LLzwEncode(&params, job, &packed, indices, width * height, /*lsbFirst=*/true);
  if (result != 0) return result;

  writer_.PutByte(0x2C);
  writer_.PutU16LE(left);
  writer_.PutU16LE(top);
  writer_.PutU16LE(static_cast<u32>(width));
  writer_.PutU16LE(static_cast<u32>(height));
  const u32 tableBits = LGifTableBits(palette.count);
  // The size field holds the bit count less one: a local table of 256 colours has 8 bits and gives
  // 0x87.
  writer_.PutByte(static_cast<u8>(local ? 0x80 | (tableBits - 1) : 0));
  if (local) WriteColourTable(&writer_, palette, tableBits);
  writer_.PutByte(static_cast<u8>(minimum));
  // A sub-block holds at most 255 bytes, so 600 packed bytes go out as 255, 255 and 90.
  for (u64 at = 0; at < packed.size; at += 255) {
    const u64 length = std::min<u64>(255, packed.size - at);
    writer_.PutByte(static_cast<u8>(length));
    writer_.Put(packed.data.get() + at, length);
    if (writer_.Failed()) return 2;
    if (job->IsStopRequested()) return 1;
  }
  writer_.PutByte(0);
  return writer_.Failed() ? 2 : 0;
}

bool LGifWriter::Finish() {
  if (!open_) return false;
  // Cleared first, so that a second Finish or a later AddFrame is refused even when a step below
  // fails.
  open_ = false;
  writer_.PutByte(kTrailer);
  if (!writer_.Flush()) return false;
  if (screen.width != 0 && screen.height != 0) return true;
  // The screen grows to the frames' extent: the head is written again.
  LGifScreenDescriptor grown;
  grown.width = screen.width != 0 ? screen.width : extentWidth;
  grown.height = screen.height != 0 ? screen.height : extentHeight;
  if (screen.flags & 0x80) {
    // The size bits must stay as they were, because the table already in the file has that length.
    // They are repeated as the colour resolution, so 7 gives 0xF7.
    const u32 c = screen.flags & 7;
    grown.flags = static_cast<u8>(0x80 | (c << 4) | c);
  }
  grown.background = screen.background;
  u8 head[13];
  std::memcpy(head, version == 1 ? "GIF87a" : "GIF89a", 6);
  LStoreU16(head + 6, grown.width);
  LStoreU16(head + 8, grown.height);
  head[10] = grown.flags;
  head[11] = grown.background;
  head[12] = 0;
  const i64 end = LCodecTell(out_->fd.Get());
  return end >= 0 && LCodecPatch(out_->fd.Get(), 0, head, sizeof head, end);
}

int LEncodeGifImage(LJobContext* job, const LImageEncodeRequest* request) {
  LCodecSetStatus(job, "Encoding %s image", "GIF");
  const LBitmap& bitmap = *request->bitmap;
  if (!bitmap.IsValid() || bitmap.width > 65535 || bitmap.height > 65535) return 2;
  LGifWriter writer(request->out);
  // With both dimensions set, Finish has no head to rewrite.
  writer.screen.width = static_cast<u16>(bitmap.width);
  writer.screen.height = static_cast<u16>(bitmap.height);
  writer.extentWidth = writer.screen.width;
  writer.extentHeight = writer.screen.height;
  const int result = writer.AddFrame(job, bitmap, 0, 0, 100, /*useGlobalPalette=*/false, 256);
  if (result != 0) return result;
  return writer.Finish() ? 0 : 2;
}
