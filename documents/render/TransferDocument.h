#pragma once

#include "foundation/LTypes.h"
#include "gui/print/LPrintSource.h"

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
void RenderTransferPdf(LPDFPaintContext* pSurface, const TransferDocumentJob* job);
void RenderTransferPages(LPrintCanvas* pSurface, const TransferDocumentJob* job);

class TransferPrintDocument : public LPrintSource {
 public:
  explicit TransferPrintDocument(const TransferDocumentJob* job) : job_(job) {}
  void Print(LPrintCanvas* pCanvas) override { RenderTransferPages(pCanvas, job_); }
  bool Prepare() override { return true; }

 private:
  const TransferDocumentJob* job_;
};

// Writes the transfer to a PDF file of the page format; false when the file
// could not be written.
[[nodiscard]] bool WriteTransferPdf(const TransferDocumentJob* job, const char* path, u32 paperCode);
