#include "views/LGuiImage.h"

#include "foundation/LFormat.h"
#include "imaging/codecs/LImageHeaderSize.h"
#include "imaging/codecs/LImageRequests.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRectF>

#include <sys/stat.h>
#include <atomic>
#include <cmath>

namespace {

std::atomic<LResourcesFolderLookup> gResourcesFolderLookup{nullptr};

bool FileExists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

// "<resources folder>/resources", or "" when no lookup is installed or it
// reports no folder.
void ImageResourcesFolder(char out[kLTextSize]) {
  out[0] = 0;
  const LResourcesFolderLookup lookup = gResourcesFolderLookup.load();
  if (!lookup) return;
  char base[kLTextSize] = {0};
  lookup(base, sizeof base);
  if (!base[0]) return;
  const u64 n = strlen(base);
  LFormatToBuffer(out, kLTextSize, (base[n - 1] == '/') ? "%sresources" : "%s/resources", base);
}

}  // namespace

void LSetResourcesFolderLookup(LResourcesFolderLookup lookup) {
  gResourcesFolderLookup.store(lookup);
}

void LGuiCocoaImage::Clear() {
  delete pImage;
  pImage = nullptr;
}

void LGuiCocoaImage::CopyFrom(const LGuiCocoaImage& other) {
  Clear();
  if (other.pImage) pImage = new QImage(*other.pImage);
}

bool LGuiCocoaImage::LoadFile(const char* path) {
  Clear();
  if (!path || !*path) return false;
  // The file's own structure is checked before Qt's reader sees it: the
  // size a GIF, PNG or JPEG really decodes to, held to the limits on pixels,
  // and a JPEG's scans, each of which makes the decoder walk the whole
  // picture again (a logo with one scan repeated thousands of times would
  // hold the window, or the service drawing an order, for seconds).
  LImageBytesSize real;
  if (!LCheckImageFile(path, &real)) return false;
  // The library is given only the kinds of picture the program reads, told
  // by their bytes, and reads them with that reader alone: never an icon, an
  // icon family or an animation, whose inner pictures no header sizes (an
  // animation of 1 x 1 may hold 16384 x 16384 pixels, seconds to decode).
  const char* szFormat = LImageLibraryFormat(real.kind);
  if (szFormat == nullptr) return false;
  QImageReader reader(QString::fromUtf8(path), szFormat);
  reader.setAutoDetectImageFormat(false);
  reader.setAllocationLimit(static_cast<int>(kLImageMaxPixelBytes >> 20));
  // Other formats are held to what their header announces; one whose size
  // neither tells is not decoded.
  if (!real.bKnown) {
    const QSize announced = reader.size();
    if (!announced.isValid() || !LImageSizeAllowed(announced.width(), announced.height(), 4)) return false;
  }
  QImage image = reader.read();
  if (image.isNull()) return false;
  if (image.width() > kLImageMaxSide || image.height() > kLImageMaxSide) return false;
  pImage = new QImage(std::move(image));
  return true;
}

bool LGuiCocoaImage::Load(const char* path) {
  Clear();
  (void)LoadFile(path);
  return pImage != nullptr;
}

bool LGuiCocoaImage::LoadFirstExisting(const char* name, const char* const* types, u64 count) {
  if (!name || !*name) return false;
  char folder[kLTextSize];
  ImageResourcesFolder(folder);
  if (!folder[0]) return false;
  for (u64 i = 0; i < count; ++i) {
    char path[kLTextSize];
    LFormatToBuffer(path, sizeof path, "%s/%s/%s.%s", folder, types[i], name, types[i]);
    if (FileExists(path)) return LoadFile(path);
  }
  return false;
}

bool LGuiCocoaImage::LoadResource(const char* name) {
  static const char* const kTypes[] = {"tiff", "icns", "png"};
  return LoadFirstExisting(name, kTypes, 3);
}

bool LGuiCocoaImage::LoadResourceAnyType(const char* name) {
  static const char* const kTypes[] = {"bmp", "cur", "icns", "tiff", "png", "jpg"};
  return LoadFirstExisting(name, kTypes, 6);
}

void LGuiCocoaImage::GetImageSize(int* width, int* height) const {
  *width = pImage ? pImage->width() : 0;
  *height = pImage ? pImage->height() : 0;
}

void LGuiCocoaImage::InitFromCGImages(const QImage* first, const QImage* second) {
  (void)second;
  if (!first) return;
  Clear();
  pImage = new QImage(*first);
}

void LGuiCocoaImage::DrawScaled(QPainter* target, double alpha, const QRectF& dst, const QRectF& src) const {
  if (!target || !pImage || pImage->isNull()) return;
  const QRectF whole(0, 0, pImage->width(), pImage->height());
  const QRectF from = (src.width() == 0 && src.height() == 0) ? whole : src;
  target->save();
  target->setOpacity(alpha);
  target->setCompositionMode(QPainter::CompositionMode_SourceOver);
  target->drawImage(dst, *pImage, from);
  target->restore();
}

void LGuiCocoaImage::DrawInRect(QPainter* target, int x, int y, int w, int h) const {
  if (!pImage) return;
  DrawScaled(target, 1.0, QRectF(x, y, w, h), QRectF());
}

bool LGuiImage::GetSize(int* outWidth, int* outHeight) const {
  if (!pImage) {
    *outWidth = *outHeight = 0;
    return false;
  }
  if (width > 0 && height > 0) {
    *outWidth = width;
    *outHeight = height;
    return true;
  }
  GetImageSize(outWidth, outHeight);
  return true;
}

void LGuiImage::Draw(QPainter* target, int x, int y) const {
  int w = 0, h = 0;
  GetSize(&w, &h);
  DrawInRect(target, x, y, w, h);
}

void LGuiImage::DrawPart(QPainter* target, int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH) const {
  if (!pImage) return;
  int iw = 0, ih = 0;
  GetSize(&iw, &ih);
  if (srcX == 0 && srcY == 0 && srcW == iw && srcH == ih) {
    DrawInRect(target, x, y, w, h);
    return;
  }
  DrawScaled(target, 1.0, QRectF(x, y, w, h), QRectF(srcX, srcY, srcW, srcH));
}

bool LGuiIcon::LoadResource(const char* name) {
  const bool ok = LGuiCocoaImage::LoadResource(name);
  int h = 0;
  GetImageSize(&width, &h);
  return ok;
}

bool LGuiIcon::LoadResourceId(int id) {
  Clear();
  width = 0;
  char name[32];
  LFormatToBuffer(name, sizeof name, "%d", id);
  return LoadResource(name);
}
