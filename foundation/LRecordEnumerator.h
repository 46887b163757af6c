#pragma once

#include "foundation/LDirectoryIterator.h"
#include "foundation/LTypes.h"

class LRecord;

// A walk over the records of one table, made by LRecordTable::Enumerate
// (or, simpler, a range-for over LRecordRange):
//
//   LRecord record;
//   const auto pEnum = LRecordTable::Enumerate(tablePath, &record);
//   while (record.IsBound()) { ...; pEnum->Next(&record); }
//
// Files come in the order the folder lists them; files named "*.dat" in any
// letter case are records. A file that cannot be loaded is skipped (an empty
// file of a table of filled records is no record, see LRecordTable). At the
// end the record is released (unbound).
class LRecordEnumerator {
 public:
  explicit LRecordEnumerator(const char* tablePath);
  LRecordEnumerator(const LRecordEnumerator&) = delete;
  LRecordEnumerator& operator=(const LRecordEnumerator&) = delete;
  virtual ~LRecordEnumerator() = default;

  // Saves the record when it is dirty, then loads the next record into it.
  virtual void Next(LRecord* pRecord);

  // The walk without the loading, for a reader that loads the records
  // elsewhere (several at once): the next record file's path and key, in the
  // order Next loads them; false after the last.
  [[nodiscard]] bool NextFile(char path[kLTextSize], char key[kLTextSize]);
  // Loads a record file NextFile gave as Next loads it into a record of the
  // table (its fields freed first); false, the record without fields, for a
  // file that cannot be loaded (Next skips it).
  [[nodiscard]] static bool LoadFile(const char* path, const char* key, LRecord* pRecord);

 private:
  const char* pszTablePath;
  LDirectoryIterator listing;
};
