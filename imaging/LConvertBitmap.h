#pragma once

#include <array>

#include "foundation/LTypes.h"
#include "imaging/LBitmap.h"

// Converts that many pixels of one stored row into another pixel format.
// Keeps no state and allocates nothing.
using LPixelRowConverter = void (*)(u8* dstRow, const u8* srcRow, u32 count);

// Converts a whole bitmap row by row with one row converter. dst already has
// its format, size and store; rows go n-th stored row to n-th stored row
// (never flipped). False only when the sizes differ.
[[nodiscard]] bool LConvertBitmapRows(LBitmap* dst, const LBitmap* src, LPixelRowConverter rowConverter);

// A pair converter: one LConvertBitmapRows bound to its row converter.
using LBitmapPairConverter = bool (*)(LBitmap* dst, const LBitmap* src);

// [source format][target format] for formats 0-8: every pair among 0-6, and
// the diagonal (a copy). Palette formats have nothing else.
using LBitmapConvertTable = std::array<std::array<LBitmapPairConverter, kLPixelFormatCount>, kLPixelFormatCount>;
extern const LBitmapConvertTable gConvertBitmapTable;

// The row converter from 24-bit to 32-bit with the same channel order: the
// three bytes, then alpha 255.
void LAppendOpaqueAlpha(u8* dstRow, const u8* srcRow, u32 count);

// Greys a bitmap in place: luma = (76 R + 155 G + 25 B) >> 8 into all three
// colour channels (palette formats are left alone). 0 done, 2 invalid bitmap.
int LConvertToGreyInPlace(LBitmap* bitmap);
