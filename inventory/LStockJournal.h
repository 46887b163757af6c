#pragma once

#include <string>

#include "foundation/LTypes.h"

class LProfile;
class LRecord;

// A stock change and its history line as one operation.
//
// Before anything changes, an intent file is written into the folder
// "StockJournal" of the business's data folder: the day file and the exact
// history line to append. Every item record the change writes first adds one
// entry (item key, location, delta and the item's stock rows before), made
// under the item's lock just before the record is written. Right before the
// line goes into the day file (under the day file's lock) the intent notes the
// offset it is written at. When all is done the intent file is removed.
//
// The writer holds an exclusive lock on its intent file for the whole
// operation, so an intent whose lock can be taken belongs to a process that
// died in the middle. Such an intent is finished at the next open of the
// business (LProfile::SetDataFolder runs RecoverStockJournal) and before every
// journaled change: when its line is in the day file at the noted offset the
// operation was complete and only the intent goes; otherwise every stock
// change it made is undone (an item whose rows are still as before was never
// written). Stock and history therefore always add up, and an operation that
// was answered as done is never undone.

// A history line ready to append: the day file and the line with its CR LF.
struct LPreparedHistoryLine {
  char szPath[kLTextSize] = {};
  std::string text;
};

// Changes the item's stock at the location by delta (as ChangeItemStock does,
// bills of materials included) and appends the line, as one operation. False
// when the stock change was refused (nothing changed, no line) or when the
// line could not be written (the stock change is undone).
[[nodiscard]] bool ChangeItemStockWithLine(const LProfile* pProfile, LRecord* item, const char* locationName,
                                           bool allowNegative, double delta, const LPreparedHistoryLine& line);

// Finishes the intents of operations that a dead process left; the number of
// intents finished.
u64 RecoverStockJournal(const LProfile* pProfile);

// For the record change of ChangeItemStock: when a journaled operation runs on
// this thread, notes the entry for an item before its record is written. True
// when there is no such operation or the entry was written.
[[nodiscard]] bool NoteStockJournalChange(const char* itemKey, const char* locationName, double delta,
                                          const char* rowsBefore);

// The folder name of the journal inside a business's data folder.
inline constexpr char kFolderStockJournal[] = "StockJournal";
