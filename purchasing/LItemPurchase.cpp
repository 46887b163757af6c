#include "purchasing/LItemPurchase.h"

#include <cmath>

#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LProfile.h"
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

bool CheckPurchase(const LProfile* pProfile, const LItemPurchase& purchase, const char* supplier, LRefusal* refusal) {
  LRecord item;
  if (purchase.pszItemKey[0] == 0 || !item.Open(pProfile->TablePath(kTableItems), purchase.pszItemKey)) {
    return Refuse(refusal, kPurchaseItemMissing, "");
  }
  if (!IsValidOrderDate(purchase.pszDate)) return Refuse(refusal, kPurchaseBadDate, kPurchaseFieldDate);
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

bool ReceivePurchase(const LProfile* pProfile, const LItemPurchase& purchase, char orderNumber[kLTextSize],
                     LRefusal* refusal) {
  char supplier[kLTextSize];
  CopyTrimmed(supplier, purchase.pszSupplier);
  if (!CheckPurchase(pProfile, purchase, supplier, refusal)) return false;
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
