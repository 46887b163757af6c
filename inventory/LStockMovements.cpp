#include "inventory/LStockMovements.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LLog.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCustomerRecords.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LStockChange.h"
#include "inventory/LStockJournal.h"
#include "inventory/LStockMovementRoad.h"
#include "inventory/LSupplierRecord.h"

namespace {

constexpr char kNoItems[] = "There are no items in your list.";
constexpr char kBlankItems[] = "There are blank items in your list.";
constexpr char kBlankLocations[] = "There are blank locations in your list.";
constexpr char kSupplierMissing[] = "Please enter supplier name.";
constexpr char kCostNegative[] = "Cost must be positive.";
constexpr char kCostInvalid[] = "Cost is invalid.";
constexpr char kReturnNotSaved[] = "The return could not be saved.";
constexpr char kReceiptNotSaved[] = "The receipt could not be saved.";
constexpr char kReturnExceedsStock[] = "Return quantity should not exceed stock quantity";
constexpr char kQuantityTooSmall[] = "The entered value \"%s\" is too small.";

bool Refuse(LRefusal* refusal, const char* field, i32 row, const char* message) {
  refusal->Set(message, field, row);
  return false;
}

bool LocationExists(const LProfile* pProfile, const char* name) {
  LRecord location;
  return *name && FindLocationByName(pProfile->TablePath(kTableLocations), &location, name);
}

// The commit check of a row's quantity (amount) text, as the list would have
// run it when the cell was typed; texts that came another way (the browser,
// a script) are held to the same rule.
bool CheckCellText(const LProfile* pProfile, const char* cellText, LMovementCell cell, bool damaged,
                   char message[kLTextSize]) {
  char text[kLTextSize];
  LStrCopyN(text, cellText, sizeof text);
  return CommitMovementCell(pProfile, cell, damaged, text, message);
}

// An amount at or beyond the largest a record can hold.
bool AmountTooLarge(i64 value) {
  return value >= kLMaxCurrencyMinorUnits;
}

// A cost as typed: not negative, and one a record can hold (tooLarge is the
// message for one that is not).
bool CheckCostAmount(const LProfile* pProfile, const char* amount, const char* tooLarge, char message[kLTextSize]) {
  u64 digits = 0;
  const i64 cost = ParseMoney(pProfile, amount, &digits);
  if (cost < 0) {
    LStrCopyN(message, kCostNegative, kLTextSize);
    return false;
  }
  if (AmountTooLarge(cost)) {
    LStrCopyN(message, tooLarge, kLTextSize);
    return false;
  }
  return true;
}

// The cost cell of a receive or return row: a valid amount, then as above.
bool CheckRowCost(const LProfile* pProfile, const char* amount, char message[kLTextSize]) {
  if (!CheckCellText(pProfile, amount, LMovementCell::kAmount, false, message)) return false;
  return CheckCostAmount(pProfile, amount, kCostInvalid, message);
}

void CutNote(const char* note, char out[kLTextSize]) {
  LStrCopyN(out, note ? note : "", kLTextSize);
}

// The receive history line of a receipt or return row (a return's quantity
// is negative), carrying its cost, without an order.
LMovementLineMaker ReceiveLines(const LProfile* pProfile, const char* supplier, const char* date, const char* note) {
  return [=](const char* itemKey, const LStockMovementRow& row, const LMovementStep& step, LPreparedHistoryLine* line) {
    return PrepareReceiveHistoryLine(pProfile, line, itemKey, row.szLocation, supplier, date, note, step.amount, "",
                                     step.digits, step.delta);
  };
}

// A receive (sign 1) or return (sign -1) row's change: its quantity as the
// stock row holds it, and its cost.
LMovementStep RowStep(const LProfile* pProfile, const LStockMovementRow& row, int sign) {
  LMovementStep step;
  step.delta = sign * StoredRowQuantity(pProfile, row.szQuantity);
  u64 digits = 0;
  step.amount = ParseMoney(pProfile, row.szAmount, &digits);
  step.digits = static_cast<int>(digits);
  return step;
}

}  // namespace

bool CommitMovementCell(const LProfile* pProfile, LMovementCell cell, bool damaged, char text[kLTextSize],
                        char message[kLTextSize]) {
  if (cell == LMovementCell::kQuantity) {
    double quantity = 0;
    const LEnteredNumber read = ReadEnteredQuantity(pProfile, text, &quantity);
    if (read == LEnteredNumber::kNotANumber) {
      LFormatToBuffer(message, kLTextSize, "The entered value \"%s\" is not valid number.", text);
      return false;
    }
    // A stock row holds quantities below 10^13 exactly; beyond that a receipt
    // would be written to history while the stock stopped changing.
    if (read == LEnteredNumber::kTooLarge) {
      LFormatToBuffer(message, kLTextSize, "The entered value \"%s\" is too large.", text);
      return false;
    }
    // The cell shows what the stock will move: the quantity rounded to the
    // decimals the rows keep. One that rounds to nothing keeps its digits, so
    // the row's own check refuses it with the dialog's message.
    double rounded = 0;
    if (FitStoredQuantity(pProfile, quantity, &rounded) == LQuantityFit::kFits) quantity = rounded;
    FormatQuantity(pProfile, text, quantity);
    return true;
  }
  if (damaged) LStrCopyN(text, "0", kLTextSize);
  char checked[kLTextSize];
  LStrCopyN(checked, text, sizeof checked);
  if (!ValidateMoneyText(pProfile, checked)) {
    LFormatToBuffer(message, kLTextSize, "The entered value \"%s\" is not valid.", text);
    return false;
  }
  NormalizeMoneyText(pProfile, text);
  return true;
}

