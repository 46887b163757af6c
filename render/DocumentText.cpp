/*
 * Measures and draws text in the paint context's current font, so SetDocumentFont comes first, and
 * a height holds only for the font it was measured in.
 */
#include "render/DocumentText.h"

#include <cmath>

#include "render/DocumentSurface.h"
#include "views/LDrawTextFormat.h"
#include "views/LPaintContext.h"

namespace {

// Height of the box in all measuring here, and its width too when the text stays on one line.
constexpr float kUnbounded = 1.0e7f;

void Measure(LPaintContext* pContext, const char* text, float width, bool bWrap, float* outWidth, float* outHeight) {
  const LBoundingBox2T<float> box{0, 0, width, kUnbounded};
  LDrawTextFormat format;
  format.iWrap = bWrap ? 1 : 0;
  pContext->MeasureText(outWidth, outHeight, text, &box, &format);
}

}  // namespace

void SetDocumentFont(const DocumentSurface* pSurface, int size, int weight) {
  pSurface->Context()->font = pSurface->DocumentFont(size, weight);
}

int MeasureTextHeight(LPaintContext* pContext, const char* text, int width, bool bWrap) {
  float w = 0, h = 0;
  // Without wrapping, the caller's width plays no part.
  Measure(pContext, text, bWrap ? static_cast<float>(width) : kUnbounded, bWrap, &w, &h);
  return static_cast<int>(std::ceil(h));
}

int MeasureTextWidth(LPaintContext* pContext, const char* text) {
  float w = 0, h = 0;
  Measure(pContext, text, kUnbounded, /*bWrap=*/false, &w, &h);
  return static_cast<int>(std::ceil(w));
}

int DrawWrappedText(LPaintContext* pContext, const char* text, int x, int y, int width) {
  // The measured height is both the box drawn into and the result, so a caller can add it to y for
  // the next text.
  const int height = MeasureTextHeight(pContext, text, width, /*bWrap=*/true);
  pContext->DrawText(text, x, y, width, height, /*align=*/0, /*verticalAlign=*/0, /*wrap=*/1, 0);
  return height;
}

void DrawRule(LPaintContext* pContext, int x1, int y1, int x2, int y2) {
  pContext->DrawLine(x1, y1, x2, y2);
}
