/*
 * Lays out a report on the surface it is given and writes it to PDF. RenderReport opens the first
 * page, puts title and summary at the right and the company block at the left, and lets the table
 * or the picture catalogue go on below whichever ends lower. One page counter, starting at 1, runs
 * through the table to the last frame. SaveReportPdf works out the page format and hands over to
 * WriteReportPdf.
 */
#include "render/ReportDocument.h"

#include <algorithm>

#include "documents/Report.h"
#include "foundation/LStringLongTemplate.h"
#include "render/CompanyBlock.h"
#include "render/DocumentSurface.h"
#include "render/DocumentText.h"
#include "render/PageFrame.h"
#include "render/PageGeometry.h"
#include "render/TableRowLayouts.h"
#include "render/TableRows.h"
#include "views/LPDFPaintContext.h"

void RenderReport(DocumentSurface* pSurface, const ReportJob* job) {
  const Report* report = job->report;
  LPaintContext* pContext = pSurface->Context();
  const double resolution = pSurface->Resolution();
  pSurface->BeginPage();
  PageGeometry geometry;
  ComputePageGeometry(pSurface, job->profile, &geometry);

  SetDocumentFont(pSurface, 17, kFontBold);
  const int titleHeight = MeasureTextHeight(pContext, report->printTitle, geometry.contentWidth, /*bWrap=*/true);
  const int titleWidth = MeasureTextWidth(pContext, report->title);
  int companyY = geometry.top;
  // A wide title would run into the company block, so the block drops below it: at resolution 72,
  // with top 54 and a title 20 high, it starts at 54 + 20 + 7 = 81.
  if (titleWidth >= geometry.halfWidth) companyY = geometry.top + titleHeight + static_cast<int>(resolution * 0.1);
  pContext->DrawText(report->printTitle, geometry.side, geometry.top, geometry.contentWidth, geometry.contentHeight,
                     /*align=*/2, 0, /*wrap=*/1, 0);

  const int summaryY = geometry.top + titleHeight + static_cast<int>(resolution * 0.3);
  LStringLong summary(report->subtitle);
  for (int i = 0; i < Report::kSummaryLines; ++i) {
    // An empty label drops its line together with the value. The line break comes first, so the
    // subtitle keeps the first line even when it is empty.
    if (report->summaryLabels[i][0])
      summary.AppendFormat("\r\n%s %s", report->summaryLabels[i], report->summaryValues[i]);
  }
  SetDocumentFont(pSurface, 10, kFontRegular);
  // Measured after the font change, since the height must match the text as drawn next.
  const int summaryHeight = MeasureTextHeight(pContext, summary.c_str(), geometry.contentWidth, true);
  pContext->DrawText(summary.c_str(), geometry.side, summaryY, geometry.contentWidth, geometry.contentHeight, 2, 0, 1,
                     0);

  // companyY goes in as the top of the block and comes back as its end; the width stops a tenth of
  // an inch short of the middle.
  DrawCompanyBlock(pSurface, job->profile, geometry.side, &companyY,
                   geometry.halfWidth - static_cast<int>(resolution * 0.1));
  int y = std::max(companyY, summaryY + summaryHeight) + static_cast<int>(resolution * 0.25);
  u64 page = 1;
  if (report->bPictureCatalogue) {
    // The catalogue takes the margins as set, without the printable origin.
    double topBottom = 0, sides = 0;
    ReadDocumentMargins(job->profile, &topBottom, &sides);
    const int top = static_cast<int>(topBottom * resolution);
    const int side = static_cast<int>(sides * resolution);
    DrawPictureCatalogue(pSurface, &report->table, &y, top, top, side, side, &page);
  } else {
    DrawPlainTable(pSurface, &report->table, &y, &geometry, &page);
  }
  // The last page's frame, numbered by the counter as the table or catalogue left it; it has to be
  // drawn before EndPage.
  DrawPageFrame(pSurface, &report->table, &page, &geometry);
  pSurface->EndPage();
}

bool SaveReportPdf(const ReportJob* job, const char* path) {
  return WriteReportPdf(job, path, PaperCodeFromOptions(job->profile, job->landscape != 0));
}

bool WriteReportPdf(const ReportJob* job, const char* path, u32 paperCode) {
  // A long table's pages after the first hold only its lines and texts and
  // the page frame's, which painters on other threads can draw; a picture
  // catalogue's hold pictures.
  const Report* report = job->report;
  const int painters = report->bPictureCatalogue ? 0 : TableLayoutThreads(&report->table);
  return WriteDocumentPdf(path, paperCode, ReportDocumentKind::RenderAny, job, static_cast<u32>(painters));
}
