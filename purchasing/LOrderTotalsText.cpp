/*
 * Builds the subtotal, tax and total texts of an order, either from the rows of a form or from an
 * order record. Both functions clear the output first, and when an amount does not fit they give
 * only the too-large text as the total. ComputeFormOrderTotals sums by tax number at the profile's
 * currency digits and reports the rows it leaves out. FormatStoredOrderTotals takes its groups
 * from CollectOrderTaxRates, SumOrderLinesByTax and ComputeTaxAmounts, in that order, and works at
 * the digits of the order's first line.
 */
#include "purchasing/LOrderTotalsText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LAmountSum.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "inventory/LTaxSettingsRecord.h"
#include "purchasing/LOrderForm.h"
#include "purchasing/LOrderTax.h"
#include "purchasing/POrderRecord.h"

void ComputeFormOrderTotals(const LProfile* pProfile, const std::vector<LOrderTotalsLine>& lines, bool bExempt,
                            LOrderTotalsTexts* out) {
  *out = LOrderTotalsTexts();
  LRecord tax;
  OpenMiscRecord(pProfile, kMiscTax, &tax);
  const i32 defaultTax = LTaxSettingsView(tax).DefaultRate();
  const i32 currencyDigits = pProfile->CurrencyDigits;
  i64 groups[4] = {};  // 0 untaxed, 1..3 the taxes
  i64 gross = 0;
  for (u64 k = 0; k < lines.size(); ++k) {
    const LOrderTotalsLine& line = lines[k];
    const i32 row = static_cast<i32>(k);
    LOrderLineNumbers numbers;
    LRefusal refusal;
    if (!ReadOrderLineNumbers(pProfile, line.pszQuantity, line.pszUnitValue, row, &numbers, &refusal)) {
      // A row that cannot be read does not stop the totals: its position is reported and the other
      // rows are still summed.
      out->unreadLines.push_back(row);
      continue;
    }
    double net = static_cast<double>(numbers.iUnitValue) * numbers.dQuantity;
    const i32 digits = static_cast<i32>(numbers.uDigits);
    // Scales before the rounding, so the net is rounded once: 12345 at four digits with a
    // two-digit currency becomes 123.45 and then 123.
    if (digits > currencyDigits) net /= std::pow(10.0, digits - currencyDigits);
    const i64 rounded = static_cast<i64>(std::floor(net + 0.5));
    // An index below 1 takes the default tax, index 1 becomes 0 for untaxed, and index 3 becomes
    // tax 2.
    const i32 number = line.iTaxIndex < 1 ? defaultTax : line.iTaxIndex - 1;
    i64& group = groups[number >= 1 && number <= 3 ? number : 0];
    // A line that takes the order's sums past what an amount holds makes an
    // order that recording refuses: it is left out as well.
    i64 newGroup = 0;
    i64 newGross = 0;
    // The sums are tried on copies, so a row that is refused changes neither its group nor the
    // gross.
    if (__builtin_add_overflow(group, rounded, &newGroup) || __builtin_add_overflow(gross, rounded, &newGross) ||
        !OrderAmountFits(newGross, currencyDigits)) {
      out->unreadLines.push_back(row);
      continue;
    }
    group = newGroup;
    gross = newGross;
  }
  i64 subtotal = gross;
  i64 total = gross;
  i64 taxes[4] = {};
  bool bTooLarge = false;
  if (!bExempt) {
    const bool bInclusive = LTaxSettingsView(tax).IsInclusive();
    // Starts at 1 because slot 0 holds the untaxed nets, which count in the gross but bear no tax.
    for (i32 k = 1; k <= 3; ++k) {
      // Inclusive, 1100 at 10 percent gives 1100 / (10 + 1) = 100; exclusive, 2000 at 7.5 percent
      // gives 150. The rate test avoids a division by zero.
      const double rate = GetTaxRateByNumber(tax, k);
      const double exact = bInclusive ? (rate > 0 ? static_cast<double>(groups[k]) / (100 / rate + 1) : 0)
                                      : rate * static_cast<double>(groups[k]) * 0.01;
      // floor(tax + 0.5), a product with 1.
      bTooLarge = !MultiplyAmount(1, exact, &taxes[k]) || bTooLarge;
      // Inclusive prices already hold the tax, so it comes off the subtotal and the total stays;
      // otherwise it is added to the total and the subtotal stays.
      if (bInclusive) {
        subtotal -= taxes[k];
      } else {
        // The addition stands before the || so that it is carried out even when an earlier tax has
        // already set the flag.
        bTooLarge = __builtin_add_overflow(total, taxes[k], &total) || bTooLarge;
      }
    }
  }
  bTooLarge = bTooLarge || !OrderAmountFits(total, currencyDigits);
  if (bTooLarge) {
    LStrCopyN(out->szTotalAmount, kOrderTotalsTooLarge, kLTextSize);
    LFormatToBuffer(out->szTotal, kLTextSize, "Total:%s", out->szTotalAmount);
    return;
  }
  char amount[kLTextSize];
  bool bAnyTax = false;
  for (i32 k = 1; k <= 3 && !bExempt; ++k) {
    // Each tax keeps the row of its number, so a zero tax leaves an empty row between the others.
    if (taxes[k] == 0) continue;
    char name[kLTextSize];
    GetTaxName(tax, k, name);
    LLocaleFormatCurrencyToText(pProfile, taxes[k], amount, "", /*bParentheses=*/false);
    LFormatToBuffer(out->szTaxes[k - 1], kLTextSize, "%s:%s", name, amount);
    bAnyTax = true;
  }
  // Without any tax the subtotal would equal the total, so its text stays empty.
  if (bAnyTax) {
    LLocaleFormatCurrencyToText(pProfile, subtotal, amount, "", /*bParentheses=*/false);
    LFormatToBuffer(out->szSubtotal, kLTextSize, "Subtotal:%s", amount);
  }
  LLocaleFormatCurrencyToText(pProfile, total, out->szTotalAmount, "", /*bParentheses=*/false);
  LFormatToBuffer(out->szTotal, kLTextSize, "Total:%s", out->szTotalAmount);
}

