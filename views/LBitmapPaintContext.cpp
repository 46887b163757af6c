/*
 * The constructor swaps the bitmap's own bytes, then attaches a painter; the destructor undoes
 * both in reverse order.
 */
#include "views/LBitmapPaintContext.h"

#include "imaging/LBitmap.h"

LBitmapPaintContext::LBitmapPaintContext(LBitmap* bitmap) : pBitmap(bitmap) {
  if (!pBitmap || pBitmap->format != 0 || pBitmap->width < 1 || pBitmap->height < 1 || pBitmap->stride == 0) return;
  if (!pBitmap->GetPixels()) return;
  PermuteChannels();
  // Set before Attach, so the swap is undone even when attaching fails.
  bPermuted = true;
  if (!target.Attach(pBitmap, &paintContext)) return;
  iWidth = pBitmap->width;
  iHeight = pBitmap->height;
}

LBitmapPaintContext::~LBitmapPaintContext() {
  target.Release(&paintContext);
  if (bPermuted) PermuteChannels();
}

void LBitmapPaintContext::PermuteChannels() {
  LSwapRedBlue(pBitmap);
}
