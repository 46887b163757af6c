#pragma once

#include "foundation/LTypes.h"
#include "imaging/LBitmap.h"

// A rectangle of a source bitmap in source pixels. Its far sides may lie
// outside the source (they are clipped); x and y must not be negative.
struct LSourceRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// The whole source, whatever its size.
inline constexpr LSourceRect kLWholeSourceRect = {0, 0, 4294967295.0, 4294967295.0};

// Fills all of dst (which has the source's format and its own size) from the
// rectangle of src by nearest-neighbour sampling: each destination pixel takes
// the source pixel under its centre. Pixels are copied whole. 0 done; 2 for an
// invalid bitmap, a rectangle starting at or right of the source's right edge,
// or a format without sampling (6, 7, 8: dst is left as it was). Rows of the
// rectangle below the source are left untouched (result 0).
int LScaleBitmapNearest(const LSourceRect* rect, LBitmap* dst, const LBitmap* src);

// The source index under the centre of each of count destination positions
// spread over extent source pixels from start: the map of the sampling above.
void LNearestSourceMap(i64* map, i32 count, double start, double extent);
