#pragma once

#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"

// Where the search for a table's lowest free record number may start, shared
// by every process of the user through a small file in the caches folder (one
// per table folder, named by the folder's device and inode).
//
// The hint is a lower bound: every number below it has a record file. The
// exclusive creation of the record file stays what decides who gets a number;
// the hint only saves trying the numbers below it, so a new record costs a few
// system calls however large the table is.
//
// Holding an LRecordNumberHint holds the hint file's exclusive lock, which
// orders the creations and deletions of numbered records of one table among
// processes: a creator reads the hint, creates from there and writes the
// number after the one it made; a deleter lowers the hint after the file is
// gone. Since a deleter lowers only after its unlink, and the lock orders its
// lowering after any creator's raise, the bound holds however they interleave.
//
// A hint that cannot be trusted (missing, torn, made for another folder that
// had the same inode, or whose number below is no longer there, as after a
// backup restored over the table) is rebuilt from one listing of the folder.
// Record files removed by other means than LRecordTable (by hand, say) are
// not seen: their numbers are given again once a listing rebuilds the hint,
// and until then a higher free number is taken. Never a taken one.
class LRecordNumberHint {
 public:
  // Takes the table's hint file and its lock, waiting up to waitMs; without
  // them (a caches folder that cannot be written, a lock held too long) the
  // hint is not kept and First lists the folder. bCreate false (deleters)
  // leaves a missing hint file missing: there is no bound to lower then.
  LRecordNumberHint(const char* tablePath, u32 waitMs, bool bCreate);
  LRecordNumberHint(const LRecordNumberHint&) = delete;
  LRecordNumberHint& operator=(const LRecordNumberHint&) = delete;

  // The number from which to try: every number below it has a record file.
  u64 First();
  // The record file of number was created: later searches start above it
  // (the caller tried every number from First up to it).
  void Created(u64 number);
  // The record file of number is gone: later searches start at it at the
  // latest. Without the lock the hint file is removed instead, so that the
  // next creation lists the folder.
  void Freed(u64 number);

  // The number of a key as a numbered record has it ("1", "2", ... without
  // leading zeros); 0 for any other key.
  static u64 NumberOfKey(const char* key);

 private:
  // The stored bound when the file holds one made for this folder; with
  // bCheckBelow also only when the record just below it still exists.
  bool ReadStored(u64* pNumber, bool bCheckBelow) const;
  void Store(u64 number);

  const char* pszTablePath_;
  char szHintPath_[kLTextSize] = {};  // empty when the folder could not be looked at
  LUniqueFd fd_;                      // the locked hint file; empty when the hint is not kept
  u64 folderBirth_ = 0;
  u64 known_ = 0;  // the bound read or written under the lock; 0 when unknown
  bool bLockTimedOut_ = false;
};