void FormatStoredOrderTotals(const LProfile* pProfile, const LRecord& order, bool bStoredRates, bool bExempt,
                             LOrderTotalsTexts* out, bool bSubtotalWithoutTax) {
  *out = LOrderTotalsTexts();
  LRecord tax;
  OpenMiscRecord(pProfile, kMiscTax, &tax);
  const i32 defaultTax = LTaxSettingsView(tax).DefaultRate();
  LOrderTaxGroups groups;
  CollectOrderTaxRates(pProfile, tax, order, &groups, defaultTax, bStoredRates);
  const i64 untaxed = SumOrderLinesByTax(pProfile, order, &groups, defaultTax);
  LAmountSum gross(untaxed);
  for (const LOrderTaxGroup& group : groups.groups) gross.Add(group.iNet);
  // Copied before any tax is worked out; only inclusive prices reduce it afterwards.
  LAmountSum subtotal = gross;
  i64 total = gross.Value();
  if (!bExempt) {
    // Has to come from the same source as the rates: the order's own setting with stored rates,
    // the current settings otherwise.
    const bool bInclusive =
        bStoredRates ? order.GetBool(kOrderIsTaxInclusive, false) : LTaxSettingsView(tax).IsInclusive();
    // Adds the taxes to the total only for exclusive prices; for inclusive ones the loop below
    // takes them from the subtotal.
    ComputeTaxAmounts(&total, &groups, bInclusive);
    if (bInclusive) {
      for (const LOrderTaxGroup& group : groups.groups) subtotal.Add(-group.iTax);
    }
  }
  // Must match the scale SumOrderLinesByTax used for the nets, or the amounts would be shown with
  // the decimal point in the wrong place.
  const i32 digits = GetOrderItemCount(order) > 0 ? GetOrderLineDigits(order, pProfile, 0) : pProfile->CurrencyDigits;
  // Tested before any amount is formatted, since the sums mean nothing once one of them has
  // overflowed.
  if (groups.bTooLarge || gross.IsTooLarge() || subtotal.IsTooLarge() || !OrderAmountFits(total, digits)) {
    LStrCopyN(out->szTotalAmount, kOrderTotalsTooLarge, kLTextSize);
    LFormatToBuffer(out->szTotal, kLTextSize, "Total:%s", out->szTotalAmount);
    return;
  }
  char amount[kLTextSize];
  if (!bExempt) {
    // Holds pointers into the groups, which must not be added to or reordered while the list is in
    // use.
    std::vector<const LOrderTaxGroup*> sorted;
    for (const LOrderTaxGroup& group : groups.groups) sorted.push_back(&group);
    std::stable_sort(sorted.begin(), sorted.end(), [](const LOrderTaxGroup* a, const LOrderTaxGroup* b) {
      return std::strcmp(a->szName, b->szName) < 0;
    });
    // Only the groups with a tax take one of the three rows: a group of a
    // zero rate sorted first must not push a real tax out of sight.
    i32 shown = 0;
    for (const LOrderTaxGroup* group : sorted) {
      // The rows fill without gaps. A fourth tax gets no row, though it is still part of the
      // total.
      if (group->iTax == 0 || shown >= 3) continue;
      FormatAmount(pProfile, group->iTax, digits, amount, " ", /*bParenthesesForNegative=*/false,
                   /*bWithSymbol=*/true);
      LFormatToBuffer(out->szTaxes[shown], kLTextSize, "%s:%s", group->szName, amount);
      ++shown;
    }
  }
  const bool bAnyTax = out->szTaxes[0][0] != 0 || out->szTaxes[1][0] != 0 || out->szTaxes[2][0] != 0;
  // The caller can ask for the subtotal even when no tax row is shown.
  if (bAnyTax || bSubtotalWithoutTax) {
    FormatAmount(pProfile, subtotal.Value(), digits, amount, " ", /*bParenthesesForNegative=*/false,
                 /*bWithSymbol=*/true);
    LFormatToBuffer(out->szSubtotal, kLTextSize, "Subtotal:%s", amount);
  }
  FormatAmount(pProfile, total, digits, out->szTotalAmount, " ", /*bParenthesesForNegative=*/false,
               /*bWithSymbol=*/true);
  LFormatToBuffer(out->szTotal, kLTextSize, "Total:%s", out->szTotalAmount);
}
