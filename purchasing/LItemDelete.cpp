/*
 * Removes one location's rows from an item, and the item's record and picture when nothing worth
 * keeping remains. Checks that apply to either outcome come first. The update callback then
 * filters the rows and either writes the rest back or reports through bNoneLeft that the whole
 * item should go. Only in that second case are history and transfer references checked, since a
 * surviving item keeps its key.
 */
#include "purchasing/LItemDelete.h"

#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemPictureFile.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemRows.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "purchasing/LReferenceChecks.h"

bool DeleteItemAtLocation(const LProfile* pProfile, const char* itemKey, const char* locationName, LRefusal* pRefusal,
                          LItemDeleteRule rule) {
  if (itemKey == nullptr || itemKey[0] == 0) return true;
  const char* itemsPath = pProfile->pItems->Path();
  LRecord item;
  // This copy supplies the item's name for the refusal text further down; the rows are read again
  // inside the update.
  if (!LRecordTable::LoadRecord(itemsPath, itemKey, &item)) return true;
  if (IsItemInAnyBillOfMaterials(pProfile, itemKey)) {
    pRefusal->Set(kItemDeleteInBillOfMaterials);
    return false;
  }
  if (ItemReferencedByOrders(pProfile, itemKey)) {
    pRefusal->Set(kItemDeleteInOrders);
    return false;
  }
  // A null location name acts as the empty one, which matches rows whose location record is
  // missing.
  const char* name = locationName != nullptr ? locationName : "";
  // Separates the two reasons Update can return false: nothing left to keep, or a failed write.
  bool bNoneLeft = false;
  char picture[kLTextSize] = {};
  const bool bRewritten = LRecordTable::Update(itemsPath, itemKey, /*bCreate=*/false, [&](LRecord* record) {
    LItemView(*record).Picture(picture);
    LStringLong text;
    record->GetStringLong(kItemLocationsAndQuantities, "", &text);
    LocationQuantityList rows;
    ParseLocationsAndQuantities(&rows, text.c_str());
    LStringLong kept;
    double quantity = 0;
    double warn = 0;
    double ideal = 0;
    bool bAnyKept = false;
    bool bAnyStockKept = false;
    for (const LocationQuantity* row = rows.first; row; row = row->next) {
      char rowName[kLTextSize];
      GetLocationName(pProfile, row->locationId, rowName);
      if (std::strcmp(rowName, name) == 0) continue;
      bAnyKept = true;
      if (row->quantity != 0) bAnyStockKept = true;
      quantity += row->quantity;
      warn += row->warnQuantity;
      ideal += row->idealQuantity;
      AppendLocationEntry(&kept, row->locationId, row->quantity, row->warnQuantity, row->idealQuantity,
                          pProfile->NumberOfDigitsAfterDecimalPoint);
    }
    // Example: rows A 0, B 5 and C 0, with B removed. Under kNoStockLeft the whole item goes;
    // under kNoLocationLeft A and C are written back with a total of 0. A negative quantity counts
    // as stock, so it keeps the item.
    if (!bAnyKept || (rule == LItemDeleteRule::kNoStockLeft && !bAnyStockKept)) {
      bNoneLeft = true;
      return false;
    }
    record->SetString(kItemLocationsAndQuantities, kept.c_str());
    record->SetDouble(kItemQuantity, quantity);
    record->SetDouble(kItemWarnQuantity, warn);
    record->SetDouble(kItemIdealQuantity, ideal);
    return true;
  });
  if (!bNoneLeft) return bRewritten;
  const LReference reference = FindItemReference(pProfile, itemKey);
  if (reference != LReference::kNone) {
    char code[kLTextSize];
    item.GetString(kItemName, "", code);
    char message[kLTextSize];
    LFormatToBuffer(message, sizeof message, kItemDeleteInTransaction, code);
    pRefusal->Set(message);
    return false;
  }
  if (!LRecordTable::Delete(itemsPath, itemKey)) return false;
  // The picture goes with the record that named it; no other record names
  // an item's own picture file.
  (void)DiscardItemPicture(pProfile, picture);
  return true;
}
