/*
 * Answers whether an item or a location is still named by other data, by scanning the tables on
 * every call. The two Find methods try the kinds of reference one after another and return the
 * first hit, so their order decides which reason the caller sees. Some data refers by record key
 * and some by name, so each method first loads the record to have both. The helpers stop at the
 * first match, and nothing is written.
 */
#include "purchasing/LReferenceChecks.h"

#include <strings.h>

#include <cstring>

#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LProfile.h"
#include "inventory/LTransfers.h"
#include "purchasing/POrderRecord.h"

namespace {

// True when some item's record passes test.
template <class F>
bool AnyItem(const LProfile* pProfile, const F& test) {
  LRecord item;
  auto pEnum = LRecordTable::Enumerate(pProfile->pItems->Path(), &item);
  bool bFound = false;
  // The enumerator unbinds item at the end of the table. Next is skipped after a match, so the
  // walk stops there.
  while (item.IsBound() && !bFound) {
    bFound = test(item);
    if (!bFound) pEnum->Next(&item);
  }
  return bFound;
}

bool ItemHasRowAt(const LRecord& item, const char* locationKey) {
  LStringLong text;
  item.GetStringLong(kItemLocationsAndQuantities, "", &text);
  LocationQuantityList rows;
  ParseLocationsAndQuantities(&rows, text.c_str());
  for (const LocationQuantity* row = rows.first; row; row = row->next) {
    // Keys are compared exactly, and the row's quantity plays no part.
    if (std::strcmp(row->locationId, locationKey) == 0) return true;
  }
  return false;
}

bool BillListsPart(const LRecord& item, const char* code) {
  LStringLong text;
  item.GetStringLong(kItemBillOfMaterials, "", &text);
  BomEntryList parts;
  ParseBillOfMaterials(&parts, text.c_str());
  for (const BomEntry* part = parts.first; part; part = part->next) {
    // Bills name their parts by item code, not by key, and letter case is ignored: a part "bolt-5"
    // matches the item "BOLT-5".
    if (strcasecmp(part->itemCode, code) == 0) return true;
  }
  return false;
}

bool HistoryNames(const LProfile* pProfile, int column, const char* value) {
  return ListHistoryFiles(pProfile, kFolderSellHistory, column, value) ||
         ListHistoryFiles(pProfile, kFolderReceiveHistory, column, value);
}

// The recorded, draft and recurring order tables.
const char* OrderTablePath(const LProfile* pProfile, int which) {
  switch (which) {
    case 0:
      return pProfile->pOrders->Path();
    case 1:
      return pProfile->pDraftOrders->Path();
    // The callers count from 0 to 2, so this case stands for 2, the recurring orders.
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
      bFound = std::strcmp(key, itemKey) == 0;
    }
    if (!bFound) walk->Next(&order);
  }
  // Locals are destroyed in reverse order, so without this the record would still be bound when
  // its enumerator goes.
  order.Release();
  return bFound;
}

bool OrdersReferToLocation(const LProfile* pProfile, const char* locationKey) {
  if (!locationKey || !locationKey[0]) return false;
  for (int which = 0; which < 3; ++which) {
    if (OrderTableUsesLocation(OrderTablePath(pProfile, which), locationKey)) return true;
  }
  return false;
}

}  // namespace

LReference FindItemReference(const LProfile* pProfile, const char* itemKey) {
  LRecord item;
  if (!itemKey || !itemKey[0] || !LRecordTable::LoadRecord(pProfile->pItems->Path(), itemKey, &item)) {
    return LReference::kNone;
  }
  char code[kLTextSize];
  item.GetString(kItemName, "", code);
  // The item's own bill is left out, so an item that lists itself is not held back by that alone.
  // An item without a name skips this test and the transfer test, since both search by name.
  if (code[0] && AnyItem(pProfile, [&](const LRecord& other) {
        return std::strcmp(other.Key(), itemKey) != 0 && BillListsPart(other, code);
      })) {
    return LReference::kBillOfMaterials;
  }
  if (HistoryNames(pProfile, 2, itemKey)) return LReference::kHistory;
  // Reached only when no bill or history names the item: one that is both a part and on an order
  // is reported as kBillOfMaterials.
  if (ItemReferencedByOrders(pProfile, itemKey)) return LReference::kOrders;
  if (code[0] && TransfersNameItem(pProfile, code)) return LReference::kTransfers;
  return LReference::kNone;
}

bool ItemReferencedByOrders(const LProfile* pProfile, const char* itemKey) {
  if (!itemKey || !itemKey[0]) return false;
  for (int which = 0; which < 3; ++which) {
    if (TableHasItem(OrderTablePath(pProfile, which), itemKey)) return true;
  }
  return false;
}

bool LocationUsedByItems(const LProfile* pProfile, const char* locationName) {
  LRecord location;
  if (!FindLocationByName(pProfile->TablePath(kTableLocations), &location, locationName)) return false;
  // The pointer belongs to location, which therefore has to stay bound until AnyItem returns.
  const char* key = location.Key();
  return AnyItem(pProfile, [key](const LRecord& item) { return ItemHasRowAt(item, key); });
}

LReference FindLocationReference(const LProfile* pProfile, const char* locationName) {
  LRecord location;
  if (!FindLocationByName(pProfile->TablePath(kTableLocations), &location, locationName)) return LReference::kNone;
  char key[kLTextSize];
  char name[kLTextSize];
  LStrCopyN(key, location.Key(), sizeof key);
  // The lookup ignores case, so the stored spelling may differ from locationName. History is
  // searched with the stored name, while stock rows, orders and transfers are searched with the
  // key.
  location.GetString(kLocationName, "", name);
  if (AnyItem(pProfile, [&key](const LRecord& item) { return ItemHasRowAt(item, key); })) return LReference::kStock;
  if (HistoryNames(pProfile, 4, name)) return LReference::kHistory;
  if (OrdersReferToLocation(pProfile, key)) return LReference::kOrders;
  if (TransfersUseLocation(pProfile, key)) return LReference::kTransfers;
  return LReference::kNone;
}