bool CheckReturnCell(const LProfile* pProfile, LMovementCell cell, const char* text, char message[kLTextSize]) {
  if (cell == LMovementCell::kQuantity) {
    if (ParseQuantity(pProfile, text) >= 0) return true;
    LStrCopyN(message, "Qty must be positive.", kLTextSize);
    return false;
  }
  return CheckCostAmount(pProfile, text, "Cost is too high.", message);
}

bool CheckReceiveRow(const LProfile* pProfile, const LStockMovementRow& row, char message[kLTextSize]) {
  LRecord item;
  // A code that names no item, or a location that is no location, could not
  // have been filled in by the dialog: such a row is as good as blank. An
  // item held by another writer is named as in use.
  if (!LoadItemToChange(pProfile, &item, row.szItemCode, kBlankItems, message)) return false;
  if (!LocationExists(pProfile, row.szLocation)) {
    LStrCopyN(message, kBlankLocations, kLTextSize);
    return false;
  }
  if (!CheckCellText(pProfile, row.szQuantity, LMovementCell::kQuantity, false, message)) return false;
  // As the cell's check read it ("2.5" is two and a half in every business).
  double quantity = 0;
  (void)ReadEnteredQuantity(pProfile, row.szQuantity, &quantity);
  if (quantity < 0) {
    LStrCopyN(message, "The quantity cannot be negative.", kLTextSize);
    return false;
  }
  // A quantity that the stock row would hold as 0 receives nothing, yet would
  // write a history line: refused, as a sale of it is.
  double rounded = 0;
  if (FitStoredQuantity(pProfile, quantity, &rounded) == LQuantityFit::kRoundsToZero) {
    LFormatToBuffer(message, kLTextSize, kQuantityTooSmall, row.szQuantity);
    return false;
  }
  // The stock the receipt leads to must be one the row holds exactly, or the
  // receipt is refused here, before the supplier is written.
  if (!RecordHasBillOfMaterials(&item) &&
      !(GetItemLocationQuantity(pProfile, &item, row.szLocation, kStockQuantity) + quantity < kMaxStoredQuantity)) {
    LFormatToBuffer(message, kLTextSize, "The entered value \"%s\" is too large.", row.szQuantity);
    return false;
  }
  if (!CheckRowCost(pProfile, row.szAmount, message)) return false;
  return true;
}

namespace {

// The supplier named (ignoring case) by name, or a new one, takes the typed
// form of the name; an unchanged record is not written again. False when it
// could not be written; *pMadeKey gets the key of a supplier made here.
bool SaveSupplierName(const LProfile* pProfile, const char* name, char pMadeKey[kLTextSize]) {
  pMadeKey[0] = 0;
  const char* table = pProfile->TablePath(kTableSuppliers);
  LRecord supplier;
  auto pEnum = LRecordTable::Enumerate(table, &supplier);
  char stored[kLTextSize];
  bool bFound = false;
  while (supplier.IsBound()) {
    LSupplierView(supplier).Name(stored);
    if (strcasecmp(stored, name) == 0) {
      bFound = true;
      break;
    }
    pEnum->Next(&supplier);
  }
  if (!bFound) supplier.BindNew(table);
  if (bFound && std::strcmp(stored, name) == 0) return true;
  LSupplierRecord(supplier).SetName(name);
  if (!supplier.Save()) return false;
  if (!bFound) LStrCopyN(pMadeKey, supplier.Key(), kLTextSize);
  return true;
}

}  // namespace

