#pragma once

#include "foundation/LTypes.h"

class LProfile;
struct LRefusal;

// Deleting an item as a row of the item list shows it: one location's stock
// rows go, and the item itself when it has no other location left.
//
// Refused, and nothing changed, when the item is a part of some item's bill of
// materials (not even one location row may go then), when an order (recorded,
// draft or recurring) holds it, and, when the whole item would go, when a
// history line or a transfer still names it (record numbers are reused, so a
// deleted item's references would pass to the next item made under its
// number).

inline constexpr char kItemDeleteInBillOfMaterials[] =
    "This item cannot be deleted because it is being used in another item's Bill of Materials.";
inline constexpr char kItemDeleteInOrders[] = "You can not delete this Item because it may be referenced by orders";
inline constexpr char kItemDeleteInTransaction[] =
    "Item %s cannot be deleted because it is referenced in a transaction.";

// Removes the item's entries at the location named locationName (exactly;
// an entry whose location record is missing has the empty name). When some
// entries stay they are written back with the business's decimals and
// `Quantity`, `WarnQuantity` and `IdealQuantity` become their sums; when none
// stays the item's record is deleted, and with it the item's own picture
// file. Made under the item's lock. An unknown
// key changes nothing and is not refused.
//
// When the whole item goes: the item list and the browser delete it once no
// location is left; the main window, whose rows are the stock itself, also
// when every location left holds a quantity of 0 (refused, as above, when a
// history line or a transfer names it).
enum class LItemDeleteRule : u8 { kNoLocationLeft, kNoStockLeft };
[[nodiscard]] bool DeleteItemAtLocation(const LProfile* pProfile, const char* itemKey, const char* locationName,
                                        LRefusal* pRefusal, LItemDeleteRule rule = LItemDeleteRule::kNoLocationLeft);
