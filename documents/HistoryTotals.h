#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "inventory/LAmountSum.h"

class LProfile;
struct ReportData;

// The per-item totals under the sales and receive history lists and
// documents: the quantities and amounts of the lines of one item code
// (compared exactly) added up, in the order the codes first appear.
struct HistoryTotal {
  std::string item;
  double quantity = 0;
  LAmountSum amount;  // at digits
  i32 digits = 0;
};
using HistoryTotals = std::vector<HistoryTotal>;

// Adds one line given as the list shows it (quantity and amount in the
// business's formats). Amounts of different digits are brought to the larger.
void AddHistoryTotal(const LProfile* pProfile, HistoryTotals* totals, const char* item, const char* quantityText,
                     const char* amountText);

// One row per item (total quantity, code, the item's description, average
// price to the currency's digits, subtotal), then the row "Total: <quantity>"
// ... "Total" <amount> with a line over its first and last cells. An item
// whose quantity adds up to 0 shows an average of 0 and counts in neither
// grand total. An amount or a sum no amount holds shows as too large.
// Nothing for no items.
void PrintHistoryTotals(const LProfile* pProfile, const HistoryTotals& totals, ReportData* table);
