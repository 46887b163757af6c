#include "purchasing/LOrderTotalsText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "inventory/LTaxSettingsRecord.h"
#include "purchasing/LOrderTax.h"
#include "purchasing/POrderRecord.h"

namespace {

// The largest line amount, in minor units, that the totals of a form count
// (ten trillion in a currency with cents): beyond any real order line, and
// thousands of such lines still sum far below where 64 bits overflow.
constexpr double kLargestFormLine = 1e15;

}  // namespace

void ComputeFormOrderTotals(const LProfile* pProfile, const std::vector<LOrderTotalsLine>& lines, bool bExempt,
                            LOrderTotalsTexts* out) {
  *out = LOrderTotalsTexts();
  LRecord tax;
  OpenMiscRecord(pProfile, kMiscTax, &tax);
  const i32 defaultTax = LTaxSettingsView(tax).DefaultRate();
  const i32 currencyDigits = pProfile->CurrencyDigits;
  i64 groups[4] = {};  // 0 untaxed, 1..3 the taxes
  for (const LOrderTotalsLine& line : lines) {
    const double quantity = LLocaleFormatTextToFloat(pProfile->DecimalSymbol, line.pszQuantity);
    u64 digits = 0;
    const i64 unit = ParseMoney(pProfile, line.pszUnitValue, &digits);
    double net = static_cast<double>(unit) * quantity;
    if (static_cast<i32>(digits) > currencyDigits) net /= std::pow(10.0, static_cast<i32>(digits) - currencyDigits);
    // A line no order can hold (a quantity such as "1e20", or not a number)
    // adds nothing to the totals shown while the form is typed in; Record
    // refuses it with its own message.
    if (!std::isfinite(net) || std::fabs(net) > kLargestFormLine) continue;
    const i64 rounded = static_cast<i64>(std::floor(net + 0.5));
    const i32 number = line.iTaxIndex < 1 ? defaultTax : line.iTaxIndex - 1;
    groups[number >= 1 && number <= 3 ? number : 0] += rounded;
  }
  const i64 gross = groups[0] + groups[1] + groups[2] + groups[3];
  i64 subtotal = gross;
  i64 total = gross;
  i64 taxes[4] = {};
  if (!bExempt) {
    const bool bInclusive = LTaxSettingsView(tax).IsInclusive();
    for (i32 k = 1; k <= 3; ++k) {
      const double rate = GetTaxRateByNumber(tax, k);
      if (bInclusive) {
        taxes[k] = rate > 0 ? static_cast<i64>(std::floor(static_cast<double>(groups[k]) / (100 / rate + 1) + 0.5)) : 0;
        subtotal -= taxes[k];
      } else {
        taxes[k] = static_cast<i64>(std::floor(rate * static_cast<double>(groups[k]) * 0.01 + 0.5));
        total += taxes[k];
      }
    }
  }
  char amount[kLTextSize];
  bool bAnyTax = false;
  for (i32 k = 1; k <= 3 && !bExempt; ++k) {
    if (taxes[k] == 0) continue;
    char name[kLTextSize];
    GetTaxName(tax, k, name);
    LLocaleFormatCurrencyToText(pProfile, taxes[k], amount, "", /*bParentheses=*/false);
    LFormatToBuffer(out->szTaxes[k - 1], kLTextSize, "%s:%s", name, amount);
    bAnyTax = true;
  }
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
  i64 gross = untaxed;
  for (const LOrderTaxGroup& group : groups.groups) gross += group.iNet;
  i64 subtotal = gross;
  i64 total = gross;
  if (!bExempt) {
    const bool bInclusive =
        bStoredRates ? order.GetBool(kOrderIsTaxInclusive, false) : LTaxSettingsView(tax).IsInclusive();
    ComputeTaxAmounts(&total, &groups, bInclusive);
    if (bInclusive) {
      for (const LOrderTaxGroup& group : groups.groups) subtotal -= group.iTax;
    }
  }
  const i32 digits = GetOrderItemCount(order) > 0 ? GetOrderLineDigits(order, pProfile, 0) : pProfile->CurrencyDigits;
  char amount[kLTextSize];
  if (!bExempt) {
    std::vector<const LOrderTaxGroup*> sorted;
    for (const LOrderTaxGroup& group : groups.groups) sorted.push_back(&group);
    std::stable_sort(sorted.begin(), sorted.end(), [](const LOrderTaxGroup* a, const LOrderTaxGroup* b) {
      return std::strcmp(a->szName, b->szName) < 0;
    });
    // Only the groups with a tax take one of the three rows: a group of a
    // zero rate sorted first must not push a real tax out of sight.
    i32 shown = 0;
    for (const LOrderTaxGroup* group : sorted) {
      if (group->iTax == 0 || shown >= 3) continue;
      FormatAmount(pProfile, group->iTax, digits, amount, " ", /*bParenthesesForNegative=*/false,
                   /*bWithSymbol=*/true);
      LFormatToBuffer(out->szTaxes[shown], kLTextSize, "%s:%s", group->szName, amount);
      ++shown;
    }
  }
  const bool bAnyTax = out->szTaxes[0][0] != 0 || out->szTaxes[1][0] != 0 || out->szTaxes[2][0] != 0;
  if (bAnyTax || bSubtotalWithoutTax) {
    FormatAmount(pProfile, subtotal, digits, amount, " ", /*bParenthesesForNegative=*/false, /*bWithSymbol=*/true);
    LFormatToBuffer(out->szSubtotal, kLTextSize, "Subtotal:%s", amount);
  }
  FormatAmount(pProfile, total, digits, out->szTotalAmount, " ", /*bParenthesesForNegative=*/false,
               /*bWithSymbol=*/true);
  LFormatToBuffer(out->szTotal, kLTextSize, "Total:%s", out->szTotalAmount);
}
