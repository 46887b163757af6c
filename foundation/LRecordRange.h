#pragma once

#include <memory>

#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"

// The records of one table for a range-for:
//
//   for (LRecord& record : LRecordRange(tablePath)) { ... }
//
// One record object is reused for every file, loaded in the enumerator's
// order (see LRecordEnumerator): a record changed in the loop body is saved
// before the next one is loaded, and leaving the loop early keeps the current
// record bound in the range until the range ends. The second form walks with
// the caller's record, which stays bound to the last record read when the loop
// breaks early, and is released after the last one.
class LRecordRange {
 public:
  explicit LRecordRange(const char* tablePath);
  LRecordRange(const char* tablePath, LRecord* pRecord);
  LRecordRange(const LRecordRange&) = delete;
  LRecordRange& operator=(const LRecordRange&) = delete;

  struct End {};
  class Iterator {
   public:
    explicit Iterator(LRecordRange* pRange) : pRange_(pRange) {}
    LRecord& operator*() const { return *pRange_->pRecord_; }
    LRecord* operator->() const { return pRange_->pRecord_; }
    Iterator& operator++() {
      pRange_->enumerator_->Next(pRange_->pRecord_);
      return *this;
    }
    bool operator!=(End) const { return pRange_->pRecord_->IsBound(); }
    bool operator==(End end) const { return !(*this != end); }

   private:
    LRecordRange* pRange_;
  };

  Iterator begin() { return Iterator(this); }
  End end() { return {}; }

 private:
  LRecord ownRecord_;
  LRecord* pRecord_;
  std::unique_ptr<LRecordEnumerator> enumerator_;
};
