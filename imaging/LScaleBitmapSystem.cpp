/*
 * Scales 32-bit bitmaps by bilinear interpolation in fixed point, and other formats by converting
 * to 32 bits and back. Sample positions for both axes are computed once, then each output byte
 * mixes four source bytes. Even strong reductions read no more than these four neighbours.
 */
#include "imaging/LScaleBitmapSystem.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Source position (16.16 fixed point) of the centre of each destination position.
void BuildTaps(i64* taps, i32 count, i32 sourceCount) {
  for (i32 i = 0; i < count; ++i) {
    // Subtracting 0.5 turns a centre into a pixel index: 4 pixels onto 2 give 0.5 and 2.5.
    // Enlarging can fall outside at the borders, so the clamp repeats the edge pixel.
    const double centre = (i + 0.5) * sourceCount / count - 0.5;
    taps[i] = static_cast<i64>(std::clamp(centre, 0.0, static_cast<double>(sourceCount - 1)) * 65536.0);
  }
}

}  // namespace

bool LScaleBitmapARGB32(LBitmap* dst, const LBitmap* src) {
  if (src->format != 0 || dst->format != 0 || !src->IsValid()) return false;
  // A destination that has a description but no store yet gets its pixels here.
  if (dst->GetStore() == nullptr && !dst->Allocate(dst->GetDescription(), 0)) return false;
  if (!dst->IsValid()) return false;
  const i32 srcW = src->width;
  const i32 srcH = src->height;
  const i32 dstW = dst->width;
  const i32 dstH = dst->height;
  std::unique_ptr<i64[]> xs(new (std::nothrow) i64[static_cast<u64>(dstW)]);
  std::unique_ptr<i64[]> ys(new (std::nothrow) i64[static_cast<u64>(dstH)]);
  if (!xs || !ys) return false;
  BuildTaps(xs.get(), dstW, srcW);
  BuildTaps(ys.get(), dstH, srcH);
  const u8* in = src->GetPixelsIfPresent();
  u8* out = dst->GetPixels();
  for (i32 j = 0; j < dstH; ++j) {
    const i64 y0 = ys[j] >> 16;
    const i64 y1 = std::min<i64>(y0 + 1, srcH - 1);
    // The top 8 fraction bits become the weight of the second row: 2.5 is stored as 163840, giving
    // row 2 and weight 128.
    const u32 fy = static_cast<u32>((ys[j] >> 8) & 255);
    const u8* row0 = in + static_cast<u64>(y0) * src->stride;
    const u8* row1 = in + static_cast<u64>(y1) * src->stride;
    u8* target = out + static_cast<u64>(j) * dst->stride;
    for (i32 i = 0; i < dstW; ++i) {
      const i64 x0 = xs[i] >> 16;
      const i64 x1 = std::min<i64>(x0 + 1, srcW - 1);
      const u32 fx = static_cast<u32>((xs[i] >> 8) & 255);
      for (int c = 0; c < 4; ++c) {
        const u32 top = row0[x0 * 4 + c] * (256 - fx) + row0[x1 * 4 + c] * fx;
        const u32 bottom = row1[x0 * 4 + c] * (256 - fx) + row1[x1 * 4 + c] * fx;
        // The weights of the four bytes add up to 65536, so the sum fits 32 bits and 32768 rounds
        // to nearest. With both weights 128, the bytes 10, 20, 30 and 40 give 25.
        target[i * 4 + c] = static_cast<u8>((top * (256 - fy) + bottom * fy + 32768) >> 16);
      }
    }
  }
  return true;
}

bool LScaleBitmapSystem(LBitmap* dst, const LBitmap* src) {
  if (src->format == 0 && dst->format == 0) return LScaleBitmapARGB32(dst, src);
  if (src->format != dst->format || src->format < 0 || src->format > 6 || !src->IsValid()) return false;
  LBitmap srcArgb;
  LBitmap dstArgb;
  // Both steps work on temporaries. dst is first written by the final conversion, so an earlier
  // failure leaves it unchanged.
  if (!srcArgb.Create(src->width, src->height, 0) || !LConvertBitmap(&srcArgb, src)) return false;
  if (!dstArgb.Create(dst->width, dst->height, 0) || !LScaleBitmapARGB32(&dstArgb, &srcArgb)) return false;
  return LConvertBitmap(dst, &dstArgb);
}
