/*
 * Builds the rows and total of the order list, words its status lines and delete question, and
 * removes orders. Stored totals are integers whose scale differs from order to order, so each is
 * brought to 5 fraction digits before it is added. FillOrderList resets the caller's rows and
 * total, then AddTable appends to both for each chosen table. That total goes to
 * FormatOrderListStatus, while FormatSelectedOrdersStatus starts from amount texts and has to work
 * out a common scale itself.
 */
#include "purchasing/LOrderList.h"

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LAmountSum.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "purchasing/POrderRecord.h"

namespace {

constexpr i32 kListDigits = 5;

// The digits needed to read the order's stored total: those of its first line (index 0), or the
// currency digits when it has no lines.
i32 OrderAmountDigits(const LRecord& order, const LProfile* pProfile) {
  return GetOrderItemCount(order) > 0 ? GetOrderLineDigits(order, pProfile, 0) : pProfile->CurrencyDigits;
}

// Appends to rows and adds to *pTotalAt5 without resetting either, so two tables can be gathered
// in turn.
void AddTable(const LProfile* pProfile, const char* tablePath, bool bDrafts, const LOrderListFilter& filter,
              std::vector<LOrderListRow>* rows, i64* pTotalAt5) {
  LRecord order;
  auto walk = LRecordTable::Enumerate(tablePath, &order);
  while (order.IsBound()) {
    const i32 status = GetOrderStatus(order);
    // The filter tests the stored status of drafts too. With both flags set, neither open nor
    // received orders are listed.
    const bool bSkip =
        (filter.bHideReceived && status == kOrderReceived) || (filter.bOnlyReceiving && status == kOrderOpen);
    if (!bSkip) {
      LOrderListRow row;
      order.GetString(kOrderDate, "", row.szIssueDate);
      order.GetString(kOrderReceiptDate, "", row.szReceiptDate);
      LStrCopyN(row.szKey, order.Key(), sizeof row.szKey);
      GetOrderSupplierName(order, pProfile, row.szSupplier);
      FormatAmount(pProfile, order.GetInt64(kOrderTotal, 0), OrderAmountDigits(order, pProfile), row.szAmount, " ",
                   /*bParenthesesForNegative=*/false, /*bWithSymbol=*/true);
      row.iStatus = status;
      row.bDraft = order.GetBool(kOrderIsDraft, false) || bDrafts;
      LStrCopyN(row.szStatus, order.GetBool(kOrderIsDraft, false) ? "" : kOrderStatusNames[status],
                sizeof row.szStatus);
      row.iTotalAt5 = OrderTotalAt5(order, pProfile);
      *pTotalAt5 = AddAmounts(*pTotalAt5, kListDigits, row.iTotalAt5, kListDigits, kListDigits);
      rows->push_back(row);
    }
    // Runs for skipped orders as well; without it the loop would stay on the same record.
    walk->Next(&order);
  }
}

}  // namespace

// A stored total of 1250 at 2 digits (12.50) becomes 1250000 at 5.
i64 OrderTotalAt5(const LRecord& order, const LProfile* pProfile) {
  return RescaleAmount(order.GetInt64(kOrderTotal, 0), OrderAmountDigits(order, pProfile), kListDigits);
}

void FillOrderList(const LProfile* pProfile, LOrderListChoice choice, const LOrderListFilter& filter,
                   std::vector<LOrderListRow>* rows, i64* pTotalAt5) {
  rows->clear();
  *pTotalAt5 = 0;
  // Each test excludes a single choice, so kAll passes both and recorded orders come first.
  if (choice != LOrderListChoice::kDraft) {
    AddTable(pProfile, pProfile->pOrders->Path(), /*bDrafts=*/false, filter, rows, pTotalAt5);
  }
  if (choice != LOrderListChoice::kRecorded) {
    AddTable(pProfile, pProfile->pDraftOrders->Path(), /*bDrafts=*/true, filter, rows, pTotalAt5);
  }
}

void FormatOrderListStatus(const LProfile* pProfile, i32 count, i64 totalAt5, char out[kLTextSize]) {
  char amount[kLTextSize];
  // The sum of the orders stops at the ends of the range when it passes them.
  const LAmountSum total = LAmountSum(totalAt5).Rescaled(kListDigits, kListDigits);
  if (total.IsTooLarge()) {
    LStrCopyN(amount, kOrderListTotalTooLarge, sizeof amount);
  } else {
    FormatAmount(pProfile, totalAt5, kListDigits, amount, " ", /*bParenthesesForNegative=*/false,
                 /*bWithSymbol=*/true);
  }
  LFormatToBuffer(out, kLTextSize, "%d Orders. Total %s", count, amount);
}

void FormatSelectedOrdersStatus(const LProfile* pProfile, const char* const* amountTexts, i32 count,
                                char out[kLTextSize]) {
  LAmountSum sum;
  i32 sumDigits = pProfile->CurrencyDigits;
  for (i32 i = 0; i < count; ++i) {
    u64 digits = 0;
    const i64 value = ParseMoney(pProfile, amountTexts[i], &digits);
    const i32 valueDigits = static_cast<i32>(digits);
    const i32 toDigits = valueDigits > sumDigits ? valueDigits : sumDigits;
    // The sum moves to the finer scale before the value joins it, and the scale never shrinks.
    // With 2 currency digits, 150 at 2 digits followed by 125 at 3 gives 1500 + 125 = 1625 at 3
    // digits, or 1.625.
    sum = sum.Rescaled(sumDigits, toDigits);
    sum.Add(LAmountSum(value).Rescaled(valueDigits, toDigits));
    sumDigits = toDigits;
  }
  char amount[kLTextSize];
  if (sum.IsTooLarge()) {
    LStrCopyN(amount, kOrderListTotalTooLarge, sizeof amount);
  } else {
    FormatMoney(pProfile, sum.Value(), amount, "", sumDigits, /*bParenthesesForNegative=*/false,
                /*bWithSymbol=*/true);
  }
  LFormatToBuffer(out, kLTextSize, "Selected %d Orders. Total %s ", count, amount);
}

void FormatDeleteOrdersQuestion(i32 count, char heading[kLTextSize], char text[kLTextSize]) {
  if (count == 1) {
    LStrCopyN(heading, "Delete Order", kLTextSize);
    LStrCopyN(text, "Are you sure you want to delete the selected order?", kLTextSize);
    return;
  }
  LStrCopyN(heading, "Delete Orders", kLTextSize);
  LFormatToBuffer(text, kLTextSize, "Are you sure you want to delete the selected %d orders?", count);
}

bool DeleteOrder(const LProfile* pProfile, const char* orderKey) {
  if (!orderKey || !orderKey[0]) return false;
  bool bRemoved = LRecordTable::Delete(pProfile->pDraftOrders->Path(), orderKey);
  // Delete stands left of || so that it runs even when an earlier table already held the key.
  bRemoved = LRecordTable::Delete(pProfile->pRecurringOrders->Path(), orderKey) || bRemoved;
  bRemoved = LRecordTable::Delete(pProfile->pOrders->Path(), orderKey) || bRemoved;
  return bRemoved;
}
