/*
 * Prints label and value pairs down the page and measures the widths callers need to place the two
 * columns. DrawDetailRows sets the font for each row before measuring it, since heights depend on
 * the weight.
 */
#include "render/DetailRows.h"

#include <algorithm>

#include "render/DocumentSurface.h"
#include "render/DocumentText.h"
#include "views/LPaintContext.h"

int NaturalTextWidth(DocumentSurface* pSurface, const char* text, int size, int weight) {
  // The font stays set afterwards, so a caller must choose its own again before drawing.
  SetDocumentFont(pSurface, size, weight);
  return MeasureTextWidth(pSurface->Context(), text);
}

int DetailColumnGap(DocumentSurface* pSurface) {
  return static_cast<int>(0.05 * pSurface->Resolution()) + NaturalTextWidth(pSurface, "0", 10, kFontBold);
}

int DrawDetailRows(DocumentSurface* pSurface, const DetailRow* rows, int count, int labelX, int labelWidth, int valueX,
                   int valueWidth, int y) {
  LPaintContext* pContext = pSurface->Context();
  for (int i = 0; i < count; ++i) {
    SetDocumentFont(pSurface, 10, rows[i].bold ? kFontBold : kFontRegular);
    const int labelHeight = MeasureTextHeight(pContext, rows[i].label, labelWidth, /*bWrap=*/true);
    pContext->DrawText(rows[i].label, labelX, y, labelWidth, labelHeight, /*align=*/2, 0, /*wrap=*/0, 0);
    const int valueHeight = MeasureTextHeight(pContext, rows[i].value, valueWidth, true);
    pContext->DrawText(rows[i].value, valueX, y, valueWidth, valueHeight, 2, 0, 0, 0);
    // An empty value still takes its label's line, so the rows never overlap.
    y += std::max(valueHeight, labelHeight);
  }
  // Equals the y passed in when count is 0, so following content can start there either way.
  return y;
}
