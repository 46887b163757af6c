#pragma once

#include "foundation/LTypes.h"
#include "imaging/codecs/LImageRequests.h"

class LJobContext;

// The program's own reader and writer of Windows bitmap files.
//
// The reader takes the 14-byte file header and a device-independent bitmap
// with a core (12-byte) or a 40-byte-and-larger info header, palettes of up to
// 256 entries, 1-, 4-, 8-, 16-, 24- and 32-bit pixels, RLE8 and RLE4 and bit
// fields, bottom-up or top-down. It gives top-down bitmaps of format 0 for
// 32-bit files and format 1 for all others. It refuses anything malformed
// with 2: sizes beyond the image limits before allocating, indices beyond
// the palette, runs beyond a row, delta escapes, short reads.
//
// The writer makes 32-bit files (124-byte header with bit fields, alpha kept)
// or 24-bit files (40-byte header, alpha blended over a background).
//
// All results: 0 done, 1 stopped through the job, 2 failed.

// Decodes a whole ".bmp" file from the reader's position.
int DecodeBmp(LJobContext* job, LImageDecodeRequest* request);

struct LDibDecodeRequest {
  LBufferedFile* file = nullptr;
  u64 dataOffset = 0;  // absolute position of the pixels; 0 = they follow
  LBitmap* bitmap = nullptr;
  u32 sourceBits = 0;  // out: the bit count
};
// Decodes an info header, palette and pixels from the reader's position.
int DecodeDib(LJobContext* job, LDibDecodeRequest* request);

// Writes a ".bmp" file: options->bmpMode 1 = 32-bit, 0 = 24-bit.
int EncodeBmp(LJobContext* job, const LImageEncodeRequest* request);

enum LDibMode : u32 { kLDib32 = 0, kLDib24 = 1 };
struct LDibEncodeRequest {
  const LBitmap* bitmap = nullptr;  // format 0 for kLDib32, 1 for kLDib24
  u32 mode = kLDib32;
  LOutputFile* out = nullptr;
  u32 paletteEntries = 0;  // out: always 0
};
// Writes the info header and pixel rows (bottom row first).
int EncodeDib(LJobContext* job, LDibEncodeRequest* request);

// A channel mask: its lowest and highest set bit.
struct LMaskedChannel {
  u32 firstBit = 0;
  u32 lastBit = 0;
  u32 mask = 0;
};
LMaskedChannel LMakeMaskedChannel(u32 mask);
// The value's bits at the mask's set positions, packed together (n bits) and
// scaled to 0-255: (packed x 255 + (2^n - 1) / 2) / (2^n - 1).
u8 ExtractMaskedChannel(const LMaskedChannel& channel, u32 value);
