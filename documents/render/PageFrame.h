#pragma once

#include "foundation/LTypes.h"

class DocumentSurface;
struct PageGeometry;
struct ReportData;

// The frame of the current page: the table's filter line right-aligned in
// the two lines above the content area, and the footer "<date> <footer text>
// page <n>" right-aligned one line below it. Advances the page counter.
// A counter of 0 leaves the foot line empty (an unnumbered page). Every
// renderer calls it once per page, just before ending the page.
void DrawPageFrame(DocumentSurface* pSurface, const ReportData* table, u64* pPageCounter,
                   const PageGeometry* pGeometry);

// "<printed date> <footer text> page <n>".
void FormatPageFooter(const ReportData* table, u64 page, char out[kLTextSize]);
