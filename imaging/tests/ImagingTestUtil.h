#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "imaging/LBitmap.h"
#include "imaging/LBitmapCursor.h"

// Small helpers shared by the imaging tests.
namespace KImagingTest {

// A bitmap of the format whose pixels are the ARGB words, row by row from
// the picture's top (written through the pixel cursor, so the bottomUp flag
// is honoured).
inline bool MakeBitmap(LBitmap* bitmap, i32 format, i32 width, i32 height, const std::vector<u32>& argb,
                       bool bottomUp = false) {
  LBitmapDescription d;
  d.format = format;
  d.width = width;
  d.height = height;
  d.bottomUp = bottomUp ? 1 : 0;
  LBitmap::UpdateStride(&d);
  if (!bitmap->Allocate(d, 0)) return false;
  LBitmapPixelCursor cursor;
  cursor.InitWriter(*bitmap, 0);
  return cursor.WritePixels(argb.data(), static_cast<u32>(argb.size())) == argb.size();
}

// The picture's pixels as ARGB words, top row first.
inline std::vector<u32> ReadPixels(const LBitmap& bitmap) {
  std::vector<u32> out(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height));
  LBitmapPixelCursor cursor;
  cursor.InitReader(bitmap, 0);
  out.resize(cursor.ReadPixels(out.data(), static_cast<u32>(out.size())));
  return out;
}

// A deterministic test picture: distinct opaque colours that vary in x and y.
inline std::vector<u32> Pattern(i32 width, i32 height, bool withAlpha = false) {
  std::vector<u32> out;
  for (i32 y = 0; y < height; ++y) {
    for (i32 x = 0; x < width; ++x) {
      const u32 a = withAlpha ? static_cast<u32>((x * 37 + y * 11) % 256) : 255u;
      out.push_back(LMakeArgb(a, (x * 29 + 7) & 255, (y * 53 + 3) & 255, (x * y * 7 + 100) & 255));
    }
  }
  return out;
}

// A picture like a photograph: smooth light and shade across it, an object
// of another hue, and sensor noise (the same on every run).
inline std::vector<u32> Photograph(i32 width, i32 height) {
  std::vector<u32> out;
  u32 seed = 7;
  auto noise = [&seed] {
    seed = seed * 1103515245 + 12345;
    return static_cast<double>((seed >> 16) % 9) - 4;
  };
  for (i32 y = 0; y < height; ++y) {
    for (i32 x = 0; x < width; ++x) {
      double r = 90 + 120.0 * x / width, g = 140 - 60.0 * y / height, b = 60 + 100.0 * (x + y) / (width + height);
      const double dx = x - width * 0.6, dy = y - height * 0.4;
      if (dx * dx + dy * dy < width * height / 12.0) r = 220 - 0.2 * y, g = 60 + 0.3 * x, b = 40;
      const double sky = std::sin(x * 0.05) * 20;
      auto channel = [&noise](double v) { return static_cast<u32>(std::clamp(v + noise(), 0.0, 255.0)); };
      out.push_back(LMakeArgb(255, channel(r + sky), channel(g), channel(b - sky)));
    }
  }
  return out;
}

// Bytes of memory row r.
inline std::vector<u8> RowBytes(LBitmap& bitmap, i32 row, u64 count) {
  const u8* p = bitmap.GetPixels() + static_cast<u64>(row) * bitmap.stride;
  return std::vector<u8>(p, p + count);
}

}  // namespace KImagingTest
