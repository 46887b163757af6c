/*
 * Builds a flat list of order lines, ready for display as text columns. ListItemsOnOrder runs
 * AddOrderRows twice over different tables, and the bTemplates flag decides which orders and lines
 * count and which quantity is shown. Rows are appended to one shared vector, so the order of the
 * two calls is the order of the list.
 */
#include "purchasing/LItemsOnOrder.h"

#include <cmath>

#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "purchasing/LOrderReceipts.h"
#include "purchasing/POrderRecord.h"

namespace {

// Quantities closer than this are equal.
constexpr double kQuantityTolerance = 0.000001;

// Adds a row per qualifying line of the table. Templates skip the status and open-quantity tests
// and show the full line quantity.
void AddOrderRows(const LProfile* pProfile, const char* tablePath, bool bTemplates,
                  std::vector<LItemOnOrderRow>* rows) {
  LRecord order;
  auto pEnum = LRecordTable::Enumerate(tablePath, &order);
  while (order.IsBound()) {
    if (bTemplates || GetOrderStatus(order) != kOrderReceived) {
      // Columns that are the same for the whole order are filled once here and copied into each
      // line's row.
      LItemOnOrderRow proto;
      LStrCopyN(proto.columns[kOnOrderKey], order.Key(), kLTextSize);
      GetOrderSupplierName(order, pProfile, proto.columns[kOnOrderSupplier]);
      GetOrderLocationName(order, pProfile, proto.columns[kOnOrderLocation]);
      order.GetString(kOrderReceiptDate, "", proto.columns[kOnOrderReceiptDate]);
      LStrCopyN(proto.columns[kOnOrderRecurring], bTemplates ? "Yes" : "No", kLTextSize);
      const i32 count = GetOrderItemCount(order);
      for (i32 index = 0; index < count; ++index) {
        const double quantity =
            bTemplates ? GetOrderLineDouble(order, index, kLineQty) : GetOrderLineOpenQuantity(order, index);
        // The absolute value is compared, so an open quantity of 0.0000001 is dropped as settled
        // while one of -2 is still listed.
        if (!bTemplates && std::fabs(quantity) < kQuantityTolerance) continue;
        LItemOnOrderRow row = proto;
        FormatQuantity(pProfile, row.columns[kOnOrderQuantity], quantity);
        char itemKey[kLTextSize];
        GetOrderLineString(order, index, kLineId, itemKey);
        GetItemCodeById(pProfile, itemKey, row.columns[kOnOrderItem]);
        GetOrderLineString(order, index, kLineDescription, row.columns[kOnOrderDescription]);
        FormatAmount(pProfile, GetOrderLineInt64(order, index, kLineUnitValue),
                     GetOrderLineDigits(order, pProfile, index), row.columns[kOnOrderUnitValue], " ",
                     /*bParenthesesForNegative=*/false, /*bWithSymbol=*/true);
        rows->push_back(row);
      }
    }
    // Stands outside the status test so that skipped orders also advance; otherwise the loop would
    // never end.
    pEnum->Next(&order);
  }
}

}  // namespace

void ListItemsOnOrder(const LProfile* pProfile, std::vector<LItemOnOrderRow>* rows) {
  rows->clear();
  AddOrderRows(pProfile, pProfile->pOrders->Path(), /*bTemplates=*/false, rows);
  AddOrderRows(pProfile, pProfile->pRecurringOrders->Path(), /*bTemplates=*/true, rows);
}
