// Gradient and pattern fills of the paint context.

#include "views/LGuiBrush.h"
#include "views/LPaintContext.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace {

constexpr float kFloatEpsilon = 1.1920928955078125e-7f;

// Qt interpolates linearly between stops, so sampling the stop colour
// function densely reproduces it, extrapolation past the last stop included.
constexpr int kGradientSamples = 256;

// Puts the colour function of the stops onto the gradient; `reversed` maps
// Qt's position q to the function's 1 - q (radial gradients run from the
// outer edge to the centre).
void SampleStops(QGradient* gradient, const LGuiColorAlpha* colours, const float* positions, u64 count, bool reversed) {
  QGradientStops stops;
  stops.reserve(kGradientSamples);
  for (int i = 0; i < kGradientSamples; ++i) {
    const double q = static_cast<double>(i) / (kGradientSamples - 1);
    double c[4];
    LGradientColorAt(colours, positions, count, reversed ? 1.0 - q : q, c);
    for (double& v : c) v = v < 0 ? 0 : v > 1 ? 1 : v;
    stops.append(QGradientStop(q, QColor::fromRgbF(static_cast<float>(c[0]), static_cast<float>(c[1]),
                                                   static_cast<float>(c[2]), static_cast<float>(c[3]))));
  }
  gradient->setStops(stops);
  gradient->setSpread(QGradient::PadSpread);
}

u64 ClampStops(u64 count) {
  return count > kLGradientMaxStops ? kLGradientMaxStops : count;
}

}  // namespace

void LPaintContext::FillLinearGradient(const LGuiSolidBrush* base, float x, float y, float w, float h) {
  if (!pCGContext) return;
  const auto* brush = static_cast<const LGuiLinearGradientBrush*>(base);
  const u64 count = ClampStops(brush->stopCount);
  if (count == 0) return;
  QLinearGradient gradient(QPointF(brush->x1, brush->y1), QPointF(brush->x2, brush->y2));
  SampleStops(&gradient, brush->stopColours, brush->stopPositions, count, /*reversed=*/false);
  const QRectF rect(x, y, w, h);
  pCGContext->save();
  pCGContext->setClipRect(rect, Qt::IntersectClip);
  pCGContext->fillRect(rect, QBrush(gradient));
  pCGContext->restore();
}

void LPaintContext::FillRadialGradient(const LGuiSolidBrush* base, float x, float y, float w, float h) {
  if (!pCGContext) return;
  const auto* brush = static_cast<const LGuiRadialGradientBrush*>(base);
  const u64 count = ClampStops(brush->stopCount);
  if (count == 0) return;
  float scale = 0;
  float centreY = 0;
  if (std::fabs(brush->rx) >= kFloatEpsilon) {
    scale = brush->ry / brush->rx;
    centreY = scale != 0 ? brush->cy / scale : 0;
  }
  // A vertical scale of 0 collapses the ellipse: nothing to draw.
  if (scale == 0) return;
  const QRectF rect(x, y, w, h);
  pCGContext->save();
  pCGContext->setClipRect(rect, Qt::IntersectClip);
  QRadialGradient gradient(QPointF(brush->cx, centreY), std::fabs(brush->rx));
  SampleStops(&gradient, brush->stopColours, brush->stopPositions, count, /*reversed=*/true);
  const QTransform squash = QTransform::fromScale(1, scale);
  pCGContext->setTransform(squash, /*combine=*/true);
  pCGContext->fillRect(squash.inverted().mapRect(rect), QBrush(gradient));
  pCGContext->restore();
}

void LPaintContext::FillPattern(const LGuiSolidBrush* base, float x, float y, float w, float h) {
  if (!pCGContext) return;
  const auto* brush = static_cast<const LGuiPatternBrush*>(base);
  int cellWidth = 0, cellHeight = 0;
  if (!brush->image.GetSize(&cellWidth, &cellHeight) || cellWidth <= 0 || cellHeight <= 0) return;
  // A stencil: the image's coverage painted in opaque black.
  QImage cell(cellWidth, cellHeight, QImage::Format_ARGB32_Premultiplied);
  if (cell.isNull()) return;
  cell.fill(Qt::transparent);
  {
    QPainter cellPainter(&cell);
    brush->image.Draw(&cellPainter, 0, 0);
    cellPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    cellPainter.fillRect(cell.rect(), Qt::black);
  }
  QBrush pattern(cell);
  QTransform rotation;
  rotation.rotateRadians(brush->angle);
  pattern.setTransform(rotation);
  pCGContext->save();
  pCGContext->fillRect(QRectF(x, y, w, h), pattern);
  pCGContext->restore();
}
