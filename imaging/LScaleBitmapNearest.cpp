/*
 * Scales by copying whole pixels, chosen through two index maps computed up front, one for columns
 * and one for rows. The inner loop then needs just a lookup and a copy of N bytes. Since nothing
 * is decoded, formats of the same pixel size share one instance.
 */
#include "imaging/LScaleBitmapNearest.h"

#include <cstring>
#include <memory>
#include <new>

#include "imaging/LBitmapCursor.h"

namespace {

template <u32 N>
int ScaleNearest(const LSourceRect* rect, LBitmap* dst, const LBitmap* src) {
  const i32 srcW = src->width;
  const i32 srcH = src->height;
  const i32 dstW = dst->width;
  const i32 dstH = dst->height;
  // Clips the rectangle to the source: x = 6 and width 8 on a source 10 wide leave 4. A start
  // beyond the edge makes the extent negative, and the checks in the loops catch the resulting
  // indices.
  const double effW = srcW < rect->x + rect->width ? srcW - rect->x : rect->width;
  const double effH = srcH < rect->y + rect->height ? srcH - rect->y : rect->height;
  std::unique_ptr<i64[]> cols(new (std::nothrow) i64[static_cast<u64>(dstW)]);
  std::unique_ptr<i64[]> rows(new (std::nothrow) i64[static_cast<u64>(dstH)]);
  if (!cols || !rows) return 2;
  LNearestSourceMap(cols.get(), dstW, rect->x, effW);
  LNearestSourceMap(rows.get(), dstH, rect->y, effH);

  const u8* srcData = src->GetPixelsIfPresent();
  LBitmapRowCursor out;
  out.InitWrite(*dst, 0);
  for (i32 j = 0; out.IsInRange() && j < dstH; out.Advance(), ++j) {
    const i64 srcRow = rows[j];
    if (srcRow < 0 || srcRow >= srcH) return 0;
    const u8* in = srcData + static_cast<u64>(srcRow) * src->stride;
    for (i32 i = 0; i < dstW; ++i) {
      // When the rectangle starts at or past the right edge, the very first column fails, so
      // nothing has been written yet.
      if (cols[i] < 0 || cols[i] >= srcW) return 2;
      std::memcpy(out.current + static_cast<u64>(i) * N, in + static_cast<u64>(cols[i]) * N, N);
    }
  }
  return 0;
}

}  // namespace

void LNearestSourceMap(i64* map, i32 count, double start, double extent) {
  // The 0.5 samples at the centre: 4 positions over 10 source pixels from 0 give 1, 3, 6 and 8.
  for (i32 i = 0; i < count; ++i) map[i] = static_cast<i64>((i + 0.5) * extent / count + start);
}

int LScaleBitmapNearest(const LSourceRect* rect, LBitmap* dst, const LBitmap* src) {
  if (!src->IsValid() || !dst->IsValid()) return 2;
  if (dst->format != src->format) return 2;
  switch (src->format) {
    case 0:
    case 5:
      return ScaleNearest<4>(rect, dst, src);
    case 1:
      return ScaleNearest<3>(rect, dst, src);
    case 2:
    case 3:
    case 4:
      return ScaleNearest<2>(rect, dst, src);
    default:
      return 2;
  }
}
