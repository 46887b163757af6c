#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "foundation/LLockObject.h"
#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"

// The codes and descriptions of the items of one items folder, kept in the
// process's memory so that look-ups over a large catalogue (a history search
// naming tens of thousands of items, the check that a new item's code is
// free) read no record file that has not changed.
//
// The record files stay the truth; every answer reflects each change that was
// complete when the call began, whoever made it (another process, a plain
// write in place, a file renamed over or deleted, the folder replaced):
// - While the folder is watched (inotify), the kernel reports each name
//   changed in it, and only those files are read again. A lost event (queue
//   overflow) or a watch that ends drops everything; the next call rebuilds.
// - Without a watch (none to be had, a network file system, more catalogues
//   than a process watches, or a process forked from the one that made it), each file's inode, size, modification
//   and change times are compared with those it had when it was read; a file
//   whose change time was within two seconds of its reading is read again
//   regardless, since a write in the same clock tick leaves all four alike.
// Files are read without their lock: the store replaces record files whole,
// so a read sees the old record or the new one.
//
// One catalogue per folder path for the life of the process; all calls are
// thread-safe (one lock per catalogue).
class LItemCatalogue {
 public:
  static LItemCatalogue& For(const char* itemsPath);

  // The code and description of the item of key (its file's first Name and
  // Description fields); false when the item has no readable file.
  [[nodiscard]] bool Names(const char* key, std::string* code, std::string* description);
  // Takes in every change complete now. NamesAsOfSync then answers as Names
  // would have at the last Sync (or later), without looking at the folder
  // again while it is watched: for many look-ups in a row, where one system
  // call each would cost more than the look-up.
  void Sync();
  [[nodiscard]] bool NamesAsOfSync(const char* key, std::string* code, std::string* description);
  // True when an item's code equals code ignoring letter case (ASCII).
  [[nodiscard]] bool CodeExists(const char* code);

  // True while the folder is watched (after a first call).
  [[nodiscard]] bool IsWatched();

  // Tests: false makes catalogues made or rebuilt afterwards compare file
  // status instead of watching. Every catalogue forgets what it knew and
  // gives its watch back.
  static void SetWatchingForTesting(bool bWatch);

  explicit LItemCatalogue(const char* itemsPath);
  LItemCatalogue(const LItemCatalogue&) = delete;
  LItemCatalogue& operator=(const LItemCatalogue&) = delete;

 private:
  struct Entry {
    u64 device = 0;
    u64 inode = 0;
    u64 size = 0;
    i64 modified = 0;  // nanoseconds
    i64 changed = 0;
    bool bRacy = false;
    std::string code;
    std::string description;
  };

  bool Begin();
  bool Lookup(const char* key, std::string* code, std::string* description);
  void Forget();
  void StartWatch();
  void StopWatch();
  void Drain();
  bool Fresh(const std::string& name, const Entry& entry) const;
  const Entry* Reload(const std::string& name);
  void Erase(const std::string& name);
  void CountCode(const std::string& code, int step);
  void RefreshAll();

  LLockObject lock_;
  std::string path_;
  u64 forks_ = 0;  // the process's fork count when the catalogue was set up
  LUniqueFd folder_;
  u64 folderDevice_ = 0;
  u64 folderInode_ = 0;
  LUniqueFd watch_;                                 // the inotify descriptor; empty without a watch
  bool bComplete_ = false;                          // entries hold every file of the folder
  std::unordered_map<std::string, Entry> entries_;  // by file name
  std::unordered_map<std::string, u32> codes_;      // lower-cased code -> items with it
  std::unordered_set<std::string> dirty_;           // names the watch reported since
};
