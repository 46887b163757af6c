/*
 * Turns a business's options record into the layout of a page and into its page format code.
 * ComputePageGeometry gets the margins in inches from ReadDocumentMargins and scales them by the
 * surface's resolution. PaperCodeFromOptions reads the same record but needs no surface.
 */
#include "render/PageGeometry.h"

#include "foundation/LRecord.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LProfile.h"
#include "render/DocumentSurface.h"

void ReadDocumentMargins(const LProfile* pProfile, double* pTopBottom, double* pSides) {
  *pTopBottom = kDefaultMargin;
  *pSides = kDefaultMargin;
  // The defaults are already stored, so a null profile still gives usable margins.
  if (!pProfile) return;
  LRecord options;
  OpenMiscRecord(pProfile, kMiscOptions, &options);
  *pTopBottom = options.GetDoubleOr(kOptionsMarginTopBottom, kDefaultMargin);
  *pSides = options.GetDoubleOr(kOptionsMarginSides, kDefaultMargin);
}

void ComputePageGeometry(const DocumentSurface* pSurface, const LProfile* pProfile, PageGeometry* pGeometry) {
  double topBottom = 0, sides = 0;
  ReadDocumentMargins(pProfile, &topBottom, &sides);
  const int width = pSurface->Width();
  const int height = pSurface->Height();
  // On a print canvas drawing starts at the printable area, so its origin
  // comes off the margins (which may then be negative).
  pGeometry->top = static_cast<i32>(topBottom * pSurface->Resolution()) - pSurface->OriginOffsetY();
  pGeometry->side = static_cast<i32>(sides * pSurface->Resolution()) - pSurface->OriginOffsetX();
  // Example: width 612, resolution 72 and a 0.75 inch margin give side 54, contentWidth 504 and
  // halfWidth 252; an origin offset of 18 makes side 36 and contentWidth 540.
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
    paperSize = options.GetInt(kOptionsPaperSize, 0);
  }
  u32 code = 0;
  if (paperSize == 23) {
    code = 3;
  } else if (paperSize == 1 || paperSize == 2) {
    code = static_cast<u32>(paperSize);
  }
  // Codes 0, 1 and 2 become 12, 13 and 14; code 3 is the same in both orientations.
  if (bLandscape && code < 3) code += 12;
  return code;
}
