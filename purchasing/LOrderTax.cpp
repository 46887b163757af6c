/*
 * Turns the lines of a purchase order into tax groups, rounded taxes and a total, and translates
 * between tax names, tax numbers and tax indexes. The steps depend on each other:
 * CollectOrderTaxRates makes the groups with their rates, SumOrderLinesByTax fills their nets, and
 * ComputeTaxAmounts derives the taxes from those nets. The LOrderTaxGroups handed along also
 * carries the too-large mark, so the steps run on after an overflow and FitOf reads the verdict at
 * the end. CheckOrderTotals stops at that verdict, while RecalcOrderTotals writes to the order
 * only when everything fits.
 */
#include "purchasing/LOrderTax.h"

#include <math.h>
#include <string.h>

#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LAmountSum.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "inventory/LTaxSettingsRecord.h"
#include "purchasing/POrderRecord.h"

namespace {

// Indexed from 0, so the default for a tax number sits at number - 1.
constexpr const char* kTaxNameDefaults[] = {kDefaultTaxName1, kDefaultTaxName2, kDefaultTaxName3};

bool IsDefaultName(const char* name) {
  return !name[0] || strcmp(name, "Default") == 0;
}

}  // namespace

LOrderTaxGroup* LOrderTaxGroups::Find(const char* name) {
  for (LOrderTaxGroup& group : groups) {
    // Compares no more characters than szName holds before its terminator, so names that differ
    // only beyond that share a group.
    if (strncmp(group.szName, name, kLTextSize - 1) == 0) return &group;
  }
  return nullptr;
}

LOrderTaxGroup* LOrderTaxGroups::AddFront(const char* name, double rate) {
  LOrderTaxGroup group;
  LStrCopyN(group.szName, name, sizeof group.szName);
  group.dRate = rate;
  // The insert shifts the groups already there, so a pointer from an earlier Find or AddFront must
  // not be used after it.
  groups.insert(groups.begin(), group);
  return &groups.front();
}

void GetTaxName(const LRecord& tax, i32 number, char out[kLTextSize]) {
  if (number < 1 || number > 3) {
    out[0] = 0;
    return;
  }
  LTaxSettingsView(tax).Name(number - 1, kTaxNameDefaults[number - 1], out);
}

double GetTaxRateByNumber(const LRecord& tax, i32 number) {
  if (number < 1 || number > 3) return 0;
  return LTaxSettingsView(tax).Rate(number - 1);
}

i32 FindTaxNumberByName(const LRecord& tax, const char* name) {
  char taxName[kLTextSize];
  // Goes upward, so when two taxes have the same name the lower number wins.
  for (i32 number = 1; number <= 3; ++number) {
    GetTaxName(tax, number, taxName);
    if (strcmp(taxName, name) == 0) return number;
  }
  return -1;
}

i32 GetTaxIndexByName(const LRecord& tax, const char* name) {
  if (IsDefaultName(name)) return 0;
  if (strcmp(name, "None") == 0) return 1;
  const i32 number = FindTaxNumberByName(tax, name);
  // The index is one above the number because "None" takes index 1: the second tax is number 2 and
  // index 3. An unknown name gives 0, which callers cannot tell from "Default".
  return number > 0 ? number + 1 : 0;
}

i32 GetTaxIndexByName(const LProfile* pProfile, const char* name) {
  LRecord tax;
  OpenMiscRecord(pProfile, kMiscTax, &tax);
  return GetTaxIndexByName(tax, name);
}

void GetTaxRateName(const LProfile* pProfile, i32 index, char out[kLTextSize]) {
  if (index <= 0) {
    LStrCopyN(out, "Default", kLTextSize);
    return;
  }
  if (index == 1) {
    LStrCopyN(out, "None", kLTextSize);
    return;
  }
  LRecord tax;
  OpenMiscRecord(pProfile, kMiscTax, &tax);
  // Undoes the shift of GetTaxIndexByName: index 4 is tax number 3, and index 5 becomes number 4,
  // for which GetTaxName gives "".
  GetTaxName(tax, index - 1, out);
}

double GetTaxRateForName(const LProfile* pProfile, const LRecord& tax, const char* name) {
  const i32 index = GetTaxIndexByName(tax, name);
  // "None" has index 1 and so becomes number 0, whose rate is 0. Index 0, also given for unknown
  // names, takes the default tax's number instead.
  const i32 number = index < 1 ? LTaxSettingsView(tax).DefaultRate() : index - 1;
  return GetTaxRateByNumber(tax, number);
}

