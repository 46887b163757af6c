/*
 * Bounds both sides before multiplying, so the 64-bit byte count cannot overflow.
 */
#include "imaging/codecs/LImageRequests.h"

bool LImageSizeAllowed(i64 width, i64 height, u32 bytesPerPixel) {
  if (width < 1 || height < 1 || width > kLImageMaxSide || height > kLImageMaxSide) return false;
  return static_cast<u64>(width) * static_cast<u64>(height) * bytesPerPixel <= kLImageMaxPixelBytes;
}
