#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"

class LProfile;

// The progress of one data-version step, kept in the business's Misc record
// "Upgrade" while the step runs, so that a step interrupted at any point runs
// again without losing or doubling a record:
//
// - a part of the step (a table pass) that finished is not run again;
// - a table whose records are replaced by new ones is done in two phases:
//   first the new records are written (the keys the table held before are
//   noted beforehand, so records that an interrupted first phase wrote since
//   are known and removed), then the old records are deleted.
//
// The record is removed when the step ends.
class LUpgradeJournal {
 public:
  LUpgradeJournal(const LProfile* pProfile, i32 step);
  LUpgradeJournal(const LUpgradeJournal&) = delete;
  LUpgradeJournal& operator=(const LUpgradeJournal&) = delete;

  // True when the part of that name finished in an earlier run of this step.
  [[nodiscard]] bool IsDone(const char* part) const;
  void MarkDone(const char* part);

  // Replaces the records of the table: write receives the keys the table
  // held before (in its listing order), writes the new records and names the
  // old keys to delete; they are deleted once write has returned.
  using WriteFunction = void (*)(const std::vector<std::string>& oldKeys, std::vector<std::string>* deleteKeys,
                                 void* pContext);
  void ReplaceRecords(const char* part, const char* tablePath, WriteFunction write, void* pContext);
  template <class F>
  void ReplaceRecords(const char* part, const char* tablePath, const F& write) {
    ReplaceRecords(
        part, tablePath,
        [](const std::vector<std::string>& oldKeys, std::vector<std::string>* deleteKeys, void* pContext) {
          (*static_cast<const F*>(pContext))(oldKeys, deleteKeys);
        },
        const_cast<F*>(&write));
  }

  // Removes the journal: the step is complete.
  void Finish();

 private:
  void Save();

  const LProfile* pProfile_;
  i32 iStep_;
  std::vector<std::string> done_;
  std::string part_;   // the table being replaced
  std::string phase_;  // "write" or "delete"
  std::vector<std::string> oldKeys_;
  std::vector<std::string> deleteKeys_;
  i64 iSince_ = 0;  // when the old keys were noted (seconds)
};

// The keys of a table's records in its listing order.
std::vector<std::string> ListRecordKeys(const char* tablePath);
