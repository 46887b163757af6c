/*
 * Mirrors bitmaps left to right, top to bottom or both ways, moving pixels as blocks of 4, 3 or 2
 * bytes. LFlipBitmap picks the family for the source format and calls its routine for the mode.
 * That routine compares the two pointers first: one and the same bitmap goes to the in-place twin,
 * while two bitmaps share the FlipInto walk, which pairs the rows and leaves their bytes to a
 * lambda.
 */
#include "imaging/LFlipBitmap.h"

#include <cstring>
#include <new>

#include "imaging/LBitmapCursor.h"

namespace {

template <u32 N>
void SwapPixels(u8* a, u8* b) {
  u8 t[N];
  std::memcpy(t, a, N);
  std::memcpy(a, b, N);
  std::memcpy(b, t, N);
}

template <u32 N>
void ReverseRowInto(u8* out, const u8* in, u64 width) {
  for (u64 i = 0; i < width; ++i) std::memcpy(out + i * N, in + (width - 1 - i) * N, N);
}

// Swaps from both ends towards the middle and stops at width / 2, as going on would swap the
// pixels back. With width 5 it swaps 0 with 4 and 1 with 3; pixel 2 stays.
template <u32 N>
void ReverseRowInPlace(u8* row, u64 width) {
  for (u64 i = 0; i < width / 2; ++i) SwapPixels<N>(row + i * N, row + (width - 1 - i) * N);
}

template <u32 N>
int FlipHorizontalInPlace(LBitmap* bitmap) {
  LBitmapRowCursor rows;
  rows.InitWrite(*bitmap, 0);
  for (; rows.IsInRange(); rows.Advance()) ReverseRowInPlace<N>(rows.current, static_cast<u64>(bitmap->width));
  return 0;
}

template <u32 N>
int FlipVerticalInPlace(LBitmap* bitmap) {
  if (bitmap->height < 2) return 2;
  u8* data = bitmap->GetPixels();
  if (data == nullptr) return 0;
  const u64 stride = bitmap->stride;
  // One row of scratch space is enough, because rows are exchanged pair by pair. If it can't be
  // had, no row has moved yet.
  u8* buffer = new (std::nothrow) u8[stride];
  if (buffer == nullptr) return 2;
  const u64 h = static_cast<u64>(bitmap->height);
  for (u64 i = 0; i < h / 2; ++i) {
    u8* top = data + i * stride;
    u8* bottom = data + (h - 1 - i) * stride;
    std::memcpy(buffer, top, stride);
    std::memcpy(top, bottom, stride);
    std::memcpy(bottom, buffer, stride);
  }
  delete[] buffer;
  return 0;
}

// Turns the picture by 180 degrees in one pass: in a 5 x 3 bitmap, pixel 0 of row 0 changes places
// with pixel 4 of row 2.
template <u32 N>
int FlipBothInPlace(LBitmap* bitmap) {
  u8* data = bitmap->GetPixels();
  if (data == nullptr || !bitmap->IsValid()) return 0;
  const u64 stride = bitmap->stride;
  const u64 w = static_cast<u64>(bitmap->width);
  const u64 h = static_cast<u64>(bitmap->height);
  for (u64 i = 0; i < h / 2; ++i) {
    u8* top = data + i * stride;
    u8* bottom = data + (h - 1 - i) * stride;
    // The two rows differ, so j must cover the full width and not half of it.
    for (u64 j = 0; j < w; ++j) SwapPixels<N>(top + j * N, bottom + (w - 1 - j) * N);
  }
  // The middle row of an odd height has no partner and is mirrored within itself.
  if (h % 2 == 1) ReverseRowInPlace<N>(data + (h / 2) * stride, w);
  return 0;
}

// The shared walk of the flips into another bitmap: each source memory row,
// with the destination row it lands in (same index, or mirrored).
template <typename RowFn>
int FlipInto(LBitmap* dst, const LBitmap* src, bool reverseRows, RowFn rowFn) {
  // A destination of another shape would be written past its rows.
  if (dst->format != src->format || dst->width != src->width || dst->height != src->height) return 2;
  LBitmapRowCursor out;
  out.InitWrite(*dst, 0);
  if (!out.IsInRange()) return 2;
  LBitmapRowCursor in;
  in.InitRead(*src, 0);
  if (in.current == nullptr) return 0;
  const u64 dstRows = static_cast<u64>(dst->height);
  // The bound on k keeps dstRows - 1 - k from wrapping below zero. With 4 rows and reverseRows
  // set, source row 1 lands in row 2.
  for (u64 k = 0; in.IsInRange() && k < dstRows; in.Advance(), ++k) {
    u8* target = out.first + (reverseRows ? dstRows - 1 - k : k) * dst->stride;
    rowFn(target, in.current);
  }
  return 0;
}

template <u32 N>
int FlipHorizontal(LBitmap* dst, const LBitmap* src) {
  if (dst == src) return FlipHorizontalInPlace<N>(dst);
  const u64 w = static_cast<u64>(src->width);
  return FlipInto(dst, src, false, [w](u8* out, const u8* in) { ReverseRowInto<N>(out, in, w); });
}

template <u32 N>
int FlipVertical(LBitmap* dst, const LBitmap* src) {
  if (dst == src) return FlipVerticalInPlace<N>(dst);
  // Whole rows move, padding included; the copy never passes either stride.
  const u64 bytes = src->stride < dst->stride ? src->stride : dst->stride;
  return FlipInto(dst, src, true, [bytes](u8* out, const u8* in) { std::memcpy(out, in, bytes); });
}

template <u32 N>
int FlipBoth(LBitmap* dst, const LBitmap* src) {
  if (dst == src) return FlipBothInPlace<N>(dst);
  const u64 w = static_cast<u64>(src->width);
  return FlipInto(dst, src, true, [w](u8* out, const u8* in) { ReverseRowInto<N>(out, in, w); });
}

// The three routines of each group share one signature, so a wrong order here would still compile.
template <u32 N>
constexpr LFlipFamily kFamily = {FlipHorizontal<N>,        FlipVertical<N>,        FlipBoth<N>,
                                 FlipHorizontalInPlace<N>, FlipVerticalInPlace<N>, FlipBothInPlace<N>};

}  // namespace

const LFlipFamily* LFlipFamilyForFormat(i32 format) {
  switch (format) {
    case 0:
    case 5:
      return &kFamily<4>;
    case 1:
      return &kFamily<3>;
    case 2:
    case 3:
    case 4:
      return &kFamily<2>;
    default:
      return nullptr;
  }
}

int LFlipBitmap(const u32* mode, LBitmap* dst, const LBitmap* src) {
  const LFlipFamily* family = LFlipFamilyForFormat(src->format);
  // A format without a family is refused for every mode, the plain copy included.
  if (family == nullptr || *mode > kLFlipBoth) return 2;
  switch (*mode) {
    case kLFlipCopy:
      if (dst != src) (void)dst->CopyPixels(*src);
      return 0;
    case kLFlipHorizontal:
      return family->flipHorizontal(dst, src);
    case kLFlipVertical:
      return family->flipVertical(dst, src);
    default:
      return family->flipBoth(dst, src);
  }
}
