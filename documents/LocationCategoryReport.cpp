/*
 * Lists stock by location and category, one row per item line. The constructor sets the titles and
 * a filter line describing the selection; Generate turns the selection into scan options, fills
 * the item lines through the base class, copies them into table rows and adds the totals and
 * summary. The selection texts are kept by pointer between the two calls.
 */
#include "documents/LocationCategoryReport.h"

#include "documents/ReportItemLine.h"
#include "documents/StockReportRows.h"
#include "documents/StockReportScan.h"
#include "foundation/LFormat.h"

namespace {

// The cells added in Generate follow this order, and the closing entry is what ends the count of
// columns.
const ReportColumn kColumns[] = {
    {"Item", 9, 0, false},
    {"Description", 16, 0, true},
    {"Quantity", 8, 1, false},
    {"Cost Value", 16, 1, false},
    {"Price Value", 11, 1, false},
    {"Line Total", 20, 1, false},
    kReportColumnEnd,
};

// Null, empty and "All" each count as no sub-category, so the filter line leaves that part out.
bool HasSubCategory(const char* subCategory) {
  return subCategory && *subCategory && !IsReportAll(subCategory);
}

}  // namespace

LocationCategoryReport::LocationCategoryReport(LProfile* profile, const char* location, const char* category,
                                               const char* subCategory)
    : Report(profile, kColumns), pszLocation(location), pszCategory(category), pszSubCategory(subCategory) {
  SetTitles("Inventory Report by Location and Category");
  if (IsReportAll(location) && IsReportAll(category)) {
    SetReportText(table.filterLine, "Location: All \t Category: All");
  } else if (!HasSubCategory(subCategory)) {
    LFormatToBuffer(table.filterLine, kLTextSize, "Location: %s \t Category: %s", location, category);
  } else {
    LFormatToBuffer(table.filterLine, kLTextSize, "Location: %s \t Category: %s \t Sub-Category: %s", location,
                    category, subCategory);
  }
}

void LocationCategoryReport::Generate() {
  // Set before any row is added, because AddRow takes the row's sort key from this column (the
  // item code) as it builds the row.
  table.sortColumn = 0;
  StockScanOptions options;
  options.source = IsReportAll(pszLocation) ? StockLineSource::kItemTotal : StockLineSource::kEntryAtLocation;
  options.location = pszLocation;
  options.category = pszCategory;
  options.subCategory = pszSubCategory;
  const StockScanTotals totals = ScanItemLines(options);

  // One pair of buffers serves every line, since AddRow puts the texts into the row's own cells.
  char quantity[kLTextSize], lineTotal[kLTextSize];
  for (const ReportItemLine* line = itemLines; line; line = line->next) {
    FormatItemLineTexts(table.profile, *line, quantity, lineTotal);
    table.AddRow(kRowItem, 0, 0, 0,
                 {line->itemCode.c_str(), line->description.c_str(), quantity, line->costText.c_str(),
                  line->priceText.c_str(), lineTotal});
  }
  // The numbers match kColumns: six columns, Quantity at index 2 and Line Total at index 5. They
  // must change with the columns.
  AddStockTotals(this, totals.quantity, totals.value5, 6, 2, 5);
  SetSelectionSummary(this, 2, "Location:", pszLocation);
  SetSelectionSummary(this, 3, "Category:", pszCategory);
  SetSelectionSummary(this, 4, "Sub-Category:", pszSubCategory);
}
