#include "imaging/codecs/LItemThumbnail.h"

#include "foundation/LJobContext.h"
#include "imaging/LBitmap.h"
#include "imaging/codecs/LImageFile.h"
#include "imaging/codecs/LImageHeaderSize.h"
#include "imaging/codecs/LImageRequests.h"

#include <QImageReader>
#include <QString>

namespace {
constexpr u32 kPictureLockWaitMs = 3000;
}  // namespace

u64 LItemThumbnailDecodeBytes(const char* sourcePath) {
  // Only the file's structure is read; the pixels are not decoded here. A
  // GIF, PNG or JPEG counts what it really decodes to (every frame and chunk
  // read); other formats what their header states.
  LImageBytesSize real;
  if (!LCheckImageFile(sourcePath, &real)) return kLImageMaxPixelBytes;
  i64 width = real.width;
  i64 height = real.height;
  if (!real.bKnown) {
    const QImageReader reader(QString::fromUtf8(sourcePath));
    const QSize size = reader.size();
    if (!size.isValid()) return kLImageMaxPixelBytes;
    width = size.width();
    height = size.height();
  }
  if (!LImageSizeAllowed(width, height, 4)) return kLImageMaxPixelBytes;
  return u64(width) * u64(height) * 4 * kLItemThumbnailWorkingCopies + LImageDecoderKeepsBytes(real);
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
