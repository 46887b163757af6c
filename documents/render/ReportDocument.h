#pragma once

#include "foundation/LTypes.h"

class LPDFPaintContext;
struct ReportData;
struct ReportJob;

// A report as a document: the print title and summary at the right, the
// company block at the left, then the report's table (or, for a picture
// catalogue, one entry with a picture per item) and the page frame. Draws on
// a PDF surface that the caller created and closes.
void RenderReportPdf(LPDFPaintContext* pSurface, const ReportJob* job);

// The entries of a picture catalogue from *y on: per row (at least seven
// cells: code, description, category, quantity, cost, line total, picture
// path) the picture in a three-quarter-inch box and the item's texts beside
// it, turning pages as needed. No column titles, no frame lines.
void DrawPictureCatalogue(LPDFPaintContext* pSurface, const ReportData* table, int* y, int top, int bottomMargin,
                          int leftMargin, int rightMargin, u64* pPageCounter);

// Writes the report to a PDF file in the business's paper size (landscape
// when the job says so); false when the file could not be written.
[[nodiscard]] bool SaveReportPdf(const ReportJob* job, const char* path);