bool ReceiveStock(const LProfile* pProfile, const LStockMovementRow* rows, i32 count, const char* supplier,
                  const char* date, const char* note, LRefusal* refusal) {
  char name[kLTextSize];
  LStrCopyN(name, supplier ? supplier : "", sizeof name);
  LTrimSpaces(name);
  if (!*name) return Refuse(refusal, kMovementFieldPartner, -1, kSupplierMissing);
  if (count <= 0) return Refuse(refusal, kMovementFieldRows, -1, kNoItems);
  char message[kLTextSize];
  for (i32 i = 0; i < count; ++i) {
    if (!CheckReceiveRow(pProfile, rows[i], message)) return Refuse(refusal, kMovementFieldRows, i, message);
  }

  char cutNote[kLTextSize];
  CutNote(note, cutNote);
  std::vector<LMovementStep> steps(static_cast<u64>(count));
  for (i32 i = 0; i < count; ++i) steps[static_cast<u64>(i)] = RowStep(pProfile, rows[i], 1);
  const LMovementLineMaker makeLine = ReceiveLines(pProfile, name, date, cutNote);
  // The supplier is written once every row's stock has changed; one made
  // here goes again when the lines cannot be written.
  char madeSupplier[kLTextSize] = {};
  LMovementPartner partner;
  partner.write = [&](LRefusal* pRefusal) {
    return SaveSupplierName(pProfile, name, madeSupplier) ||
           Refuse(pRefusal, kMovementFieldPartner, -1, kReceiptNotSaved);
  };
  partner.undo = [&] {
    if (madeSupplier[0]) (void)LRecordTable::Delete(pProfile->TablePath(kTableSuppliers), madeSupplier);
  };
  const LMovementMessages messages = {kBlankItems, kMovementFieldRows, kReceiptNotSaved, kMovementFieldRows,
                                      kReceiptNotSaved};
  return MoveStockRows(pProfile, rows, steps, /*allowNegative=*/true, messages, makeLine, partner, refusal);
}

double ReturnableStock(const LProfile* pProfile, const char* itemCode, const char* location) {
  LRecord item;
  if (!LoadItemByCode(pProfile, &item, itemCode) || RecordHasBillOfMaterials(&item)) return 0;
  return GetItemLocationQuantity(pProfile, &item, location, kStockQuantity);
}

bool CheckReturnRow(const LProfile* pProfile, const LStockMovementRow& row, char message[kLTextSize]) {
  if (!*row.szItemCode) {
    LStrCopyN(message, kBlankItems, kLTextSize);
    return false;
  }
  if (!*row.szLocation) {
    LStrCopyN(message, kBlankLocations, kLTextSize);
    return false;
  }
  if (!CheckCellText(pProfile, row.szQuantity, LMovementCell::kQuantity, false, message)) return false;
  // The quantity as the stock row and the history line will hold it: one
  // that rounds to nothing returns nothing.
  const double quantity = StoredRowQuantity(pProfile, row.szQuantity);
  if (!(quantity > 0)) {
    LStrCopyN(message, "There are invalid quantity values in your list.", kLTextSize);
    return false;
  }
  // An item held by another writer is named as in use; one that is gone has
  // no stock to return.
  LRecord item;
  if (!LoadItemToChange(pProfile, &item, row.szItemCode, "", message) && message[0]) return false;
  const double stock = ReturnableStock(pProfile, row.szItemCode, row.szLocation);
  if (!(stock > 0)) {
    LStrCopyN(message, "There is an invalid stock quantity value in your list.", kLTextSize);
    return false;
  }
  if (quantity > stock) {
    LStrCopyN(message, kReturnExceedsStock, kLTextSize);
    return false;
  }
  if (!CheckRowCost(pProfile, row.szAmount, message)) return false;
  if (*row.szAmount && !std::strpbrk(row.szAmount, "0123456789")) {
    LStrCopyN(message, "Enter a proper cost currency value. For description only (non charge items) enter 0.",
              kLTextSize);
    return false;
  }
  return true;
}

bool ReturnStock(const LProfile* pProfile, const LStockMovementRow* rows, i32 count, const char* supplier,
                 const char* date, const char* note, LRefusal* refusal) {
  const char* name = supplier ? supplier : "";
  if (!*name) return Refuse(refusal, kMovementFieldPartner, -1, kSupplierMissing);
  if (count <= 0) return Refuse(refusal, kMovementFieldRows, -1, kNoItems);
  char message[kLTextSize];
  for (i32 i = 0; i < count; ++i) {
    if (!CheckReturnRow(pProfile, rows[i], message)) return Refuse(refusal, kMovementFieldRows, i, message);
  }

  char cutNote[kLTextSize];
  CutNote(note, cutNote);
  std::vector<LMovementStep> steps(static_cast<u64>(count));
  for (i32 i = 0; i < count; ++i) steps[static_cast<u64>(i)] = RowStep(pProfile, rows[i], -1);
  const LMovementLineMaker makeLine = ReceiveLines(pProfile, name, date, cutNote);
  // Each row's stock is taken under its item's lock against the stock as
  // stored now; one that no longer has enough refuses the whole return.
  const LMovementMessages messages = {kReturnExceedsStock, kMovementFieldRows, kReturnExceedsStock, kMovementFieldRows,
                                      kReturnNotSaved};
  return MoveStockRows(pProfile, rows, steps, /*allowNegative=*/false, messages, makeLine, LMovementPartner(), refusal);
}
