/*
 * Draws the filter line above the content area and the dated, numbered foot line below it.
 * PageFrame::Draw fills its cache in two steps: the line height and the laid-out filter line on
 * the first call, the printed date on the first numbered page. The page counter belongs to the
 * caller and goes up by one per call. DrawPageFrame uses a PageFrame for a single page, so it
 * keeps nothing between calls.
 */
#include "render/PageFrame.h"

#include <ctime>

#include "documents/ReportData.h"
#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "inventory/LDateFormat.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LProfile.h"
#include "render/DocumentSurface.h"
#include "render/DocumentText.h"
#include "render/PageGeometry.h"
#include "views/LPaintContext.h"

namespace {

// Today's date as the business prints dates.
void FormatPrintedToday(const ReportData* table, char out[kLTextSize]) {
  char date[kLTextSize];
  LFormatDateIso(static_cast<i64>(std::time(nullptr)), date);
  LRecord options;
  // Without a profile the record stays as constructed, and the date is still formatted with it.
  if (table->profile) OpenMiscRecord(table->profile, kMiscOptions, &options);
  FormatPrintedDate(options, date, out);
}

void FormatFooterOn(const char* date, const ReportData* table, u64 page, char out[kLTextSize]) {
  LFormatToBuffer(out, kLTextSize, "%s %s page %lu", date, table->footerText, page);
}

}  // namespace

void FormatPageFooter(const ReportData* table, u64 page, char out[kLTextSize]) {
  char date[kLTextSize];
  FormatPrintedToday(table, date);
  FormatFooterOn(date, table, page, out);
}

PageFrame::PageFrame(DocumentSurface* pSurface, const ReportData* table, const PageGeometry* pGeometry)
    : pSurface_(pSurface), table_(table), geometry_(pGeometry) {}

void PageFrame::Draw(u64* pPageCounter) {
  LPaintContext* pContext = pSurface_->Context();
  // Set on each call, because the caller may have left another font and the foot line is drawn in
  // the current one.
  SetDocumentFont(pSurface_, 9, kFontRegular);
  if (!bLaidOut_) {
    line_ = MeasureTextHeight(pContext, "0", geometry_->contentWidth, /*bWrap=*/true);
    filterLine_ = pContext->LayOutText(table_->filterLine, static_cast<float>(geometry_->contentWidth), /*align=*/2,
                                       /*wrap=*/0, /*lineBreak=*/0);
    bLaidOut_ = true;
  }
  pContext->DrawLaidOutText(filterLine_, static_cast<float>(geometry_->side),
                            static_cast<float>(geometry_->top - 2 * line_), static_cast<float>(2 * line_));
  // Page 0 stands for an unnumbered page: its foot line stays empty.
  if (*pPageCounter == 0) {
    // The counter moves on here too, so a document started at 0 has 1 on its second page.
    ++*pPageCounter;
    return;
  }
  // Read once, so a document still being drawn past midnight keeps one date.
  if (!bDated_) {
    FormatPrintedToday(table_, date_);
    bDated_ = true;
  }
  char footer[kLTextSize];
  FormatFooterOn(date_, table_, *pPageCounter, footer);
  // With a height of 792, a top margin of 54 and a line of 11, the foot line starts at 749 and has
  // the 43 units left to the page edge.
  pContext->DrawText(footer, geometry_->side, pSurface_->Height() - geometry_->top + line_, geometry_->contentWidth,
                     geometry_->top - line_, 2, 0, 0, 0);
  ++*pPageCounter;
}

void DrawPageFrame(DocumentSurface* pSurface, const ReportData* table, u64* pPageCounter,
                   const PageGeometry* pGeometry) {
  PageFrame frame(pSurface, table, pGeometry);
  frame.Draw(pPageCounter);
}
