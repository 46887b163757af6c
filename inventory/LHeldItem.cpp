/*
 * Finds which item's record file is locked when a stock change or an open fails, and words the
 * message for it. FindHeldItem hands a non-empty key to the recursive FindHeld, which probes the
 * item and then its parts. The lock is probed afresh on each call, so an answer describes that
 * moment only.
 */
#include "inventory/LHeldItem.h"

#include "foundation/LFileLock.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LItemCatalogue.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LProfile.h"

namespace {

// Bills of materials that lead back to themselves are refused by the editor;
// this bound keeps a damaged one from being followed without end.
constexpr int kMaxPartDepth = 16;

// Depth first: a part's own parts are searched before the next part of the bill. code is written
// only when the result is true.
bool FindHeld(const LProfile* pProfile, LItemCatalogue& catalogue, const char* itemKey, int depth, std::string* code) {
  if (IsItemRecordHeld(pProfile, itemKey)) {
    *code = ItemCodeOfKey(pProfile, itemKey);
    return true;
  }
  const LCatalogueItemRef item = catalogue.Item(itemKey);
  // The item asked for has depth 0, so one at depth 16 is still probed above, but its bill is not
  // followed.
  if (!item || !item->HasBillOfMaterials() || depth >= kMaxPartDepth) return false;
  LStringLong text;
  item->BillOfMaterials(&text);
  BomEntryList parts;
  ParseBillOfMaterials(&parts, text.c_str());
  for (const BomEntry* part = parts.first; part; part = part->next) {
    std::string partKey;
    // A part code without a key is passed over; the parts after it are still searched.
    if (!catalogue.KeyOfCode(part->itemCode, &partKey)) continue;
    if (FindHeld(pProfile, catalogue, partKey.c_str(), depth + 1, code)) return true;
  }
  return false;
}

}  // namespace

bool IsItemRecordHeld(const LProfile* pProfile, const char* itemKey) {
  if (!itemKey || !itemKey[0]) return false;
  char path[kLTextSize];
  LRecordTable::MakeRecordPath(path, pProfile->pItems->Path(), itemKey);
  return LIsFileLocked(path);
}

bool FindHeldItem(const LProfile* pProfile, const char* itemKey, std::string* code) {
  if (!itemKey || !itemKey[0]) return false;
  return FindHeld(pProfile, LItemCatalogue::For(pProfile->pItems->Path()), itemKey, 0, code);
}

bool FormatHeldItemInUse(const LProfile* pProfile, const char* itemKey, char message[kLTextSize]) {
  std::string held;
  // The holder may have let go since the change failed, so a caller needs its own message for
  // false.
  if (!FindHeldItem(pProfile, itemKey, &held)) return false;
  FormatItemInUse(held.c_str(), message);
  return true;
}

std::string ItemCodeOfKey(const LProfile* pProfile, const char* itemKey) {
  std::string code;
  std::string description;
  // A record with an empty code also falls back to the key, so the message names something.
  if (LItemCatalogue::For(pProfile->pItems->Path()).Names(itemKey, &code, &description) && !code.empty()) {
    return code;
  }
  return itemKey;
}

void FormatUnopenedItem(const LProfile* pProfile, const char* itemKey, const char* missing, char message[kLTextSize]) {
  if (itemKey && itemKey[0] && LRecordTable::Exists(pProfile->pItems->Path(), itemKey)) {
    FormatItemInUse(ItemCodeOfKey(pProfile, itemKey).c_str(), message);
    return;
  }
  LStrCopyN(message, missing, kLTextSize);
}
