#pragma once

#include <vector>

#include "foundation/LTypes.h"

class LBitmap;
class LJobContext;

// A palette of up to 256 colours, entries stored blue, green, red (the byte
// order of pixel format 0). The generator replaces the entries; the
// transparent index names the entry that stands for fully transparent pixels.
struct LColorPalette {
  static constexpr u64 kNoTransparency = 0xFFFFFFFF;
  std::vector<u8> entries;  // 3 bytes per entry
  u64 count = 0;
  u64 transparentIndex = kNoTransparency;
};

enum LPaletteMethod : u32 { kLPaletteOctree = 0, kLPaletteMedianCut = 1 };

struct LPaletteRequest {
  const LBitmap* source = nullptr;
  u64 maxColors = 256;           // the transparent entry included
  u32 method = kLPaletteOctree;  // 1 = median cut, any other value = octree
  u8 ignoreTransparency = 0;     // non-zero: no transparent entry, no slot held back for it
  LColorPalette* palette = nullptr;
};

// Chooses a palette of at most maxColors colours for the picture, by octree
// reduction or by median cut. When transparency is not ignored and the
// source's format carries alpha, one slot is held back and, if any pixel has
// alpha 0, the mean colour of those pixels is appended as the transparent
// entry. 0 done, 1 stopped (the palette is then undefined), 2 failed
// ("Invalid source image" shown through the job, or memory short).
int LPaletteGenerator(LJobContext* job, LPaletteRequest* request);

// What both quantizers share with the generator: the pixel walk's running
// sums of the fully transparent pixels, and the working maximum.
struct LTransparentSums {
  bool counting = false;
  float red = 0;
  float green = 0;
  float blue = 0;
  u64 count = 0;
  void Add(u32 argb);
};

// Octree reduction: at most maxLeaves colours (the tree may grow 256 leaves
// beyond that before it is reduced). 0 done, 1 stopped.
int LOctreeQuantize(LJobContext* job, const LBitmap& source, u64 maxLeaves, LTransparentSums* sums,
                    LColorPalette* palette);
// Median cut over the exact colours when the picture has no more distinct
// 6-bit colours than maxColors, else over a histogram of 6-bit colours.
// 0 done, 1 stopped, 2 memory short.
int LMedianCutQuantize(LJobContext* job, const LBitmap& source, u64 maxColors, LTransparentSums* sums,
                       LColorPalette* palette);
