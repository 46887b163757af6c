// Drawing bitmaps into paint contexts and images into bitmaps.

#include "views/LBitmapDrawing.h"

#include "imaging/LBitmap.h"
#include "imaging/codecs/LSystemImageBridge.h"
#include "views/LBitmapPaintContext.h"
#include "views/LGuiImage.h"
#include "views/LPaintContext.h"

#include <QPainter>
#include <QRectF>

void LDrawCGImageIntoBitmap(LBitmap* bitmap, const QImage* image) {
  if (!bitmap || !image || image->isNull()) return;
  LBitmapPaintContext surface(bitmap);
  LGuiCocoaImage gui;
  gui.InitFromCGImages(image, nullptr);
  gui.DrawScaled(surface.paintContext.pCGContext, 1.0, QRectF(0, 0, image->width(), image->height()), QRectF());
}

bool LGuiCocoaImage::SetBitmap(const LBitmap* bitmap, bool opaque) {
  Clear();
  const QImage image = LBitmapToCGImage(bitmap, opaque);
  if (image.isNull()) return false;
  InitFromCGImages(&image, nullptr);
  return pImage != nullptr;
}

void LPaintContext::DrawCGImageFlipped(const LBitmap* bitmap, float x, float y, float w, float h, float alpha) {
  if (!pCGContext) return;
  const QImage image = LBitmapToCGImage(bitmap, /*opaque=*/false);
  if (image.isNull()) return;
  const float previousAlpha = fAlpha;
  const qreal previousOpacity = pCGContext->opacity();
  fAlpha = alpha;
  pCGContext->setOpacity(alpha);
  // Qt draws a top-down image upright in the surfaces' y-down coordinates,
  // so no mirroring is needed here.
  pCGContext->drawImage(QRectF(x, y, w, h), image);
  pCGContext->setOpacity(previousOpacity);
  fAlpha = previousAlpha;
}
