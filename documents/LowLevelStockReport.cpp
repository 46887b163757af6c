/*
 * Lists stock entries that are low, with their quantity, warning and ideal levels, by scanning
 * with the low stock source and adding one row per line found.
 */
#include "documents/LowLevelStockReport.h"

#include "documents/ReportItemLine.h"
#include "documents/StockReportScan.h"

namespace {

const ReportColumn kColumns[] = {
    {"Item", 9, 0, false},      {"Description", 16, 0, true}, {"Location", 14, 0, false}, {"Quantity", 8, 1, false},
    {"Warn Qty", 10, 1, false}, {"Ideal Qty", 10, 1, false},  kReportColumnEnd,
};

}  // namespace

LowLevelStockReport::LowLevelStockReport(LProfile* profile) : Report(profile, kColumns) {
  SetTitles("Low Level Stock");
}

void LowLevelStockReport::Generate() {
  StockScanOptions options;
  // No location or category is set, so the scan is not narrowed by a selection. The totals it
  // returns are dropped, as this table has no totals row.
  options.source = StockLineSource::kLowStockEntries;
  ScanItemLines(options);

  // Three separate buffers, because all three texts must be intact together when AddRow reads
  // them.
  char quantity[kLTextSize], warn[kLTextSize], ideal[kLTextSize];
  for (const ReportItemLine* line = itemLines; line; line = line->next) {
    FormatReportQuantity(table.profile, line->quantity, quantity);
    FormatReportQuantity(table.profile, line->warnQty, warn);
    FormatReportQuantity(table.profile, line->idealQty, ideal);
    table.AddRow(kRowItem, 0, 0, 0,
                 {line->itemCode.c_str(), line->description.c_str(), line->location.c_str(), quantity, warn, ideal});
  }
}
