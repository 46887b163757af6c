/*
 * Adds a customer the first time a business uses the name, through the installed hook if there is
 * one, otherwise by creating the record in the `Customers` table itself.
 */
#include "inventory/LCustomerRecords.h"

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCustomerRecord.h"
#include "inventory/LInventoryHooksInstalled.h"
#include "inventory/LProfile.h"

namespace {

LAddCustomerHook gAddCustomerHook = nullptr;

}  // namespace

void SetAddCustomerHook(LAddCustomerHook hook) {
  gAddCustomerHook = hook;
}

bool LIsAddCustomerHookSet() {
  return gAddCustomerHook != nullptr;
}

bool AddCustomerIfNew(const LProfile* pProfile, const char* customerName) {
  if (!customerName || !*customerName) return true;
  if (gAddCustomerHook) return gAddCustomerHook(pProfile, customerName);
  const char* table = pProfile->TablePath(kTableCustomers);
  if (LRecordTable::Exists(table, customerName)) return true;
  bool bExisted = false;
  const bool bWritten = LRecordTable::Update(table, customerName, /*bCreate=*/true, [&](LRecord* pRecord) {
    // Another sale may have added the customer after the Exists check above, so fields found here
    // mean the record is already there. Nothing is written then, and bExisted still makes the
    // result true.
    if (pRecord->Fields()) {
      bExisted = true;
      return false;
    }
    LCustomerRecord(*pRecord).SetContact("");
    return true;
  });
  return bWritten || bExisted;
}
