#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"

class LProfile;
class LRecord;

// Stock changes and their history lines as one operation.
//
// Before anything changes, an intent file is written into the folder
// "StockJournal" of the business's data folder: the day file and the exact
// history lines to append. Every item record the change writes first adds one
// entry (item key, location, delta and the item's stock rows before), made
// under the item's lock just before the record is written. Right before the
// lines go into the day file (under the day file's lock) the intent notes the
// offset they are written at; an operation without lines notes its end the
// same way. When all is done the intent file is removed.
//
// The writer holds an exclusive lock on its intent file for the whole
// operation, so an intent whose lock can be taken belongs to a process that
// died in the middle. Such an intent is finished at the next open of the
// business (LProfile::SetDataFolder runs RecoverStockJournal) and before every
// journaled change: when its lines are in the day file at the noted offset
// (or its end was noted) the operation was complete and only the intent goes; otherwise every stock
// change it made is undone (an item whose rows are still as before was never
// written). Stock and history therefore always add up, and an operation that
// was answered as done is never undone.

// A history line ready to append: the day file and the line with its CR LF.
// Several lines of one day file may stand in one text (AddHistoryLine); they
// are then written as one append.
struct LPreparedHistoryLine {
  char szPath[kLTextSize] = {};
  std::string text;
};

// For an operation whose record of what happened is a record's state rather
// than history lines (a transfer's status): the record's write is the moment
// the operation is done. A process that dies before it leaves the record in
// none of the states and the stock changes are undone; after it, they stay.
struct LStockCommitRecord {
  std::string table;  // the table's folder
  std::string key;
  std::string field;
  // Every state in which the operation counts as done (its own, and those
  // that can only follow it).
  std::vector<std::string> doneStates;
};

// Adds line to the lines of lines (the first one names the day file). False
// when line belongs to another day file.
[[nodiscard]] bool AddHistoryLine(LPreparedHistoryLine* lines, const LPreparedHistoryLine& line);

// Several stock changes and the history lines that go with them (in one day
// file, or none) as one operation: either every change is made and every line
// written, or nothing. Begin writes the intent; each ChangeStock is
// ChangeItemStock under it; Finish appends the lines and removes the intent.
// Undo (also run by the destructor of an operation neither finished nor
// undone) puts every change back, the newest first. A process that dies in
// between leaves the intent, which RecoverStockJournal finishes: undone,
// unless the lines were written (or, without lines, Finish had noted the end).
class LStockOperation {
 public:
  explicit LStockOperation(const LProfile* pProfile) : pProfile_(pProfile) {}
  LStockOperation(const LStockOperation&) = delete;
  LStockOperation& operator=(const LStockOperation&) = delete;
  ~LStockOperation();

  // Writes the intent. lines may be empty (no path, no text): the changes
  // alone are one operation. False when the journal cannot be written.
  [[nodiscard]] bool Begin(const LPreparedHistoryLine& lines);
  // Begin without lines for changes whose completion is commit's record
  // reaching one of its states (written by the caller between the changes
  // and Finish). Undo then keeps the changes when the record got there.
  [[nodiscard]] bool BeginWithRecord(const LStockCommitRecord& commit);
  // ChangeItemStock as part of the operation; false, and nothing changed by
  // this call, when it refuses.
  [[nodiscard]] bool ChangeStock(LRecord* item, const char* locationName, bool allowNegative, double delta);
  // Writes the lines and ends the operation. False when they could not be
  // written; then every change has been undone.
  [[nodiscard]] bool Finish();
  // Puts back every change and ends the operation.
  void Undo();

 private:
  const LProfile* pProfile_;
  LUniqueFd intent_;
  char szIntentPath_[kLTextSize] = {};
  LPreparedHistoryLine lines_;
  LStockCommitRecord commit_;
  bool bChanged_ = false;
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
