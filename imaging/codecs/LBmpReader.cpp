/*
 * Decodes Windows bitmaps into an LBitmap. DecodeBmp checks the file header and makes the pixel
 * offset absolute; DecodeDib then reads the info header, checks it, reads the palette, moves to
 * the pixels, creates the bitmap and picks one of four row loops. The loops rely on the limits
 * ChecksAndMasks has set in the shared DibState, so it must run before the palette is read and the
 * bitmap created. Except for direct rows, pixels go through the PixelSink cursor, which must be
 * stepped exactly once per picture pixel.
 */
#include "imaging/codecs/LBmpCodec.h"

#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/LBufferedFile.h"
#include "foundation/LJobContext.h"
#include "foundation/LOperationProgress.h"
#include "imaging/LBitmap.h"
#include "imaging/LBitmapCursor.h"
#include "imaging/codecs/LCodecIO.h"

namespace {

enum Compression : u32 { kNone = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// Height stays negative for top-down files until ChecksAndMasks flips it; 64 bits keep the
// negation of -2147483648 from overflowing.
struct DibInfo {
  u32 size = 0;
  i64 width = 0;
  i64 height = 0;
  u32 bitCount = 0;
  u32 compression = kNone;
  i32 xPixelsPerMetre = 0;
  i32 yPixelsPerMetre = 0;
  u32 coloursUsed = 0;
  u32 masks[4] = {};  // red, green, blue, alpha
  bool core = false;
};

u16 U16(const u8* p) {
  return static_cast<u16>(p[0] | (p[1] << 8));
}
u32 U32(const u8* p) {
  return LLoadU32(p);
}
i32 I32(const u8* p) {
  return static_cast<i32>(U32(p));
}

// Leaves the file just behind the header and any masks that follow it, where the palette starts.
// The size field fills b[0..3], so an index into b equals the field's offset in the header until
// the trailing masks reuse the buffer.
bool ReadDibInfoHeader(LBufferedFile* file, DibInfo* info) {
  u8 b[56];
  if (!LCodecReadExact(file, b, 4)) return false;
  info->size = U32(b);
  if (info->size == 12) {
    if (!LCodecReadExact(file, b + 4, 8)) return false;
    info->core = true;
    info->width = U16(b + 4);
    info->height = U16(b + 6);
    info->bitCount = U16(b + 10);
    info->coloursUsed = info->bitCount <= 8 ? 1u << info->bitCount : 0;
    return true;
  }
  // Headers between the core and the 40-byte one have no layout we know.
  if (info->size < 40) return false;
  if (!LCodecReadExact(file, b + 4, 36)) return false;
  info->width = I32(b + 4);
  info->height = I32(b + 8);
  info->bitCount = U16(b + 14);
  info->compression = U32(b + 16);
  info->xPixelsPerMetre = I32(b + 24);
  info->yPixelsPerMetre = I32(b + 28);
  info->coloursUsed = U32(b + 32);
  // A count of 0 means a full palette, 256 entries at 8 bits; deeper pixels keep 0 and so have no
  // palette.
  if (info->coloursUsed == 0 && info->bitCount <= 8) info->coloursUsed = 1u << info->bitCount;
  u32 consumed = 40;
  if (info->size >= 52) {
    // Larger headers carry the masks: red, green, blue, then alpha from 56 bytes on.
    const u32 maskBytes = info->size >= 56 ? 16 : 12;
    if (!LCodecReadExact(file, b + 40, maskBytes)) return false;
    for (u32 i = 0; i < maskBytes / 4; ++i) info->masks[i] = U32(b + 40 + 4 * i);
    consumed += maskBytes;
  }
  // Steps over the remaining fields: a 124-byte header has 56 bytes consumed by now, leaving 68.
  // The size is never below consumed, so the subtraction cannot wrap.
  LCodecSkip(file, info->size - consumed);
  // A 40-byte header keeps its bit-field masks behind it, three words without alpha, so masks[3]
  // stays 0 and the pixels come out opaque.
  if (info->size == 40 && info->compression == kBitFields) {
    if (!LCodecReadExact(file, b, 12)) return false;
    for (u32 i = 0; i < 3; ++i) info->masks[i] = U32(b + 4 * i);
  }
  return true;
}

// Later code divides by bitCount and shifts by it, so a depth of 0 or an unlisted one must be
// stopped here.
bool KindIsValid(const DibInfo& info) {
  switch (info.compression) {
    case kRle8:
      return info.bitCount == 8;
    case kRle4:
      return info.bitCount == 4;
    case kBitFields:
      return info.bitCount == 16 || info.bitCount == 32;
    case kNone: {
      const u32 b = info.bitCount;
      return b == 1 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32;
    }
    default:
      return false;
  }
}

// Everything the pixel loops need, decided before anything is allocated.
struct DibState {
  DibInfo info;
  bool topDown = false;
  u32 palette[256] = {};  // ARGB, opaque
  LMaskedChannel channels[4];
  u64 paddedRow = 0;
};

bool ChecksAndMasks(DibState* state) {
  DibInfo& info = state->info;
  // The limit of 256 colours keeps ReadPalette inside its entry buffer and the palette array,
  // whatever the bit depth.
  if (info.compression > kBitFields || info.coloursUsed > 256 || !KindIsValid(info)) return false;
  if (info.compression == kBitFields) {
    for (int i = 0; i < 4; ++i) {
      if (info.bitCount == 16 && info.masks[i] > 0xFFFF) return false;
      for (int j = i + 1; j < 4; ++j) {
        if (info.masks[i] & info.masks[j]) return false;
      }
    }
  } else if (info.bitCount == 16) {
    // Plain 16-bit pixels are 5-5-5 with the top bit ignored. This also replaces masks that a
    // larger header may have brought.
    info.masks[0] = 0x7C00, info.masks[1] = 0x03E0, info.masks[2] = 0x001F, info.masks[3] = 0;
  }
  for (int i = 0; i < 4; ++i) state->channels[i] = LMakeMaskedChannel(info.masks[i]);
  if (info.height < 0) {
    if (info.compression == kRle8 || info.compression == kRle4) return false;
    info.height = -info.height;
    state->topDown = true;
  }
  const u32 bytesPerPixel = info.bitCount == 32 ? 4 : 3;
  if (!LImageSizeAllowed(info.width, info.height, bytesPerPixel)) return false;
  // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, 16 bytes.
  state->paddedRow = ((static_cast<u64>(info.bitCount) * static_cast<u64>(info.width) + 31) / 32) * 4;
  return true;
}

// Also reads a palette that comes with 16-bit and deeper pixels, which no loop uses, so that the
// file stands behind it when the pixels follow directly.
bool ReadPalette(LBufferedFile* file, DibState* state) {
  const u32 entrySize = state->info.core ? 3 : 4;
  u8 entries[256 * 4];
  const u32 count = state->info.coloursUsed;
  if (!LCodecReadExact(file, entries, static_cast<u64>(count) * entrySize)) return false;
  for (u32 i = 0; i < count; ++i) {
    const u8* e = entries + i * entrySize;
    state->palette[i] = LMakeArgb(255, e[2], e[1], e[0]);
  }
  return true;
}

// The pixel loops write through a cursor that fills the picture from the
// bottom row for bottom-up files.
struct PixelSink {
  LBitmapPixelCursor cursor;
  LCodecProgress progress;
  i64 height;
  explicit PixelSink(LJobContext* job) : progress(job), height(1) {}
};

// Uncompressed 24- and 32-bit rows go straight into the bitmap rows (the
// bitmap's stride is the file's padded row size).
int ReadDirectRows(LBufferedFile* file, const DibState& state, LBitmap* bitmap, PixelSink* sink) {
  u8* data = bitmap->GetPixels();
  const i64 h = state.info.height;
  for (i64 r = 0; r < h; ++r) {
    const i64 memoryRow = state.topDown ? r : h - 1 - r;
    if (!LCodecReadExact(file, data + static_cast<u64>(memoryRow) * bitmap->stride, state.paddedRow)) return 2;
    if (!sink->progress.Report(static_cast<double>(r + 1) / h)) return 1;
  }
  return 0;
}

// 16-bit pixels, and 32-bit ones with bit fields: channels whose mask is 0
// keep their value from the previous pixel, which starts as opaque black.
int ReadMaskedRows(LBufferedFile* file, const DibState& state, u8* row, PixelSink* sink) {
  const u32 bytes = state.info.bitCount / 8;
  const LMaskedChannel* ch = state.channels;
  // Set outside both loops, so a channel without a mask keeps its start value for the whole
  // picture: no alpha mask gives alpha 255 everywhere.
  u8 r = 0, g = 0, b = 0, a = 255;
  for (i64 y = 0; y < state.info.height; ++y) {
    if (!LCodecReadExact(file, row, state.paddedRow)) return 2;
    for (i64 x = 0; x < state.info.width; ++x) {
      const u8* p = row + x * bytes;
      const u32 v = bytes == 2 ? U16(p) : U32(p);
      if (ch[0].mask) r = ExtractMaskedChannel(ch[0], v);
      if (ch[1].mask) g = ExtractMaskedChannel(ch[1], v);
      if (ch[2].mask) b = ExtractMaskedChannel(ch[2], v);
      if (ch[3].mask) a = ExtractMaskedChannel(ch[3], v);
      sink->cursor.Write(LMakeArgb(a, r, g, b));
      sink->cursor.Next();
    }
    if (!sink->progress.Report(static_cast<double>(y + 1) / state.info.height)) return 1;
  }
  return 0;
}

int ReadIndexedRows(LBufferedFile* file, const DibState& state, u8* row, PixelSink* sink) {
  const u32 bits = state.info.bitCount;
  const u32 mask = (1u << bits) - 1;
  for (i64 y = 0; y < state.info.height; ++y) {
    if (!LCodecReadExact(file, row, state.paddedRow)) return 2;
    for (i64 x = 0; x < state.info.width; ++x) {
      const u64 bitPosition = static_cast<u64>(x) * bits;
      // The leftmost pixel sits in the highest bits. For 4-bit pixels and x = 3, bitPosition is
      // 12: byte 1, shift 8 - 4 - 4 = 0, the low half.
      const u32 index = (row[bitPosition / 8] >> (8 - bitPosition % 8 - bits)) & mask;
      if (index >= state.info.coloursUsed) return 2;
      sink->cursor.Write(state.palette[index]);
      sink->cursor.Next();
    }
    if (!sink->progress.Report(static_cast<double>(y + 1) / state.info.height)) return 1;
  }
  return 0;
}

// Run-length encoded rows: (count, value) pairs with escapes for end of
// line, end of bitmap and literal runs. Every pixel must be written; a delta,
// a run past the padded row, an index past the palette or a missing end of
// bitmap fail. Some writers encode whole padded rows: the pixels past the
// picture's width up to the padded row's end are dropped.
int ReadRleRows(LBufferedFile* file, const DibState& state, PixelSink* sink) {
  const bool rle4 = state.info.compression == kRle4;
  const i64 width = state.info.width;
  const i64 height = state.info.height;
  // Runs may reach into the padding: an RLE8 picture 5 pixels wide has 8-byte rows, so up to 8
  // pixels are accepted per row.
  const i64 paddedWidth = static_cast<i64>(state.paddedRow) * 8 / state.info.bitCount;
  i64 row = 0;
  i64 column = 0;
  // Takes the next count pixels of the row, index(i) giving each one.
  auto put = [&](u32 count, auto index) {
    // The run's length is checked before its first pixel is written, and no row past the last can
    // be started, which keeps the cursor inside the picture.
    if (row >= height || column + count > paddedWidth) return false;
    for (u32 i = 0; i < count; ++i, ++column) {
      const u32 value = index(i);
      if (value >= state.info.coloursUsed) return false;
      // Dropped pixels advance the column but not the cursor, which has already moved on to the
      // next row's start.
      if (column >= width) continue;
      sink->cursor.Write(state.palette[value]);
      sink->cursor.Next();
    }
    return true;
  };
  for (;;) {
    u8 pair[2];
    if (!LCodecReadExact(file, pair, 2)) return 2;
    const u32 count = pair[0];
    const u32 value = pair[1];
    if (count > 0) {
      // RLE4 alternates the two halves of the byte, high one first: count 3 with value 0x12 gives
      // 1, 2, 1.
      auto index = [&](u32 i) -> u32 { return rle4 ? ((i % 2 == 0) ? value >> 4 : value & 15) : value; };
      if (!put(count, index)) return 2;
      continue;
    }
    if (value == 0) {  // end of line
      // A row ended early would leave the cursor in mid-row and shift everything after it.
      if (row >= height || column < width) return 2;
      ++row;
      column = 0;
      if (!sink->progress.Report(static_cast<double>(row) / height)) return 1;
      continue;
    }
    if (value == 1) {  // end of bitmap
      // The last row may go without its own end-of-line escape, provided it is full.
      const bool complete = row == height || (row == height - 1 && column >= width);
      return complete ? 0 : 2;
    }
    if (value == 2) return 2;  // deltas would leave pixels unwritten
    // A literal run of value indices, padded to whole 16-bit words.
    const u32 bytes = rle4 ? (value + 1) / 2 : value;
    // The longest literal is 255 bytes plus one of padding, exactly 256.
    u8 literal[256];
    if (!LCodecReadExact(file, literal, bytes + (bytes & 1))) return 2;
    auto index = [&](u32 i) -> u32 {
      return rle4 ? ((i % 2 == 0) ? literal[i / 2] >> 4 : literal[i / 2] & 15) : literal[i];
    };
    if (!put(value, index)) return 2;
  }
}

// A 32-bit file whose alpha bytes are all zero has no alpha at all.
void MakeOpaqueWithoutAlpha(LBitmap* bitmap) {
  u8* data = bitmap->GetPixels();
  const u64 w = static_cast<u64>(bitmap->width);
  const u64 h = static_cast<u64>(bitmap->height);
  for (u64 y = 0; y < h; ++y) {
    const u8* row = data + y * bitmap->stride;
    for (u64 x = 0; x < w; ++x) {
      // One non-zero alpha byte keeps the bitmap as it is; files read with masks but no alpha
      // channel already hold 255 and leave here at the first pixel.
      if (row[x * 4 + 3] != 0) return;
    }
  }
  for (u64 y = 0; y < h; ++y) {
    u8* row = data + y * bitmap->stride;
    for (u64 x = 0; x < w; ++x) row[x * 4 + 3] = 255;
  }
}

}  // namespace

LMaskedChannel LMakeMaskedChannel(u32 mask) {
  LMaskedChannel channel;
  channel.mask = mask;
  if (mask == 0) return channel;
  channel.firstBit = static_cast<u32>(__builtin_ctz(mask));
  channel.lastBit = 31 - static_cast<u32>(__builtin_clz(mask));
  return channel;
}

// Gathers only the masked bits, so a mask with gaps works too; an empty mask gives n = 0 and the
// result 0. With mask 0x7C00 and value 0x4000, packed is 16 and the result (16 x 255 + 15) / 31 =
// 132.
u8 ExtractMaskedChannel(const LMaskedChannel& channel, u32 value) {
  u64 packed = 0;
  u32 n = 0;
  for (u32 bit = channel.firstBit; bit <= channel.lastBit && bit < 32; ++bit) {
    if (!(channel.mask & (1u << bit))) continue;
    packed |= static_cast<u64>((value >> bit) & 1) << n;
    ++n;
  }
  if (n == 0) return 0;
  const u64 top = (u64{1} << n) - 1;
  return static_cast<u8>((packed * 255 + top / 2) / top);
}

int DecodeDib(LJobContext* job, LDibDecodeRequest* request) {
  LCodecSetStatus(job, "Decoding %s image", "DIB");
  LBufferedFile* file = request->file;
  DibState state;
  if (!ReadDibInfoHeader(file, &state.info)) return 2;
  if (!ChecksAndMasks(&state)) return 2;
  if (!ReadPalette(file, &state)) return 2;
  // Offset 0 means the pixels start right here. An offset inside the headers or palette already
  // read is refused; a later one skips the gap.
  if (request->dataOffset != 0) {
    const i64 position = file->Tell();
    if (position < 0 || static_cast<u64>(position) > request->dataOffset) return 2;
    if (static_cast<u64>(position) < request->dataOffset) file->Seek(static_cast<i64>(request->dataOffset));
  }
  const DibInfo& info = state.info;
  const bool rle = info.compression == kRle8 || info.compression == kRle4;
  // An uncompressed file too short for its rows fails before its pixels are allocated.
  const i64 left = LCodecBytesLeft(file);
  // Run-length data has no size known in advance, and a negative left means the file's size is
  // unknown, so both go on to the short-read checks of the loops.
  if (!rle && left >= 0 && static_cast<u64>(left) < state.paddedRow * static_cast<u64>(info.height)) return 2;

  LBitmap* bitmap = request->bitmap;
  if (!bitmap->Create(static_cast<i32>(info.width), static_cast<i32>(info.height), info.bitCount == 32 ? 0 : 1)) {
    return 2;
  }
  PixelSink sink(job);
  sink.cursor.InitWriter(*bitmap, state.topDown ? 0 : 5);
  job->SetProgress(0);
  if (job->IsStopRequested()) return 1;

  int result = 2;
  if ((info.bitCount == 24 || info.bitCount == 32) && info.compression == kNone) {
    result = ReadDirectRows(file, state, bitmap, &sink);
  } else if (rle) {
    result = ReadRleRows(file, state, &sink);
  } else {
    std::unique_ptr<u8[]> row(new (std::nothrow) u8[state.paddedRow]);
    if (!row) return 2;
    result = info.bitCount >= 16 ? ReadMaskedRows(file, state, row.get(), &sink)
                                 : ReadIndexedRows(file, state, row.get(), &sink);
  }
  // On a stop or a failure the bitmap stays created and perhaps partly filled, and sourceBits is
  // not set.
  if (result != 0) return result;
  bitmap->SetXResolution(info.xPixelsPerMetre);
  bitmap->SetYResolution(info.yPixelsPerMetre);
  if (info.bitCount == 32) MakeOpaqueWithoutAlpha(bitmap);
  request->sourceBits = info.bitCount;
  return 0;
}

int DecodeBmp(LJobContext* job, LImageDecodeRequest* request) {
  LCodecSetStatus(job, "Decoding %s image", "BMP");
  LBufferedFile* file = request->file;
  const i64 start = file->Tell();
  if (start < 0) return 2;
  u8 header[14];
  if (!LCodecReadExact(file, header, sizeof header)) return 2;
  if (U16(header) != 0x4D42) return 2;
  LOperationProgress progress(job, 0.0, 1.0);
  LDibDecodeRequest dib;
  dib.file = file;
  // The stored offset counts from the file header, so adding start lets a bitmap lie inside a
  // larger file: start 100 and offset 54 give 154.
  dib.dataOffset = static_cast<u64>(start) + U32(header + 10);
  dib.bitmap = request->bitmap;
  const int result = DecodeDib(&progress, &dib);
  request->sourceBits = dib.sourceBits;
  return result;
}
