/*
 * Receives a single item into stock without a recorded order. ReceivePurchase works on a copy of
 * the request. CheckPurchase validates that copy and fills in the parsed and rounded numbers, so
 * the later steps use the checked values and not the raw ones. The writes then follow in a fixed
 * order: supplier, order number, stock. When one of the last two fails, a supplier added here is
 * removed again.
 */
#include "purchasing/LItemPurchase.h"

#include <cmath>

#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LHeldItem.h"
#include "inventory/LItemLookup.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LRefusal.h"
#include "inventory/LStockChange.h"
#include "purchasing/LPartnerCommon.h"
#include "purchasing/LSuppliers.h"
#include "purchasing/POrderRecord.h"

namespace {

// Returns false so that a check can set the refusal and leave in one statement.
bool Refuse(LRefusal* refusal, const char* message, const char* field) {
  refusal->Set(message, field);
  return false;
}

// The typed quantity and cost (when given) read into the purchase.
bool ReadTyped(const LProfile* pProfile, LItemPurchase* purchase, LRefusal* refusal) {
  if (purchase->pszQuantityText) {
    if (ReadEnteredQuantity(pProfile, purchase->pszQuantityText, &purchase->dQuantity) != LEnteredNumber::kValid) {
      return Refuse(refusal, kPurchaseQuantityInvalid, kPurchaseFieldQuantity);
    }
    // Written as a negated comparison so that a NaN is refused too.
    if (!(purchase->dQuantity > 0)) return Refuse(refusal, kPurchaseQuantityNotPositive, kPurchaseFieldQuantity);
  }
  if (purchase->pszUnitCostText) {
    u64 digits = 0;
    // Only text that is no number stops here. Other outcomes go on to the range check below, whose
    // message names the limit.
    if (ReadEnteredAmount(pProfile, purchase->pszUnitCostText, &purchase->iUnitCost, &digits) ==
        LEnteredNumber::kNotANumber) {
      return Refuse(refusal, kPurchaseCostInvalid, kPurchaseFieldCost);
    }
    purchase->iCostDigits = static_cast<i32>(digits);
    if (purchase->iUnitCost < 0 || purchase->iUnitCost >= kLMaxCurrencyMinorUnits) {
      char limit[kLTextSize];
      FormatAmountLimit(pProfile, limit);
      char message[kLTextSize];
      LFormatToBuffer(message, sizeof message, kPurchaseCostOutOfRange, limit);
      return Refuse(refusal, message, kPurchaseFieldCost);
    }
  }
  return true;
}

// Runs the checks in a fixed order, and the first failure decides the message and the field. On
// success typed holds the quantity to be stored and, for a typed cost, its minor units and digits.
bool CheckPurchase(const LProfile* pProfile, LItemPurchase* typed, const char* supplier, LRefusal* refusal) {
  // A read-only view of the same object, so it shows the numbers ReadTyped and the rounding below
  // store through typed.
  const LItemPurchase& purchase = *typed;
  LRecord item;
  if (purchase.pszItemKey[0] == 0 || !item.Open(pProfile->TablePath(kTableItems), purchase.pszItemKey)) {
    // An item whose record another writer holds is named as in use, not as gone.
    char message[kLTextSize];
    FormatUnopenedItem(pProfile, purchase.pszItemKey, kPurchaseItemMissing, message);
    return Refuse(refusal, message, "");
  }
  if (!IsValidOrderDate(purchase.pszDate)) return Refuse(refusal, kPurchaseBadDate, kPurchaseFieldDate);
  if (!ReadTyped(pProfile, typed, refusal)) return false;
  // The quantity as the stock row holds it: one that rounds to nothing at the
  // business's decimals is no receipt (as a sale of it is none).
  if (!std::isfinite(purchase.dQuantity)) return Refuse(refusal, kPurchaseQuantityNotPositive, kPurchaseFieldQuantity);
  double rounded = 0;
  if (FitStoredQuantity(pProfile, purchase.dQuantity, &rounded) == LQuantityFit::kTooLarge) {
    return Refuse(refusal, kPurchaseQuantityInvalid, kPurchaseFieldQuantity);
  }
  if (!(rounded > 0)) return Refuse(refusal, kPurchaseQuantityNotPositive, kPurchaseFieldQuantity);
  // From here on the rounded quantity counts. With two decimals, 2.344 becomes 2.34, while 0.004
  // becomes 0 and was refused above.
  typed->dQuantity = rounded;
  // Covers a cost passed as a number; one given as text has already been through this range check
  // in ReadTyped.
  if (purchase.iUnitCost < 0 || purchase.iUnitCost >= kLMaxCurrencyMinorUnits) {
    return Refuse(refusal, kPurchaseCostInvalid, kPurchaseFieldCost);
  }
  // The name arrives trimmed, so one made only of blanks is refused here as well.
  if (supplier[0] == 0) return Refuse(refusal, kPurchaseSupplierMissing, kPurchaseFieldSupplier);
  LRecord location;
  if (purchase.pszLocation[0] == 0 ||
      !FindLocationByName(pProfile->TablePath(kTableLocations), &location, purchase.pszLocation)) {
    return Refuse(refusal, kPurchaseStockNotChanged, kPurchaseFieldLocation);
  }
  // The stock change is decided before the supplier or a number is written:
  // one the item's row cannot take refuses the whole purchase.
  if (!StockChangeAccepted(pProfile, purchase.pszItemKey, purchase.pszLocation, /*allowNegative=*/true,
                           purchase.dQuantity)) {
    return Refuse(refusal, kPurchaseStockNotChanged, kPurchaseFieldLocation);
  }
  return true;
}

}  // namespace

