/*
 * Turns scanned item lines and their totals into table rows and summary lines. AddItemValueTable
 * writes a row per line, sorts, and calls AddStockTotals, which formats the two totals once and
 * uses the same texts for the total row and the summary. The totals are handed in by the caller,
 * not added up from the printed rows.
 */
#include "documents/StockReportRows.h"

#include <vector>

#include "documents/Report.h"
#include "documents/ReportItemLine.h"
#include "documents/StockReportScan.h"

// Both indexes must be below cellCount, and neither may be 0, or its text would replace the
// "Total" label.
void AddStockTotalRow(ReportData* table, u32 cellCount, u32 quantityIndex, const char* quantityText, u32 valueIndex,
                      const char* valueText) {
  std::vector<const char*> cells(cellCount, "");
  cells[0] = "Total";
  cells[quantityIndex] = quantityText;
  cells[valueIndex] = valueText;
  ReportRow* row = table->AddRowList(kRowTotal, 0, 0, 0, cells.data(), cellCount);
  row->Cell(quantityIndex)->flags |= kCellLineOver;
  row->Cell(valueIndex)->flags |= kCellLineOver;
}

void FormatStockTotals(const LProfile* pProfile, double quantity, const LAmountSum& value5,
                       char quantityText[kLTextSize], char valueText[kLTextSize]) {
  FormatReportQuantity(pProfile, quantity, quantityText);
  FormatReportAmount(pProfile, value5, kReportAmountDigits, valueText);
}

void SetStockSummary(Report* report, const char* quantityText, const char* valueText) {
  report->SetSummary(0, "Number of Items:", quantityText);
  report->SetSummary(1, "Total Value:", valueText);
}

void AddStockTotals(Report* report, double quantity, const LAmountSum& value5, u32 cellCount, u32 quantityIndex,
                    u32 valueIndex) {
  char totalQuantity[kLTextSize], totalValue[kLTextSize];
  FormatStockTotals(report->table.profile, quantity, value5, totalQuantity, totalValue);
  AddStockTotalRow(&report->table, cellCount, quantityIndex, totalQuantity, valueIndex, totalValue);
  SetStockSummary(report, totalQuantity, totalValue);
}

void FormatItemLineTexts(const LProfile* pProfile, const ReportItemLine& line, char quantityText[kLTextSize],
                         char lineTotalText[kLTextSize]) {
  FormatReportQuantity(pProfile, line.quantity, quantityText);
  // The line total is worked out from the cost text as printed, at the digits that text carries,
  // not from value5.
  FormatLineTotal(pProfile, line.costText.c_str(), line.quantity, lineTotalText);
}

void SetSelectionSummary(Report* report, int index, const char* label, const char* selection) {
  if (!selection || !*selection || IsReportAll(selection)) return;
  report->SetSummary(index, label, selection);
}

void AddItemValueTable(Report* report, const ReportItemLine* lines, const StockScanTotals& totals,
                       bool bLocationFirst) {
  ReportData& table = report->table;
  char quantity[kLTextSize], lineTotal[kLTextSize];
  // The sort keys depend on table.sortColumn, which has to be set before this call; at -1 the keys
  // are empty and the stable sort keeps the order of the lines.
  for (const ReportItemLine* line = lines; line; line = line->next) {
    FormatItemLineTexts(table.profile, *line, quantity, lineTotal);
    table.AddRow(kRowItem, 0, 0, 0,
                 {bLocationFirst ? line->location.c_str() : line->category.c_str(), line->itemCode.c_str(),
                  line->description.c_str(), quantity, line->costText.c_str(), line->priceText.c_str(), lineTotal});
  }
  table.SortRows();
  // Seven cells, with the quantity at index 3 and the line total at index 6, matching the rows
  // above.
  AddStockTotals(report, totals.quantity, totals.value5, 7, 3, 6);
}
