/*
 * Builds a stock report of one row per scanned item line, limited to a category and sub-category.
 * The constructor sets the columns, titles and filter text; Generate scans the stock into
 * itemLines, turns each line into a row, sorts the rows and sets the summary from the totals the
 * scan returned.
 */
#include "documents/ImageCategoryReport.h"

#include "documents/ReportItemLine.h"
#include "documents/StockReportRows.h"
#include "documents/StockReportScan.h"
#include "foundation/LFormat.h"

namespace {

// The base class gets this list without a length, so the end marker must stay last. The order must
// match the cells added in Generate.
const ReportColumn kColumns[] = {
    {"Item", 9, 0, false},        {"Description", 16, 0, true}, {"Category", 11, 0, false}, {"Quantity", 8, 1, false},
    {"Cost Value", 16, 1, false}, {"Line Total", 20, 1, false}, kReportColumnEnd,
};

}  // namespace

// Both names are kept as pointers and read again in Generate, so the caller's texts must outlive
// the report.
ImageCategoryReport::ImageCategoryReport(LProfile* profile, const char* category, const char* subCategory)
    : Report(profile, kColumns), pszCategory(category), pszSubCategory(subCategory) {
  SetTitles("Inventory Report with Image by Category");
  if (!IsReportAll(category)) {
    LFormatToBuffer(table.filterLine, kLTextSize, "Category: %s \t Sub-Category: %s", category,
                    subCategory ? subCategory : "");
  } else {
    LFormatToBuffer(table.filterLine, kLTextSize, "Category: %s", category);
  }
  bPictureCatalogue = 1;
}

void ImageCategoryReport::Generate() {
  table.sortColumn = 0;
  StockScanOptions options;
  options.source = StockLineSource::kItemTotal;
  options.category = pszCategory;
  options.subCategory = pszSubCategory;
  options.bSubCategoryWithoutCategory = true;
  const StockScanTotals totals = ScanItemLines(options);

  char quantity[kLTextSize], lineTotal[kLTextSize];
  for (const ReportItemLine* line = itemLines; line; line = line->next) {
    // Refills both buffers for the current line, so it must run before the row is added.
    FormatItemLineTexts(table.profile, *line, quantity, lineTotal);
    table.AddRow(kRowItem, 0, 0, 0,
                 {line->itemCode.c_str(), line->description.c_str(), line->category.c_str(), quantity,
                  line->costText.c_str(), lineTotal, line->imageFile.c_str()});
  }
  table.SortRows();
  char totalQuantity[kLTextSize], totalValue[kLTextSize];
  FormatStockTotals(table.profile, totals.quantity, totals.value5, totalQuantity, totalValue);
  SetStockSummary(this, totalQuantity, totalValue);
}
