#pragma once

#include "foundation/LTypes.h"
#include "render/DocumentKind.h"

class DocumentSurface;
class LHistoryRowList;
class LPDFPaintContext;
class LPrintCanvas;
class LProfile;

// What the sales history and receive history windows list, handed to their
// documents: the rows in the window's order (columns as the history search
// gives them) and the filter the user chose.
struct HistoryDocumentJob {
  const LProfile* profile = nullptr;
  bool bReceive = false;                  // the receive report, else the sales history
  const LHistoryRowList* rows = nullptr;  // may be null for no rows
  const char* startDate = "";             // "%.4d-%.2d-%.2d", "" for none
  const char* endDate = "";
  const char* item = "All";
  const char* location = "All";
  const char* party = "All";  // customer (sales) or supplier (receipts)
};

// "Sales History Report" or "Receive Report": letterhead, title, the filter
// at the right (only dates given and selections other than "All", ignoring
// case), one row per listed line and then the per-item totals.
void RenderHistoryDocument(DocumentSurface* pSurface, const HistoryDocumentJob* job);
using HistoryDocumentKind = DocumentKind<HistoryDocumentJob, RenderHistoryDocument>;
inline void RenderSalesHistoryPdf(LPDFPaintContext* pSurface, const HistoryDocumentJob* job) {
  HistoryDocumentKind::RenderOn(pSurface, job);
}
inline void RenderSalesHistoryPages(LPrintCanvas* pSurface, const HistoryDocumentJob* job) {
  HistoryDocumentKind::RenderOn(pSurface, job);
}
inline void RenderReceiveReportPdf(LPDFPaintContext* pSurface, const HistoryDocumentJob* job) {
  HistoryDocumentKind::RenderOn(pSurface, job);
}
inline void RenderReceiveReportPages(LPrintCanvas* pSurface, const HistoryDocumentJob* job) {
  HistoryDocumentKind::RenderOn(pSurface, job);
}

// The printable form of either history document (the job says which).
using HistoryPrintDocument = DocumentPrintSource<HistoryDocumentJob, RenderHistoryDocument>;
using SalesHistoryPrintDocument = HistoryPrintDocument;
using ReceiveReportPrintDocument = HistoryPrintDocument;

[[nodiscard]] inline bool WriteHistoryDocumentPdf(const HistoryDocumentJob* job, const char* path, u32 paperCode) {
  return HistoryDocumentKind::WritePdf(job, path, paperCode);
}
