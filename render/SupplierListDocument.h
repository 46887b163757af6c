#pragma once

#include "foundation/LTypes.h"
#include "render/DocumentKind.h"

class DocumentSurface;
class LPDFPaintContext;
class LPrintCanvas;
class LProfile;

// The suppliers list: every supplier of the business, in the order of
// their record keys.
struct SupplierListJob {
  const LProfile* profile = nullptr;
};

// The title "Suppliers" at the right, the company block at the left, then a
// table of number, name, address, telephone and contact.
void RenderSupplierList(DocumentSurface* pSurface, const SupplierListJob* job);
using SupplierListDocumentKind = DocumentKind<SupplierListJob, RenderSupplierList>;
inline void RenderSupplierListPdf(LPDFPaintContext* pSurface, const SupplierListJob* job) {
  SupplierListDocumentKind::RenderOn(pSurface, job);
}
inline void RenderSupplierListPages(LPrintCanvas* pSurface, const SupplierListJob* job) {
  SupplierListDocumentKind::RenderOn(pSurface, job);
}
using SupplierListPrintDocument = DocumentPrintSource<SupplierListJob, RenderSupplierList>;

// This document's company block at (*x, *y), its texts half the page wide
// less *x: the logo is drawn LogoHeight inches high at any width, standing
// above the texts when more than twice as wide as high, else to their left
// (moving *x). *y ends below the lower of the texts and the logo.
void DrawSupplierListCompanyBlock(DocumentSurface* pSurface, const LProfile* pProfile, int* x, int* y);

[[nodiscard]] inline bool WriteSupplierListPdf(const SupplierListJob* job, const char* path, u32 paperCode) {
  return SupplierListDocumentKind::WritePdf(job, path, paperCode);
}
