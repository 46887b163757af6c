#pragma once

#include <functional>
#include <vector>

#include "foundation/LTypes.h"
#include "inventory/LRefusal.h"
#include "inventory/LStockJournal.h"
#include "inventory/LStockMovements.h"

class LProfile;

// The one road a sale, a receipt and a return take once their own checks
// have passed: every row's history line is made first, so that the journal
// holds them; then, as one stock operation, every row's stock changes under
// its item's lock (decided there against the stock as stored), the partner
// is written, and the lines are appended. A row that cannot change puts back
// the rows before it; nothing is written then. What differs between the
// operations is given here: the change of each row, its line, the partner
// step and the messages.

// One row's change: delta, already rounded as the stock row holds it
// (FitStoredQuantity), is added to the stock (negative takes stock away);
// 0 leaves the row out. amount and digits are the unit price or cost its
// history line carries.
struct LMovementStep {
  double delta = 0;
  i64 amount = 0;
  int digits = 0;
};

// The messages of an operation, each with the field it names (a row's field
// comes with the row's index).
struct LMovementMessages {
  const char* szItemGone;  // the row's item is no longer there
  const char* szItemGoneField;
  const char* szNotChanged;  // the stock refused the change (not enough, too much)
  const char* szNotChangedField;
  const char* szNotSaved;  // the journal or the lines could not be written (kMovementFieldRows, no row)
};

// Makes the history line of a row whose item has the key itemKey.
using LMovementLineMaker = std::function<bool(const char* itemKey, const LStockMovementRow& row,
                                              const LMovementStep& step, LPreparedHistoryLine* line)>;

// Writes the partner (customer or supplier) once every row's stock has
// changed; false with the refusal set refuses the movement (its stock is put
// back). undo is called when the lines could not be written afterwards.
struct LMovementPartner {
  std::function<bool(LRefusal* refusal)> write;
  std::function<void()> undo;
};

// Moves the rows' stock. steps holds one step per row. False with the
// refusal when a row's item is gone or its stock refused the change, the
// partner refused, or the journal or lines could not be written; then no
// stock, line or partner was written. A row whose item, or a part of it, is
// held by another writer past the lock wait is refused with the message that
// names that item as in use (FormatItemInUse), whichever message the
// operation gives for a gone item or a refused change.
[[nodiscard]] bool MoveStockRows(const LProfile* pProfile, const LStockMovementRow* rows,
                                 const std::vector<LMovementStep>& steps, bool allowNegative,
                                 const LMovementMessages& messages, const LMovementLineMaker& makeLine,
                                 const LMovementPartner& partner, LRefusal* refusal);

// The row's quantity text read as it was typed (ReadQuantityAsStored: the
// same reading the checks give it, "2.5" two and a half in every business)
// and as the stock row holds it: rounded to the business's quantity
// decimals (0 for a text the checks refused).
[[nodiscard]] double StoredRowQuantity(const LProfile* pProfile, const char* quantityText);

// The message for a row whose item could not be read (LoadMovementRowItem):
// that the item is in use (FormatItemInUse) when its record is still there,
// held by another writer past the lock wait. False, message untouched, when
// the item is gone. key is the item's key when it was read before ("" when
// not).
[[nodiscard]] bool FormatUnreadItemInUse(const LProfile* pProfile, const LStockMovementRow& row, const char* key,
                                         char message[kLTextSize]);

// The row's item: by its key when the form knows it, else by its code.
[[nodiscard]] bool LoadMovementRowItem(const LProfile* pProfile, const LStockMovementRow& row, LRecord* item);
