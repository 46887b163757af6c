#pragma once

#include "foundation/LTypes.h"
#include "views/LLaidOutText.h"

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

// The same frame on every page of one document, for a renderer that turns
// many pages: what stays the same from page to page (the line height, the
// filter line laid out, the printed date) is made for the first page that
// needs it and kept, so that each further page lays out only its foot line.
// Belongs to the thread that draws the document.
class PageFrame {
 public:
  PageFrame(DocumentSurface* pSurface, const ReportData* table, const PageGeometry* pGeometry);
  // Draws the frame of the current page, as DrawPageFrame does.
  void Draw(u64* pPageCounter);

 private:
  DocumentSurface* pSurface_;
  const ReportData* table_;
  const PageGeometry* geometry_;
  bool bLaidOut_ = false;
  int line_ = 0;
  LLaidOutText filterLine_;
  bool bDated_ = false;
  char date_[kLTextSize] = {};
};

// "<printed date> <footer text> page <n>".
void FormatPageFooter(const ReportData* table, u64 page, char out[kLTextSize]);
