#pragma once

#include <memory>

#include "foundation/LTypes.h"

class LBitmap;
class LJobContext;
struct LColorPalette;

enum LIndexedDither : u32 { kLIndexedNearest = 0, kLIndexedDiffusion = 1 };

struct LIndexedRequest {
  const LBitmap* source = nullptr;
  const LColorPalette* palette = nullptr;  // at most 256 entries
  LBitmap* destination = nullptr;          // replaced by a top-down format-8 bitmap of indices
  u32 dither = kLIndexedNearest;           // 1 = Floyd-Steinberg error diffusion
};

// Maps every pixel onto the nearest palette entry (squared distance in
// red, green, blue; the lowest index wins a tie), straight or with error
// diffusion. Pixels of alpha 0 map to the palette's transparent entry when
// it has one, which is never chosen as a nearest colour. 0 done, 1 stopped,
// 2 failed ("Invalid source image", "Invalid color palette" or "Invalid
// destination image" shown through the job).
int LConvertToIndexed(LJobContext* job, LIndexedRequest* request);

// The nearest entry by linear search, skipping the transparent entry;
// 0xFFFFFFFF when no entry qualifies.
u32 LFindNearestPaletteColor(const LColorPalette& palette, u8 blue, u8 green, u8 red);

// Remembers the entry found for each colour, so the search runs once per
// distinct colour: buckets by the top six bits of each channel, made where
// colours occur, 64 slots each by the low two bits. Without memory for its
// table it searches every time.
class LNearestColorCache {
 public:
  explicit LNearestColorCache(const LColorPalette& palette);
  ~LNearestColorCache();
  LNearestColorCache(const LNearestColorCache&) = delete;
  LNearestColorCache& operator=(const LNearestColorCache&) = delete;

  u32 Lookup(u8 blue, u8 green, u8 red);

 private:
  struct Bucket {
    u64 mask = 0;
    u8 index[64] = {};
  };
  const LColorPalette& palette_;
  std::unique_ptr<std::unique_ptr<Bucket>[]> table_;
};
