/*
 * Renderers return nothing, so success rests on two checks: the context exists after opening, and
 * Close succeeds after rendering.
 */
#include "render/DocumentPdf.h"

#include "render/DocumentSurface.h"
#include "views/LPDFPaintContext.h"

bool WriteDocumentPdf(const char* path, u32 paperCode, DocumentRenderer render, const void* job, u32 pagePainters) {
  LPDFPaintContext pdf(path, paperCode, pagePainters);
  if (!pdf.paintContext.pCGContext) return false;
  DocumentSurface surface(&pdf);
  render(&surface, job);
  return pdf.Close();
}
