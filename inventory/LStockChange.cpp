#include "inventory/LStockChange.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "foundation/LLog.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LStockJournal.h"

namespace {

// Bills of materials that lead back to themselves are refused by the editor;
// this bound keeps a damaged record from recursing without end.
constexpr int kMaxBomDepth = 16;

bool ChangeStock(const LProfile* pProfile, LRecord* item, const char* locationName, bool allowNegative, double delta,
                 int depth);

bool StockRowHolds(double quantity) {
  return std::isfinite(quantity) && std::fabs(quantity) < kMaxStoredQuantity;
}

// A part's share of a built item's change, as the part's row holds it: rows
// and the part's total move by the same amount.
double PartChange(const LProfile* pProfile, double delta, double perUnit) {
  double rounded = 0;
  (void)FitStoredQuantity(pProfile, delta * perUnit, &rounded);
  return rounded;
}

// The change of one ordinary item's rows, applied to the record as read under
// its lock.
bool ApplyRowChange(const LProfile* pProfile, LRecord* record, const char* locationName, bool allowNegative,
                    double delta) {
  LStringLong text;
  record->GetStringLong(kItemLocationsAndQuantities, "", &text);
  LocationQuantityList rows;
  ParseLocationsAndQuantities(&rows, text.c_str());

  LocationQuantity* target = nullptr;
  char name[kLTextSize];
  for (LocationQuantity* row = rows.first; row && !target; row = row->next) {
    GetLocationName(pProfile, row->locationId, name);
    if (std::strcmp(name, locationName) == 0) target = row;
  }
  if (!target) {
    // A name in other letter case still means the same location: change its
    // row rather than add a second one for it.
    LRecord location;
    if (!FindLocationByName(pProfile->TablePath(kTableLocations), &location, locationName)) return false;
    for (LocationQuantity* row = rows.first; row && !target; row = row->next) {
      if (std::strcmp(row->locationId, location.Key()) == 0) target = row;
    }
    if (!target) {
      if (delta < 0 && !allowNegative) return false;
      target = rows.Append();
      LStrCopyN(target->locationId, location.Key(), sizeof target->locationId);
    }
  }
  if (delta < 0 && !allowNegative && -delta > target->quantity) return false;
  // A row the stored text cannot hold exactly would stop changing (10^17 +
  // 1 is 10^17) while sales and receipts still wrote their history lines.
  if (!StockRowHolds(target->quantity + delta) || !StockRowHolds(record->GetDouble(kItemQuantity) + delta)) {
    return false;
  }
  target->quantity += delta;
  if (target->warnQuantity >= target->quantity && record->GetBool(kItemCheckWarningEmail, false)) {
    record->SetString(kItemSendWarningEmail, "1");
  }

  LStringLong rewritten;
  double total = 0;
  for (const LocationQuantity* row = rows.first; row; row = row->next) {
    AppendLocationEntry(&rewritten, row->locationId, row->quantity, row->warnQuantity, row->idealQuantity,
                        pProfile->NumberOfDigitsAfterDecimalPoint);
    total += row->quantity;
  }
  record->SetString(kItemLocationsAndQuantities, rewritten.c_str());
  record->SetDouble(kItemQuantity, total);
  return true;
}

bool ChangeOrdinaryItem(const LProfile* pProfile, LRecord* item, const char* locationName, bool allowNegative,
                        double delta) {
  const char* itemsPath = pProfile->pItems->Path();
  char key[kLTextSize];
  LStrCopyN(key, item->Key(), sizeof key);
  struct RowChange {
    const LProfile* pProfile;
    const char* locationName;
    bool allowNegative;
    double delta;
  } rowChange{pProfile, locationName, allowNegative, delta};
  const bool bChanged = UpdateStockRecord(
      itemsPath, key, locationName, delta,
      [](LRecord* record, void* pContext) {
        const auto* pChange = static_cast<const RowChange*>(pContext);
        return ApplyRowChange(pChange->pProfile, record, pChange->locationName, pChange->allowNegative, pChange->delta);
      },
      &rowChange);
  // The caller goes on with the item as it is now, whoever changed it last.
  if (!LRecordTable::LoadRecord(itemsPath, key, item)) LogWarning("Item %s could not be read back", key);
  return bChanged;
}

bool ChangeBuiltItem(const LProfile* pProfile, const LRecord* item, const char* locationName, bool allowNegative,
                     double delta, int depth) {
  LStringLong text;
  item->GetStringLong(kItemBillOfMaterials, "", &text);
  BomEntryList parts;
  ParseBillOfMaterials(&parts, text.c_str());
  for (const BomEntry* part = parts.first; part; part = part->next) {
    LRecord partItem;
    if (LoadItemByCode(pProfile, &partItem, part->itemCode) &&
        ChangeStock(pProfile, &partItem, locationName, allowNegative, PartChange(pProfile, delta, part->quantity),
                    depth + 1)) {
      continue;
    }
    for (const BomEntry* done = parts.first; done != part; done = done->next) {
      LRecord undo;
      if (!LoadItemByCode(pProfile, &undo, done->itemCode)) continue;
      if (!ChangeStock(pProfile, &undo, locationName, /*allowNegative=*/true,
                       -PartChange(pProfile, delta, done->quantity), depth + 1)) {
        LogError("Stock of part %s at %s could not be put back", done->itemCode, locationName);
      }
    }
    return false;
  }
  return true;
}

bool ChangeStock(const LProfile* pProfile, LRecord* item, const char* locationName, bool allowNegative, double delta,
                 int depth) {
  if (!std::isfinite(delta) || !locationName || !locationName[0] || !item->IsBound() || !item->Key()[0]) return false;
  if (depth > kMaxBomDepth) {
    LogError("Bill of materials of item %s is nested too deeply", item->Key());
    return false;
  }
  if (item->IsDirty()) (void)item->Save();
  if (RecordHasBillOfMaterials(item)) {
    return ChangeBuiltItem(pProfile, item, locationName, allowNegative, delta, depth);
  }
  return ChangeOrdinaryItem(pProfile, item, locationName, allowNegative, delta);
}

// The writer's own guard, whatever road the change came by: a change is
// read and rounded to the business's quantity decimals where it is typed or
// read from a file, a peer or a record, so that rows, total and history line
// agree. One that no row can hold, or that still has finer decimals than the
// rows keep (a road that forgot to round), is refused rather than rounded
// here, behind the back of the history line made from it. *delta gets the
// value as the rows hold it, without the last bit of binary noise.
bool FitChange(const LProfile* pProfile, double* delta) {
  double rounded = 0;
  if (FitStoredQuantity(pProfile, *delta, &rounded) == LQuantityFit::kTooLarge) return false;
  // A few units in the last place of the value are the noise of its binary
  // form (5.00 - 2.33), not decimals of its own.
  const double noise = 8 * DBL_EPSILON * std::fmax(1.0, std::fabs(*delta));
  if (std::fabs(rounded - *delta) > noise) return false;
  *delta = rounded;
  return true;
}

}  // namespace

