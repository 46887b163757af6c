/*
 * Works out the target size, recreates the destination in the source's format and hands the pixels
 * to one of several scalers. A size below 1 empties the destination and counts as success. Results
 * are 0 for done, 1 for a requested stop and 2 for failure.
 */
#include "imaging/LBitmap.h"

#include <algorithm>

#include "foundation/LJobContext.h"
#include "foundation/LSyncJobContext.h"
#include "imaging/LResampleBitmap.h"
#include "imaging/LScaleBitmapNearest.h"
#include "imaging/LScaleBitmapSystem.h"

void LComputeResizeTarget(const LBitmap* src, i32 width, i32 height, bool keepAspect, i32* outWidth, i32* outHeight) {
  *outWidth = width;
  *outHeight = height;
  if (!keepAspect) return;
  LComputeFitSize(src->width, src->height, width, height, outWidth, outHeight);
}

void LComputeFitSize(i64 srcWidth, i64 srcHeight, i32 width, i32 height, i32* outWidth, i32* outHeight) {
  if (srcWidth < 1 || srcHeight < 1) {
    *outWidth = *outHeight = 0;
    return;
  }
  // The smaller ratio makes both sides fit: 4000 x 1000 into 100 x 100 gives 0.025 and thus 100 x
  // 25.
  const double s = std::min(static_cast<double>(width) / srcWidth, static_cast<double>(height) / srcHeight);
  i64 newW = static_cast<i64>(srcWidth * s + 0.5);
  i64 newH = 0;
  // 10 x 5000 into 100 x 100 scales to a width of 0.2, which rounds to 0. The result is 1 x 100,
  // as the ratio of 500 is capped by the box.
  if (newW == 0) {
    // A picture far taller than the box: one column, and never taller than the box.
    newW = 1;
    newH = std::min<i64>(srcHeight / srcWidth, height);
  } else {
    newH = static_cast<i64>(s * srcHeight + 0.5);
  }
  if (newH == 0) {
    // Far wider than the box: one row, never wider than the box.
    newH = 1;
    newW = std::min<i64>(srcWidth / srcHeight, width);
  }
  *outWidth = static_cast<i32>(newW);
  *outHeight = static_cast<i32>(newH);
}

int LResizeBitmap(const LBitmap* src, LBitmap* dst, i32 width, i32 height, bool keepAspect, int mode) {
  LSyncJobContext job;
  return LResizeBitmapWithProgress(&job, src, dst, width, height, keepAspect, mode);
}

int LResizeBitmapWithProgress(LJobContext* job, const LBitmap* src, LBitmap* dst, i32 width, i32 height,
                              bool keepAspect, int mode) {
  i32 newW = 0;
  i32 newH = 0;
  LComputeResizeTarget(src, width, height, keepAspect, &newW, &newH);
  if (newW < 1 || newH < 1) {
    dst->Reset();
    return 0;
  }
  dst->Create(newW, newH, src->format);
  // By now dst has already been recreated, so a stop does not bring back its earlier contents.
  if (job->IsStopRequested()) return 1;
  if (!dst->IsValid()) return 2;
  dst->SetXResolution(src->GetXResolution());
  dst->SetYResolution(src->GetYResolution());
  if (mode == kLResizeNearest) {
    (void)LScaleBitmapNearest(&kLWholeSourceRect, dst, src);
    return 0;
  }
  // Any other mode ends here with a destination that has its size and resolution but no scaled
  // pixels.
  if (mode != kLResizeSmooth) return 0;
  // If this scaler returns false, for example because its position arrays could not be allocated,
  // format 0 goes on to LResampleBitmap, which needs no memory of its own.
  if (src->format == 0 && LScaleBitmapARGB32(dst, src)) return 0;
  if (src->format < 0 || src->format > 5) return 2;
  if (job->IsStopRequested()) return 1;
  const LResampleContext context;
  const int result = LResampleBitmap(&context, dst, src);
  job->SetProgress(1.0);
  return result;
}