bool ReceivePurchase(const LProfile* pProfile, const LItemPurchase& typed, char orderNumber[kLTextSize],
                     LRefusal* refusal) {
  char supplier[kLTextSize];
  CopyTrimmed(supplier, typed.pszSupplier);
  // The caller's request stays as it was; only this copy receives the parsed and rounded values.
  LItemPurchase purchase = typed;
  if (!CheckPurchase(pProfile, &purchase, supplier, refusal)) return false;
  char supplierKey[kLTextSize];
  bool bSupplierMade = false;
  // bSupplierMade records whether the supplier is new, because giveBack must never delete one that
  // existed before this purchase.
  if (!FindOrAddSupplier(pProfile, supplier, supplierKey, &bSupplierMade)) {
    return Refuse(refusal, kPurchaseSupplierNotSaved, kPurchaseFieldSupplier);
  }
  // A write that still fails after the checks (the item changed meanwhile, a
  // full disk) takes back the supplier this purchase made.
  const auto giveBack = [&] {
    if (bSupplierMade) (void)LRecordTable::Delete(pProfile->TablePath(kTableSuppliers), supplierKey);
  };
  char number[kLTextSize];
  // Taken only after the supplier is in place, so a failed supplier write uses up no number.
  if (!ClaimReceiptOrderNumber(pProfile, number)) {
    giveBack();
    return Refuse(refusal, kPurchaseNoNumber, "");
  }
  if (!ReceiveItemStock(pProfile, supplier, purchase.pszItemKey, purchase.pszLocation, purchase.iUnitCost,
                        purchase.iCostDigits, purchase.pszDate, purchase.pszNote, number, purchase.dQuantity)) {
    giveBack();
    char message[kLTextSize];
    // Tells an item held by another writer from other failures, so the user reads that it is in
    // use and not just that the stock was unchanged.
    if (!FormatHeldItemInUse(pProfile, purchase.pszItemKey, message)) {
      return Refuse(refusal, kPurchaseStockNotChanged, kPurchaseFieldLocation);
    }
    return Refuse(refusal, message, "");
  }
  // The caller's buffer is filled only on success; a refused purchase leaves it untouched.
  if (orderNumber != nullptr) LStrCopyN(orderNumber, number, kLTextSize);
  return true;
}
