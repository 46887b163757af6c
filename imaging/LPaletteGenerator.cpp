/*
 * Turns a bitmap into a colour palette. The source is checked first, then a median cut or octree
 * quantizer fills the palette. The same sums object goes to the quantizer and is read after it
 * succeeds, when the average colour of the fully transparent pixels becomes one more entry.
 */
#include "imaging/LColorPalette.h"

#include "foundation/LJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/LPixelFormat.h"

void LTransparentSums::Add(u32 argb) {
  if (!counting || LArgbA(argb) != 0) return;
  red += LArgbR(argb);
  green += LArgbG(argb);
  blue += LArgbB(argb);
  ++count;
}

int LPaletteGenerator(LJobContext* job, LPaletteRequest* request) {
  job->SetStatusText("Generating color palette", 0);
  const LBitmap* source = request->source;
  if (source == nullptr || source->GetPixelsIfPresent() == nullptr || source->format == kLPixelFormatNone ||
      source->width < 1 || source->height < 1 || source->stride == 0) {
    job->ShowMessage("Invalid source image");
    return 2;
  }
  LTransparentSums sums;
  sums.counting = request->ignoreTransparency == 0;
  u64 working = request->maxColors;
  // Keeps a slot free for the transparent entry appended below: 256 requested colours leave 255
  // for the quantizer.
  if (sums.counting && LPixelFormatHasAlpha(source->format) && working > 0) --working;
  LColorPalette* palette = request->palette;
  const int result = request->method == kLPaletteMedianCut ? LMedianCutQuantize(job, *source, working, &sums, palette)
                                                           : LOctreeQuantize(job, *source, working, &sums, palette);
  if (result != 0) return result;
  // A nonzero count also keeps the divisions valid. transparentIndex is taken before count grows,
  // so it names the appended entry.
  if (sums.count > 0) {
    const u64 n = sums.count;
    palette->entries.push_back(static_cast<u8>(sums.blue / n));
    palette->entries.push_back(static_cast<u8>(sums.green / n));
    palette->entries.push_back(static_cast<u8>(sums.red / n));
    palette->transparentIndex = palette->count;
    ++palette->count;
  }
  job->SetProgress(1.0);
  return 0;
}
