#pragma once

#include <array>

#include "foundation/LTypes.h"
#include "imaging/LBitmap.h"

// T[0] = 0, T[n] = floor(255 / n): the weight step of a run of n - 1
// inserted pixels or rows, and the blend weight after n - 1 skipped ones.
extern const std::array<u8, 256> gResampleStepWeights;

struct LResampleContext {
  const u8* stepWeights = gResampleStepWeights.data();
};

// Per 8-bit channel, w from 0 to 255: (a x 256 + (b - a) x w) >> 8.
inline constexpr u8 LResampleBlend(u32 a, u32 b, u32 w) {
  return static_cast<u8>(
      (static_cast<i32>(a) * 256 + (static_cast<i32>(b) - static_cast<i32>(a)) * static_cast<i32>(w)) >> 8);
}

// A smooth resized copy by linear interpolation between neighbouring source
// pixels and rows, stepped by Bresenham error terms, in 8-bit fixed point and
// without allocating. dst has src's format (0-5) and any size of at least
// 2 x 2. 0 done; 2 when either bitmap is invalid, a side is 1 on either
// side, or the formats differ or have no resampler (6, 7, 8).
int LResampleBitmap(const LResampleContext* context, LBitmap* dst, const LBitmap* src);

// One row of format pixels: dx + 1 destination pixels from sx + 1 source
// pixels (dx, sx >= 1). Reductions (sx > dx) go to LResampleRowDown.
void LResampleRow(i32 format, const LResampleContext* context, u8* dstRow, const u8* srcRow, int dx, int sx);
void LResampleRowDown(i32 format, const LResampleContext* context, u8* dstRow, const u8* srcRow, int dx, int sx);
