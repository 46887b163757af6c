/*
 * Draws what surrounds a page's content: the filter line above it and the dated, numbered footer
 * below it. DrawPageFrame measures one line of its small font, places both texts from that height
 * and the page margins, and advances the caller's page counter.
 */
#include "documents/render/PageFrame.h"

#include <ctime>

#include "documents/ReportData.h"
#include "documents/render/DocumentSurface.h"
#include "documents/render/DocumentText.h"
#include "documents/render/PageGeometry.h"
#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "gui/views/LPaintContext.h"
#include "inventory/LDateFormat.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LProfile.h"

void FormatPageFooter(const ReportData* table, u64 page, char out[kLTextSize]) {
  char date[kLTextSize];
  LFormatDateIso(static_cast<i64>(std::time(nullptr)), date);
  LRecord options;
  if (table->profile) OpenMiscRecord(table->profile, kMiscOptions, &options);
  // The ISO date is rewritten in place: date is both the input and the output buffer.
  FormatPrintedDate(options, date, date);
  LFormatToBuffer(out, kLTextSize, "%s %s page %lu", date, table->footerText, page);
}

void DrawPageFrame(DocumentSurface* pSurface, const ReportData* table, u64* pPageCounter,
                   const PageGeometry* pGeometry) {
  LPaintContext* pContext = pSurface->Context();
  SetDocumentFont(pSurface, 9, kFontRegular);
  const int line = MeasureTextHeight(pContext, "0", pGeometry->contentWidth, /*bWrap=*/true);
  // The box ends at the content's top edge: with a top margin of 72 and a line of 11 it runs from
  // 50 to 72.
  pContext->DrawText(table->filterLine, pGeometry->side, pGeometry->top - 2 * line, pGeometry->contentWidth, 2 * line,
                     /*align=*/2, /*verticalAlign=*/0, /*wrap=*/0, /*lineBreak=*/0);
  // Page 0 stands for an unnumbered page: its foot line stays empty.
  if (*pPageCounter == 0) {
    // The counter moves on here too, so the page after an unnumbered one is page 1.
    ++*pPageCounter;
    return;
  }
  char footer[kLTextSize];
  FormatPageFooter(table, *pPageCounter, footer);
  // Starts one line below the content and reaches the page's lower edge: on a height of 792 with
  // the same margin, from 731 to 792.
  pContext->DrawText(footer, pGeometry->side, pSurface->Height() - pGeometry->top + line, pGeometry->contentWidth,
                     pGeometry->top - line, 2, 0, 0, 0);
  ++*pPageCounter;
}