i32 GetOrderLineTaxRate(const LRecord& order, i32 index, double* pRate) {
  char text[kLTextSize];
  GetOrderLineString(order, index, kLineTaxRate, text);
  double rate = 0;
  const i32 result = ParseTaxRateField(text, &rate);
  *pRate = result < 0 ? rate : 0;
  return result;
}

void SetOrderLineTaxRate(LRecord* order, i32 index, double rate) {
  char name[kOrderFieldNameSize];
  // Lines are counted from 0 in the code but from 1 in the field names.
  OrderLineField(name, index + 1, kLineTaxRate);
  char text[kLTextSize];
  // The invariant form of the record store, whatever the locale.
  (void)LFormatDoubleInvariant(text, rate);
  char value[kLTextSize];
  // The closing slash marks the text as a percentage; a plain number would be read back as a tax
  // index. A rate of 8.25 is stored as "8.250000/".
  LFormatToBuffer(value, sizeof value, "%s/", text);
  order->SetString(name, value);
}

i64 GetOrderLineNet(const LRecord& order, i32 index) {
  const double quantity = GetOrderLineDouble(order, index, kLineQty);
  const i64 unitValue = GetOrderLineInt64(order, index, kLineUnitValue);
  // The result is not brought to the order's scale, so nets of lines with different digits cannot
  // be added as they come from here.
  return ScaleAmount(0, quantity * static_cast<double>(unitValue));
}

bool OrderAmountFits(i64 value, i32 digits) {
  // The order list adds totals at five digits.
  constexpr i32 kListDigits = 5;
  if (value == INT64_MAX || value == INT64_MIN) return false;
  // The wider type keeps the test itself from overflowing: at most five multiplications by 10 are
  // made. An amount of 1234 at two digits is tested as 1234000; at five digits or more the value
  // is tested unscaled.
  __int128 scaled = value;
  for (i32 d = digits < 0 ? 0 : digits; d < kListDigits; ++d) scaled *= 10;
  return scaled < static_cast<__int128>(INT64_MAX) && scaled > static_cast<__int128>(INT64_MIN);
}

bool OrderLineNetFits(double quantity, i64 unitValue, i32 digits, i64* net) {
  // MultiplyAmount has to come first, since the second test reads the *net it fills.
  return MultiplyAmount(unitValue, quantity, net) && OrderAmountFits(*net, digits);
}

namespace {

void MarkTooLarge(LOrderTaxGroups* groups, i32 line) {
  // Keeps the first line reported; a later call with -1 for a sum sets only the flag and does not
  // erase that line.
  if (line >= 0 && groups->iTooLargeLine < 0) groups->iTooLargeLine = line;
  groups->bTooLarge = true;
}

// *sum + value, or the groups marked too large (the sum then means nothing).
void AddChecked(i64* sum, i64 value, i32 digits, LOrderTaxGroups* groups) {
  // After an overflow the sum holds a wrapped value and the work goes on with it. That is harmless
  // only because bTooLarge stays set and the callers test it before using an amount.
  if (__builtin_add_overflow(*sum, value, sum) || !OrderAmountFits(*sum, digits)) MarkTooLarge(groups, -1);
}

// The line's net at the order's scale (the digits of line 1); false, with
// the groups marked, when no amount of the order holds it.
bool LineNetAtOrderScale(const LRecord& order, const LProfile* pProfile, i32 index, i32 orderDigits,
                         LOrderTaxGroups* groups, i64* net) {
  const i32 lineDigits = GetOrderLineDigits(order, pProfile, index);
  const double quantity = GetOrderLineDouble(order, index, kLineQty);
  const i64 unitValue = GetOrderLineInt64(order, index, kLineUnitValue);
  i64 lineNet = 0;
  // Checked at the line's own digits first, then again after rescaling, because an order scale
  // with more digits makes the number larger: 150 at two digits becomes 15000 at four.
  if (!OrderLineNetFits(quantity, unitValue, lineDigits, &lineNet)) {
    MarkTooLarge(groups, index);
    return false;
  }
  *net = RescaleAmount(lineNet, lineDigits, orderDigits);
  if (OrderAmountFits(*net, orderDigits)) return true;
  MarkTooLarge(groups, index);
  return false;
}

// The digits an order's amounts are kept at: those of its first line.
i32 OrderDigits(const LRecord& order, const LProfile* pProfile) {
  // An order without lines has no first line to ask, so the profile's currency digits stand in.
  return GetOrderItemCount(order) > 0 ? GetOrderLineDigits(order, pProfile, 0) : pProfile->CurrencyDigits;
}

// The group name of a line: its tax name, the default tax's for "" and "Default".
void LineGroupName(const LRecord& tax, const LRecord& order, i32 index, i32 defaultTaxNumber, char out[kLTextSize]) {
  GetOrderLineString(order, index, kLineTaxName, out);
  if (IsDefaultName(out)) GetTaxName(tax, defaultTaxNumber, out);
}

i64 SaturatingAdd(i64 a, i64 b) {
  i64 sum = 0;
  // Two numbers can overflow only when they have the same sign, so the sign of b alone tells which
  // end was passed.
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? INT64_MAX : INT64_MIN;
  return sum;
}

}  // namespace

