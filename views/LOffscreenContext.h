#pragma once

#include "views/LGuiImage.h"
#include "views/LPaintContext.h"
#include "views/LPaintSurface.h"

class QImage;

// Draws into a private pixel buffer and, when destroyed, leaves the result in
// the target image (empty when the surface never got pixels). Build it with
// the target, give it its size with CreateBitmap, draw, destroy. Main thread.
class LOffscreenContext : public LPaintSurface {
 public:
  LPaintContext paintContext;
  LGuiJPG* pImgTarget = nullptr;
  QImage* pPixels = nullptr;

  explicit LOffscreenContext(LGuiJPG* target) : pImgTarget(target) {}
  ~LOffscreenContext() override;
  LOffscreenContext(const LOffscreenContext&) = delete;
  LOffscreenContext& operator=(const LOffscreenContext&) = delete;

  // Gives the surface w x h premultiplied 32-bit pixels (transparent), y
  // downwards, antialiasing off. When the size is not positive or the memory
  // cannot be had (more than 32767 pixels a side or 1 GiB of pixels count as
  // such), the surface keeps no drawing target.
  void CreateBitmap(int width, int height);
};
