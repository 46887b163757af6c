#include "imaging/codecs/LItemThumbnail.h"

#include "foundation/LJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/codecs/LImageFile.h"
#include "imaging/codecs/LImageRequests.h"

#include <QImageReader>
#include <QString>

namespace {
constexpr u32 kPictureLockWaitMs = 3000;
}  // namespace

u64 LItemThumbnailDecodeBytes(const char* sourcePath) {
  // Only the header is read; the pixels are not decoded here.
  const QImageReader reader(QString::fromUtf8(sourcePath));
  const QSize size = reader.size();
  if (!size.isValid() || !LImageSizeAllowed(size.width(), size.height(), 4)) return kLImageMaxPixelBytes;
  const u64 bytes = u64(size.width()) * u64(size.height()) * 4 * kLItemThumbnailWorkingCopies;
  return bytes < kLImageMaxPixelBytes ? bytes : kLImageMaxPixelBytes;
}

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
