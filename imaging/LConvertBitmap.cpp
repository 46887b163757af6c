/*
 * Converts bitmaps between pixel formats and turns them grey in place. Templates generate one row
 * converter per pair of formats 0 to 6, and a table built at compile time maps source and
 * destination format to the function for the whole bitmap. LConvertBitmap allocates the
 * destination, looks up the pair and runs it; LConvertBitmapRows walks both bitmaps row by row in
 * memory order. Pixels pass through 8-bit channels, except for equal formats, format 3 to 4 and
 * the pairs that only gain an alpha byte.
 */
#include "imaging/LConvertBitmap.h"

#include <utility>

#include "imaging/LBitmapCursor.h"

namespace {

struct Bgra {
  u8 b, g, r, a;
};

// Decoding of a stored pixel into 8-bit channels: 5- and 6-bit fields widen
// by bit replication from their own bits only; formats without alpha give 255.
template <int F>
Bgra Decode(const u8* p) {
  if constexpr (F == 0) return {p[0], p[1], p[2], p[3]};
  if constexpr (F == 1) return {p[0], p[1], p[2], 255};
  if constexpr (F == 5) return {p[2], p[1], p[0], p[3]};
  if constexpr (F == 6) return {p[2], p[1], p[0], 255};
  if constexpr (F == 2) {
    // Blue sits in the low bits and red in the high ones. Replication maps the full field to 255:
    // a 5-bit 31 gives 255, and 16 gives 128 + 4 = 132.
    const u32 v = LLoadU16(p);
    return {LExpand5Replicated(v & 31), LExpand6Replicated((v >> 5) & 63), LExpand5Replicated(v >> 11), 255};
  }
  if constexpr (F == 3 || F == 4) {
    const u32 v = LLoadU16(p);
    // Format 3 has one alpha bit, so only 0 and 255 come out; format 4 ignores the bit and is
    // opaque.
    const u8 alpha = (F == 4 || (v & 0x8000)) ? 255 : 0;
    return {LExpand5Replicated(v & 31), LExpand5Replicated((v >> 5) & 31), LExpand5Replicated((v >> 10) & 31), alpha};
  }
}

// Encoding truncates into 5- and 6-bit fields. Format 4's bit 15 is not part
// of the pixel: it keeps what the destination held.
template <int F>
void Encode(u8* p, Bgra c) {
  if constexpr (F == 0) {
    p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = c.a;
  } else if constexpr (F == 1) {
    p[0] = c.b, p[1] = c.g, p[2] = c.r;
  } else if constexpr (F == 5) {
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
  } else if constexpr (F == 6) {
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
  } else if constexpr (F == 2) {
    LStoreU16(p, LPack565(c.b, c.g, c.r));
  } else if constexpr (F == 3) {
    LStoreU16(p, LPack1555(c.b, c.g, c.r, c.a));
  } else if constexpr (F == 4) {
    // Packing with alpha 0 leaves bit 15 clear, so the destination's own bit can be merged in.
    // This reads the destination before writing it.
    LStoreU16(p, static_cast<u16>((LPack1555(c.b, c.g, c.r, 0)) | (LLoadU16(p) & 0x8000)));
  }
}

// Bytes per pixel of formats 0 to 6. Formats 7 and 8 have no entry, so ConvertRow and GreyRow must
// not be instantiated for them.
constexpr u32 kBytes[7] = {4, 3, 2, 2, 2, 4, 3};

template <int S, int D>
void ConvertRow(u8* dst, const u8* src, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    const u8* in = src + static_cast<u64>(i) * kBytes[S];
    u8* out = dst + static_cast<u64>(i) * kBytes[D];
    if constexpr (S == 3 && D == 4) {
      // The value moves unchanged, bit 15 included.
      out[0] = in[0], out[1] = in[1];
    } else {
      Encode<D>(out, Decode<S>(in));
    }
  }
}

template <int S, int D>
bool ConvertPair(LBitmap* dst, const LBitmap* src) {
  // Both pairs share their channel order and differ only in the alpha byte, so one plain byte copy
  // serves them.
  if constexpr ((S == 1 && D == 0) || (S == 6 && D == 5)) {
    return LConvertBitmapRows(dst, src, LAppendOpaqueAlpha);
  } else {
    return LConvertBitmapRows(dst, src, ConvertRow<S, D>);
  }
}

bool CopyPair(LBitmap* dst, const LBitmap* src) {
  return dst->CopyPixels(*src);
}

// Equal formats are copied, palette formats included; a pair of two different formats with 7 or 8
// on either side gets null, which callers must test for.
template <int S, int D>
constexpr LBitmapPairConverter TableEntry() {
  if constexpr (S == D) {
    return CopyPair;
  } else if constexpr (S > 6 || D > 6) {
    return nullptr;
  } else {
    return ConvertPair<S, D>;
  }
}

// S is the row and source format, D the column and destination format, so lookups read
// table[source][destination].
template <int S, int... D>
constexpr std::array<LBitmapPairConverter, kLPixelFormatCount> TableRow(std::integer_sequence<int, D...>) {
  return {TableEntry<S, D>()...};
}

