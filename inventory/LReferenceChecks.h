#pragma once

#include "foundation/LTypes.h"

class LProfile;

// What still refers to an item or a location, checked before either is
// deleted on any path (lists, main window, browser). Record numbers are reused,
// so a record deleted while referenced would hand its references to the next
// record created under its number.
//
// Orders and transfers are kept by other parts of the program; they register
// their checks here once at start-up. Until a check is registered, that kind
// of record is taken to refer to nothing.

enum class LReference : u8 {
  kNone,
  kStock,            // an item has a stock row at the location
  kBillOfMaterials,  // a built item lists the item as a part
  kHistory,          // a sales or receive history line names it
  kOrders,           // a recorded, draft or recurring order
  kTransfers,        // a stock transfer
};

// True when a record of that kind refers to the item (by key or code) or to
// the location (by key or name).
using LItemReferenceCheck = bool (*)(const LProfile* pProfile, const char* itemKey, const char* itemCode);
using LLocationReferenceCheck = bool (*)(const LProfile* pProfile, const char* locationKey, const char* locationName);

void SetOrderReferenceChecks(LItemReferenceCheck items, LLocationReferenceCheck locations);
void SetTransferReferenceChecks(LItemReferenceCheck items, LLocationReferenceCheck locations);

// The first reference found to the item of that key (kNone for an unknown key).
[[nodiscard]] LReference FindItemReference(const LProfile* pProfile, const char* itemKey);
// The first reference found to the location with that name (ignoring case).
[[nodiscard]] LReference FindLocationReference(const LProfile* pProfile, const char* locationName);

// True when a recorded, draft or recurring order holds the item.
[[nodiscard]] bool ItemReferencedByOrders(const LProfile* pProfile, const char* itemKey);

// True when some item has a stock row, whatever its quantity, at the location
// with that name (ignoring case).
[[nodiscard]] bool LocationUsedByItems(const LProfile* pProfile, const char* locationName);
