#include "purchasing/LItemPurchase.h"

#include <cmath>

#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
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

bool Refuse(LRefusal* refusal, const char* message, const char* field) {
  refusal->Set(message, field);
  return false;
}

// The typed quantity and cost (when given) read into the purchase.
bool ReadTyped(const LProfile* pProfile, LItemPurchase* purchase, LRefusal* refusal) {
  if (purchase->pszQuantityText) {
    char text[kLTextSize];
    LStrCopyN(text, purchase->pszQuantityText, sizeof text);
    if (!ValidateNumberText(pProfile, text)) return Refuse(refusal, kPurchaseQuantityInvalid, kPurchaseFieldQuantity);
    purchase->dQuantity = ParseQuantity(pProfile, text);
    if (!(purchase->dQuantity > 0)) return Refuse(refusal, kPurchaseQuantityNotPositive, kPurchaseFieldQuantity);
  }
  if (purchase->pszUnitCostText) {
    char text[kLTextSize];
    LStrCopyN(text, purchase->pszUnitCostText, sizeof text);
    if (!ValidateMoneyText(pProfile, text)) return Refuse(refusal, kPurchaseCostInvalid, kPurchaseFieldCost);
    u64 digits = 0;
    purchase->iUnitCost = ParseMoney(pProfile, text, &digits);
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

bool CheckPurchase(const LProfile* pProfile, LItemPurchase* typed, const char* supplier, LRefusal* refusal) {
  const LItemPurchase& purchase = *typed;
  LRecord item;
  if (purchase.pszItemKey[0] == 0 || !item.Open(pProfile->TablePath(kTableItems), purchase.pszItemKey)) {
    return Refuse(refusal, kPurchaseItemMissing, "");
  }
  if (!IsValidOrderDate(purchase.pszDate)) return Refuse(refusal, kPurchaseBadDate, kPurchaseFieldDate);
  if (!ReadTyped(pProfile, typed, refusal)) return false;
  if (!std::isfinite(purchase.dQuantity) || !(purchase.dQuantity > 0)) {
    return Refuse(refusal, kPurchaseQuantityNotPositive, kPurchaseFieldQuantity);
  }
  if (purchase.iUnitCost < 0 || purchase.iUnitCost >= kLMaxCurrencyMinorUnits) {
    return Refuse(refusal, kPurchaseCostInvalid, kPurchaseFieldCost);
  }
  if (supplier[0] == 0) return Refuse(refusal, kPurchaseSupplierMissing, kPurchaseFieldSupplier);
  LRecord location;
  if (purchase.pszLocation[0] == 0 ||
      !FindLocationByName(pProfile->TablePath(kTableLocations), &location, purchase.pszLocation)) {
    return Refuse(refusal, kPurchaseStockNotChanged, kPurchaseFieldLocation);
  }
  return true;
}

}  // namespace

bool ReceivePurchase(const LProfile* pProfile, const LItemPurchase& typed, char orderNumber[kLTextSize],
                     LRefusal* refusal) {
  char supplier[kLTextSize];
  CopyTrimmed(supplier, typed.pszSupplier);
  LItemPurchase purchase = typed;
  if (!CheckPurchase(pProfile, &purchase, supplier, refusal)) return false;
  char supplierKey[kLTextSize];
  if (!FindOrAddSupplier(pProfile, supplier, supplierKey)) {
    return Refuse(refusal, kPurchaseSupplierNotSaved, kPurchaseFieldSupplier);
  }
  char number[kLTextSize];
  if (!ClaimReceiptOrderNumber(pProfile, number)) return Refuse(refusal, kPurchaseNoNumber, "");
  if (!ReceiveItemStock(pProfile, supplier, purchase.pszItemKey, purchase.pszLocation, purchase.iUnitCost,
                        purchase.iCostDigits, purchase.pszDate, purchase.pszNote, number, purchase.dQuantity)) {
    return Refuse(refusal, kPurchaseStockNotChanged, kPurchaseFieldLocation);
  }
  if (orderNumber != nullptr) LStrCopyN(orderNumber, number, kLTextSize);
  return true;
}
