/*
 * Resizes bitmaps by walking source and destination together with integer error terms, first along
 * a row and then down the rows. The format is resolved once in a switch, which picks a template
 * instance whose Pixel rules load, blend and store channels. Enlarging places source pixels and
 * fills the gaps between them; reducing skips source pixels and blends at the end of each skipped
 * run. Rows follow the same scheme, with whole resampled rows in place of pixels, and the
 * destination itself holds the intermediate rows.
 */
#include "imaging/LResampleBitmap.h"

#include <cassert>
#include <cstring>

namespace {

// Entry 0 stays 0 from the value initialisation, so the loop can start at 1 and avoid dividing by
// zero. T[2] is 127 and T[4] is 63.
constexpr std::array<u8, 256> MakeStepWeights() {
  std::array<u8, 256> table{};
  for (u32 n = 1; n < 256; ++n) table[n] = static_cast<u8>(255 / n);
  return table;
}

// The pixel rules of one format: its size, the channels a blend works on,
// and how a blended pixel is stored. Pixels taken without blending are
// copied whole (all bytes, bit 15 included).
template <int F>
struct Pixel;

// Channels are blended independently, so their order does not matter and format 5 can run through
// the code for format 0.
template <int N>
struct BytePixel {
  static constexpr u32 kBytes = N;
  static constexpr u32 kChannels = N;
  static void Load(const u8* p, u8* c) { std::memcpy(c, p, N); }
  static void Store(u8* p, const u8* c) { std::memcpy(p, c, N); }
};
template <>
struct Pixel<0> : BytePixel<4> {};
template <>
struct Pixel<5> : BytePixel<4> {};
template <>
struct Pixel<1> : BytePixel<3> {};

template <>
struct Pixel<2> {
  static constexpr u32 kBytes = 2;
  static constexpr u32 kChannels = 3;
  static void Load(const u8* p, u8* c) {
    const u32 v = LLoadU16(p);
    c[0] = LExpand5Replicated(v & 31), c[1] = LExpand6Replicated((v >> 5) & 63), c[2] = LExpand5Replicated(v >> 11);
  }
  static void Store(u8* p, const u8* c) { LStoreU16(p, LPack565(c[0], c[1], c[2])); }
};

// Alpha is blended as 0 or 255 and cut back to one bit. At weight 127 an opaque first pixel and a
// transparent second give 128, which sets the bit; the reverse gives 126, which clears it.
template <>
struct Pixel<3> {
  static constexpr u32 kBytes = 2;
  static constexpr u32 kChannels = 4;
  static void Load(const u8* p, u8* c) {
    const u32 v = LLoadU16(p);
    c[0] = LExpand5Replicated(v & 31), c[1] = LExpand5Replicated((v >> 5) & 31);
    c[2] = LExpand5Replicated((v >> 10) & 31), c[3] = (v & 0x8000) ? 255 : 0;
  }
  static void Store(u8* p, const u8* c) { LStoreU16(p, LPack1555(c[0], c[1], c[2], c[3])); }
};

template <>
struct Pixel<4> {
  static constexpr u32 kBytes = 2;
  static constexpr u32 kChannels = 3;
  // Writes four channels although kChannels is 3, so the caller's array needs four bytes. The
  // fourth is neither blended nor stored.
  static void Load(const u8* p, u8* c) { Pixel<3>::Load(p, c); }
  static void Store(u8* p, const u8* c) { LStoreU16(p, static_cast<u16>(LPack1555(c[0], c[1], c[2], 0) | 0x8000)); }
};

template <int F>
void CopyPixel(u8* out, const u8* in) {
  std::memcpy(out, in, Pixel<F>::kBytes);
}

// weight is the share of b: 0 gives a, 255 nearly b. Both inputs are loaded before the store, so
// out may be the same pixel as a or b; the row reduction in Resample relies on this.
template <int F>
void BlendPixel(u8* out, const u8* a, const u8* b, u32 weight) {
  u8 ca[4];
  u8 cb[4];
  Pixel<F>::Load(a, ca);
  Pixel<F>::Load(b, cb);
  for (u32 i = 0; i < Pixel<F>::kChannels; ++i) ca[i] = LResampleBlend(ca[i], cb[i], weight);
  Pixel<F>::Store(out, ca);
}

// Weight of the j-th of k inserted positions. The table serves runs below
// 255; longer runs (enlargements by 255 times or more) take the exact ratio.
u32 InsertWeight(const LResampleContext* context, u32 j, u32 k) {
  // For k = 3 the weights are 63, 126 and 189. From k + 1 = 256 on, the table has no entry and a
  // whole step would round down to 0.
  if (k + 1 < 256) return j * context->stepWeights[k + 1];
  return static_cast<u32>(static_cast<u64>(j) * 255 / (k + 1));
}

u32 SkipWeight(const LResampleContext* context, u32 c) {
  // One skipped pixel gives the next one weight 127, two give 85. The mask keeps the index inside
  // the table; c = 255 maps to entry 0, so the blend returns its first pixel.
  return context->stepWeights[(c + 1) & 255];
}

// Makes dx + 1 pixels from sx + 1 with one source step per turn: p is the source position, o the
// last pixel written, c the length of the skipped run. With sx = 5 and dx = 2, d[1] blends s[1]
// and s[2], and d[2] blends s[3] and s[4] until the tail replaces it.
template <int F>
void RowDown(const LResampleContext* context, u8* d, const u8* s, int dx, int sx) {
  constexpr u32 B = Pixel<F>::kBytes;
  CopyPixel<F>(d, s);
  i64 e = 2 * static_cast<i64>(dx) - sx;
  i64 o = 0;
  i64 p = 0;
  u32 c = 0;
  for (int step = 0; step < sx; ++step) {
    if (e < 0) {
      ++p;
      c = (c + 1) & 255;
      e += 2 * static_cast<i64>(dx);
      continue;
    }
    ++o;
    assert(o <= dx && p + 1 <= sx);
    if (c > 0) {
      BlendPixel<F>(d + o * B, s + p * B, s + (p + 1) * B, SkipWeight(context, c));
    } else {
      CopyPixel<F>(d + o * B, s + (p + 1) * B);
    }
    ++p;
    c = 0;
    e += 2 * (static_cast<i64>(dx) - sx);
  }
  // Here o is dx and p is sx. A negative e means 2 * dx < sx, and the last pixel is written again
  // from the end of the row; in the example above d[2] becomes a blend of s[4] and s[5].
  if (e < 0) {
    if (c > 0) {
      BlendPixel<F>(d + o * B, s + (p - 1) * B, s + p * B, SkipWeight(context, c));
    } else {
      CopyPixel<F>(d + o * B, s + p * B);
    }
  }
}

template <int F>
void RowAcross(const LResampleContext* context, u8* d, const u8* s, int dx, int sx) {
  if (sx > dx) {
    RowDown<F>(context, d, s, dx, sx);
    return;
  }
  // a is the last finished destination pixel and k the gap collected after it. With sx = 1 and dx
  // = 4, s[1] lands on d[2], d[1] becomes a blend of weight 127, and d[3] and d[4] repeat s[1].
  // Equal sizes never open a gap, so the row is copied.
  constexpr u32 B = Pixel<F>::kBytes;
  CopyPixel<F>(d, s);
  i64 e = 2 * static_cast<i64>(sx) - dx;
  i64 a = 0;
  i64 p = 0;
  u32 k = 0;
  for (int step = 0; step < dx; ++step) {
    if (e < 0) {
      ++k;
      e += 2 * static_cast<i64>(sx);
      continue;
    }
    assert(a + k + 1 <= dx && p + 1 <= sx);
    CopyPixel<F>(d + (a + k + 1) * B, s + (p + 1) * B);
    for (u32 j = 1; j <= k; ++j)
      BlendPixel<F>(d + (a + j) * B, s + p * B, s + (p + 1) * B, InsertWeight(context, j, k));
    a += k + 1;
    ++p;
    k = 0;
    e += 2 * (static_cast<i64>(sx) - dx);
  }
  for (u32 j = 1; j <= k; ++j) CopyPixel<F>(d + (a + j) * B, s + p * B);
}

template <int F>
void BlendRows(u8* out, const u8* a, const u8* b, i32 width, u32 weight) {
  constexpr u32 B = Pixel<F>::kBytes;
  for (i32 i = 0; i < width; ++i) BlendPixel<F>(out + i * B, a + i * B, b + i * B, weight);
}

template <int F>
int Resample(const LResampleContext* context, LBitmap* dst, const LBitmap* src) {
  u8* dstData = dst->GetPixels();
  const u8* srcData = src->GetPixelsIfPresent();
  const u64 dstStride = dst->stride;
  const u64 srcStride = src->stride;
  const int dx = dst->width - 1;
  const int sx = src->width - 1;
  const i64 dy = dst->height - 1;
  const i64 sy = src->height - 1;
  auto dstRow = [&](i64 row) { return dstData + static_cast<u64>(row) * dstStride; };
  auto across = [&](i64 dstIndex, i64 srcIndex) {
    RowAcross<F>(context, dstRow(dstIndex), srcData + static_cast<u64>(srcIndex) * srcStride, dx, sx);
  };

  // Gap rows are blended from the finished destination rows on either side, so each source row
  // used there is resampled across just once and no scratch row is needed.
  if (dy >= sy) {
    across(0, 0);
    i64 e = 2 * sy - dy;
    i64 a = 0;
    i64 r = 0;
    u32 k = 0;
    for (i64 step = 0; step < dy; ++step) {
      if (e < 0) {
        ++k;
        e += 2 * sy;
        continue;
      }
      ++r;
      assert(a + k + 1 <= dy && r <= sy);
      across(a + k + 1, r);
      for (u32 j = 1; j <= k; ++j) {
        BlendRows<F>(dstRow(a + j), dstRow(a), dstRow(a + k + 1), dst->width, InsertWeight(context, j, k));
      }
      a += k + 1;
      k = 0;
      e += 2 * (sy - dy);
    }
    // Rows left after the last source row has been placed repeat it, as RowAcross does with the
    // last pixel.
    for (u32 j = 1; j <= k; ++j) across(a + j, sy);
    return 0;
  }

  // Reduction: rows 0 and dy serve as scratch for the two rows a blend needs
  // until they get their final contents at the end.
  i64 e = 2 * dy - sy;
  i64 o = 0;
  i64 r = 0;
  u32 c = 0;
  for (i64 step = 0; step < sy; ++step) {
    if (e < 0) {
      ++r;
      c = (c + 1) & 255;
      e += 2 * dy;
      continue;
    }
    ++o;
    assert(o <= dy && r + 1 <= sy);
    if (c > 0) {
      across(0, r);
      across(dy, r + 1);
      // o starts at 1, so scratch row 0 is never the target. Row dy can be, when o reaches dy;
      // BlendPixel allows that overlap.
      BlendRows<F>(dstRow(o), dstRow(0), dstRow(dy), dst->width, SkipWeight(context, c));
    } else {
      across(o, r + 1);
    }
    ++r;
    c = 0;
    e += 2 * (dy - sy);
  }
  // Must come after the loop, which overwrites both rows. They become plain copies across of the
  // first and last source rows, without a vertical blend.
  across(0, 0);
  across(dy, sy);
  return 0;
}

}  // namespace