template <int... S>
constexpr LBitmapConvertTable MakeTable(std::integer_sequence<int, S...>) {
  return {TableRow<S>(std::make_integer_sequence<int, kLPixelFormatCount>())...};
}

template <int F>
void GreyRow(u8* row, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    u8* p = row + static_cast<u64>(i) * kBytes[F];
    const Bgra c = Decode<F>(p);
    // The weights add up to 256, so the shift divides exactly and white stays 255. Pure green
    // gives 155 x 255 = 39525, which becomes 154.
    const u32 luma = (76u * c.r + 155u * c.g + 25u * c.b) >> 8;
    if constexpr (F == 2) {
      // The grey is cut to each field's width: 154 is stored as 19, 38 and 19.
      LStoreU16(p, static_cast<u16>((luma >> 3) | ((luma >> 2) << 5) | ((luma >> 3) << 11)));
    } else if constexpr (F == 3 || F == 4) {
      // Bit 15 is carried over, so format 3 keeps its alpha and format 4 its spare bit.
      const u32 v = LLoadU16(p) & 0x8000;
      LStoreU16(p, static_cast<u16>(v | (luma >> 3) | ((luma >> 3) << 5) | ((luma >> 3) << 10)));
    } else {
      const u8 l = static_cast<u8>(luma);
      Encode<F>(p, Bgra{l, l, l, c.a});
    }
  }
}

template <int F>
int GreyBitmap(LBitmap* bitmap) {
  LBitmapRowCursor rows;
  rows.InitWrite(*bitmap, 0);
  for (; rows.IsInRange(); rows.Advance()) GreyRow<F>(rows.current, static_cast<u32>(bitmap->width));
  return 0;
}

}  // namespace

void LAppendOpaqueAlpha(u8* dstRow, const u8* srcRow, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    dstRow[4 * i] = srcRow[3 * i];
    dstRow[4 * i + 1] = srcRow[3 * i + 1];
    dstRow[4 * i + 2] = srcRow[3 * i + 2];
    dstRow[4 * i + 3] = 255;
  }
}

// Checks the sizes only; the row converter must match both formats, since it alone decides how
// many bytes of each row are read and written. Row order isn't adjusted when the bottomUp flags
// differ.
bool LConvertBitmapRows(LBitmap* dst, const LBitmap* src, LPixelRowConverter rowConverter) {
  if (dst->width != src->width || dst->height != src->height) return false;
  LBitmapRowCursor in;
  LBitmapRowCursor out;
  in.InitRead(*src, 0);
  out.InitWrite(*dst, 0);
  for (; in.IsInRange() && out.IsInRange(); in.Advance(), out.Advance()) {
    rowConverter(out.current, in.current, static_cast<u32>(src->width));
  }
  return true;
}

const LBitmapConvertTable gConvertBitmapTable = MakeTable(std::make_integer_sequence<int, kLPixelFormatCount>());

bool LConvertBitmap(LBitmap* dst, const LBitmap* src) {
  if (!src->IsValid()) return false;
  if (dst->format < 0 || dst->format >= kLPixelFormatCount) return false;
  // The destination keeps its own format, resolutions and row order and takes only the size from
  // src. It is reallocated before src is read, so the two must be different bitmaps.
  LBitmapDescription target = dst->GetDescription();
  target.width = src->width;
  target.height = src->height;
  target.bottomUp = dst->bottomUp;
  // The old stride belongs to the old width, so it has to be worked out again before Allocate
  // checks it.
  LBitmap::UpdateStride(&target);
  if (!dst->Allocate(target, 0)) return false;
  if (dst->width != src->width || dst->height != src->height) return false;
  const LBitmapPairConverter direct = gConvertBitmapTable[src->format][dst->format];
  if (direct != nullptr) {
    (void)direct(dst, src);
    return true;
  }
  const LBitmapPairConverter toArgb = gConvertBitmapTable[src->format][0];
  const LBitmapPairConverter fromArgb = gConvertBitmapTable[0][dst->format];
  // A palette format paired with a different format is refused here, as its entry to or from
  // format 0 is null too. By then dst already has src's size, so a false result doesn't mean that
  // dst is unchanged.
  if (toArgb == nullptr || fromArgb == nullptr) return false;
  LBitmap temp;
  LBitmapDescription tempDescription = src->GetDescription();
  tempDescription.format = 0;
  LBitmap::UpdateStride(&tempDescription);
  if (!temp.Allocate(tempDescription, 0) || !toArgb(&temp, src)) return false;
  return fromArgb(dst, &temp);
}

// Needs no second bitmap, because each pixel is decoded before its own bytes are overwritten.
// Formats 7 and 8 fall to the default: 0 is returned and their indices stay as they were.
int LConvertToGreyInPlace(LBitmap* bitmap) {
  if (!bitmap->IsValid()) return 2;
  switch (bitmap->format) {
    case 0:
      return GreyBitmap<0>(bitmap);
    case 1:
      return GreyBitmap<1>(bitmap);
    case 2:
      return GreyBitmap<2>(bitmap);
    case 3:
      return GreyBitmap<3>(bitmap);
    case 4:
      return GreyBitmap<4>(bitmap);
    case 5:
      return GreyBitmap<5>(bitmap);
    case 6:
      return GreyBitmap<6>(bitmap);
    default:
      return 0;
  }
}
