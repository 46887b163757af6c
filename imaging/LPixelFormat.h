#pragma once

#include "foundation/LTypes.h"

// The nine pixel formats of LBitmap and the per-pixel read and write rules
// through which format-independent code sees a pixel as an ARGB word
// 0xAARRGGBB (in memory the bytes B, G, R, A).
//
//   0  32 bits  B G R A            5  32 bits  R G B A
//   1  24 bits  B G R              6  24 bits  R G B
//   2  16 bits  5-6-5, red on top  7   4 bits  palette index (two per byte)
//   3  16 bits  1-5-5-5, alpha bit 15          8   8 bits  palette index
//   4  16 bits  x-5-5-5, bit 15 not part of the colour
//
// Formats with alpha: 0, 3 and 5. Formats 7 and 8 carry no palette; their
// palettes travel beside the bitmap.
inline constexpr i32 kLPixelFormatCount = 9;
inline constexpr i32 kLPixelFormatNone = -1;

// Bits per pixel; 0 for a format outside 0-8.
u32 LPixelFormatBits(i32 format);
// Bytes per pixel as the pixel cursors step: 4 3 2 2 2 4 3 1 1; 1 outside 0-8.
u32 LPixelFormatCursorBytes(i32 format);
// True for the formats that keep an alpha channel (0, 3, 5).
bool LPixelFormatHasAlpha(i32 format);

using LPixelReadFn = u32 (*)(const u8* pixel);
using LPixelWriteFn = void (*)(u8* pixel, u32 argb);

// The reader of a format; outside 0-8 (and for format 7) every read gives
// opaque magenta 0xFFFF00FF.
LPixelReadFn LPixelReaderFor(i32 format);
// The writer of a format; outside 0-8 and for format 7 it writes nothing.
LPixelWriteFn LPixelWriterFor(i32 format);

// Widening of 5- and 6-bit channels to 8 bits as the cursors read them:
// round(c x 255 / 31) and round(c x 255 / 63).
inline constexpr u8 LExpand5Rounded(u32 c) {
  return static_cast<u8>((c * 255 + 15) / 31);
}
inline constexpr u8 LExpand6Rounded(u32 c) {
  return static_cast<u8>((c * 255 + 31) / 63);
}

// Widening by bit replication, as conversions and resampling do it.
inline constexpr u8 LExpand5Replicated(u32 c) {
  return static_cast<u8>((c << 3) | (c >> 2));
}
inline constexpr u8 LExpand6Replicated(u32 c) {
  return static_cast<u8>((c << 2) | (c >> 4));
}

// Packing into the 16-bit layouts from 8-bit channels (top bits kept).
inline constexpr u16 LPack565(u32 b, u32 g, u32 r) {
  return static_cast<u16>((b >> 3) | ((g >> 2) << 5) | ((r >> 3) << 11));
}
inline constexpr u16 LPack1555(u32 b, u32 g, u32 r, u32 a) {
  return static_cast<u16>((b >> 3) | ((g >> 3) << 5) | ((r >> 3) << 10) | ((a >> 7) << 15));
}

inline u16 LLoadU16(const u8* p) {
  return static_cast<u16>(p[0] | (p[1] << 8));
}
inline void LStoreU16(u8* p, u16 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
}
inline u32 LLoadU32(const u8* p) {
  return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
         (static_cast<u32>(p[3]) << 24);
}
inline void LStoreU32(u8* p, u32 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
  p[2] = static_cast<u8>(v >> 16);
  p[3] = static_cast<u8>(v >> 24);
}

// ARGB word from and to its channels.
inline constexpr u32 LMakeArgb(u32 a, u32 r, u32 g, u32 b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}
inline constexpr u8 LArgbA(u32 c) {
  return static_cast<u8>(c >> 24);
}
inline constexpr u8 LArgbR(u32 c) {
  return static_cast<u8>(c >> 16);
}
inline constexpr u8 LArgbG(u32 c) {
  return static_cast<u8>(c >> 8);
}
inline constexpr u8 LArgbB(u32 c) {
  return static_cast<u8>(c);
}
