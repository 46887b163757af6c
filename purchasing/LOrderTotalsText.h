#pragma once

#include <vector>

#include "foundation/LTypes.h"

class LProfile;
class LRecord;

// The subtotal, tax and total lines shown under an order's item table: of an
// order as stored, and of the lines as a form holds them while they are
// edited. Each text is ready to show ("Subtotal:...", "<tax name>:...",
// "Total:..."); an empty text is a line not shown.
struct LOrderTotalsTexts {
  char szSubtotal[kLTextSize] = {};
  char szTaxes[3][kLTextSize] = {};
  char szTotal[kLTextSize] = {};
  char szTotalAmount[kLTextSize] = {};  // the total alone
  // The form's lines (indexes from 0) left out of the totals: lines that
  // recording refuses, so the totals count only what recording stores.
  std::vector<i32> unreadLines;
};

// What stands in place of an amount that no amount of an order holds.
inline constexpr char kOrderTotalsTooLarge[] = "Too large";

// A line as the form holds it: quantity and unit value in the business's
// formats, the tax pull-down's index (0 Default, 1 None, 2..4 the taxes).
struct LOrderTotalsLine {
  const char* pszQuantity = "";
  const char* pszUnitValue = "0";
  i32 iTaxIndex = 0;
};

// The lines' totals with the business's current tax settings: each line's
// net rounded once, summed per tax (the default tax for "Default"), each
// tax rounded once, included in the prices or added to them. An exempt order
// has neither subtotal nor taxes. Amounts in the business's currency format
// without a suffix. The subtotal is left out when no tax is shown. A line
// is read as recording reads it (ReadOrderLineNumbers); a line recording
// refuses, or one that would take the order past what an amount holds, is
// left out and named in unreadLines.
void ComputeFormOrderTotals(const LProfile* pProfile, const std::vector<LOrderTotalsLine>& lines, bool bExempt,
                            LOrderTotalsTexts* out);

// The totals of a stored order, grouped by the lines' tax names, with the
// rates and inclusion stored in the order (bStoredRates) or the current
// ones; amounts at the digits of its first line with the currency symbol and
// one trailing blank. The groups whose tax is not 0, in the order of their
// names, at most three rows. With no tax to show there is no subtotal either,
// unless bSubtotalWithoutTax (the desktop's totals panel always shows it).
// An order whose totals no amount holds shows kOrderTotalsTooLarge as its
// total and nothing else.
void FormatStoredOrderTotals(const LProfile* pProfile, const LRecord& order, bool bStoredRates, bool bExempt,
                             LOrderTotalsTexts* out, bool bSubtotalWithoutTax = false);
