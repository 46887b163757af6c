#pragma once

#include "foundation/LTypes.h"
#include "render/DocumentKind.h"

class DocumentSurface;
class LPDFPaintContext;
class LPrintCanvas;
struct ReportData;
struct ReportJob;

// A report as a document: the print title and summary at the right, the
// company block at the left, then the report's table (or, for a picture
// catalogue, one entry with a picture per item) and the page frame.
void RenderReport(DocumentSurface* pSurface, const ReportJob* job);
// The same on a PDF surface that the caller created and closes, on the
// canvas of a print run, and as the printable document of the print run and
// the preview.
using ReportDocumentKind = DocumentKind<ReportJob, RenderReport>;
inline void RenderReportPdf(LPDFPaintContext* pSurface, const ReportJob* job) {
  ReportDocumentKind::RenderOn(pSurface, job);
}
inline void RenderReportPages(LPrintCanvas* pSurface, const ReportJob* job) {
  ReportDocumentKind::RenderOn(pSurface, job);
}
using ReportPrintDocument = DocumentPrintSource<ReportJob, RenderReport>;

// The entries of a picture catalogue from *y on: per row (at least seven
// cells: code, description, category, quantity, cost, line total, picture
// path) the picture in a three-quarter-inch box and the item's texts beside
// it, turning pages as needed. No column titles, no frame lines.
void DrawPictureCatalogue(DocumentSurface* pSurface, const ReportData* table, int* y, int top, int bottomMargin,
                          int leftMargin, int rightMargin, u64* pPageCounter);

// Writes the report to a PDF file in the business's paper size (landscape
// when the job says so), or in the page format given; false when the file
// could not be written.
[[nodiscard]] bool SaveReportPdf(const ReportJob* job, const char* path);
[[nodiscard]] bool WriteReportPdf(const ReportJob* job, const char* path, u32 paperCode);
