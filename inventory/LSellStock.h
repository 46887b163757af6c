#pragma once

#include "foundation/LTypes.h"
#include "inventory/LRefusal.h"
#include "inventory/LStockMovements.h"

class LProfile;

// Selling stock to a customer, or writing it off as damaged or lost: the one
// operation behind the desktop's sell dialog (several rows) and the browser's
// sell page (one row).
//
// Every check runs before the first write. The stock itself is checked where
// it is stored: each row's change is made under the item's lock and refused
// there when it would take more than the location holds, whatever a form
// showed. When a later row is refused, the rows changed before it are put
// back, so a sale changes every row or none. Only once every row's stock has
// changed is a new customer's record added and are the history lines written.

// Where the two forms of the sale differ: their messages, and whether a name
// typed while writing off still becomes a customer. A message may hold one
// "%s": the text refused (quantity and price texts) or the largest price
// allowed (the price limits).
struct LSaleRules {
  const char* szQuantityInvalid;   // a quantity that is no number or that the stock cannot hold
  const char* szQuantityPositive;  // a quantity of 0 or less, or that rounds to 0
  const char* szNotEnough;         // more than the location holds
  const char* szCustomerBlank;     // a sale with no customer
  const char* szPriceInvalid;      // a price that is no money text
  const char* szPriceNegative;     // a price below 0
  const char* szPriceTooLarge;     // a price of 10^13 minor units or more
  bool bCustomerWhenWrittenOff;    // a typed name becomes a customer also when writing off
  bool bCustomerBeforePrice;       // the customer is checked before the price (else after every row)
  const char* szDateInvalid;  // a date not written "YYYY-MM-DD" (kMovementFieldDate), checked first; null: unchecked
};

// The sell stock dialog: its checks are the list's cell checks.
extern const LSaleRules kSellDialogRules;
// The browser's item sell page.
extern const LSaleRules kSellPageRules;

// A refusal names kMovementFieldDate (the date), kMovementFieldRows (no rows), kMovementFieldLocation,
// kMovementFieldQuantity or kMovementFieldAmount (the price) with the row, or
// kMovementFieldPartner (the customer).

// A sale as the form holds it.
struct LSale {
  const LStockMovementRow* rows = nullptr;  // rows without an item are left out
  i32 count = 0;
  const char* customer = "";
  bool damaged = false;   // written off as "Damaged/lost" at a price of 0
  const char* date = "";  // "%.4d-%.2d-%.2d"
  const char* note = "";
};

// Sells (or writes off) the rows. False with the refusal when any check
// fails; then nothing was changed. A customer record that cannot be added
// refuses the sale too (its stock is put back).
[[nodiscard]] bool SellStock(const LProfile* pProfile, const LSale& sale, const LSaleRules& rules, LRefusal* refusal);

// True when the item's stock at the location (for a built item: the whole
// units its parts allow there) covers quantity plus what the other rows
// (skipRow excluded, -1 for none) already sell of the same item and location.
// The row dialog asks this before a row is taken; the sale itself decides
// under the item's lock.
[[nodiscard]] bool IsSellStockAvailable(const LProfile* pProfile, const LStockMovementRow* rows, i32 count,
                                        const char* itemCode, const char* location, i32 skipRow, double quantity);

// The check of one row's location, quantity and price (the list's cell check).
[[nodiscard]] bool CheckSellRow(const LProfile* pProfile, const LStockMovementRow* rows, i32 count, i32 row,
                                bool damaged, const LSaleRules& rules, LRefusal* refusal);
