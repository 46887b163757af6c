/*
 * Take records each successful stock change in takes_, which PutBack replays with the sign
 * reversed; a refused Take leaves earlier ones standing, so the caller must call PutBack.
 */
#include "inventory/LStockTaking.h"

#include "foundation/LLog.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "inventory/LStockChange.h"

bool LStockTaking::Take(LRecord* item, const char* location, double quantity) {
  // Returning before the push keeps refused takes out of takes_, so PutBack never adds stock that
  // did not leave.
  if (!ChangeItemStock(pProfile_, item, location, /*allowNegative=*/false, -quantity)) return false;
  Take_ take{};
  LStrCopyN(take.szItemKey, item->Key(), sizeof take.szItemKey);
  LStrCopyN(take.szLocation, location, sizeof take.szLocation);
  take.quantity = quantity;
  takes_.push_back(take);
  return true;
}

void LStockTaking::PutBack() {
  for (auto take = takes_.rbegin(); take != takes_.rend(); ++take) {
    LRecord item;
    // Only the key was kept, so the record is opened afresh; a failure is logged and the remaining
    // takes still go back.
    if (!item.Open(pProfile_->pItems->Path(), take->szItemKey) ||
        !ChangeItemStock(pProfile_, &item, take->szLocation, /*allowNegative=*/true, take->quantity)) {
      LogError("Stock of item %s at %s could not be put back", take->szItemKey, take->szLocation);
    }
  }
  // Emptied so that a second PutBack cannot add the same stock twice.
  takes_.clear();
}
