/*
 * Hands purchasing's functions to the inventory core and to order generation as callbacks, so
 * those can call them without naming purchasing's customer and receipt code.
 */
#include "purchasing/LPurchasingHooks.h"

#include "inventory/LCustomerRecords.h"
#include "inventory/LHistoryRecordDelete.h"
#include "inventory/LProfile.h"
#include "purchasing/LCustomers.h"
#include "purchasing/LOrderReceipts.h"
#include "purchasing/LRecurringOrders.h"

namespace {

void CorrectOrderAfterHistoryDelete(const LProfile* pProfile, const char* orderNumber, const char* itemCode,
                                    double quantity) {
  // A history line that names no order has no receipt to correct.
  if (!orderNumber || !orderNumber[0]) return;
  CorrectOrderReceipt(pProfile, orderNumber, itemCode, quantity);
}

}  // namespace

void RegisterPurchasingHooks() {
  SetOrderReceiptCorrection(CorrectOrderAfterHistoryDelete);
  InstallRecurringLineOptions();
  SetAddCustomerHook(FindOrAddCustomer);
}
