#pragma once

#include "foundation/LTypes.h"
#include "foundation/LWritesRecord.h"

class LProfile;
class LRecord;

// The one operation through which stock changes.
//
// ChangeItemStock adds delta (possibly negative) to the item's stock at the
// location called locationName. The change is made as one step under the item
// record's exclusive lock: the record is read again from the disk, changed and
// written before the lock is released, so changes made at the same moment by
// other threads or processes (the desktop and the browser selling the same
// item) all count. The caller's record is first saved when it holds unsaved
// edits and afterwards holds the item as written.
//
// The row of the location is the first whose location record is named exactly
// locationName, else the first for the location that name finds ignoring case;
// without one a row is added. Every row is written again with the business's
// quantity decimals; `Quantity` becomes the sum of the (unrounded) rows, and
// `SendWaringEmail` is set when warnings are wanted and the changed row fell to
// its warning level.
//
// delta must already be rounded to the business's quantity decimals (as the
// rows hold it): every road rounds a quantity where it reads it, so that rows,
// total and any history line say the same. A built item's parts move by their
// share rounded the same way.
//
// False, and nothing changed, when: delta is not a finite number below 10^13
// in size, delta has finer decimals than the rows keep (0.001, or 0.0033 where
// rows keep two: a road that forgot to round is refused, not rounded behind
// the back of its history line), the item is
// not a saved record of the business, the location is unknown, a decrease
// without allowNegative exceeds the row's quantity (or there is no row), or
// the record could not be written. A built item changes the stock of each of
// its parts (delta times the part's quantity per unit); when one part fails,
// the parts changed before it are put back, so either every part changes or
// none.
LWRITES_RECORD [[nodiscard]] bool ChangeItemStock(const LProfile* pProfile, LRecord* item, const char* locationName,
                                                  bool allowNegative, double delta);

// Receives quantity (negative for a return) of an item at a location and
// writes the receive history line, as one operation (LStockJournal.h).
// itemKey is the item's key, or else its code. Stock may go below zero. False
// when the item or location is unknown, the quantity is not a finite number,
// the stock could not be changed (as ChangeItemStock refuses it: a quantity
// finer than the rows keep too) or the line could not be written; then stock
// and history are as before. The line names the item by its key.
[[nodiscard]] bool ReceiveItemStock(const LProfile* pProfile, const char* supplier, const char* itemKey,
                                    const char* locationName, i64 unitCost, int costDigits, const char* date,
                                    const char* note, const char* orderNumber, double quantity);

// Whether ChangeItemStock (ReceiveItemStock) would make this change to the
// item of itemKey (or else of that code) as it is stored now. Nothing is
// written: an operation that writes other records before the stock (a
// supplier, an order number) decides with it first, so that a change refused
// for its quantity writes nothing at all.
[[nodiscard]] bool StockChangeAccepted(const LProfile* pProfile, const char* itemKey, const char* locationName,
                                       bool allowNegative, double delta);

// Puts back one journaled change of an item's stock rows noted without its
// staged record (by an older version of the journal): nothing when the rows
// are still rowsBefore (the record was never written), else the change of
// -delta at the location. False when the item exists but could not be changed
// (tried again later).
[[nodiscard]] bool UndoStockRowChange(const LProfile* pProfile, const char* itemKey, const char* locationName,
                                      double delta, const char* rowsBefore);

// The change of ChangeItemStock applied to an item record read under its lock
// (not written here): the location's row moves by delta and the rows are
// rewritten as described there. False, and the record unchanged, when the
// location is unknown or a decrease without allowNegative exceeds the row.
LWRITES_RECORD [[nodiscard]] bool ChangeStockRows(const LProfile* pProfile, LRecord* record, const char* locationName,
                                                  bool allowNegative, double delta);
