#pragma once

#include <vector>

#include "foundation/LTypes.h"
#include "foundation/LWritesRecord.h"

class LProfile;
class LRecord;

// Tax and totals of a purchase order.
//
// A business has up to three named taxes (`TaxName1..3`, `TaxRate1..3` of the
// Misc record `Tax`), one of which may be the default (`DefaultRate`). Two
// numberings are used: the tax number (0 none, 1..3 the named taxes) and the
// tax index of items and pull-downs (0 "Default", 1 "None", 2..4 the named
// taxes). Order lines are grouped by tax name; each group's tax is rounded
// once with floor(x + 0.5). Amounts stay at the scale of the order's unit
// values (the digits of line 1); a line whose unit value carries other digits
// has its net brought to that scale before it is added.

// One tax group of an order.
struct LOrderTaxGroup {
  char szName[kLTextSize] = {};
  double dRate = 0;  // percent
  i64 iNet = 0;      // sum of the group's line nets
  i64 iTax = 0;
};

// The groups of an order in list order: a new name goes to the front, so the
// list runs in the reverse order of the names' first appearance.
struct LOrderTaxGroups {
  std::vector<LOrderTaxGroup> groups;
  // Set by the sums below when a line's net, a group's net or tax, or the
  // total is one that no amount of the order holds (OrderAmountFits); the
  // amounts are then meaningless. iTooLargeLine is the first line (from 0)
  // whose own net is too large, -1 when only a sum is.
  bool bTooLarge = false;
  i32 iTooLargeLine = -1;

  // The group of that name (compared case-sensitively), or null.
  LOrderTaxGroup* Find(const char* name);
  // A new group at the front with net and tax 0.
  LOrderTaxGroup* AddFront(const char* name, double rate);
};

// `TaxName1..3` with their defaults for numbers 1..3; "" for any other number.
void GetTaxName(const LRecord& tax, i32 number, char out[kLTextSize]);
// `TaxRate1..3` for numbers 1..3 (0 when absent); 0 for any other number.
[[nodiscard]] double GetTaxRateByNumber(const LRecord& tax, i32 number);
// 1, 2 or 3 for the first of the three names the text equals; -1 otherwise.
[[nodiscard]] i32 FindTaxNumberByName(const LRecord& tax, const char* name);
// "" or "Default" 0, "None" 1, the business's tax names 2..4, anything else 0.
[[nodiscard]] i32 GetTaxIndexByName(const LProfile* pProfile, const char* name);
[[nodiscard]] i32 GetTaxIndexByName(const LRecord& tax, const char* name);
// 0 or less "Default", 1 "None", 2..4 the tax names; "" above.
void GetTaxRateName(const LProfile* pProfile, i32 index, char out[kLTextSize]);
// The current rate of a line tax name: "None" 0, a named tax its rate, any
// other name (also "" and "Default") the default tax's rate.
[[nodiscard]] double GetTaxRateForName(const LProfile* pProfile, const LRecord& tax, const char* name);

// The 0-based line's stored `Item%dTaxRate`: its tax index, or -1 with
// *pRate the stored percent ("%.6lf/"), or -1 with *pRate 0 when empty.
[[nodiscard]] i32 GetOrderLineTaxRate(const LRecord& order, i32 index, double* pRate);
// Writes the line's rate as "%.6lf/" in the invariant form.
LWRITES_RECORD void SetOrderLineTaxRate(LRecord* order, i32 index, double rate);

// The line's net: floor(quantity x unit value + 0.5) at the line's own digits.
[[nodiscard]] i64 GetOrderLineNet(const LRecord& order, i32 index);

// Whether an amount of an order at its digits is one the order's record and
// the order lists hold: a 64-bit count also when brought to the five digits
// at which the order list adds the totals of its orders.
[[nodiscard]] bool OrderAmountFits(i64 value, i32 digits);
// floor(quantity x unit value + 0.5) at the unit value's digits into *net;
// false when no amount of an order holds it (OrderAmountFits).
[[nodiscard]] bool OrderLineNetFits(double quantity, i64 unitValue, i32 digits, i64* net);

// Whether the order's totals can be stored, and what is too large.
enum class LOrderTotalsFit : u8 {
  kFits,
  kLineTooLarge,   // a line's net is no amount of the order
  kTotalTooLarge,  // every line's net is, but a sum of them or a tax is not
};

// Builds the groups of the order (lines named "None" form none). With stored
// rates a line keeps the rate it was saved with; without, it is taxed at its
// tax's current rate, and a name that is none of the business's taxes at the
// default tax's rate.
void CollectOrderTaxRates(const LProfile* pProfile, const LRecord& tax, const LRecord& order, LOrderTaxGroups* groups,
                          i32 defaultTaxNumber, bool bUseStoredRates);
// Sets every group's net to 0 and adds each line's net to its group; returns
// the sum of the nets of lines without a group.
[[nodiscard]] i64 SumOrderLinesByTax(const LProfile* pProfile, const LRecord& order, LOrderTaxGroups* groups,
                                     i32 defaultTaxNumber);
// Adds every group's tax to its tax; for prices without tax, adds all taxes
// to *pTotal.
void ComputeTaxAmounts(i64* pTotal, LOrderTaxGroups* groups, bool bInclusive);
// Recomputes and writes TaxAmountCount, TaxAmount%d, TaxAmountName%d and Total.
// An order whose totals no amount holds is left as it was: the answer says
// what is too large, with *pLine (may be null) the first such line for
// kLineTooLarge. Every road that writes an order refuses it then, rather
// than store a total cut to the largest amount or wrapped round.
LWRITES_RECORD [[nodiscard]] LOrderTotalsFit RecalcOrderTotals(const LProfile* pProfile, LRecord* order,
                                                               bool bUseStoredRates, i32* pLine = nullptr);
// The same check alone, writing nothing.
[[nodiscard]] LOrderTotalsFit CheckOrderTotals(const LProfile* pProfile, const LRecord& order, bool bUseStoredRates,
                                               i32* pLine = nullptr);
// Total less the stored tax amounts: the sum of the line nets without tax.
[[nodiscard]] i64 GetOrderSubTotal(const LRecord& order, const LProfile* pProfile);
// Whether the order's stored rates or tax inclusion differ from the current
// settings (never for a draft).
[[nodiscard]] bool OrderTaxRatesChanged(const LProfile* pProfile, const LRecord& order, i32 defaultTaxNumber);
// The same against tax settings (the Misc/Tax record) the caller read once, for
// a list of many orders.
[[nodiscard]] bool OrderTaxRatesChanged(const LRecord& tax, const LRecord& order, i32 defaultTaxNumber);
