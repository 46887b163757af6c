#pragma once

#include "foundation/LTypes.h"

class LProfile;

// Items an order names but the catalogue lacks. Saving an order stores a line
// whose code is no item's code with the code as typed in its item field; the
// caller then asks whether to create those items, and on Yes calls
// CreateOrderMissingItems, which makes them and links the lines to them.

inline constexpr char kOrderMissingItemsQuestion[] =
    "Some Items in this order are not in your Items list.  Do you want to create and save these items?";

// How a created item is filled: the order window gives it the order's
// supplier, the line's tax, the first category and warning and ideal level 1
// at the order's location; the browser's page only its code, description,
// cost and price and a stock row with zero levels at the order's location.
enum class LMissingItemsRule : u8 { kOrderWindow, kBrowser };

// Where the order is looked for: a template in `OrdersRecurring` only; any
// other order in `Orders`, then `OrdersDrafts`.
enum class LOrderKind : u8 { kOrder, kTemplate };

// The question step after a save: true when a line of the stored order names
// a code that no item has (ignoring case). False for an order that is not
// stored.
[[nodiscard]] bool OrderLacksItems(const LProfile* pProfile, LOrderKind kind, const char* orderKey);

// The answer Yes: under the order's lock, creates one item (next free key) for
// every code of its lines that no item has, once per code, each with the
// line's description and unit value as cost (with its digits) and price (at
// the business's currency digits), and points the lines at the items; an
// item made by someone else meanwhile is linked, not made again. A created
// item gets `LastUsed` today and, for a recorded order, `OrderDate` = the
// order's date, as items linked when the order is saved do. An order lacking
// nothing is left as it was.
enum class LMissingItemsResult : u8 {
  kDone,
  kNoOrder,  // no table of the kind holds the key: nothing was made
  kFailed,   // the order (or an item) could not be written; what was written stays
};
[[nodiscard]] LMissingItemsResult CreateOrderMissingItems(const LProfile* pProfile, LOrderKind kind,
                                                          const char* orderKey, LMissingItemsRule rule);