// Fills the groups with names and rates only; the nets stay 0 until SumOrderLinesByTax. The first
// line with a given name fixes the group's rate, and later lines with that name do not change it.
void CollectOrderTaxRates(const LProfile* pProfile, const LRecord& tax, const LRecord& order, LOrderTaxGroups* groups,
                          i32 defaultTaxNumber, bool bUseStoredRates) {
  const i32 count = GetOrderItemCount(order);
  char name[kLTextSize];
  for (i32 index = 0; index < count; ++index) {
    GetOrderLineString(order, index, kLineTaxName, name);
    double rate = 0;
    if (!IsDefaultName(name)) {
      double storedRate = 0;
      const i32 found =
          bUseStoredRates ? GetOrderLineTaxRate(order, index, &storedRate) : FindTaxNumberByName(tax, name);
      i32 number = -1;
      if (found < 0) {
        rate = bUseStoredRates ? storedRate : 0;
      } else {
        // Gives a tax number for a name the business has, 0 for "None", and -1 for an unknown
        // name.
        number = GetTaxIndexByName(tax, name) - 1;
        rate = GetTaxRateByNumber(tax, number);
      }
      if (number == -1 && rate == 0) {
        const i32 taxIndex = GetTaxIndexByName(tax, name);
        // With current rates, a name that is none of the three taxes arrives here with number -1
        // and rate 0. If the default is tax 2 at 5 percent, a line named "City" gets rate 5, but
        // its group is still called "City".
        number = taxIndex < 1 ? defaultTaxNumber : taxIndex - 1;
        const double current = GetTaxRateByNumber(tax, number);
        if (current >= 0) rate = current;
      }
    } else {
      // Replaces "" or "Default" by the default tax's real name, so these lines share a group with
      // lines that name that tax outright.
      GetTaxName(tax, defaultTaxNumber, name);
      if (bUseStoredRates) {
        double storedRate = 0;
        rate = GetOrderLineTaxRate(order, index, &storedRate) < 0 ? storedRate : 0;
      } else {
        rate = GetTaxRateByNumber(tax, defaultTaxNumber);
      }
    }
    // "None" gets no group, which is how SumOrderLinesByTax later finds no match and counts the
    // line as untaxed.
    if (strcmp(name, "None") != 0 && !groups->Find(name)) groups->AddFront(name, rate);
  }
  (void)pProfile;
}

i64 SumOrderLinesByTax(const LProfile* pProfile, const LRecord& order, LOrderTaxGroups* groups, i32 defaultTaxNumber) {
  LRecord tax;
  OpenMiscRecord(pProfile, kMiscTax, &tax);
  // Clears nets left from an earlier pass, so summing again over the same groups does not count
  // lines twice. The taxes are not cleared.
  for (LOrderTaxGroup& group : groups->groups) group.iNet = 0;
  const i32 count = GetOrderItemCount(order);
  const i32 orderDigits = OrderDigits(order, pProfile);
  i64 ungrouped = 0;
  char name[kLTextSize];
  for (i32 index = 0; index < count; ++index) {
    double rate = 0;
    const i32 taxIndex = GetOrderLineTaxRate(order, index, &rate);
    // A negative result means the field holds a percentage or is empty, so the line's own tax name
    // decides the group.
    if (taxIndex < 0) {
      LineGroupName(tax, order, index, defaultTaxNumber, name);
    } else if (taxIndex >= 2) {
      // A plain tax index written by an older release: the group of that tax.
      GetTaxName(tax, taxIndex - 1, name);
    } else {
      GetTaxName(tax, defaultTaxNumber, name);
    }
    i64 net = 0;
    // The line is already marked in the groups; skipping it lets the remaining lines be summed.
    if (!LineNetAtOrderScale(order, pProfile, index, orderDigits, groups, &net)) continue;
    LOrderTaxGroup* group = groups->Find(name);
    // A net whose name has no group goes to the returned sum. The caller must add it, or the
    // order's total would miss those lines.
    AddChecked(group ? &group->iNet : &ungrouped, net, orderDigits, groups);
  }
  return ungrouped;
}

