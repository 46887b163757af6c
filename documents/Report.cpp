#include "documents/Report.h"

#include <cassert>
#include <cstring>

#include "documents/ReportItemLine.h"
#include "documents/StockReportScan.h"

Report::Report(LProfile* profile, const ReportColumn* columns)
    : table(columns, profile, /*bSplitRows=*/0, /*bShowGrid=*/1) {}

Report::~Report() {
  FreeReportRowList(itemLines);
  itemLines = nullptr;
}

StockScanTotals Report::ScanItemLines(const StockScanOptions& options) {
  ReportItemLineList lines;
  StockScanTotals totals;
  ScanStockItems(table.profile, options, &lines, &totals);
  FreeReportRowList(itemLines);
  itemLines = lines.TakeSorted();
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

bool IsReportAll(const char* selection) {
  return selection && std::strcmp(selection, kReportAll) == 0;
}
