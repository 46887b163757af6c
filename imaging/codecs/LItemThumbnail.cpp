#include "imaging/codecs/LItemThumbnail.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QImageReader>
#include <QString>

#include "foundation/LJobContext.h"
#include "foundation/LTextRoutines.h"
#include "imaging/LBitmap.h"
#include "imaging/codecs/LImageFile.h"
#include "imaging/codecs/LImageHeaderSize.h"
#include "imaging/codecs/LImageRequests.h"
#include "imaging/codecs/LReducedDecode.h"

namespace {
constexpr u32 kPictureLockWaitMs = 3000;

// The reader that will decode the file: the extension chooses it, and the
// library's readers go by the content.
u32 RoadOf(u32 id, const LImageBytesSize& real) {
  if (!LImageReadByLibrary(id)) return kLRoadOwn;
  if (real.kind == kLBytesJpeg) return kLRoadJpeg;
  if (real.kind == kLBytesGif) return kLRoadGif;
  return kLRoadLibrary;
}
}  // namespace

LItemThumbnailCost LItemThumbnailDecodeCost(const char* sourcePath) {
  LItemThumbnailCost cost;
  cost.bytes = kLImageMaxPixelBytes;
  cost.work = kLMaxDecodeWork;
  // Only the file's structure is read; the pixels are not decoded here. A
  // GIF, PNG or JPEG counts what it really decodes to (every frame and chunk
  // read); other formats what their header states.
  u32 id = 0;
  LImageBytesSize real;
  struct stat info;
  if (!LImageTypeFromExtension(&id, sourcePath) || stat(sourcePath, &info) != 0 ||
      !LCheckImageFile(sourcePath, &real)) {
    cost.bRefused = true;
    cost.bTooCostly = real.bTooCostly;
    return cost;
  }
  // The library reads a file by what its bytes are, and only the kinds of
  // picture the program names; the program's own BMP reader reads a BMP.
  const bool bLibrary = LImageReadByLibrary(id);
  const char* szFormat = LImageLibraryFormat(real.kind);
  if ((bLibrary && szFormat == nullptr) || (id == kLImageBmp && real.kind != kLBytesBmp)) {
    cost.bRefused = true;
    return cost;
  }
  i64 width = real.width;
  i64 height = real.height;
  if (!real.bKnown) {
    QImageReader reader(QString::fromUtf8(sourcePath), bLibrary ? QByteArray(szFormat) : QByteArray());
    if (bLibrary) reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!size.isValid()) {
      // The library's reader decodes nothing whose size it cannot tell.
      cost.bRefused = bLibrary;
      return cost;
    }
    width = size.width();
    height = size.height();
  }
  if (!LImageSizeAllowed(width, height, 4)) {
    cost.bRefused = true;
    cost.bTooCostly = true;
    return cost;
  }
  const u32 road = RoadOf(id, real);
  // Only the library's JPEG reader decodes a reduced picture.
  const LImageBytesSize reducible = road == kLRoadJpeg ? real : LImageBytesSize();
  const LReducedDecode plan = LPlanReducedDecode(reducible, width, height, kLItemThumbnailWidth, kLItemThumbnailHeight);
  cost.work = LReducedDecodeWork(road, real, static_cast<u64>(info.st_size), plan);
  cost.bytes =
      static_cast<u64>(plan.decodedWidth) * static_cast<u64>(plan.decodedHeight) * 4 * kLItemThumbnailWorkingCopies +
      LImageDecoderKeepsBytes(real);
  cost.bRefused = cost.work > kLMaxDecodeWork;
  cost.bTooCostly = cost.bRefused;
  return cost;
}

u64 LItemThumbnailDecodeBytes(const char* sourcePath) {
  const LItemThumbnailCost cost = LItemThumbnailDecodeCost(sourcePath);
  return cost.bRefused ? kLImageMaxPixelBytes : cost.bytes;
}

bool LSaveItemThumbnail(LJobContext* job, const char* sourcePath, const char* bmpPath) {
  u32 id = 0;
  if (!LImageTypeFromExtension(&id, bmpPath) || id != kLImageBmp) return false;
  if (LItemThumbnailDecodeCost(sourcePath).bRefused) {
    job->ShowMessage("The image could not be loaded.");
    return false;
  }
  LBitmap picture;
  LImageLoadRequest load;
  LStrCopyN(load.path, sourcePath, sizeof load.path);
  load.lockWaitMs = kPictureLockWaitMs;
  load.bitmap = &picture;
  load.fit.width = kLItemThumbnailWidth;
  load.fit.height = kLItemThumbnailHeight;
  if (LLoadImage(job, &load) != 0 || !picture.IsValid()) return false;
  // A reader that fitted the picture as it decoded has made the thumbnail.
  LBitmap resized;
  if (!load.fit.bFitted &&
      (LResizeBitmapWithProgress(job, &picture, &resized, kLItemThumbnailWidth, kLItemThumbnailHeight,
                                 /*keepAspect=*/true, kLResizeNearest) != 0 ||
       !resized.IsValid())) {
    return false;
  }
  const LImageSaveOptions defaults;  // 32-bit BMP
  return LSaveImageFileWithProgress(job, load.fit.bFitted ? &picture : &resized, bmpPath, &defaults,
                                    kPictureLockWaitMs);
}
