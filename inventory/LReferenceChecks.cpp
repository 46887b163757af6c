/*
 * Finds what still refers to an item or a location by trying one source after another and stopping
 * at the first hit. Bills, stock rows and history files are searched from here, while orders and
 * transfers are asked through function pointers held in two process-wide pairs that the Set
 * functions fill. A lookup first loads the item or location record, because the sources name it
 * differently: bills by item code, stock rows by location key, history by item key or location
 * name.
 */
#include "inventory/LReferenceChecks.h"

#include <strings.h>

#include <atomic>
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

namespace {

// Null means that nothing is registered, which the lookups take as no reference. The members are
// atomic so that a lookup on one thread can read them while another thread registers.
struct ReferenceChecks {
  std::atomic<LItemReferenceCheck> items{nullptr};
  std::atomic<LLocationReferenceCheck> locations{nullptr};
};

ReferenceChecks gOrderChecks;
ReferenceChecks gTransferChecks;

// True when some item's record passes test.
template <class F>
bool AnyItem(const LProfile* pProfile, const F& test) {
  LRecord item;
  auto pEnum = LRecordTable::Enumerate(pProfile->pItems->Path(), &item);
  bool bFound = false;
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
    // Bills hold item codes, not keys, and the case of letters is ignored: a part written "ab-1"
    // matches the item "AB-1".
    if (strcasecmp(part->itemCode, code) == 0) return true;
  }
  return false;
}

bool HistoryNames(const LProfile* pProfile, int column, const char* value) {
  return ListHistoryFiles(pProfile, kFolderSellHistory, column, value) ||
         ListHistoryFiles(pProfile, kFolderReceiveHistory, column, value);
}

}  // namespace

void SetOrderReferenceChecks(LItemReferenceCheck items, LLocationReferenceCheck locations) {
  gOrderChecks.items = items;
  gOrderChecks.locations = locations;
}

void SetTransferReferenceChecks(LItemReferenceCheck items, LLocationReferenceCheck locations) {
  gTransferChecks.items = items;
  gTransferChecks.locations = locations;
}

LReference FindItemReference(const LProfile* pProfile, const char* itemKey) {
  LRecord item;
  if (!itemKey || !itemKey[0] || !LRecordTable::LoadRecord(pProfile->pItems->Path(), itemKey, &item)) {
    return LReference::kNone;
  }
  char code[kLTextSize];
  item.GetString(kItemName, "", code);
  // An item with a blank code cannot be matched in a bill, so the scan is skipped. Its own record
  // is passed over, so a bill that lists its own item is no obstacle.
  if (code[0] && AnyItem(pProfile, [&](const LRecord& other) {
        return std::strcmp(other.Key(), itemKey) != 0 && BillListsPart(other, code);
      })) {
    return LReference::kBillOfMaterials;
  }
  if (HistoryNames(pProfile, 2, itemKey)) return LReference::kHistory;
  // The pointer is loaded once into a local, so the null test and the call use the same value.
  if (const LItemReferenceCheck check = gOrderChecks.items; check && check(pProfile, itemKey, code)) {
    return LReference::kOrders;
  }
  if (const LItemReferenceCheck check = gTransferChecks.items; check && check(pProfile, itemKey, code)) {
    return LReference::kTransfers;
  }
  return LReference::kNone;
}

// Asks the orders check alone. FindItemReference stops at a bill or a history line first and would
// then not tell whether an order holds the item too.
bool ItemReferencedByOrders(const LProfile* pProfile, const char* itemKey) {
  LRecord item;
  if (!itemKey || !itemKey[0] || !LRecordTable::LoadRecord(pProfile->pItems->Path(), itemKey, &item)) return false;
  char code[kLTextSize];
  item.GetString(kItemName, "", code);
  const LItemReferenceCheck check = gOrderChecks.items;
  return check && check(pProfile, itemKey, code);
}

bool LocationUsedByItems(const LProfile* pProfile, const char* locationName) {
  LRecord location;
  if (!FindLocationByName(pProfile->TablePath(kTableLocations), &location, locationName)) return false;
  const char* key = location.Key();
  return AnyItem(pProfile, [key](const LRecord& item) { return ItemHasRowAt(item, key); });
}

LReference FindLocationReference(const LProfile* pProfile, const char* locationName) {
  LRecord location;
  if (!FindLocationByName(pProfile->TablePath(kTableLocations), &location, locationName)) return LReference::kNone;
  char key[kLTextSize];
  char name[kLTextSize];
  // The search by name ignores case, so the stored spelling, not the caller's, is what the history
  // and the registered checks are given.
  LStrCopyN(key, location.Key(), sizeof key);
  location.GetString(kLocationName, "", name);
  if (AnyItem(pProfile, [&key](const LRecord& item) { return ItemHasRowAt(item, key); })) return LReference::kStock;
  if (HistoryNames(pProfile, 4, name)) return LReference::kHistory;
  if (const LLocationReferenceCheck check = gOrderChecks.locations; check && check(pProfile, key, name)) {
    return LReference::kOrders;
  }
  if (const LLocationReferenceCheck check = gTransferChecks.locations; check && check(pProfile, key, name)) {
    return LReference::kTransfers;
  }
  return LReference::kNone;
}
