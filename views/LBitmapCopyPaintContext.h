#pragma once

#include "imaging/LBitmap.h"
#include "views/LBitmapDrawingTarget.h"
#include "views/LPaintContext.h"
#include "views/LPaintSurface.h"

// Draws into a private copy of a format-0 bitmap and copies the result back
// into the target when destroyed; the target itself is untouched meanwhile.
// Other formats get no drawing target.
class LBitmapCopyPaintContext : public LPaintSurface {
 public:
  LBitmap* pTarget = nullptr;
  LBitmap copy;
  LPaintContext paintContext;

  explicit LBitmapCopyPaintContext(LBitmap* targetBitmap);
  ~LBitmapCopyPaintContext() override;
  LBitmapCopyPaintContext(const LBitmapCopyPaintContext&) = delete;
  LBitmapCopyPaintContext& operator=(const LBitmapCopyPaintContext&) = delete;

 private:
  LBitmapDrawingTarget target;
};
