/*
 * Adds up the lines of a list per item code and prints the sums as report rows. AddHistoryTotal is
 * called once per line and turns the shown texts back into numbers, merging them into a vector the
 * caller owns. PrintHistoryTotals then walks that vector without changing it and appends its rows
 * to the table. An amount is a whole number that means nothing without its digit count, so two
 * amounts are brought to the same count before they are added.
 */
#include "documents/HistoryTotals.h"

#include <algorithm>
#include <cmath>

#include "documents/ReportData.h"
#include "documents/StockReportScan.h"
#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"

namespace {

// Totals are summed at five fraction digits.
constexpr i32 kTotalDigits = 5;

// The too-large state is tested before Value() is read, so a sum that no longer fits shows the
// fixed text instead of a number.
void FormatTotalAmount(const LProfile* pProfile, const LAmountSum& value, i32 digits, char out[kLTextSize]) {
  if (value.IsTooLarge()) {
    LStrCopyN(out, kReportAmountTooLarge, kLTextSize);
    return;
  }
  FormatAmount(pProfile, value.Value(), digits, out, " ", /*bParenthesesForNegative=*/false, /*bWithSymbol=*/true);
}

}  // namespace

void AddHistoryTotal(const LProfile* pProfile, HistoryTotals* totals, const char* item, const char* quantityText,
                     const char* amountText) {
  const double quantity = ParseQuantity(pProfile, quantityText);
  u64 parsedDigits = 0;
  const i64 amount = ParseMoney(pProfile, amountText, &parsedDigits);
  const i32 digits = static_cast<i32>(parsedDigits);
  for (HistoryTotal& total : *totals) {
    if (total.item != item) continue;
    total.quantity += quantity;
    // A total of 125 at 1 digit and a line of 325 at 2 digits become 1250 + 325 = 1575 at 2
    // digits. total.digits is replaced last because the rescaling still needs the old count.
    const i32 common = std::max(total.digits, digits);
    total.amount = total.amount.Rescaled(total.digits, common);
    total.amount.Add(LAmountSum(amount).Rescaled(digits, common));
    total.digits = common;
    return;
  }
  totals->push_back(HistoryTotal{item, quantity, LAmountSum(amount), digits});
}

void PrintHistoryTotals(const LProfile* pProfile, const HistoryTotals& totals, ReportData* table) {
  if (totals.empty()) return;
  double allQuantity = 0;
  LAmountSum allAmount;
  const i32 currencyDigits = pProfile->CurrencyDigits;
  for (const HistoryTotal& total : totals) {
    char quantity[kLTextSize], average[kLTextSize], amount[kLTextSize];
    FormatQuantity(pProfile, quantity, total.quantity);
    LStringLong description;
    LRecord item;
    // An item that cannot be loaded by its code keeps its row and its share of the totals.
    if (LoadItemByCode(pProfile, &item, total.item.c_str())) LItemView(item).Description(&description);
    LAmountSum averageValue;
    if (total.quantity != 0) {
      // An amount of 1575 at 2 digits over a quantity of 3 gives 5.25, stored as 525 when the
      // currency has 2 digits.
      const double unitPrice =
          static_cast<double>(total.amount.Value()) / std::pow(10.0, total.digits) / total.quantity;
      // floor(price x 10^digits + 0.5), too large with the amount it comes from.
      averageValue.AddProduct(1, unitPrice * std::pow(10.0, currencyDigits));
      if (total.amount.IsTooLarge()) averageValue.SetTooLarge();
      // Items may carry different digit counts, so each is brought to the shared five before
      // adding: 1575 at 2 digits adds 1575000.
      allAmount.Add(total.amount.Rescaled(total.digits, kTotalDigits));
      allQuantity += total.quantity;
    }
    FormatTotalAmount(pProfile, averageValue, currencyDigits, average);
    FormatTotalAmount(pProfile, total.amount, total.digits, amount);
    table->AddRow(1, 0, 0, 0, {quantity, total.item.c_str(), description.c_str(), average, amount});
  }
  char quantity[kLTextSize], quantityCell[kLTextSize], amount[kLTextSize];
  FormatQuantity(pProfile, quantity, allQuantity);
  LFormatToBuffer(quantityCell, kLTextSize, "Total: %s", quantity);
  FormatTotalAmount(pProfile, allAmount, kTotalDigits, amount);
  ReportRow* row = table->AddRow(1, 0, 0, 0, {quantityCell, "", "", "Total", amount});
  row->cells.front().flags = kCellLineOver;
  row->cells.back().flags = kCellLineOver;
}
