#pragma once

#include "foundation/LTypes.h"
#include "imaging/LBitmap.h"

// Mirror routines behind LFlipBitmap, one family per pixel size (4, 3 and 2
// bytes: formats 0 and 5, format 1, formats 2-4). Pixels move whole and are
// never decoded. "Vertical" always reverses the order of the memory rows; the
// bottomUp flags are not consulted.
//
// Into another bitmap: dst must have src's format, width, height and stride
// (the caller allocates it from src's description); only src's rows bound
// the loops. A dst without store gives 2, a src without store 0 (nothing
// written). When dst is src the in-place twin runs.
struct LFlipFamily {
  int (*flipHorizontal)(LBitmap* dst, const LBitmap* src);
  int (*flipVertical)(LBitmap* dst, const LBitmap* src);
  int (*flipBoth)(LBitmap* dst, const LBitmap* src);
  int (*flipHorizontalInPlace)(LBitmap* bitmap);
  // Fewer than two rows: 2, unchanged.
  int (*flipVerticalInPlace)(LBitmap* bitmap);
  int (*flipBothInPlace)(LBitmap* bitmap);
};

// The family for a source format; null for formats without flips (6, 7, 8).
const LFlipFamily* LFlipFamilyForFormat(i32 format);
