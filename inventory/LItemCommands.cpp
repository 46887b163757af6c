/*
 * Runs a list of item commands in one pass and changes stock through the profile's item records. A
 * typed quantity passes two gates before any write: ReadQuantity parses it, then FitStoredQuantity
 * rounds it to what a stock row can hold. Both stock commands then aim at the location
 * FindFirstLocationWithStock names, one adding to its stock and the other replacing it. A command
 * that fails does not stop those after it, but the result stays -1.
 */
#include "inventory/LItemCommands.h"

#include <cmath>
#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LStockChange.h"

namespace {

constexpr char kImportItems[] = "--importitems";
constexpr char kUpdateStock[] = "--updatestock";
constexpr char kSetStock[] = "--setstock";

// The quantity operand in the business's format; false when it is no number.
bool ReadQuantity(const LProfile* pProfile, const char* text, double* out) {
  if (!text || !*text) return false;
  return ReadEnteredQuantity(pProfile, text, out) == LEnteredNumber::kValid && std::isfinite(*out);
}

bool UpdateStock(const LProfile* pProfile, const char* code, double quantity) {
  LRecord item;
  if (!LoadItemByCode(pProfile, &item, code)) return false;
  char location[kLTextSize] = {};
  FindFirstLocationWithStock(pProfile, code, location);
  // The change as the row holds it; one that rounds to nothing is refused.
  double change = 0;
  if (FitStoredQuantity(pProfile, quantity, &change) != LQuantityFit::kFits) return false;
  return ChangeItemStock(pProfile, &item, location, /*allowNegative=*/true, change);
}

}  // namespace

bool SetItemStock(const LProfile* pProfile, const char* itemCode, double typed) {
  // The row holds the quantity rounded to the business's decimals; one it
  // cannot hold is refused, not stored cut or turned into nothing.
  double quantity = 0;
  if (FitStoredQuantity(pProfile, typed, &quantity) != LQuantityFit::kFits) return false;
  LRecord item;
  if (!LoadItemByCode(pProfile, &item, itemCode)) return false;
  char target[kLTextSize] = {};
  FindFirstLocationWithStock(pProfile, itemCode, target);
  // The rows are read from the record handed to the callback, not from the item loaded above,
  // which gives only its key; rows built from that earlier copy could undo a change made in
  // between.
  return LRecordTable::Update(pProfile->pItems->Path(), item.Key(), /*bCreate=*/false, [&](LRecord* pRecord) {
    LStringLong text;
    pRecord->GetStringLong(kItemLocationsAndQuantities, "", &text);
    LocationQuantityList rows;
    ParseLocationsAndQuantities(&rows, text.c_str());
    const bool bWarn = pRecord->GetBool(kItemCheckWarningEmail, false);
    LStringLong rebuilt;
    double total = 0;
    char name[kLTextSize];
    for (LocationQuantity* row = rows.first; row; row = row->next) {
      GetLocationName(pProfile, row->locationId, name);
      // An empty target means no location holds stock, so no row matches and the quantities are
      // written back as they were.
      if (target[0] && std::strcmp(name, target) == 0) {
        row->quantity = quantity;
        // With a warning level of 5, a new quantity of 5 or 3 raises the flag; 6 leaves it as it
        // was.
        if (bWarn && row->warnQuantity >= quantity) pRecord->SetString(kItemSendWarningEmail, "1");
      }
      // The text is rebuilt whole, so a row skipped here would be lost from the item.
      AppendLocationEntry(&rebuilt, row->locationId, row->quantity, row->warnQuantity, row->idealQuantity,
                          pProfile->NumberOfDigitsAfterDecimalPoint);
      // Summed after the replacement: rows of 4 and 6 with the first set to 10 give 16.
      total += row->quantity;
    }
    pRecord->SetString(kItemLocationsAndQuantities, rebuilt.c_str());
    pRecord->SetDouble(kItemQuantity, total);
    return true;
  });
}

int LItemCommandHandler::ProcessCommand(int count, char** arguments, char reply[kLCommandReplySize]) {
  LFormatToBuffer(reply, kLCommandReplySize, "OK");
  bStockChanged = false;
  bImportFailed = false;
  int result = 0;
  for (int i = 0; i < count; ++i) {
    const char* command = arguments[i] ? arguments[i] : "";
    // The operand count also tells the kind of command below: 1 is the import, 2 a stock command,
    // 0 unknown.
    const int operands = std::strcmp(command, kImportItems) == 0                                           ? 1
                         : std::strcmp(command, kUpdateStock) == 0 || std::strcmp(command, kSetStock) == 0 ? 2
                                                                                                           : 0;
    if (operands == 0) {
      char cut[kLTextSize];
      LFormatToBuffer(cut, sizeof cut, "%s", command);
      LFormatToBuffer(reply, kLCommandReplySize, "Unknown Command: %s", cut);
      result = -1;
      continue;
    }
    // A stock command at index 0 needs a count of at least 3; with 2 the run ends here.
    if (i + operands >= count) {
      // The operands are missing at the end of the list: nothing to run.
      result = -1;
      break;
    }
    if (operands == 1) {
      OnImportStarting();
      if (!ImportItemsXml(arguments[i + 1], pProfile_, &importMessage)) {
        bImportFailed = true;
        result = -1;
      }
      // Set even after a failed import, since the items before the refused one are already saved.
      bStockChanged = true;
      i += 1;
      continue;
    }
    const char* code = arguments[i + 1];
    double quantity = 0;
    bool bDone = ReadQuantity(pProfile_, arguments[i + 2], &quantity);
    if (bDone) {
      bDone = std::strcmp(command, kSetStock) == 0 ? SetItemStock(pProfile_, code, quantity)
                                                   : UpdateStock(pProfile_, code, quantity);
    }
    if (!bDone) result = -1;
    bStockChanged = bStockChanged || bDone;
    // Steps over the operands, so that a code or quantity is not read as a command.
    i += 2;
  }
  return result;
}
