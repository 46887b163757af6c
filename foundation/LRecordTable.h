#pragma once

#include <memory>

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "foundation/LWritesRecord.h"

class LRecord;
struct stat;

// The answer of LRecordTable::ClaimKey.
enum class LRecordClaim : u8 { kClaimed, kTaken, kFailed };
class LRecordEnumerator;

// A table of records: a folder with one ".dat" file per record, identified by
// its folder path. All operations take that path.
//
// Locking: a load reads under a shared lock, a save reads, merges and rewrites
// under one exclusive lock; both wait at most the lock wait (10 s) and then
// fail and log. Before using a locked file the operations check that it is
// still the file at the path (another process may have replaced it meanwhile)
// and otherwise open and lock again. A save writes the new text to a temporary
// file in the table folder, flushes it to the disk and renames it over the
// record while it holds the lock, so the record file is always either the old
// or the new one, even when the process dies half-way.
class LRecordTable {
 public:
  // Joins store folder and table name into out and creates the folder (mode
  // 0777, umask applied); an existing folder or a failure is not reported.
  // The key field name (callers pass "ID") names nothing in a file and is not used.
  LRecordTable(char out[kLTextSize], const char* storeFolder, const char* tableName, const char* keyFieldName = "ID");

  // The file path of a key: the escaped key (cut at 259 bytes) + ".dat".
  static void MakeRecordPath(char out[kLTextSize], const char* tablePath, const char* key);
  static bool Exists(const char* tablePath, const char* key);
  // Removes the record's file; true when it was removed.
  LWRITES_RECORD static bool Delete(const char* tablePath, const char* key);

  // Replaces the record's fields by the file's (keys, binding and dirty stay).
  // False for an empty key, a missing or unreadable file, an empty file in a
  // table of filled records, or a lock that was not had in time; the record is
  // then untouched.
  [[nodiscard]] static bool LoadRecord(const char* tablePath, const char* key, LRecord* pRecord);
  // The same for a record file given by its path.
  [[nodiscard]] static bool LoadRecordFile(const char* path, LRecord* pRecord);
  // Reads a record file's text as a load does (under its shared lock, the
  // file the path names once the lock is had), with the status of the file
  // read in *pInfo; false as LoadRecordFile fails.
  [[nodiscard]] static bool ReadRecordFile(const char* path, LStringLong* text, struct stat* pInfo);
  // Moves the file when the key changed, merges what other processes wrote
  // since the record was loaded and writes the record. A record without a key
  // is created under the lowest free number, which becomes its key.
  LWRITES_RECORD [[nodiscard]] static bool SaveRecord(const char* tablePath, LRecord* pRecord);
  // Binds the record to the table and loads the first record (see
  // LRecordEnumerator; LRecordRange wraps this for a range-for).
  [[nodiscard]] static std::unique_ptr<LRecordEnumerator> Enumerate(const char* tablePath, LRecord* pRecord);

  // A change to one record made under its exclusive lock: returns false to
  // leave the record as it is.
  using ChangeFunction = bool (*)(LRecord* pRecord, void* pContext);
  // Reloads the record, applies change and writes the result, all under the
  // record's exclusive lock, so concurrent updates of the same record from any
  // process never lose one another. The record passed to change is unbound and
  // holds the file's fields (none for a new record). A missing record is
  // created when bCreate is set and otherwise fails. Nothing is written when
  // change returns false or changes nothing. True when change accepted and the
  // result (if any) was written.
  LWRITES_RECORD [[nodiscard]] static bool UpdateRecord(const char* tablePath, const char* key, bool bCreate,
                                                        ChangeFunction change, void* pContext);
  template <class F>
  LWRITES_RECORD [[nodiscard]] static bool Update(const char* tablePath, const char* key, bool bCreate,
                                                  const F& change) {
    return UpdateRecord(
        tablePath, key, bCreate,
        [](LRecord* pRecord, void* pContext) -> bool { return (*static_cast<const F*>(pContext))(pRecord); },
        const_cast<F*>(&change));
  }

  // Update of an existing record whose write can be told apart afterwards,
  // also by another process after a crash: under the record's lock the
  // changed record is written whole to stagedPath (a new file on the table's
  // file system; the call fails when it exists), then commit runs, and only
  // when it returns true is stagedPath renamed over the record. So the file
  // at stagedPath is gone exactly when the record was written: a kill at any
  // moment, a refused commit or a failed rename leave it (for the caller to
  // remove once nobody needs to ask). Nothing is staged, commit does not run
  // and the result is true when change accepted but changed nothing.
  LWRITES_RECORD [[nodiscard]] static bool UpdateRecordStaged(const char* tablePath, const char* key,
                                                              const char* stagedPath, ChangeFunction change,
                                                              ChangeFunction commit, void* pContext);

  // Claims key by creating its record file empty and exclusively: kTaken when
  // the file exists, kFailed when it could not be made. The caller then saves
  // the record under that key; a save that fails while the file is still
  // empty removes it again (as a new numbered record's failed save does), so
  // a key claimed for a record that is not written is given back.
  LWRITES_RECORD [[nodiscard]] static LRecordClaim ClaimKey(const char* tablePath, const char* key);
  // Gives back a key this process claimed and has not written: its file goes
  // when it is still empty. True when it went.
  LWRITES_RECORD static bool GiveBackClaim(const char* tablePath, const char* key);

  // Tables whose every record has fields, named by the table folder's own
  // name ("Items"). In them an empty file is a record still being made, or one
  // a process left between creating and writing it (a kill, a full disk): no
  // record at all. Loads fail on it and enumerations pass it over, whatever
  // its age. Other tables may keep records without fields as empty files.
  // The names hold for the life of the process.
  static void AddFilledRecordTable(const char* tableName);
  // Whether the record file at path is in a table of filled records.
  [[nodiscard]] static bool IsInFilledRecordTable(const char* path);
  // How long an empty file must have been left before nobody can still be
  // filling it: far beyond any save's lock wait and the work between a
  // claim and its save.
  static constexpr i64 kAbandonedFileSeconds = 600;
  // Removes the record file at path when it is an empty file of a table of
  // filled records that a process left: unchanged for kAbandonedFileSeconds,
  // held locked by nobody and not claimed by this process. Its number is free
  // again. True when it went. The passes that read every file of a table
  // (enumerations, the item catalogue) call it for the empty ones they meet,
  // so no separate pass over the records is needed.
  LWRITES_RECORD static bool RemoveAbandonedFile(const char* path);

  // The bounded lock wait of loads and saves (10000 ms); tests shorten it.
  static u32 LockWaitMs();
  static void SetLockWaitMsForTesting(u32 ms);
};
