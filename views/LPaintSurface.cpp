#include "views/LPaintSurface.h"

#include "views/LPaintContext.h"

#include <QPainter>

#include <algorithm>

namespace {

// The point (1, 1) through the current transform, and for modes 0 and 2 the
// reset to the current translation with a one-unit downward shift (the
// device pixel row below the origin, as the flipped set-up of the surfaces
// lays pixels out).
void ReadAndReset(QPainter* painter, float* outX, float* outY, int mode) {
  const QTransform current = painter->worldTransform();
  const QPointF unit = current.map(QPointF(1, 1));
  if (outX) *outX = static_cast<float>(unit.x());
  if (outY) *outY = static_cast<float>(unit.y());
  if (mode == 0 || mode == 2) painter->setWorldTransform(QTransform::fromTranslate(current.dx(), current.dy() + 1));
}

}  // namespace

void LPaintSurface::SetupTransform(LPaintContext* context, float* outX, float* outY, int mode, float sx, float sy) {
  if (sx == 0 || sy == 0 || !context || !context->pCGContext) return;
  QPainter* painter = context->pCGContext;
  ReadAndReset(painter, outX, outY, mode);
  if (mode == 2 || mode == 3) {
    const double s = 1.0 / std::min(sx, sy);
    painter->scale(s, s);
  } else if (mode == 0 || mode == 1) {
    painter->scale(1.0 / sx, 1.0 / sy);
  }
}

void LPaintSurface::ScaleToSize(LPaintContext* context, int w, int h, float* outX, float* outY, int mode) {
  if (w == 0 || h == 0 || !context || !context->pCGContext) return;
  QPainter* painter = context->pCGContext;
  ReadAndReset(painter, outX, outY, mode);
  if (mode == 2 || mode == 3) {
    const double s = static_cast<double>(std::min(iWidth, iHeight)) / std::max(w, h);
    painter->scale(s, s);
  } else if (mode == 0 || mode == 1) {
    painter->scale(static_cast<double>(iWidth) / w, static_cast<double>(iHeight) / h);
  }
}

void LPaintSurface::GetPixelScale(LPaintContext* context, float* x, float* y) {
  if (!context || !context->pCGContext) return;
  const QTransform t = context->pCGContext->worldTransform();
  const double sumX = t.m11() + t.m21();
  const double sumY = t.m12() + t.m22();
  if (x) *x = sumX != 0 ? static_cast<float>(1.0 / sumX) : 0.0f;
  if (y) *y = sumY != 0 ? static_cast<float>(1.0 / sumY) : 0.0f;
}