namespace {

// ComputeTaxAmounts is not told the order's digits: its sums are checked
// here only against the 64-bit range (five digits need no scaling), and
// against the order's digits by RecalcOrderTotals, which knows them.
constexpr i32 kTaxCheckDigits = 5;

}  // namespace

// Needs nets already summed and taxes still at 0: each tax is added to iTax, so a second run on
// the same groups would double it.
void ComputeTaxAmounts(i64* pTotal, LOrderTaxGroups* groups, bool bInclusive) {
  for (LOrderTaxGroup& group : groups->groups) {
    // Leaves only rates above 0, which also keeps the division below away from zero.
    if (group.iNet == 0 || !(group.dRate > 0)) continue;
    const double net = static_cast<double>(group.iNet);
    // An inclusive net already contains the tax: 12500 at 25 percent gives 12500 / (4 + 1) = 2500.
    // A net without tax of 10000 at 25 percent also gives 2500.
    const double tax = bInclusive ? net / (100.0 / group.dRate + 1.0) : (group.dRate * net) * 0.01;
    // floor(tax + 0.5), a product with 1.
    i64 rounded = 0;
    if (!MultiplyAmount(1, tax, &rounded)) {
      MarkTooLarge(groups, -1);
      continue;
    }
    AddChecked(&group.iTax, rounded, kTaxCheckDigits, groups);
  }
  // With inclusive prices the total already contains the taxes, so adding them would count them
  // twice.
  if (bInclusive) return;
  for (const LOrderTaxGroup& group : groups->groups) AddChecked(pTotal, group.iTax, kTaxCheckDigits, groups);
}

namespace {

// The groups and the total of the order; what is too large is marked in the groups.
i64 ComputeOrderTotals(const LProfile* pProfile, const LRecord& tax, const LRecord& order, bool bUseStoredRates,
                       LOrderTaxGroups* groups) {
  const i32 defaultTaxNumber = LTaxSettingsView(tax).DefaultRate();
  CollectOrderTaxRates(pProfile, tax, order, groups, defaultTaxNumber, bUseStoredRates);
  i64 total = SumOrderLinesByTax(pProfile, order, groups, defaultTaxNumber);
  const i32 orderDigits = OrderDigits(order, pProfile);
  // The total starts as the nets without a group; with the group nets added it covers every line
  // that fitted.
  for (const LOrderTaxGroup& group : groups->groups) AddChecked(&total, group.iNet, orderDigits, groups);
  // A value of 1 leaves all taxes at 0 and the total at the sum of the nets. An absent field reads
  // as 0 and is taxed.
  if (order.GetInt(kOrderTaxRate, 0) != 1) {
    ComputeTaxAmounts(&total, groups, order.GetBool(kOrderIsTaxInclusive, false));
  }
  // ComputeTaxAmounts tested its sums unscaled, so the total and each tax are tested again at the
  // order's real digits.
  if (!OrderAmountFits(total, orderDigits)) MarkTooLarge(groups, -1);
  for (const LOrderTaxGroup& group : groups->groups) {
    if (!OrderAmountFits(group.iTax, orderDigits)) MarkTooLarge(groups, -1);
  }
  return total;
}

LOrderTotalsFit FitOf(const LOrderTaxGroups& groups, i32* pLine) {
  if (pLine) *pLine = groups.iTooLargeLine;
  if (!groups.bTooLarge) return LOrderTotalsFit::kFits;
  // A line that is too large takes precedence over a sum, since the caller can point the user to
  // it.
  return groups.iTooLargeLine >= 0 ? LOrderTotalsFit::kLineTooLarge : LOrderTotalsFit::kTotalTooLarge;
}

}  // namespace

