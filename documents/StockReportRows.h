#pragma once

#include "foundation/LTypes.h"
#include "inventory/LAmountSum.h"

class Report;
class LProfile;
struct ReportData;
struct ReportItemLine;
struct StockScanTotals;

// Pieces the stock reports share when they fill their tables.

// A total row of type 9 with cellCount cells: "Total" first, the quantity
// text and the value text at their indexes (0-based), the rest empty; both
// carry the line-over flag.
void AddStockTotalRow(ReportData* table, u32 cellCount, u32 quantityIndex, const char* quantityText, u32 valueIndex,
                      const char* valueText);

// The texts of the totals: the quantity and the value at five digits (a
// value too large for an amount says so).
void FormatStockTotals(const LProfile* pProfile, double quantity, const LAmountSum& value5,
                       char quantityText[kLTextSize], char valueText[kLTextSize]);

// Summary lines 1 and 2: "Number of Items:" and "Total Value:".
void SetStockSummary(Report* report, const char* quantityText, const char* valueText);

// The close of a stock table: the totals formatted, their total row added
// after the item rows (see AddStockTotalRow) and summary lines 1 and 2 set.
// A total row sorts after every item row, so a report may sort before or
// after this.
void AddStockTotals(Report* report, double quantity, const LAmountSum& value5, u32 cellCount, u32 quantityIndex,
                    u32 valueIndex);

// The quantity and line-total texts of an item line's row.
void FormatItemLineTexts(const LProfile* pProfile, const ReportItemLine& line, char quantityText[kLTextSize],
                         char lineTotalText[kLTextSize]);

// Summary line at index with the label when the selection restricts
// (neither null, empty nor "All").
void SetSelectionSummary(Report* report, int index, const char* label, const char* selection);

// The item-value table shared by the location and the category reports: one
// row per item line (the line's location or category first, then code,
// description, quantity, cost, price and line total), the total row, the sort,
// and summary lines 1 and 2.
void AddItemValueTable(Report* report, const ReportItemLine* lines, const StockScanTotals& totals, bool bLocationFirst);
