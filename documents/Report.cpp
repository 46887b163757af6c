/*
 * Holds what the reports share: the scan that fills the sorted item lines, and the setters for the
 * head texts.
 */
#include "documents/Report.h"

#include <cassert>
#include <cstring>

#include "documents/ReportItemLine.h"
#include "documents/StockReportScan.h"

Report::Report(LProfile* profile, const ReportColumn* columns)
    : table(columns, profile, /*bSplitRows=*/0, /*bShowGrid=*/1) {}

StockScanTotals Report::ScanItemLines(const StockScanOptions& options) {
  StockScanTotals totals;
  // Cleared before the store it points into is emptied, then set to the head that Sort returns.
  itemLines = nullptr;
  itemLineStore_.Clear();
  ScanStockItems(table.profile, options, &itemLineStore_, &totals);
  itemLines = itemLineStore_.Sort();
  return totals;
}

void Report::SetTitles(const char* text) {
  SetReportText(title, text);
  SetReportText(printTitle, text);
}

void Report::SetSummary(int index, const char* label, const char* value) {
  assert(index >= 0 && index < kSummaryLines);
  SetReportText(summaryLabels[index], label);
  SetReportText(summaryValues[index], value);
}

// A null selection is not "All", and neither is "all", as case counts.
bool IsReportAll(const char* selection) {
  return selection && std::strcmp(selection, kReportAll) == 0;
}
