#pragma once

#include "foundation/LTypes.h"
#include "inventory/LAmountSum.h"

class LProfile;
class ReportItemLineList;

// The item pass shared by the inventory reports: which items and which of
// their stock rows become report lines, and the grand totals over them.

// Amounts of different digits are combined at five digits: fewer digits are
// multiplied up, more are divided with floor(x + 0.5) rounding.
inline constexpr i32 kReportAmountDigits = 5;
// Beyond the 64-bit range the value stops at its largest magnitude, which
// any product with a quantity of one or more then shows as too large.
[[nodiscard]] i64 AmountTo5Digits(i64 value, i32 digits);
// floor(amount * quantity + 0.5) at the amount's digits, too large when no
// 64-bit amount holds it.
[[nodiscard]] LAmountSum AmountTimesQuantity(i64 amount, double quantity);

// What a report shows in place of an amount or a sum that no 64-bit amount
// holds (a value past 2^63 scaled units wraps round to a negative number).
inline constexpr char kReportAmountTooLarge[] = "Too large";

// The cell texts of the reports: quantity in the business's format; an
// amount with the currency symbol, no parentheses and one trailing blank.
void FormatReportQuantity(const LProfile* pProfile, double quantity, char out[kLTextSize]);
void FormatReportAmount(const LProfile* pProfile, i64 value, i32 digits, char out[kLTextSize]);
// The same for a sum: kReportAmountTooLarge when it is too large.
void FormatReportAmount(const LProfile* pProfile, const LAmountSum& value, i32 digits, char out[kLTextSize]);
// The line total of a cost text read back and multiplied by the quantity, at
// the digits the text was read with.
void FormatLineTotal(const LProfile* pProfile, const char* costText, double quantity, char out[kLTextSize]);
// The same line total brought to five digits (the supplier report's).
[[nodiscard]] LAmountSum LineTotalAt5Digits(const LProfile* pProfile, const char* costText, double quantity);

enum class StockLineSource {
  kItemTotal,        // one line per item with its total quantity
  kEntryAtLocation,  // the item's first stock row at the named location; none: no line
  kEveryEntry,       // one line per stock row of the item
  kLowStockEntries,  // stock rows with an ideal level above 0 and quantity at or below the warning level
};

struct StockScanOptions {
  StockLineSource source = StockLineSource::kItemTotal;
  const char* location = nullptr;            // for kEntryAtLocation
  const char* category = nullptr;            // null or "All": no restriction
  const char* subCategory = nullptr;         // null, "" or "All": no restriction
  bool bSubCategoryWithoutCategory = false;  // the sub-category restricts even without a category
  const char* supplier = nullptr;            // non-null: only items whose Supplier equals it exactly
};

struct StockScanTotals {
  double quantity = 0;
  LAmountSum value5;  // sum of floor(Value at five digits * quantity + 0.5)
};

// Reads every item of the business in store order and adds its lines to the
// list; a table that cannot be read gives no lines.
void ScanStockItems(const LProfile* pProfile, const StockScanOptions& options, ReportItemLineList* pLines,
                    StockScanTotals* pTotals);
