#include "views/LBitmapDrawingTarget.h"

#include "imaging/LBitmap.h"
#include "views/LPaintContext.h"

#include <QImage>
#include <QPainter>

#include <utility>

namespace {

// True when the bitmap's store holds every row of 32-bit pixels its header
// describes, so nothing reads or writes past it.
bool Holds32BitRows(LBitmap* bitmap) {
  if (!bitmap || !bitmap->IsValid() || bitmap->width < 1 || bitmap->height < 1) return false;
  const u64 rowBytes = static_cast<u64>(bitmap->width) * 4;
  if (bitmap->stride < rowBytes || !bitmap->GetPixels()) return false;
  return bitmap->GetStoreSize() >= bitmap->stride * static_cast<u64>(bitmap->height - 1) + rowBytes;
}

}  // namespace

void LSwapRedBlue(LBitmap* bitmap) {
  if (!Holds32BitRows(bitmap)) return;
  u8* pixels = bitmap->GetPixels();
  for (i32 y = 0; y < bitmap->height; ++y) {
    u8* p = pixels + static_cast<u64>(y) * bitmap->stride;
    for (i32 x = 0; x < bitmap->width; ++x, p += 4) std::swap(p[0], p[2]);
  }
}

bool LBitmapDrawingTarget::Attach(LBitmap* bitmap, LPaintContext* context) {
  if (!context || !Holds32BitRows(bitmap)) return false;
  u8* pixels = bitmap->GetPixels();
  pImage = new QImage(pixels, bitmap->width, bitmap->height, static_cast<qsizetype>(bitmap->stride),
                      QImage::Format_RGBA8888_Premultiplied);
  // Images carry 72 dpi, so text laid out in units keeps its size on them.
  pImage->setDotsPerMeterX(2835);
  pImage->setDotsPerMeterY(2835);
  auto* painter = new QPainter(pImage);
  QPen pen = painter->pen();
  pen.setCapStyle(Qt::SquareCap);
  painter->setPen(pen);
  context->pCGContext = painter;
  context->rcBounds = LPaintRect{0, 0, static_cast<double>(bitmap->width), static_cast<double>(bitmap->height)};
  context->mtxBase = painter->worldTransform();
  return true;
}

void LBitmapDrawingTarget::Release(LPaintContext* context) {
  if (context && context->pCGContext) {
    context->pCGContext->end();
    delete context->pCGContext;
    context->pCGContext = nullptr;
  }
  delete pImage;
  pImage = nullptr;
}
