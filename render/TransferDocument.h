#pragma once

#include "foundation/LTypes.h"
#include "render/DocumentKind.h"

class DocumentSurface;
class LPDFPaintContext;
class LPrintCanvas;
class LProfile;

// What the transfer document's callers pass: the business and the transfer
// number (its key in Transfers).
struct TransferDocumentJob {
  const LProfile* profile = nullptr;
  const char* number = "";
};

// A stock transfer as a document: letterhead, the title "Stock Transfer",
// five detail rows (number, origin, destination, requester, date), the
// table of items and quantities, and the transfer's notes at the foot of the
// last page. A one-page transfer leaves the page number out of the foot
// line. A missing transfer draws its number with empty details.
void RenderTransfer(DocumentSurface* pSurface, const TransferDocumentJob* job);
using TransferDocumentKind = DocumentKind<TransferDocumentJob, RenderTransfer>;
inline void RenderTransferPdf(LPDFPaintContext* pSurface, const TransferDocumentJob* job) {
  TransferDocumentKind::RenderOn(pSurface, job);
}
inline void RenderTransferPages(LPrintCanvas* pSurface, const TransferDocumentJob* job) {
  TransferDocumentKind::RenderOn(pSurface, job);
}
using TransferPrintDocument = DocumentPrintSource<TransferDocumentJob, RenderTransfer>;

// Writes the transfer to a PDF file of the page format; false when the file
// could not be written.
[[nodiscard]] inline bool WriteTransferPdf(const TransferDocumentJob* job, const char* path, u32 paperCode) {
  return TransferDocumentKind::WritePdf(job, path, paperCode);
}
