#include "documents/LocationReport.h"

#include "documents/ReportItemLine.h"
#include "documents/StockReportRows.h"
#include "documents/StockReportScan.h"
#include "foundation/LFormat.h"

namespace {

const ReportColumn kColumns[] = {
    {"Category", 11, 0, false},   {"Item", 9, 0, false},         {"Description", 16, 0, true},
    {"Quantity", 8, 1, false},    {"Cost Value", 16, 1, false},  {"Price Value", 11, 1, false},
    {"Line Total", 20, 1, false}, kReportColumnEnd,
};

}  // namespace

LocationReport::LocationReport(LProfile* profile, const char* location)
    : Report(profile, kColumns), pszLocation(location) {
  SetTitles("Inventory Report by Location and Category");
  LFormatToBuffer(table.filterLine, kLTextSize, "Location: %s", location);
}

void LocationReport::Generate() {
  table.sortColumn = 1;
  StockScanOptions options;
  options.source = IsReportAll(pszLocation) ? StockLineSource::kItemTotal : StockLineSource::kEntryAtLocation;
  options.location = pszLocation;
  ReportItemLineList lines;
  StockScanTotals totals;
  ScanStockItems(table.profile, options, &lines, &totals);
  itemLines = lines.TakeSorted();

  char quantity[kLTextSize], lineTotal[kLTextSize];
  for (const ReportItemLine* line = itemLines; line; line = line->next) {
    FormatReportQuantity(table.profile, line->quantity, quantity);
    FormatLineTotal(table.profile, line->costText, line->quantity, lineTotal);
    table.AddRow(kRowItem, 0, 0, 0,
                 {line->category, line->itemCode, line->description.c_str(), quantity, line->costText,
                  line->priceText, lineTotal});
  }
  char totalQuantity[kLTextSize], totalValue[kLTextSize];
  FormatStockTotals(table.profile, totals.quantity, totals.value5, totalQuantity, totalValue);
  AddStockTotalRow(&table, 7, 3, totalQuantity, 6, totalValue);
  table.SortRows();
  SetStockSummary(this, totalQuantity, totalValue);
  SetSelectionSummary(this, 2, "Location:", pszLocation);
}
