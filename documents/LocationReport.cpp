/*
 * Lists the stock of one location, or item totals for "All", by scanning the items in Generate and
 * handing the lines and totals to the shared value table.
 */
#include "documents/LocationReport.h"

#include "documents/StockReportRows.h"
#include "documents/StockReportScan.h"
#include "foundation/LFormat.h"

namespace {

const ReportColumn kColumns[] = {
    {"Category", 11, 0, false},   {"Item", 9, 0, false},
    {"Description", 16, 0, true}, {"Quantity", 8, 1, false},
    {"Cost Value", 16, 1, false}, {"Price Value", 11, 1, false},
    {"Line Total", 20, 1, false}, kReportColumnEnd,
};

}  // namespace

// Only the pointer to the location is kept, and Generate reads it again, so the text must live
// until then.
LocationReport::LocationReport(LProfile* profile, const char* location)
    : Report(profile, kColumns), pszLocation(location) {
  SetTitles("Inventory Report by Location and Category");
  LFormatToBuffer(table.filterLine, kLTextSize, "Location: %s", location);
}

void LocationReport::Generate() {
  // The category comes first in this table, so the item code is column 1. This is set before the
  // rows that take their sort keys from it are added.
  table.sortColumn = 1;
  StockScanOptions options;
  options.source = IsReportAll(pszLocation) ? StockLineSource::kItemTotal : StockLineSource::kEntryAtLocation;
  options.location = pszLocation;
  const StockScanTotals totals = ScanItemLines(options);

  AddItemValueTable(this, itemLines, totals, /*bLocationFirst=*/false);
  SetSelectionSummary(this, 2, "Location:", pszLocation);
}
