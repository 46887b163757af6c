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
// letter case are records. A file that cannot be loaded is skipped. At the end
// the record is released (unbound).
class LRecordEnumerator {
 public:
  explicit LRecordEnumerator(const char* tablePath);
  LRecordEnumerator(const LRecordEnumerator&) = delete;
  LRecordEnumerator& operator=(const LRecordEnumerator&) = delete;
  virtual ~LRecordEnumerator() = default;

  // Saves the record when it is dirty, then loads the next record into it.
  virtual void Next(LRecord* pRecord);

 private:
  const char* pszTablePath;
  LDirectoryIterator listing;
};
