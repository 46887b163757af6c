#include "purchasing/LPurchasingHooks.h"

#include <string.h>

#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "inventory/LCustomerRecords.h"
#include "inventory/LHistoryRecordDelete.h"
#include "inventory/LProfile.h"
#include "inventory/LReferenceChecks.h"
#include "purchasing/LCustomers.h"
#include "purchasing/LOrderReceipts.h"
#include "purchasing/LRecurringOrders.h"
#include "purchasing/POrderRecord.h"

namespace {

const char* OrderTablePath(const LProfile* pProfile, int which) {
  switch (which) {
    case 0:
      return pProfile->pOrders->Path();
    case 1:
      return pProfile->pDraftOrders->Path();
    default:
      return pProfile->pRecurringOrders->Path();
  }
}

bool TableHasItem(const char* tablePath, const char* itemKey) {
  LRecord order;
  auto walk = LRecordTable::Enumerate(tablePath, &order);
  bool bFound = false;
  char key[kLTextSize];
  while (order.IsBound() && !bFound) {
    const i32 count = GetOrderItemCount(order);
    for (i32 index = 0; index < count && !bFound; ++index) {
      GetOrderLineString(order, index, kLineId, key);
      bFound = strcmp(key, itemKey) == 0;
    }
    if (!bFound) walk->Next(&order);
  }
  order.Release();
  return bFound;
}

bool OrdersReferToItem(const LProfile* pProfile, const char* itemKey, const char* itemCode) {
  (void)itemCode;
  if (!itemKey || !itemKey[0]) return false;
  for (int which = 0; which < 3; ++which) {
    if (TableHasItem(OrderTablePath(pProfile, which), itemKey)) return true;
  }
  return false;
}

bool OrdersReferToLocation(const LProfile* pProfile, const char* locationKey, const char* locationName) {
  (void)locationName;
  if (!locationKey || !locationKey[0]) return false;
  for (int which = 0; which < 3; ++which) {
    if (OrderTableUsesLocation(OrderTablePath(pProfile, which), locationKey)) return true;
  }
  return false;
}

void CorrectOrderAfterHistoryDelete(const LProfile* pProfile, const char* orderNumber, const char* itemCode,
                                    double quantity) {
  if (!orderNumber || !orderNumber[0]) return;
  CorrectOrderReceipt(pProfile, orderNumber, itemCode, quantity);
}

}  // namespace

void RegisterPurchasingHooks() {
  SetOrderReferenceChecks(OrdersReferToItem, OrdersReferToLocation);
  SetOrderReceiptCorrection(CorrectOrderAfterHistoryDelete);
  InstallRecurringLineOptions();
  SetAddCustomerHook(FindOrAddCustomer);
}
