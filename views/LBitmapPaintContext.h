#pragma once

#include "views/LBitmapDrawingTarget.h"
#include "views/LPaintContext.h"
#include "views/LPaintSurface.h"

class LBitmap;

// Draws straight into the pixels of a format-0 bitmap (bytes B, G, R, A).
// While the surface exists the bitmap's bytes are in drawing order R, G, B, A
// (premultiplied drawing); destruction puts them back. Other formats, and
// bitmaps without pixels, get no drawing target: drawing does nothing. Memory
// row 0 is the top of the drawing whatever the bottom-up flag says. The bitmap
// must outlive the surface and must not be read by another thread meanwhile.
class LBitmapPaintContext : public LPaintSurface {
 public:
  LBitmap* pBitmap = nullptr;
  LPaintContext paintContext;

  explicit LBitmapPaintContext(LBitmap* bitmap);
  ~LBitmapPaintContext() override;
  LBitmapPaintContext(const LBitmapPaintContext&) = delete;
  LBitmapPaintContext& operator=(const LBitmapPaintContext&) = delete;

  // Exchanges the first and third byte of every pixel of the bitmap in place.
  void PermuteChannels();

 private:
  LBitmapDrawingTarget target;
  bool bPermuted = false;
};
