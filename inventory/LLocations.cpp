/*
 * Adds and changes the locations of a business and answers simple questions about their names.
 * History lines carry a location's name rather than its key, so changing a name means rewriting
 * history as well as the record. Saving checks the new name first, then renames the history, then
 * writes the record, and reverses the history rename if that last write fails.
 */
#include "inventory/LLocations.h"

#include <strings.h>

#include <cstring>

#include "foundation/LFileSystem.h"
#include "foundation/LFormat.h"
#include "foundation/LPath.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LHistoryColumnRename.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"

namespace {

// The location is the fourth field of both kinds of line.
constexpr int kLocationField = 3;

constexpr LHistoryColumn kLocationColumns[] = {
    {kFolderSellHistory, "*", kSalesFieldCount, kLocationField, "Updating sales records for %s..."},
    {kFolderReceiveHistory, "*", kReceiveFieldCount, kLocationField, "Updating receive records for %s..."},
};

}  // namespace

int RenameLocationInHistory(LJobContext* job, const LProfile* pProfile, const char* oldName, const char* newName) {
  // Creates the sales and receive folders before the rename goes through them, for a business that
  // may have no history yet.
  for (const LHistoryColumn& column : kLocationColumns) {
    char folder[kLTextSize];
    LPathJoin(folder, pProfile->DataFolder(), column.folderName, "");
    LCreateFolderPath(folder, 0777);
  }
  // The 2 is the number of rows in kLocationColumns and must change with that table.
  return RenameInHistoryColumns(job, pProfile, kLocationColumns, 2, oldName, newName,
                                "Cancelling Location name change...");
}

LLocationSave SaveLocation(const LProfile* pProfile, LJobContext* job, char name[kLTextSize], const char* enteredName,
                           const char* address, char message[kLTextSize]) {
  message[0] = 0;
  char entered[kLTextSize];
  // Trimming works on a copy, so enteredName stays as given; a null one is treated as empty and
  // refused.
  LStrCopyN(entered, enteredName ? enteredName : "", sizeof entered);
  LTrimSpaces(entered);
  if (!entered[0]) {
    LStrCopyN(message, kLocationNameMissing, kLTextSize);
    return LLocationSave::kRefused;
  }
  const char* table = pProfile->TablePath(kTableLocations);
  LRecord location;
  // An empty name means a new location; no history can need rewriting, so the record is saved
  // directly.
  if (!name[0]) {
    if (FindLocationByName(table, &location, entered)) {
      LStrCopyN(message, kLocationNameTaken, kLTextSize);
      return LLocationSave::kRefused;
    }
    location.BindNew(table);
    location.SetString(kLocationName, entered);
    location.SetString(kLocationAddress, address ? address : "");
    if (!location.Save()) return LLocationSave::kFailed;
    LStrCopyN(name, entered, kLTextSize);
    return LLocationSave::kSaved;
  }

  if (!FindLocationByName(table, &location, name)) return LLocationSave::kFailed;
  char oldName[kLTextSize];
  // The stored spelling is needed because the lookup ignores case while history lines are matched
  // exactly: a caller's "main" may stand for the stored "Main".
  location.GetString(kLocationName, "", oldName);
  // When just the letter case differs, the lookup would find this same record and report its own
  // name as taken.
  if (strcasecmp(entered, oldName) != 0) {
    LRecord other;
    if (FindLocationByName(table, &other, entered)) {
      LStrCopyN(message, kLocationNameTaken, kLTextSize);
      return LLocationSave::kRefused;
    }
  }
  // Compares with case, so "main" to "Main" does rewrite history, while a change of address alone
  // does not.
  const bool bRenamed = std::strcmp(entered, oldName) != 0;
  if (bRenamed) {
    // Runs before the record is touched, so stopping or failing here leaves the location under its
    // old name.
    const int result = RenameLocationInHistory(job, pProfile, oldName, entered);
    if (result == 1) return LLocationSave::kCancelled;
    if (result != 0) return LLocationSave::kFailed;
  }
  location.SetString(kLocationName, entered);
  location.SetString(kLocationAddress, address ? address : "");
  if (!location.Save()) {
    if (bRenamed) {
      // The reversal swaps the two names and runs under its own job context instead of the
      // caller's.
      LSyncJobContext undo;
      (void)RenameLocationInHistory(&undo, pProfile, entered, oldName);
    }
    return LLocationSave::kFailed;
  }
  LStrCopyN(name, entered, kLTextSize);
  return LLocationSave::kSaved;
}

bool LocationNameExists(const LProfile* pProfile, const char* name) {
  LRecord location;
  return name && name[0] && FindLocationByName(pProfile->TablePath(kTableLocations), &location, name);
}

void FirstLocationName(const LProfile* pProfile, char out[kLTextSize]) {
  out[0] = 0;
  LRecord location;
  auto locations = LRecordTable::Enumerate(pProfile->TablePath(kTableLocations), &location);
  i64 lowest = -1;
  while (location.IsBound()) {
    // Keys are compared as numbers, so "9" comes before "10", which text order would reverse.
    const i64 number = ParseIntegerText(location.Key());
    // A negative lowest means that no location has been taken yet.
    if (lowest < 0 || number < lowest) {
      lowest = number;
      location.GetString(kLocationName, "", out);
    }
    locations->Next(&location);
  }
}
