/*
 * Lists the whole stock in a table whose leading columns depend on two flags. The constructor
 * picks one of four column layouts from the flags, and Generate uses the same flags to decide
 * which cells a row gets, so layout and cells have to change together. Generate scans the stock
 * into itemLines, adds a row per line, sorts, and closes with the totals.
 */
#include "documents/InventoryReport.h"

#include "documents/ReportItemLine.h"
#include "documents/StockReportRows.h"
#include "documents/StockReportScan.h"

namespace {

const ReportColumn kColumnsFull[] = {
    {"Location", 14, 0, false},   {"Category", 11, 0, false}, {"Item", 9, 0, false},
    {"Description", 16, 0, true}, {"Quantity", 8, 1, false},  {"Cost Value", 16, 1, false},
    {"Line Total", 20, 1, false}, kReportColumnEnd,
};
const ReportColumn kColumnsNoCategory[] = {
    {"Location", 14, 0, false}, {"Item", 9, 0, false},        {"Description", 16, 0, true},
    {"Quantity", 8, 1, false},  {"Cost Value", 16, 1, false}, {"Line Total", 20, 1, false},
    kReportColumnEnd,
};
const ReportColumn kColumnsNoLocation[] = {
    {"Category", 11, 0, false}, {"Item", 9, 0, false},        {"Description", 16, 0, true},
    {"Quantity", 8, 1, false},  {"Cost Value", 16, 1, false}, {"Line Total", 20, 1, false},
    kReportColumnEnd,
};
const ReportColumn kColumnsItemOnly[] = {
    {"Item", 9, 0, false},        {"Description", 16, 0, true}, {"Quantity", 8, 1, false},
    {"Cost Value", 16, 1, false}, {"Line Total", 20, 1, false}, kReportColumnEnd,
};

// A flag that is true drops its column, since its value would be the same on every row.
const ReportColumn* ColumnsFor(bool bSingleLocation, bool bSingleCategory) {
  if (bSingleLocation) return bSingleCategory ? kColumnsItemOnly : kColumnsNoLocation;
  return bSingleCategory ? kColumnsNoCategory : kColumnsFull;
}

}  // namespace

InventoryReport::InventoryReport(LProfile* profile, bool bSingleLocation, bool bSingleCategory)
    : Report(profile, ColumnsFor(bSingleLocation, bSingleCategory)),
      bSingleLocation_(bSingleLocation),
      bSingleCategory_(bSingleCategory) {
  SetTitles("Inventory Report");
  SetReportText(table.filterLine, "Location: All \t Category: All");
}

void InventoryReport::Generate() {
  // The Item column follows the optional ones, so its index equals their number. With both shown
  // it is 2 and a row has 7 cells; with neither it is 0 and a row has 5.
  const u32 itemColumn = (bSingleLocation_ ? 0 : 1) + (bSingleCategory_ ? 0 : 1);
  const u32 cellCount = itemColumn + 5;
  table.sortColumn = static_cast<i32>(itemColumn);
  StockScanOptions options;
  options.source = StockLineSource::kEveryEntry;
  const StockScanTotals totals = ScanItemLines(options);

  char quantity[kLTextSize], lineTotal[kLTextSize];
  // Seven is the widest layout; a further column needs a larger array and a new cellCount.
  const char* cells[7];
  for (const ReportItemLine* line = itemLines; line; line = line->next) {
    FormatItemLineTexts(table.profile, *line, quantity, lineTotal);
    u32 n = 0;
    if (!bSingleLocation_) cells[n++] = line->location.c_str();
    if (!bSingleCategory_) cells[n++] = line->category.c_str();
    cells[n++] = line->itemCode.c_str();
    cells[n++] = line->description.c_str();
    cells[n++] = quantity;
    cells[n++] = line->costText.c_str();
    cells[n++] = lineTotal;
    table.AddRowList(kRowItem, 0, 0, 0, cells, n);
  }
  // Sorting comes before the totals are added, so that they are not sorted in among the items.
  table.SortRows();
  // Quantity lies two columns after Item and Line Total four: columns 4 and 6 in the full layout,
  // 2 and 4 in the shortest.
  AddStockTotals(this, totals.quantity, totals.value5, cellCount, itemColumn + 2, itemColumn + 4);
}
