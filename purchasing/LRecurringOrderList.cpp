/*
 * Fills the recurring template list and deletes chosen templates, both on the profile's recurring
 * order table. Listing is not read-only: each template's totals are recalculated during the walk,
 * before its total is read for the row.
 */
#include "purchasing/LRecurringOrderList.h"

#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "purchasing/LOrderTax.h"
#include "purchasing/LRecurringSchedule.h"
#include "purchasing/POrderRecord.h"

void ListRecurringTemplates(const LProfile* pProfile, std::vector<LRecurringListRow>* rows) {
  rows->clear();
  LRecord order;
  auto pEnum = LRecordTable::Enumerate(pProfile->pRecurringOrders->Path(), &order);
  while (order.IsBound()) {
    // A changed total is saved as the walk moves on; a template whose totals
    // no amount holds keeps what it stores (its runs are refused).
    (void)RecalcOrderTotals(pProfile, &order, /*bUseStoredRates=*/false);
    // A new row per template starts with empty columns, so no text carries over from the one
    // before.
    LRecurringListRow row;
    LStrCopyN(row.columns[kRecurListRef], order.Key(), kLTextSize);
    GetOrderSupplierName(order, pProfile, row.columns[kRecurListSupplier]);
    // Lines are indexed from 0 here, and index 0 exists only when the count is above 0; the test
    // keeps a template without lines from being asked for its digits.
    const i32 digits = GetOrderItemCount(order) > 0 ? GetOrderLineDigits(order, pProfile, 0) : pProfile->CurrencyDigits;
    FormatAmount(pProfile, order.GetInt64(kOrderTotal, 0), digits, row.columns[kRecurListAmount], " ",
                 /*bParenthesesForNegative=*/false, /*bWithSymbol=*/true);
    LStrCopyN(row.columns[kRecurListInterval],
              RecurIntervalName(order.GetInt(kOrderRecurInterval, kRecurDefaultInterval)), kLTextSize);
    order.GetString(kOrderRecurStart, "", row.columns[kRecurListFirst]);
    order.GetString(kOrderRecurLast, "", row.columns[kRecurListLastRecorded]);
    rows->push_back(row);
    pEnum->Next(&order);
  }
}

i32 DeleteRecurringTemplates(const LProfile* pProfile, const char* const* keys, i32 count) {
  i32 deleted = 0;
  for (i32 i = 0; i < count; ++i) {
    // Null and empty keys are passed over, and a delete that does not succeed is not counted, so
    // the result can be lower than count.
    if (keys[i] && *keys[i] && LRecordTable::Delete(pProfile->pRecurringOrders->Path(), keys[i])) ++deleted;
  }
  return deleted;
}
