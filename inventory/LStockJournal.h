#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"
#include "foundation/LWritesRecord.h"

class LProfile;
class LRecord;

// Stock changes and their history lines as one operation.
//
// Before anything changes, an intent file is written into the folder
// "StockJournal" of the business's data folder: the day file and the exact
// history lines to append. Every item record the change writes is staged
// beside the intent and adds one entry (item key, location, delta, the item's
// stock rows before and the staged file's name), made under the item's lock
// just before the staged file replaces the record. Right before the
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
// change it made is undone: a change whose staged file is still there was
// never written. Each undo is staged and noted the same way (an undo entry
// naming its own staged file), so a recovery killed half-way and run again
// puts back what is left and nothing twice. The staged files go with their
// intent. Stock and history therefore always add up, and an operation that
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
  LWRITES_RECORD [[nodiscard]] bool Begin(const LPreparedHistoryLine& lines);
  // Begin without lines for changes whose completion is commit's record
  // reaching one of its states (written by the caller between the changes
  // and Finish). Undo then keeps the changes when the record got there.
  LWRITES_RECORD [[nodiscard]] bool BeginWithRecord(const LStockCommitRecord& commit);
  // ChangeItemStock as part of the operation; false, and nothing changed by
  // this call, when it refuses.
  LWRITES_RECORD [[nodiscard]] bool ChangeStock(LRecord* item, const char* locationName, bool allowNegative,
                                                double delta);
  // Writes the lines and ends the operation. False when they could not be
  // written; then every change has been undone.
  LWRITES_RECORD [[nodiscard]] bool Finish();
  // Puts back every change and ends the operation.
  LWRITES_RECORD void Undo();

 private:
  const LProfile* pProfile_;
  LUniqueFd intent_;
  char szIntentPath_[kLTextSize] = {};
  LPreparedHistoryLine lines_;
  LStockCommitRecord commit_;
  u64 iStagedCount_ = 0;
  bool bChanged_ = false;
};

// Changes the item's stock at the location by delta (as ChangeItemStock does,
// bills of materials included) and appends the line, as one operation. False
// when the stock change was refused (nothing changed, no line) or when the
// line could not be written (the stock change is undone).
LWRITES_RECORD [[nodiscard]] bool ChangeItemStockWithLine(const LProfile* pProfile, LRecord* item,
                                                          const char* locationName, bool allowNegative, double delta,
                                                          const LPreparedHistoryLine& line);

// Finishes the intents of operations that a dead process left; the number of
// intents finished.
u64 RecoverStockJournal(const LProfile* pProfile);

// The change of an item's stock rows applied to the record as read under its
// lock (ChangeItemStock's); false refuses it.
using LStockRowsChange = bool (*)(LRecord* pRecord, void* pContext);

// Writes an item's stock rows for ChangeItemStock: change runs under the
// item's exclusive lock on the record as read. Without a journaled operation
// running on this thread this is LRecordTable::UpdateRecord. Within one, the
// changed record is first staged in the journal folder and its entry (item,
// location, delta, rows before and the staged file) noted in the intent, and
// only then does the staged file replace the record: the staged file still
// being there tells a recovery that the record was never written, whatever
// was written to the item since. False, the record as it was, when change
// refused or the record or the journal could not be written.
LWRITES_RECORD [[nodiscard]] bool UpdateStockRecord(const char* itemsPath, const char* itemKey,
                                                    const char* locationName, double delta, LStockRowsChange change,
                                                    void* pContext);

// The folder name of the journal inside a business's data folder.
inline constexpr char kFolderStockJournal[] = "StockJournal";