// The constexpr function lets the table be filled before any dynamic initialiser runs, so contexts
// created during start-up can use it.
const std::array<u8, 256> gResampleStepWeights = MakeStepWeights();

void LResampleRow(i32 format, const LResampleContext* context, u8* dstRow, const u8* srcRow, int dx, int sx) {
  switch (format) {
    case 0:
    case 5:
      RowAcross<0>(context, dstRow, srcRow, dx, sx);
      break;
    case 1:
      RowAcross<1>(context, dstRow, srcRow, dx, sx);
      break;
    case 2:
      RowAcross<2>(context, dstRow, srcRow, dx, sx);
      break;
    case 3:
      RowAcross<3>(context, dstRow, srcRow, dx, sx);
      break;
    case 4:
      RowAcross<4>(context, dstRow, srcRow, dx, sx);
      break;
    default:
      break;
  }
}

void LResampleRowDown(i32 format, const LResampleContext* context, u8* dstRow, const u8* srcRow, int dx, int sx) {
  switch (format) {
    case 0:
    case 5:
      RowDown<0>(context, dstRow, srcRow, dx, sx);
      break;
    case 1:
      RowDown<1>(context, dstRow, srcRow, dx, sx);
      break;
    case 2:
      RowDown<2>(context, dstRow, srcRow, dx, sx);
      break;
    case 3:
      RowDown<3>(context, dstRow, srcRow, dx, sx);
      break;
    case 4:
      RowDown<4>(context, dstRow, srcRow, dx, sx);
      break;
    default:
      break;
  }
}

int LResampleBitmap(const LResampleContext* context, LBitmap* dst, const LBitmap* src) {
  if (!src->IsValid() || !dst->IsValid() || dst->format != src->format) return 2;
  if (src->width == 1 || src->height == 1 || dst->width == 1 || dst->height == 1) return 2;
  switch (src->format) {
    case 0:
    case 5:
      return Resample<0>(context, dst, src);
    case 1:
      return Resample<1>(context, dst, src);
    case 2:
      return Resample<2>(context, dst, src);
    case 3:
      return Resample<3>(context, dst, src);
    case 4:
      return Resample<4>(context, dst, src);
    default:
      return 2;
  }
}
