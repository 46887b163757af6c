/*
 * Paint fills directly in modes 1 and 2. In the others it calls UpdateSize, which asks the window
 * layer for the client size through the installed hooks and runs RenderBackground when needed,
 * then copies the dirty rectangle out of imgCache. The hooks are kept as one process-wide pointer,
 * not a copy, so the table must outlive its use by the painters.
 */
#include "views/LBackgroundPainter.h"

#include "views/LOffscreenContext.h"
#include "views/LPaintContext.h"

#include <QRectF>

#include <atomic>
#include <cmath>

namespace {

std::atomic<const LBackgroundPainterWindowHooks*> gHooks{nullptr};

LGuiColorAlpha Opaque(const LGuiColorRef& colour) {
  return LGuiColorAlpha{colour.rgb, 255};
}

}  // namespace

void LSetBackgroundPainterWindowHooks(const LBackgroundPainterWindowHooks* hooks) {
  gHooks.store(hooks);
}

bool LAreBackgroundPainterWindowHooksSet() {
  const LBackgroundPainterWindowHooks* hooks = gHooks.load();
  return hooks && hooks->pfnGetClientSize && hooks->pfnUnbind;
}

LBackgroundPainter::~LBackgroundPainter() {
  if (!pWindow) return;
  const LBackgroundPainterWindowHooks* hooks = gHooks.load();
  // Drops the window layer's binding while this object still exists, so that no binding is left
  // pointing at a destroyed painter.
  if (hooks && hooks->pfnUnbind) hooks->pfnUnbind(pWindow, this);
  pWindow = nullptr;
}

void LBackgroundPainter::UpdateSize() {
  if (!pWindow) return;
  const LBackgroundPainterWindowHooks* hooks = gHooks.load();
  if (!hooks || !hooks->pfnGetClientSize) return;
  int width = 0, height = 0;
  hooks->pfnGetClientSize(pWindow, &width, &height);
  // With 800 x 600 stored, another repaint at that size keeps imgCache, while 801 x 600 renders
  // anew. A colour or image changed at the same size needs bAlwaysRender or a direct
  // RenderBackground call to show.
  if (!bAlwaysRender && width == iWidth && height == iHeight) return;
  iWidth = width;
  iHeight = height;
  RenderBackground(width, height);
}

void LBackgroundPainter::RenderBackground(int width, int height) {
  if (width <= 0 || height <= 0 || iMode == 1 || iMode == 2) return;
  LOffscreenContext offscreen(&imgCache);
  offscreen.CreateBitmap(width, height);
  LPaintContext* context = &offscreen.paintContext;
  if (iMode == 4 || iMode == 5) {
    const LGuiColorAlpha from = Opaque(crGradientFrom);
    const LGuiColorAlpha to = Opaque(crGradientTo);
    context->FillGradientRect(&from, &to, /*vertical=*/iMode == 5, 0, 0, width, height);
  } else if (iMode == 3 && pImgSource && pImgSource->GetNSImage()) {
    pImgSource->DrawScaled(context->pCGContext, 1.0, QRectF(0, 0, width, height), QRectF());
  }
}

void LBackgroundPainter::Paint(LPaintContext* context) {
  if (!context) return;
  const int x = static_cast<int>(std::trunc(context->rcBounds.x));
  const int y = static_cast<int>(std::trunc(context->rcBounds.y));
  const int w = static_cast<int>(std::trunc(context->rcBounds.width));
  const int h = static_cast<int>(std::trunc(context->rcBounds.height));
  if (iMode == 2) {
    context->FillRect(&brush, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                      static_cast<float>(h));
    return;
  }
  if (iMode == 1) {
    const LGuiSolidBrush solid(Opaque(crSolid));
    context->FillRect(&solid, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                      static_cast<float>(h));
    return;
  }
  UpdateSize();
  // Source and destination rectangles are equal because the cache covers the whole client area
  // from 0, 0.
  imgCache.DrawPart(context->pCGContext, x, y, w, h, x, y, w, h);
}
