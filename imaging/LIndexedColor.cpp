/*
 * Turns a picture into a bitmap of one-byte palette indices. LConvertToIndexed checks the request,
 * allocates the destination and hands both to one of two row loops, which differ in whether the
 * error of a pixel is passed on to its neighbours. Both loops ask one LNearestColorCache for the
 * entry, and that falls back on the linear search for colours it has not met. They poll the job
 * once a row, so a stopped conversion leaves the rows done so far in the destination.
 */
#include "imaging/LIndexedColor.h"

#include <algorithm>
#include <new>

#include "foundation/LJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/LBitmapCursor.h"
#include "imaging/LColorPalette.h"

namespace {

// 64 x 64 x 64, one bucket for each combination of the top six bits of blue, green and red.
constexpr u32 kBuckets = 0x40000;

bool SourceIsValid(const LBitmap* source) {
  return source != nullptr && source->GetPixelsIfPresent() != nullptr && source->format != kLPixelFormatNone &&
         source->width >= 1 && source->height >= 1 && source->stride != 0;
}

int ConvertNearest(LJobContext* job, const LIndexedRequest& request, LNearestColorCache* cache) {
  const LBitmap& source = *request.source;
  const LColorPalette& palette = *request.palette;
  const bool transparent = palette.transparentIndex != LColorPalette::kNoTransparency;
  LBitmapPixelCursor in;
  in.InitReader(source, 0);
  LBitmap& destination = *request.destination;
  u8* out = destination.GetPixels();
  for (i32 y = 0; y < source.height; ++y) {
    if (job->IsStopRequested()) return 1;
    job->SetProgress(static_cast<double>(y) / source.height);
    u8* row = out + static_cast<u64>(y) * destination.stride;
    for (i32 x = 0; x < source.width; ++x, in.Next()) {
      const u32 c = in.Read();
      row[x] = static_cast<u8>(transparent && LArgbA(c) == 0 ? palette.transparentIndex
                                                             : cache->Lookup(LArgbB(c), LArgbG(c), LArgbR(c)));
    }
  }
  return 0;
}

// Adds (error x weight) / 16, rounded towards minus infinity, keeping 0-255.
void Carry(u8* channel, int error, int weight) {
  // The shift rounds down, so small errors act unevenly: an error of 1 with weight 7 adds 7 >> 4 =
  // 0, but -1 adds -7 >> 4 = -1.
  const int value = *channel + ((error * weight) >> 4);
  *channel = static_cast<u8>(std::clamp(value, 0, 255));
}

// Works on a window of two rows copied out of the source, since the errors change pixels that are
// still to be mapped and the source must stay as it is.
int ConvertDiffused(LJobContext* job, const LIndexedRequest& request, LNearestColorCache* cache) {
  const LBitmap& source = *request.source;
  const LColorPalette& palette = *request.palette;
  const bool transparent = palette.transparentIndex != LColorPalette::kNoTransparency;
  const u32 width = static_cast<u32>(source.width);
  const u32 height = static_cast<u32>(source.height);
  std::unique_ptr<u32[]> current(new (std::nothrow) u32[width]);
  std::unique_ptr<u32[]> next(new (std::nothrow) u32[width]);
  if (!current || !next) return 2;
  LBitmapPixelCursor in;
  in.InitReader(source, 0);
  (void)in.ReadPixels(next.get(), width);
  LBitmap& destination = *request.destination;
  u8* out = destination.GetPixels();
  for (u32 y = 0; y < height; ++y) {
    if (job->IsStopRequested()) return 1;
    job->SetProgress(static_cast<double>(y) / height);
    // The first row was read into next before the loop, so this swap makes row y current on every
    // pass, the first included.
    std::swap(current, next);
    const bool below = y + 1 < height;
    // Must come before the loop over x: that loop adds errors to next, and a later read would
    // overwrite them.
    if (below) (void)in.ReadPixels(next.get(), width);
    u8* row = out + static_cast<u64>(y) * destination.stride;
    for (u32 x = 0; x < width; ++x) {
      const u32 c = current[x];
      int error[3] = {};  // blue, green, red
      if (transparent && LArgbA(c) == 0) {
        row[x] = static_cast<u8>(palette.transparentIndex);
        // A transparent pixel passes no error on. What its neighbours added to it has no effect
        // either, because spread keeps alpha and the test above still holds.
        continue;
      }
      const u32 index = cache->Lookup(LArgbB(c), LArgbG(c), LArgbR(c));
      row[x] = static_cast<u8>(index);
      if (index == 0xFFFFFFFF) continue;
      const u8* entry = palette.entries.data() + 3 * static_cast<u64>(index);
      // Wanted minus chosen: a positive error means the entry is too dark in that channel, so the
      // neighbours are made brighter.
      error[0] = LArgbB(c) - entry[0];
      error[1] = LArgbG(c) - entry[1];
      error[2] = LArgbR(c) - entry[2];
      if (error[0] == 0 && error[1] == 0 && error[2] == 0) continue;
      auto spread = [&](u32* pixel, int weight) {
        u8 b = LArgbB(*pixel), g = LArgbG(*pixel), r = LArgbR(*pixel);
        Carry(&b, error[0], weight);
        Carry(&g, error[1], weight);
        Carry(&r, error[2], weight);
        *pixel = LMakeArgb(LArgbA(*pixel), r, g, b);
      };
      // The weights 7, 3, 5 and 1 add up to 16. Shares that would fall outside the picture are
      // dropped, not given to other neighbours.
      if (x + 1 < width) spread(&current[x + 1], 7);
      if (!below) continue;
      if (x > 0) spread(&next[x - 1], 3);
      spread(&next[x], 5);
      if (x + 1 < width) spread(&next[x + 1], 1);
    }
  }
  return 0;
}

}  // namespace

