#include "inventory/LStockMovementRoad.h"

#include <string>

#include "foundation/LLog.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "inventory/LHeldItem.h"
#include "inventory/LItemCatalogue.h"
#include "inventory/LItemLookup.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"

namespace {

bool Refuse(LRefusal* refusal, const char* field, i32 row, const char* message) {
  refusal->Set(message, field, row);
  return false;
}

// Refuses a row whose item could not be read: as in use when its record is
// still there, else with the operation's message for a gone item. key is the
// item's key when the row was read before ("" when not).
bool RefuseUnreadItem(const LProfile* pProfile, const LStockMovementRow& row, const char* key, i32 index,
                      const LMovementMessages& messages, LRefusal* refusal) {
  char message[kLTextSize];
  if (!FormatUnreadItemInUse(pProfile, row, key, message)) {
    return Refuse(refusal, messages.szItemGoneField, index, messages.szItemGone);
  }
  return Refuse(refusal, messages.szItemGoneField, index, message);
}

// Refuses a row whose stock did not change. When the row's item, or a part
// of it, is held by another writer past the lock wait, that item is named as
// in use; otherwise the stock itself refused (not enough, too much).
bool RefuseUnchangedRow(const LProfile* pProfile, const char* key, i32 index, const LMovementMessages& messages,
                        LRefusal* refusal) {
  char message[kLTextSize];
  if (!FormatHeldItemInUse(pProfile, key, message)) {
    return Refuse(refusal, messages.szNotChangedField, index, messages.szNotChanged);
  }
  return Refuse(refusal, messages.szNotChangedField, index, message);
}

}  // namespace

bool FormatUnreadItemInUse(const LProfile* pProfile, const LStockMovementRow& row, const char* key,
                           char message[kLTextSize]) {
  std::string found = key && key[0] ? key : row.szItemKey;
  if (found.empty() && row.szItemCode[0]) {
    // The catalogue reads record files without their lock: it knows a held one.
    (void)LItemCatalogue::For(pProfile->pItems->Path()).KeyOfCode(row.szItemCode, &found);
  }
  if (found.empty() || !LRecordTable::Exists(pProfile->pItems->Path(), found.c_str())) return false;
  FormatItemInUse(row.szItemCode[0] ? row.szItemCode : ItemCodeOfKey(pProfile, found.c_str()).c_str(), message);
  return true;
}

double StoredRowQuantity(const LProfile* pProfile, const char* quantityText) {
  double rounded = 0;
  if (ReadQuantityAsStored(pProfile, quantityText, &rounded) != LQuantityReading::kValid) return 0;
  return rounded;
}

bool LoadMovementRowItem(const LProfile* pProfile, const LStockMovementRow& row, LRecord* item) {
  if (row.szItemKey[0]) return item->Open(pProfile->pItems->Path(), row.szItemKey);
  return row.szItemCode[0] && LoadItemByCode(pProfile, item, row.szItemCode);
}

bool MoveStockRows(const LProfile* pProfile, const LStockMovementRow* rows, const std::vector<LMovementStep>& steps,
                   bool allowNegative, const LMovementMessages& messages, const LMovementLineMaker& makeLine,
                   const LMovementPartner& partner, LRefusal* refusal) {
  const i32 count = static_cast<i32>(steps.size());
  std::vector<std::string> keys(steps.size());
  LPreparedHistoryLine lines;
  bool bLines = true;
  for (i32 i = 0; i < count; ++i) {
    const LMovementStep& step = steps[static_cast<u64>(i)];
    if (step.delta == 0) continue;
    LRecord item;
    if (!LoadMovementRowItem(pProfile, rows[i], &item)) {
      return RefuseUnreadItem(pProfile, rows[i], "", i, messages, refusal);
    }
    keys[static_cast<u64>(i)] = item.Key();
    LPreparedHistoryLine line;
    bLines = bLines && makeLine(item.Key(), rows[i], step, &line) && AddHistoryLine(&lines, line);
  }
  if (!bLines) {
    // Without a day to file them under, the stock still moves as one.
    LogError("History lines of a stock movement could not be made");
    lines = LPreparedHistoryLine();
  }

  // The checks before saw the stock as it was; each change below decides
  // again under the item's lock, against the stock as stored now.
  LStockOperation operation(pProfile);
  if (!operation.Begin(lines)) return Refuse(refusal, kMovementFieldRows, -1, messages.szNotSaved);
  for (i32 i = 0; i < count; ++i) {
    const LMovementStep& step = steps[static_cast<u64>(i)];
    if (step.delta == 0) continue;
    LRecord item;
    if (!item.Open(pProfile->pItems->Path(), keys[static_cast<u64>(i)].c_str())) {
      operation.Undo();
      return RefuseUnreadItem(pProfile, rows[i], keys[static_cast<u64>(i)].c_str(), i, messages, refusal);
    }
    if (!operation.ChangeStock(&item, rows[i].szLocation, allowNegative, step.delta)) {
      operation.Undo();
      return RefuseUnchangedRow(pProfile, keys[static_cast<u64>(i)].c_str(), i, messages, refusal);
    }
  }
  if (partner.write && !partner.write(refusal)) {
    operation.Undo();
    return false;
  }
  if (!operation.Finish()) {
    if (partner.undo) partner.undo();
    return Refuse(refusal, kMovementFieldRows, -1, messages.szNotSaved);
  }
  return true;
}
