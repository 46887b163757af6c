#pragma once

#include "foundation/LTypes.h"

class LProfile;
struct LRefusal;

// Buying one item from a supplier without a recorded order: the stock
// arrives at one location, a receive history line names the supplier as
// typed and a purchase-order number of its own, and the supplier's record is
// found ignoring case or added.
//
// Every check runs before the first write, so a refused purchase creates no
// supplier and takes no order number. Once the checks have passed, the
// supplier record comes first, then the number (ClaimReceiptOrderNumber),
// then the stock change with its history line (ReceiveItemStock).

struct LItemPurchase {
  const char* pszItemKey = "";
  const char* pszLocation = "";  // location name
  const char* pszSupplier = "";  // as typed; blanks at both ends are dropped
  double dQuantity = 0;          // above 0
  i64 iUnitCost = 0;             // from 0 to below 10^13 units
  i32 iCostDigits = 2;
  const char* pszDate = "";  // "%.4d-%.2d-%.2d"
  const char* pszNote = "";
  // The quantity and the cost as typed (the browser's form): when set they
  // are read in the business's number formats, checked, and take the place
  // of dQuantity, and of iUnitCost with iCostDigits.
  const char* pszQuantityText = nullptr;
  const char* pszUnitCostText = nullptr;
};

// The fields a refusal names.
inline constexpr char kPurchaseFieldSupplier[] = "supplier";
inline constexpr char kPurchaseFieldLocation[] = "location";
inline constexpr char kPurchaseFieldQuantity[] = "quantity";
inline constexpr char kPurchaseFieldCost[] = "cost";
inline constexpr char kPurchaseFieldDate[] = "date";

inline constexpr char kPurchaseItemMissing[] = "The item could not be found.";
inline constexpr char kPurchaseSupplierMissing[] = "Please enter supplier name";
inline constexpr char kPurchaseQuantityInvalid[] = "Enter a proper quantity value.";
inline constexpr char kPurchaseQuantityNotPositive[] = "The quantity must be positive.";
inline constexpr char kPurchaseCostInvalid[] = "Enter a proper currency value.";
// A typed cost below 0 or of 10^13 minor units or more; "%s" is the largest
// whole amount allowed.
inline constexpr char kPurchaseCostOutOfRange[] = "The item value must be positive and less than %s.";
inline constexpr char kPurchaseBadDate[] = "Enter the date as year-month-day, for example 2026-12-31.";
inline constexpr char kPurchaseStockNotChanged[] = "The stock could not be changed.";
inline constexpr char kPurchaseSupplierNotSaved[] = "The supplier could not be saved.";
inline constexpr char kPurchaseNoNumber[] = "The next purchase order number could not be taken.";

// Records the purchase; orderNumber (may be null) receives the number the
// history line carries. Refused (false, nothing written): an unknown item, a
// date that is not a calendar day, a typed quantity that is no number (or of
// 10^13 or more), a quantity not above 0 at the business's quantity decimals,
// a typed cost that is no money text, a cost out of range, an empty supplier,
// an unknown location, a stock change the item's row cannot take
// (StockChangeAccepted; kPurchaseStockNotChanged) (checked in this order).
// Failed writes are refused too (supplier, number, stock); a supplier the
// purchase made is removed again, a number taken stays taken. An item whose
// record another writer holds past the lock wait is named as in use
// (FormatItemInUse), never as unknown.
[[nodiscard]] bool ReceivePurchase(const LProfile* pProfile, const LItemPurchase& purchase,
                                   char orderNumber[kLTextSize], LRefusal* refusal);