bool ChangeItemStock(const LProfile* pProfile, LRecord* item, const char* locationName, bool allowNegative,
                     double delta) {
  if (!FitChange(pProfile, &delta)) return false;
  return ChangeStock(pProfile, item, locationName, allowNegative, delta, 0);
}

namespace {

// ChangeStock's decision without its writes: the rows of a copy of each
// record as stored are changed and thrown away.
bool WouldChange(const LProfile* pProfile, const LRecord& item, const char* locationName, bool allowNegative,
                 double delta, int depth) {
  if (!locationName || !locationName[0] || depth > kMaxBomDepth) return false;
  if (!RecordHasBillOfMaterials(&item)) {
    LRecord copy;  // unbound: never saved
    LRecord::CopyFields(&copy, &item);
    return ApplyRowChange(pProfile, &copy, locationName, allowNegative, delta);
  }
  LStringLong text;
  item.GetStringLong(kItemBillOfMaterials, "", &text);
  BomEntryList parts;
  ParseBillOfMaterials(&parts, text.c_str());
  for (const BomEntry* part = parts.first; part; part = part->next) {
    LRecord partItem;
    if (!LoadItemByCode(pProfile, &partItem, part->itemCode) ||
        !WouldChange(pProfile, partItem, locationName, allowNegative, PartChange(pProfile, delta, part->quantity),
                     depth + 1)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool StockChangeAccepted(const LProfile* pProfile, const char* itemKey, const char* locationName, bool allowNegative,
                         double delta) {
  LRecord item;
  if (!itemKey || !itemKey[0] || !FitChange(pProfile, &delta)) return false;
  if (!item.Open(pProfile->pItems->Path(), itemKey) && !LoadItemByCode(pProfile, &item, itemKey)) return false;
  const bool bAccepted = WouldChange(pProfile, item, locationName, allowNegative, delta, 0);
  item.Release();
  return bAccepted;
}

bool ChangeStockRows(const LProfile* pProfile, LRecord* record, const char* locationName, bool allowNegative,
                     double delta) {
  return ApplyRowChange(pProfile, record, locationName, allowNegative, delta);
}

bool UndoStockRowChange(const LProfile* pProfile, const char* itemKey, const char* locationName, double delta,
                        const char* rowsBefore) {
  const char* itemsPath = pProfile->pItems->Path();
  bool bNotWritten = false;
  const bool bUndone = LRecordTable::Update(itemsPath, itemKey, /*bCreate=*/false, [&](LRecord* record) {
    LStringLong now;
    record->GetStringLong(kItemLocationsAndQuantities, "", &now);
    if (std::strcmp(now.c_str(), rowsBefore) == 0) {
      bNotWritten = true;
      return false;
    }
    if (!ApplyRowChange(pProfile, record, locationName, /*allowNegative=*/true, -delta)) {
      LogError("Stock of item %s at %s could not be put back", itemKey, locationName);
      bNotWritten = true;
      return false;
    }
    return true;
  });
  if (bUndone || bNotWritten) return true;
  // A deleted item has no stock to put back; anything else is tried again.
  LRecord probe;
  return !probe.Open(itemsPath, itemKey);
}

bool ReceiveItemStock(const LProfile* pProfile, const char* supplier, const char* itemKey, const char* locationName,
                      i64 unitCost, int costDigits, const char* date, const char* note, const char* orderNumber,
                      double quantity) {
  if (!itemKey || !itemKey[0] || !FitChange(pProfile, &quantity)) return false;
  LRecord item;
  if (!item.Open(pProfile->pItems->Path(), itemKey) && !LoadItemByCode(pProfile, &item, itemKey)) return false;
  LPreparedHistoryLine line;
  if (!PrepareReceiveHistoryLine(pProfile, &line, item.Key(), locationName, supplier, date, note, unitCost, orderNumber,
                                 costDigits, quantity)) {
    // Without a date there is no day file: the stock alone changes.
    LogError("Receive history line of item %s has no date", item.Key());
    return ChangeItemStock(pProfile, &item, locationName, /*allowNegative=*/true, quantity);
  }
  return ChangeItemStockWithLine(pProfile, &item, locationName, /*allowNegative=*/true, quantity, line);
}
