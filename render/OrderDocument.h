#pragma once

#include "foundation/LTypes.h"
#include "render/DocumentKind.h"

class DocumentSurface;
class LPDFPaintContext;
class LPrintCanvas;
class LProfile;
class LRecord;

// What every caller of the order document passes: the business and either an
// order held in memory (record) or the key of a stored order (looked up in
// Orders, then OrdersRecurring, then OrdersDrafts). Only read here.
struct OrderDocumentJob {
  const LProfile* profile = nullptr;
  const char* key = "";
  const LRecord* record = nullptr;
};

// A purchase (or sales) order as a document: letterhead and title, the order's
// details, the bill-to and ship-to addresses, the item table (page breaks
// repeat its column titles; the page frame numbers every page), the subtotal,
// one row per tax name and the total due on the last page, then the order's
// notes, the business's notes text and the footer. A missing order draws an
// empty one; nothing is reported.
void RenderOrder(DocumentSurface* pSurface, const OrderDocumentJob* job);
using OrderDocumentKind = DocumentKind<OrderDocumentJob, RenderOrder>;
inline void RenderOrderPdf(LPDFPaintContext* pSurface, const OrderDocumentJob* job) {
  OrderDocumentKind::RenderOn(pSurface, job);
}
inline void RenderOrderPages(LPrintCanvas* pSurface, const OrderDocumentJob* job) {
  OrderDocumentKind::RenderOn(pSurface, job);
}
using OrderPrintDocument = DocumentPrintSource<OrderDocumentJob, RenderOrder>;

// Writes the order to a PDF file of the page format; false when the file
// could not be written.
[[nodiscard]] inline bool WriteOrderPdf(const OrderDocumentJob* job, const char* path, u32 paperCode) {
  return OrderDocumentKind::WritePdf(job, path, paperCode);
}
