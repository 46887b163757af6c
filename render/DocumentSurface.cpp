/*
 * Sends each query and page call to one of two borrowed targets. A constructor sets one pointer
 * and leaves the other null, and a non-null canvas selects print. Renderers open a page, draw
 * through the shared context, then close the page.
 */
#include "render/DocumentSurface.h"

#include <cmath>

#include "gui/print/LPrintCanvas.h"
#include "views/LPDFPaintContext.h"

DocumentSurface::DocumentSurface(LPDFPaintContext* pPdf) : pPdf_(pPdf) {}

DocumentSurface::DocumentSurface(LPrintCanvas* pCanvas) : pCanvas_(pCanvas) {}

LPaintContext* DocumentSurface::Context() const {
  return pCanvas_ ? &pCanvas_->paintContext : &pPdf_->paintContext;
}

int DocumentSurface::Width() const {
  return static_cast<int>(pCanvas_ ? pCanvas_->fPageWidth : pPdf_->fPageWidth);
}

int DocumentSurface::Height() const {
  return static_cast<int>(pCanvas_ ? pCanvas_->fPageHeight : pPdf_->fPageHeight);
}

double DocumentSurface::Resolution() const {
  return pCanvas_ ? pCanvas_->fDpi : pPdf_->fDpi;
}

int DocumentSurface::OriginOffsetX() const {
  return pCanvas_ ? static_cast<int>(pCanvas_->fOriginX * pCanvas_->dScale) : 0;
}

int DocumentSurface::OriginOffsetY() const {
  return pCanvas_ ? static_cast<int>(pCanvas_->fOriginY * pCanvas_->dScale) : 0;
}

int DocumentSurface::FontSize(int nominal) const {
  if (!pCanvas_) return nominal;
  const double scaled = nominal * pCanvas_->dScale;
  // At a scale of 1.25, 10 becomes 12.5 and then 13, and -10 becomes -13; a plain cast would give
  // 12 and -12.
  return static_cast<int>(scaled < 0 ? std::ceil(scaled - 0.5) : std::floor(scaled + 0.5));
}

// The reference holds only until a call with a new size or weight, which can grow the vector and
// move its fonts. The list has no lock, so other threads use MakeDocumentFont, which leaves it
// alone.
const LGuiFont& DocumentSurface::DocumentFont(int size, int weight) const {
  for (const KeptFont& kept : fonts_) {
    if (kept.size == size && kept.weight == weight) return kept.font;
  }
  KeptFont& kept = fonts_.emplace_back();
  kept.size = size;
  kept.weight = weight;
  MakeDocumentFont(size, weight, &kept.font);
  return kept.font;
}

void DocumentSurface::MakeDocumentFont(int size, int weight, LGuiFont* pFont) const {
  pFont->CreateWithWeight(FontSize(size), weight, /*underline=*/false, /*italic=*/false, "Helvetica",
                          /*strikeout=*/false);
}

void DocumentSurface::BeginPage() {
  if (pCanvas_) {
    pCanvas_->BeginPage();
  } else {
    pPdf_->BeginPage();
  }
}

void DocumentSurface::EndPage() {
  if (pCanvas_) {
    pCanvas_->EndPage();
  } else {
    pPdf_->EndPage();
  }
}
