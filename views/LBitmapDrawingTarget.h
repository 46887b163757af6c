#pragma once

#include "foundation/LTypes.h"

class LBitmap;
class LPaintContext;
class QImage;

// Exchanges bytes 0 and 2 of every pixel of a 32-bit bitmap in place (B, G,
// R, A <-> R, G, B, A), row by row over its stride.
void LSwapRedBlue(LBitmap* bitmap);

// A painter straight over the pixels of a 32-bit bitmap whose bytes are in
// drawing order R, G, B, A with premultiplied alpha: memory row 0 is the top
// of the drawing, lines get square caps. Used by the surfaces that draw into
// bitmaps; the bitmap must outlive it.
class LBitmapDrawingTarget {
 public:
  LBitmapDrawingTarget() = default;
  ~LBitmapDrawingTarget() { Release(nullptr); }
  LBitmapDrawingTarget(const LBitmapDrawingTarget&) = delete;
  LBitmapDrawingTarget& operator=(const LBitmapDrawingTarget&) = delete;

  // Makes the context draw into the bitmap's pixels: drawing target, bounds
  // 0, 0, width, height and the base transform. False (context untouched)
  // when the bitmap has no pixels.
  bool Attach(LBitmap* bitmap, LPaintContext* context);
  // Ends drawing and clears the context's drawing target.
  void Release(LPaintContext* context);

 private:
  QImage* pImage = nullptr;
};
