#pragma once

#include "foundation/LTypes.h"

class DocumentSurface;
class LProfile;

// The layout of one document page in surface units, from the business's
// margins (inches, 0.75 when not set) and the surface's resolution.
struct PageGeometry {
  i32 top = 0;            // top (and bottom) margin
  i32 side = 0;           // left and right margin
  i32 contentWidth = 0;   // page width less both side margins
  i32 halfWidth = 0;      // contentWidth / 2
  i32 bottom = 0;         // page height less top: the bottom edge of the content area
  i32 contentHeight = 0;  // page height less both top margins
};

// The margins in inches as the business sets them.
void ReadDocumentMargins(const LProfile* pProfile, double* pTopBottom, double* pSides);
void ComputePageGeometry(const DocumentSurface* pSurface, const LProfile* pProfile, PageGeometry* pGeometry);

// The page format of a business's documents: PaperSize 23 gives 3, 1 and 2
// give themselves, anything else 0; a landscape job adds 12 below 3.
[[nodiscard]] u32 PaperCodeFromOptions(const LProfile* pProfile, bool bLandscape);
