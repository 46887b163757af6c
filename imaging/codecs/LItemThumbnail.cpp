#include "imaging/codecs/LItemThumbnail.h"

#include "foundation/LJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/codecs/LImageFile.h"

namespace {
constexpr u32 kPictureLockWaitMs = 3000;
}  // namespace

bool LSaveItemThumbnail(LJobContext* job, const char* sourcePath, const char* bmpPath) {
  u32 id = 0;
  if (!LImageTypeFromExtension(&id, bmpPath) || id != kLImageBmp) return false;
  LBitmap picture;
  if (LLoadImageFileWithProgress(job, &picture, sourcePath, kPictureLockWaitMs) == 0 || !picture.IsValid()) {
    return false;
  }
  LBitmap thumbnail;
  if (LResizeBitmapWithProgress(job, &picture, &thumbnail, kLItemThumbnailWidth, kLItemThumbnailHeight,
                                /*keepAspect=*/true, kLResizeNearest) != 0 ||
      !thumbnail.IsValid()) {
    return false;
  }
  const LImageSaveOptions defaults;  // 32-bit BMP
  return LSaveImageFileWithProgress(job, &thumbnail, bmpPath, &defaults, kPictureLockWaitMs);
}
