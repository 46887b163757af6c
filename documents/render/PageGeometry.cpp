/*
 * Turns the business's page options into numbers for drawing and printing. ComputePageGeometry
 * scales the margins from inches to surface units and derives the content area from them;
 * PaperCodeFromOptions maps the stored paper size to a paper code.
 */
#include "documents/render/PageGeometry.h"

#include "foundation/LRecord.h"
#include "gui/views/LPDFPaintContext.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LProfile.h"

void ReadDocumentMargins(const LProfile* pProfile, double* pTopBottom, double* pSides) {
  *pTopBottom = kDefaultMargin;
  *pSides = kDefaultMargin;
  // The defaults are already set, so a null profile still gives usable margins.
  if (!pProfile) return;
  LRecord options;
  OpenMiscRecord(pProfile, kMiscOptions, &options);
  *pTopBottom = options.GetDoubleOr("MarginTopBottom", kDefaultMargin);
  *pSides = options.GetDoubleOr("MarginSides", kDefaultMargin);
}

int SurfaceWidth(const LPDFPaintContext* pSurface) {
  return static_cast<int>(pSurface->fPageWidth);
}

int SurfaceHeight(const LPDFPaintContext* pSurface) {
  return static_cast<int>(pSurface->fPageHeight);
}

void ComputePageGeometry(const LPDFPaintContext* pSurface, const LProfile* pProfile, PageGeometry* pGeometry) {
  double topBottom = 0, sides = 0;
  ReadDocumentMargins(pProfile, &topBottom, &sides);
  const int width = SurfaceWidth(pSurface);
  const int height = SurfaceHeight(pSurface);
  // Fractions are cut off. On a 612 x 792 page at 72 dpi, margins of 0.5 give top and side 36,
  // contentWidth 540, halfWidth 270, bottom 756 and contentHeight 720.
  pGeometry->top = static_cast<i32>(topBottom * pSurface->fDpi);
  pGeometry->side = static_cast<i32>(sides * pSurface->fDpi);
  pGeometry->contentWidth = width - 2 * pGeometry->side;
  pGeometry->halfWidth = pGeometry->contentWidth / 2;
  pGeometry->bottom = height - pGeometry->top;
  pGeometry->contentHeight = height - 2 * pGeometry->top;
}

u32 PaperCodeFromOptions(const LProfile* pProfile, bool bLandscape) {
  i32 paperSize = 0;
  if (pProfile) {
    LRecord options;
    OpenMiscRecord(pProfile, kMiscOptions, &options);
    paperSize = options.GetInt("PaperSize", 0);
  }
  // A stored size of 23 becomes code 3, 1 and 2 stay as they are, and any other value gives 0.
  u32 code = 0;
  if (paperSize == 23) {
    code = 3;
  } else if (paperSize == 1 || paperSize == 2) {
    code = static_cast<u32>(paperSize);
  }
  // Landscape turns codes 0, 1 and 2 into 12, 13 and 14; code 3 is the same either way.
  if (bLandscape && code < 3) code += 12;
  return code;
}
