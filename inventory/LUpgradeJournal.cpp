/*
 * Keeps the progress of one upgrade step in a single record, so that a later run continues where
 * an interrupted one stopped. The constructor loads the stored state if it belongs to the same
 * step; otherwise the object starts empty. ReplaceRecords takes a table through its write and
 * delete phases, saving at each change of phase, and ends in MarkDone, which lets later runs skip
 * that part. Finish removes the record and comes after the last part.
 */
#include "inventory/LUpgradeJournal.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>

#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LOptionsRecord.h"
#include "inventory/LProfile.h"

namespace {

constexpr char kJournalKey[] = "Upgrade";
constexpr char kPhaseWrite[] = "write";
constexpr char kPhaseDelete[] = "delete";

// Inverse of JoinLines: "a\nb\n" gives "a" and "b", and empty text gives an empty list. An entry
// must not contain a newline itself, or it would come back as two.
std::vector<std::string> SplitLines(const char* text) {
  std::vector<std::string> lines;
  std::string current;
  for (const char* c = text; *c; ++c) {
    if (*c == '\n') {
      lines.push_back(current);
      current.clear();
    } else {
      current += *c;
    }
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// The keys are collected before the caller acts on them, so ReplaceRecords can delete records
// while walking the returned list.
std::vector<std::string> ListRecordKeys(const char* tablePath) {
  std::vector<std::string> keys;
  LRecord record;
  auto pEnum = LRecordTable::Enumerate(tablePath, &record);
  while (record.IsBound()) {
    keys.push_back(record.Key());
    pEnum->Next(&record);
  }
  return keys;
}

LUpgradeJournal::LUpgradeJournal(const LProfile* pProfile, i32 step) : pProfile_(pProfile), iStep_(step) {
  LRecord journal;
  if (!journal.Open(pProfile_->TablePath(kTableMisc), kJournalKey)) return;
  // A journal of another step is what a finished step left behind.
  if (journal.GetInt(kUpgradeStep, -1) != iStep_) return;
  LStringLong text;
  journal.GetStringLong(kUpgradeDone, "", &text);
  done_ = SplitLines(text.c_str());
  journal.GetStringLong(kUpgradePart, "", &text);
  part_ = text.c_str();
  journal.GetStringLong(kUpgradePhase, "", &text);
  phase_ = text.c_str();
  journal.GetStringLong(kUpgradeOldKeys, "", &text);
  oldKeys_ = SplitLines(text.c_str());
  journal.GetStringLong(kUpgradeDeleteKeys, "", &text);
  deleteKeys_ = SplitLines(text.c_str());
  iSince_ = journal.GetInt64(kUpgradeSince, 0);
}

bool LUpgradeJournal::IsDone(const char* part) const {
  return Contains(done_, part);
}

// Clearing the phase makes the next ReplaceRecords note its own keys and time. The finished part
// and the cleared state go into the same save.
void LUpgradeJournal::MarkDone(const char* part) {
  done_.push_back(part);
  part_.clear();
  phase_.clear();
  oldKeys_.clear();
  deleteKeys_.clear();
  Save();
}

void LUpgradeJournal::Save() {
  const std::string done = JoinLines(done_);
  const std::string oldKeys = JoinLines(oldKeys_);
  const std::string deleteKeys = JoinLines(deleteKeys_);
  (void)LRecordTable::Update(pProfile_->TablePath(kTableMisc), kJournalKey, /*bCreate=*/true, [&](LRecord* pRecord) {
    pRecord->SetInt(kUpgradeStep, iStep_);
    pRecord->SetString(kUpgradeDone, done.c_str());
    pRecord->SetString(kUpgradePart, part_.c_str());
    pRecord->SetString(kUpgradePhase, phase_.c_str());
    pRecord->SetString(kUpgradeOldKeys, oldKeys.c_str());
    pRecord->SetString(kUpgradeDeleteKeys, deleteKeys.c_str());
    pRecord->SetInt64(kUpgradeSince, iSince_);
    return true;
  });
}

void LUpgradeJournal::ReplaceRecords(const char* part, const char* tablePath, WriteFunction write, void* pContext) {
  if (IsDone(part)) return;
  // A resumed part keeps the keys and time noted first: listing again would count half-written new
  // records as old ones.
  if (part_ != part || phase_.empty()) {
    part_ = part;
    phase_ = kPhaseWrite;
    iSince_ = static_cast<i64>(time(nullptr));
    oldKeys_ = ListRecordKeys(tablePath);
    deleteKeys_.clear();
    Save();
  }
  if (phase_ == kPhaseWrite) {
    // Records that are not among the old ones were written by a run that
    // stopped before it had written them all: they are made again.
    // Only files written since the keys were noted count: a record that
    // could not be read when they were noted is an old one and stays.
    for (const std::string& key : ListRecordKeys(tablePath)) {
      // With keys noted at second 1000, an unlisted file modified at 1000 or later is deleted, and
      // one from 999 stays.
      if (Contains(oldKeys_, key)) continue;
      char path[kLTextSize];
      LRecordTable::MakeRecordPath(path, tablePath, key.c_str());
      struct stat info = {};
      if (stat(path, &info) == 0 && static_cast<i64>(info.st_mtime) >= iSince_)
        (void)LRecordTable::Delete(tablePath, key.c_str());
    }
    deleteKeys_.clear();
    write(oldKeys_, &deleteKeys_, pContext);
    // Saved after write returns and before the first deletion. A run stopped during the deletions
    // then resumes with the stored keys; in the write phase it would remove the new records as
    // leftovers.
    phase_ = kPhaseDelete;
    Save();
  }
  for (const std::string& key : deleteKeys_) (void)LRecordTable::Delete(tablePath, key.c_str());
  MarkDone(part);
}

void LUpgradeJournal::Finish() {
  (void)LRecordTable::Delete(pProfile_->TablePath(kTableMisc), kJournalKey);
}
