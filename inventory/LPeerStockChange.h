#pragma once

#include "foundation/LTypes.h"
#include "inventory/LRefusal.h"

class LProfile;

// A stock change sent by one of the sibling programs (the invoicing, the
// accounting or the point-of-sale program): quantity (in the business's
// number format, negative to take stock away) of the item coded itemCode at
// the location named location (ignoring case). Negative stock is allowed, as
// the sibling has already sold what it reports.
//
// Refused, with the text the sibling is answered and nothing changed, when the
// item or the location is unknown, the quantity is no number or 0, lies
// beyond what a stock row holds (10^13) or rounds to 0 at the business's
// quantity decimals, or the item's stock could not be changed. Of several
// faults the last one checked (item, location, quantity) is answered. An
// item, or a part of a built one, whose record another writer holds past the
// lock wait is answered as in use ("Quantity change failed -- " and the text
// of FormatItemInUse), never as an invalid item name; a built item's parts
// then all keep their stock.
// The quantity changed is the one rounded to the quantity decimals.
[[nodiscard]] bool ChangeStockForPeer(const LProfile* pProfile, const char* itemCode, const char* location,
                                      const char* quantity, LRefusal* refusal);
