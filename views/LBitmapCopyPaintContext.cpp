/*
 * Drawing goes to a copy swapped to R, G, B, A; the destructor swaps it back before writing it to
 * the target.
 */
#include "views/LBitmapCopyPaintContext.h"

LBitmapCopyPaintContext::LBitmapCopyPaintContext(LBitmap* targetBitmap) : pTarget(targetBitmap) {
  if (!pTarget || pTarget->format != 0 || !pTarget->IsValid()) return;
  if (!copy.Allocate(pTarget->GetDescription(), pTarget->stride) || !copy.CopyPixels(*pTarget)) {
    copy.Reset();
    return;
  }
  LSwapRedBlue(&copy);
  if (!target.Attach(&copy, &paintContext)) return;
  iWidth = copy.width;
  iHeight = copy.height;
}

LBitmapCopyPaintContext::~LBitmapCopyPaintContext() {
  // The painter must end before the bytes under it are swapped.
  target.Release(&paintContext);
  if (!copy.IsValid() || !pTarget || !pTarget->IsValid()) return;
  LSwapRedBlue(&copy);
  (void)pTarget->CopyPixels(copy);
}
