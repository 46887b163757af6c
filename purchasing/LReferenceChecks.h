#pragma once

#include "foundation/LTypes.h"

class LProfile;

// What still refers to an item or a location, checked before either is
// deleted on any path (lists, main window, browser). Record numbers are reused,
// so a record deleted while referenced would hand its references to the next
// record created under its number.
//
// The checks read every table that can name an item or a location (stock
// rows, bills of materials, history, orders, transfers), so they live in the
// engine library that knows orders as well as the inventory's own tables.

enum class LReference : u8 {
  kNone,
  kStock,            // an item has a stock row at the location
  kBillOfMaterials,  // a built item lists the item as a part
  kHistory,          // a sales or receive history line names it
  kOrders,           // a recorded, draft or recurring order
  kTransfers,        // a stock transfer
};

// The first reference found to the item of that key (kNone for an unknown key).
[[nodiscard]] LReference FindItemReference(const LProfile* pProfile, const char* itemKey);
// The first reference found to the location with that name (ignoring case).
[[nodiscard]] LReference FindLocationReference(const LProfile* pProfile, const char* locationName);

// True when a recorded, draft or recurring order holds the item.
[[nodiscard]] bool ItemReferencedByOrders(const LProfile* pProfile, const char* itemKey);

// True when some item has a stock row, whatever its quantity, at the location
// with that name (ignoring case).
[[nodiscard]] bool LocationUsedByItems(const LProfile* pProfile, const char* locationName);
