/*
 * Lists the stock entries that pass a category and sub-category filter. The constructor prepares
 * the titles and keeps the filter; Generate passes it to the scan, then turns the collected lines
 * and their totals into rows and summary entries.
 */
#include "documents/CategoryReport.h"

#include "documents/StockReportRows.h"
#include "documents/StockReportScan.h"
#include "foundation/LFormat.h"

namespace {

const ReportColumn kColumns[] = {
    {"Location", 14, 0, false},   {"Item", 9, 0, false},
    {"Description", 16, 0, true}, {"Quantity", 8, 1, false},
    {"Cost Value", 16, 1, false}, {"Price Value", 11, 1, false},
    {"Line Total", 20, 1, false}, kReportColumnEnd,
};

}  // namespace

// The two filter strings are kept as pointers, not copied, so the caller must keep them alive
// until Generate has run.
CategoryReport::CategoryReport(LProfile* profile, const char* category, const char* subCategory)
    : Report(profile, kColumns), pszCategory(category), pszSubCategory(subCategory) {
  SetTitles("Inventory Report by Location and Category");
  // A null, empty or "all" sub-category is left out of the filter line.
  if (subCategory && *subCategory && !IsReportAll(subCategory)) {
    LFormatToBuffer(table.filterLine, kLTextSize, "Category: %s \t Sub-Category: %s", category, subCategory);
  } else {
    LFormatToBuffer(table.filterLine, kLTextSize, "Category: %s", category);
  }
}

void CategoryReport::Generate() {
  // Columns count from 0, so 1 is "Item".
  table.sortColumn = 1;
  StockScanOptions options;
  options.source = StockLineSource::kEveryEntry;
  options.category = pszCategory;
  options.subCategory = pszSubCategory;
  const StockScanTotals totals = ScanItemLines(options);

  AddItemValueTable(this, itemLines, totals, /*bLocationFirst=*/true);
  SetSelectionSummary(this, 2, "Category:", pszCategory);
  SetSelectionSummary(this, 3, "Sub-Category:", pszSubCategory);
}
