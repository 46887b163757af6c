#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/LTypes.h"

// Tells which records of a table changed since it last looked, without
// reading them: each record file is known by its inode, size and change
// time. A save replaces the record's file (a new inode), so every save is
// seen however coarse the file system's clock; a record written twice within
// one clock tick by an editor that keeps the inode and the size is the only
// change it can miss, and the next whole reading of the table still shows it.
//
// A reader of a table takes the stamps (Scan) before it reads the records, so
// that whatever changes while it reads is reported by the next Scan.
class LTableChanges {
 public:
  // The records that are new or changed since the last Scan, and those that
  // are gone; the first Scan reports every record as new. Keys are the
  // records' keys (decoded from their file names); both lists in no order.
  void Scan(const char* tablePath, std::vector<std::string>* changed, std::vector<std::string>* removed);
  // Forgets every stamp (the next Scan reports every record as new).
  void Reset() { stamps_.clear(); }
  u64 Count() const { return stamps_.size(); }

 private:
  struct Stamp {
    u64 inode = 0;
    i64 size = 0;
    i64 changeNs = 0;
    i64 modifyNs = 0;
    bool bSeen = false;
    bool operator==(const Stamp& other) const {
      return inode == other.inode && size == other.size && changeNs == other.changeNs && modifyNs == other.modifyNs;
    }
  };
  std::unordered_map<std::string, Stamp> stamps_;
};

// How many records the table holds, counting no further than upTo (so that
// "is there one" and "are there two" cost a few directory entries).
[[nodiscard]] u64 CountRecords(const char* tablePath, u64 upTo);