u32 LFindNearestPaletteColor(const LColorPalette& palette, u8 blue, u8 green, u8 red) {
  u32 best = 0xFFFFFFFF;
  // The largest possible distance is 3 x 255 x 255 = 195075, so the first entry that qualifies
  // always replaces this start value.
  i32 bestDistance = 0x7FFFFFFF;
  for (u64 i = 0; i < palette.count && i < 256; ++i) {
    if (i == palette.transparentIndex) continue;
    const u8* e = palette.entries.data() + 3 * i;
    const i32 db = blue - e[0];
    const i32 dg = green - e[1];
    const i32 dr = red - e[2];
    const i32 d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<u32>(i);
      if (d == 0) break;
    }
  }
  return best;
}

// Keeps a reference, so the palette must outlive the cache; it must not change either, since
// remembered answers are never dropped.
LNearestColorCache::LNearestColorCache(const LColorPalette& palette)
    : palette_(palette), table_(new (std::nothrow) std::unique_ptr<Bucket>[kBuckets]) {}

LNearestColorCache::~LNearestColorCache() = default;

u32 LNearestColorCache::Lookup(u8 blue, u8 green, u8 red) {
  if (!table_) return LFindNearestPaletteColor(palette_, blue, green, red);
  // Blue 201, green 100, red 50 give bucket 204800 + 1600 + 12 = 206412 and slot 16 + 0 + 2 = 18.
  // The highest bucket is 262143, the last one in the table.
  const u32 bucket = ((blue & 0xFCu) << 10) + ((green & 0xFCu) << 4) + (red >> 2);
  const u32 slot = ((blue & 3u) << 4) + ((green & 3u) << 2) + (red & 3u);
  std::unique_ptr<Bucket>& b = table_[bucket];
  if (!b) {
    b.reset(new (std::nothrow) Bucket);
    if (!b) return LFindNearestPaletteColor(palette_, blue, green, red);
  }
  // The mask tells which slots are filled; the index can't, because 0 is a valid entry.
  if (b->mask & (u64{1} << slot)) return b->index[slot];
  const u32 index = LFindNearestPaletteColor(palette_, blue, green, red);
  b->index[slot] = static_cast<u8>(index);
  b->mask |= u64{1} << slot;
  return index;
}

int LConvertToIndexed(LJobContext* job, LIndexedRequest* request) {
  job->SetStatusText("Converting to indexed color", 0);
  if (!SourceIsValid(request->source)) {
    job->ShowMessage("Invalid source image");
    return 2;
  }
  const LColorPalette* palette = request->palette;
  if (palette == nullptr || palette->count == 0 || palette->count > 256 ||
      palette->entries.size() < 3 * palette->count) {
    job->ShowMessage("Invalid color palette");
    return 2;
  }
  LBitmapDescription d;
  d.format = 8;
  d.width = request->source->width;
  d.height = request->source->height;
  LBitmap::UpdateStride(&d);
  LBitmap* destination = request->destination;
  // The source is read only after this allocation, so the destination has to be a separate bitmap.
  if (destination == nullptr || !destination->Allocate(d, 0) || destination->GetPixels() == nullptr) {
    job->ShowMessage("Invalid destination image");
    return 2;
  }
  LNearestColorCache cache(*palette);
  return request->dither == kLIndexedDiffusion ? ConvertDiffused(job, *request, &cache)
                                               : ConvertNearest(job, *request, &cache);
}