LOrderTotalsFit CheckOrderTotals(const LProfile* pProfile, const LRecord& order, bool bUseStoredRates, i32* pLine) {
  LRecord tax;
  OpenMiscRecord(pProfile, kMiscTax, &tax);
  LOrderTaxGroups groups;
  (void)ComputeOrderTotals(pProfile, tax, order, bUseStoredRates, &groups);
  return FitOf(groups, pLine);
}

LOrderTotalsFit RecalcOrderTotals(const LProfile* pProfile, LRecord* order, bool bUseStoredRates, i32* pLine) {
  const i64 remembered = order->GetInt64(kOrderTotal, 0);
  LRecord tax;
  OpenMiscRecord(pProfile, kMiscTax, &tax);
  LOrderTaxGroups groups;
  const i64 total = ComputeOrderTotals(pProfile, tax, *order, bUseStoredRates, &groups);
  const LOrderTotalsFit fit = FitOf(groups, pLine);
  // Must stay ahead of the first write, so that a refused order keeps its old totals and tax
  // fields together.
  if (fit != LOrderTotalsFit::kFits) return fit;
  const i32 groupCount = static_cast<i32>(groups.groups.size());
  // GetOrderSubTotal reads the tax amounts up to this count, so it has to match the fields written
  // below.
  order->SetIntOrRemove(kOrderTaxAmountCount, groupCount, 0);
  char field[kOrderFieldNameSize];
  for (i32 i = 0; i < groupCount; ++i) {
    OrderTaxAmountField(field, i + 1);
    order->SetInt64(field, groups.groups[i].iTax);
    OrderTaxAmountNameField(field, i + 1);
    order->SetStringOrRemove(field, groups.groups[i].szName, "");
  }
  // Written only on a change; a missing total was read as 0, so a new order with total 0 gets no
  // field.
  if (total != remembered) order->SetInt64(kOrderTotal, total);
  return fit;
}

i64 GetOrderSubTotal(const LRecord& order, const LProfile* pProfile) {
  (void)pProfile;
  i64 subtotal = order.GetInt64(kOrderTotal, 0);
  const i32 count = order.GetInt(kOrderTaxAmountCount, 0);
  char field[kOrderFieldNameSize];
  for (i32 i = 1; i <= count; ++i) {
    OrderTaxAmountField(field, i);
    // A total of 12500 with a stored tax of 2500 gives 10000. This holds for inclusive and
    // exclusive prices alike, because the stored total contains the taxes in both cases.
    subtotal = SaturatingAdd(subtotal, -order.GetInt64(field, 0));
  }
  return subtotal;
}

bool OrderTaxRatesChanged(const LProfile* pProfile, const LRecord& order, i32 defaultTaxNumber) {
  // Tested before the tax record is opened, which spares the read for drafts; the overload below
  // repeats it for callers that come to it directly.
  if (order.GetBool(kOrderIsDraft, false)) return false;
  LRecord tax;
  OpenMiscRecord(pProfile, kMiscTax, &tax);
  return OrderTaxRatesChanged(tax, order, defaultTaxNumber);
}

bool OrderTaxRatesChanged(const LRecord& tax, const LRecord& order, i32 defaultTaxNumber) {
  if (order.GetBool(kOrderIsDraft, false)) return false;
  if (order.GetBool(kOrderIsTaxInclusive, false) != LTaxSettingsView(tax).IsInclusive()) return true;
  const i32 count = GetOrderItemCount(order);
  char name[kLTextSize];
  for (i32 index = 0; index < count; ++index) {
    double stored = 0;
    // A line with a plain tax index holds no percentage to compare. An empty field does give -1,
    // with a stored rate of 0.
    if (GetOrderLineTaxRate(order, index, &stored) != -1) continue;
    LineGroupName(tax, order, index, defaultTaxNumber, name);
    const double current = GetTaxRateByNumber(tax, FindTaxNumberByName(tax, name));
    // Stored rates have six decimals, so a current rate of 8.3333333 differs slightly from its
    // stored 8.333333; the tolerance keeps that from counting as a change.
    if (fabs(stored - current) > 0.00001) return true;
  }
  return false;
}
