/*
 * Gives a paint context its default font and implements its basic fills, clearing and line drawing
 * on a painter the context does not own. FillRect chooses the fill from the brush's kind, and
 * ClearToColour ends in it. Without a painter nothing is filled, but a line is offered to the
 * recording first and so is kept even then. Fills do not consult the recording. The window
 * background colour is separate from the contexts and shared by the whole process.
 */
#include "views/LPaintContext.h"
#include "views/LPaintRecording.h"

#include "views/LCocoaTextManagerImpl.h"
#include "views/LGuiBrush.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>

#include <cmath>
#include <mutex>

LPaintContext::LPaintContext() {
  // Fonts need the GUI application; without one the context keeps no font
  // and text falls back to the engine's default.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    font.BuildFont(nullptr, /*bold=*/false, /*italic=*/false, /*weight=*/0, static_cast<float>(LGetSystemFontSize()));
  } else {
    font.bSystemFont = true;
  }
  fontPrevious.Assign(font);
}

void LPaintContext::GetPixelSize(int* width, int* height) const {
  if (pView) {
    int w = pView->width();
    int h = pView->height();
    // The ratio turns the view's logical size into device pixels, truncating: 101 wide at 1.5
    // gives 151.5, so 151.
    const double scale = pView->devicePixelRatioF();
    if (scale > 1.0) {
      w = static_cast<int>(w * scale);
      h = static_cast<int>(h * scale);
    }
    *width = w;
    *height = h;
    return;
  }
  *width = static_cast<int>(rcBounds.width);
  *height = static_cast<int>(rcBounds.height);
}

void LPaintContext::FillRect(const LGuiSolidBrush* brush, float x, float y, float w, float h) {
  if (!brush) return;
  // The gradient and pattern fills cast the brush to their own class without checking, so the kind
  // tested here has to match the brush's real type.
  switch (brush->kind) {
    case kLBrushSolid:
      FillSolid(brush, x, y, w, h);
      return;
    case kLBrushLinearGradient:
      FillLinearGradient(brush, x, y, w, h);
      return;
    case kLBrushRadialGradient:
      FillRadialGradient(brush, x, y, w, h);
      return;
    case kLBrushPattern:
      FillPattern(brush, x, y, w, h);
      return;
    default:
      return;
  }
}

void LPaintContext::FillSolid(const LGuiSolidBrush* brush, float x, float y, float w, float h) {
  if (!pCGContext) return;
  // Must come before fillRect, which reads the brush back from the painter. There is no save and
  // restore here, so what this sets on the painter stays set.
  brush->ApplyFill(pCGContext);
  pCGContext->fillRect(QRectF(x, y, w, h), pCGContext->brush());
}

void LPaintContext::FillGradientRect(const LGuiColorAlpha* from, const LGuiColorAlpha* to, bool vertical, int x, int y,
                                     int w, int h) {
  if (!pCGContext || !from || !to) return;
  // For x 10, y 20, w 100, h 50 the axis runs from (10, 20) to (10, 70) when vertical, else to
  // (110, 20).
  QLinearGradient gradient(QPointF(x, y), vertical ? QPointF(x, y + h) : QPointF(x + w, y));
  gradient.setColorAt(0, LToQColor(*from));
  gradient.setColorAt(1, LToQColor(*to));
  pCGContext->save();
  pCGContext->setRenderHint(QPainter::Antialiasing, false);
  const QRectF rect(x, y, w, h);
  // Intersecting narrows a clip the caller has set instead of replacing it; the restore below
  // brings back both clip and antialiasing.
  pCGContext->setClipRect(rect, Qt::IntersectClip);
  pCGContext->fillRect(rect, QBrush(gradient));
  pCGContext->restore();
}

void LPaintContext::ClearToColour(const LGuiColorAlpha* colour) {
  if (!pCGContext || !colour) return;
  const QRectF bounds(std::trunc(rcBounds.x), std::trunc(rcBounds.y), std::trunc(rcBounds.width),
                      std::trunc(rcBounds.height));
  // Nothing to clear or fill (PDF pages keep empty bounds).
  if (bounds.isEmpty()) return;
  // A view keeps its old content (filling with transparent black changes
  // nothing); images and pages are cleared to transparent first.
  if (!pView) {
    pCGContext->save();
    // Source mode overwrites the pixels; under the default blending a transparent fill would leave
    // them unchanged.
    pCGContext->setCompositionMode(QPainter::CompositionMode_Source);
    pCGContext->fillRect(bounds, Qt::transparent);
    pCGContext->restore();
  }
  const LGuiSolidBrush brush(*colour);
  FillRect(&brush, static_cast<float>(bounds.x()), static_cast<float>(bounds.y()), static_cast<float>(bounds.width()),
           static_cast<float>(bounds.height()));
}

void LPaintContext::DrawLine(int x1, int y1, int x2, int y2) {
  if (pRecording) {
    // The ends are kept without the half-pixel offset. It is added when the line is replayed, from
    // the flag recorded with it.
    pRecording->AddLine(*this, x1, y1, x2, y2);
    return;
  }
  if (!pCGContext) return;
  const double offset = bNoHalfPixel ? 0.0 : 0.5;
  pCGContext->drawLine(QPointF(x1 + offset, y1 + offset), QPointF(x2 + offset, y2 + offset));
}

LRGBColor* GetWindowBackgroundRGB(LRGBColor* out) {
  static std::once_flag once;
  static LRGBColor cached;
  // The first call fixes the colour for good: later palette changes are not picked up, and a first
  // call made before the GUI application exists keeps the grey.
  std::call_once(once, [] {
    // Without a GUI application the platform's light grey stands in.
    QColor colour = QColor::fromRgbF(0.9254901960784314f, 0.9254901960784314f, 0.9254901960784314f, 1.0f);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      colour = QGuiApplication::palette().color(QPalette::Active, QPalette::Window);
    }
    const QColor rgb = colour.toRgb();
    if (!rgb.isValid()) return;
    // Truncated to 8 bits, then moved to the high byte of 16: 1.0 becomes 255, then 0xFF00.
    cached.r = static_cast<u16>(static_cast<int>(rgb.redF() * 255) << 8);
    cached.g = static_cast<u16>(static_cast<int>(rgb.greenF() * 255) << 8);
    cached.b = static_cast<u16>(static_cast<int>(rgb.blueF() * 255) << 8);
  });
  *out = cached;
  return out;
}
