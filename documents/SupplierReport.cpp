/*
 * Turns the stock rows of one supplier's items into a sorted table with a line total per row. The
 * constructor sets columns, title and filter line; Generate has the scan fill itemLines, makes a
 * table row of each line, then sorts and adds the totals. The quantity total comes from the scan,
 * the value total from the line totals.
 */
#include "documents/SupplierReport.h"

#include "documents/ReportItemLine.h"
#include "documents/StockReportRows.h"
#include "documents/StockReportScan.h"
#include "foundation/LFormat.h"

namespace {

const ReportColumn kColumns[] = {
    {"Item", 9, 0, false},        {"Description", 16, 0, true}, {"Location", 14, 0, false},
    {"Category", 11, 0, false},   {"Quantity", 12, 1, false},   {"Cost Value", 8, 1, false},
    {"Price Value", 8, 1, false}, {"Line Total", 10, 1, false}, kReportColumnEnd,
};

}  // namespace

// Only the pointer to the supplier name is kept, so the caller's string must stay alive until
// Generate has run.
SupplierReport::SupplierReport(LProfile* profile, const char* supplier)
    : Report(profile, kColumns), pszSupplier(supplier) {
  SetTitles("Inventory Report by Default Supplier");
  LFormatToBuffer(table.filterLine, kLTextSize, "Supplier: %s", supplier);
}

void SupplierReport::Generate() {
  table.sortColumn = 0;
  StockScanOptions options;
  options.source = StockLineSource::kEveryEntry;
  // The report lists the items of the supplier of that name, also of one
  // named "All": the browser's every-supplier choice is the inventory report.
  options.supplier = pszSupplier ? pszSupplier : "";
  const StockScanTotals totals = ScanItemLines(options);

  LAmountSum totalValue5;
  char quantity[kLTextSize], lineTotal[kLTextSize];
  for (const ReportItemLine* line = itemLines; line; line = line->next) {
    FormatReportQuantity(table.profile, line->quantity, quantity);
    // The total starts from the cost text the row shows: "$12.50" with quantity 6 gives 7500000,
    // which is 75.00 at five digits.
    const LAmountSum total5 = LineTotalAt5Digits(table.profile, line->costText.c_str(), line->quantity);
    totalValue5.Add(total5);
    FormatReportAmount(table.profile, total5, kReportAmountDigits, lineTotal);
    table.AddRow(kRowItem, 0, 0, 0,
                 {line->itemCode.c_str(), line->description.c_str(), line->location.c_str(), line->category.c_str(),
                  quantity, line->costText.c_str(), line->priceText.c_str(), lineTotal});
  }
  table.SortRows();
  // These numbers follow kColumns, counted from 0: of 8 columns, 4 is Quantity and 7 is Line
  // Total.
  AddStockTotals(this, totals.quantity, totalValue5, 8, 4, 7);
  SetSelectionSummary(this, 2, "Supplier:", pszSupplier);
}
