#pragma once

#include <dirent.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/LLockObject.h"
#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"
#include "inventory/LCatalogueItem.h"
#include "inventory/LItemCatalogueEntries.h"
#include "inventory/LItemCatalogueFile.h"
#include "inventory/LItemCodeIndex.h"

// The items of one items folder as item lists and look-ups read them (code,
// description, category, prices, measure, stock rows, bill of materials),
// kept in the process's memory and, between processes, in one file in the
// caches folder (LItemCatalogueFile.h), so that listing a large catalogue,
// a history search naming tens of thousands of items or the check that a new
// item's code is free read no record file that has not changed.
//
// The record files stay the truth; every answer reflects each change that was
// complete when the call began, whoever made it (another process, a plain
// write in place, a file renamed over or deleted, the folder replaced):
// - While the folder is watched (inotify), the kernel reports each name
//   changed in it, and only those files are read again. A lost event (queue
//   overflow) or a watch that ends drops everything; the next call starts over.
// - What the cache file says of a file, and everything without a watch (none
//   to be had, a network file system, more catalogues than a process watches,
//   or a process forked from the one that made it), is believed only while
//   the file's inode, size, modification and change times are those it had
//   when it was read; a file whose change time was within two seconds of its
//   reading is read again regardless, since a write in the same clock tick
//   leaves all four alike.
// Files are read without their lock: the store replaces record files whole,
// so a read sees the old record or the new one, and a writer that holds the
// lock delays no list. Only an empty file, which a record being made is until
// its lock goes, is read under the lock as a load would.
//
// One catalogue per folder path for the life of the process; all calls are
// thread-safe (one lock per catalogue).
class LItemCatalogueEarly;
class LItemCatalogue {
 public:
  static LItemCatalogue& For(const char* itemsPath);

  // The item of key as its file is now; null when it has no readable file.
  [[nodiscard]] LCatalogueItemRef Item(const char* key);
  // The code and description of the item of key (its file's first Name and
  // Description fields); false when the item has no readable file.
  [[nodiscard]] bool Names(const char* key, std::string* code, std::string* description);
  // Takes in every change complete now. NamesAsOfSync then answers as Names
  // would have at the last Sync (or later), without looking at the folder
  // again while it is watched: for many look-ups in a row, where one system
  // call each would cost more than the look-up.
  void Sync();
  [[nodiscard]] bool NamesAsOfSync(const char* key, std::string* code, std::string* description);
  // Takes in every change complete now, comparing every file's status when
  // the catalogue does not hold the whole folder yet (a process's first
  // call): a process that will list or look up items soon calls it ahead, on
  // a thread of its own, so that they find the work done. Once stop (may be
  // empty; asked on the calling thread and on the one that lists the
  // folder) says so, the files not yet listed or read are left for the next
  // call, which brings the catalogue up to date as ever, and the cache file
  // is left as it was.
  void Refresh(const std::function<bool()>& stop = {});
  // Tells EarlyItems that Refresh is about to be called (on another thread,
  // about to start), so that a list that asks before the pass has begun
  // waits for its early items as it would once it had; that Refresh's end
  // ends the wait, whatever it did.
  void AnnounceRefresh();
  // For a list that shows its first rows before a large folder's first pass
  // has compared every file's status. While such a pass runs (a process's
  // first), waits until the folder is listed and the cache file read, then
  // gives each listed file's item as the cache file has it when the listing
  // gives the file the inode it had then, reading the others (new files,
  // files replaced, and those changed in the clock tick of their reading).
  // Without a cache file, the pass reads every file first, and gives them
  // before it writes the cache file. A file written in place keeps its inode
  // and is not seen as changed here: a caller confirms each item it shows
  // (LItemCatalogueEarly::Confirmed), and the pass's end and every later
  // call see every change as ever. Null when no such pass runs, or when the
  // pass found many files to read (reading them is the pass's own work).
  [[nodiscard]] std::shared_ptr<const LItemCatalogueEarly> EarlyItems();
  // Tests: a pass that gave early items calls hook (when set) before it
  // compares the files' status.
  static void SetEarlyHookForTesting(std::function<void()> hook);

  // The item of key as NamesAsOfSync answers; null when it has no readable file.
  [[nodiscard]] LCatalogueItemRef ItemAsOfSync(const char* key);
  // True when an item's code equals code ignoring letter case (ASCII).
  [[nodiscard]] bool CodeExists(const char* code);
  // The key of an item whose code equals code exactly (one of them, should
  // the folder hold several); false when none has it. Found through the
  // codes' index: only the items with the code in some letter case are
  // looked at.
  [[nodiscard]] bool KeyOfCode(const char* code, std::string* key);

  // The change report, for a list kept beside the catalogue that redoes only
  // the rows of the items that changed. A mark stands for what a caller has
  // seen; it comes from a walk that ended (Walk::Mark) or from ChangesSince.
  //
  // ChangesSince takes in every change complete now, under the rules above
  // (the watch's reports, or the folder's listing and each file's status),
  // then gives the keys of the items added or changed since mark (an item
  // whose file was rewritten with the same fields held is not told) and of
  // those removed, each key once and in no order (a removed key may be one
  // the caller never had), and the mark for next time in *pNext. False, with
  // both lists empty and *pNext still set, when the catalogue cannot tell: a
  // mark of 0, or one from before the catalogue started over (its watch
  // lost, the folder replaced or gone, a forked process) or from before more
  // changes than it keeps account of; the caller then reads every item again.
  [[nodiscard]] bool ChangesSince(u64 mark, std::vector<std::string>* changed, std::vector<std::string>* removed,
                                  u64* pNext);

  // Every item of the folder in the order the folder lists its files (the
  // order of a table's enumeration), read a batch at a time; each item as its
  // file was when its batch was read. A file the listing names only under
  // another spelling of its key's own name is left out, as an enumeration
  // leaves it out.
  class Walk {
   public:
    explicit Walk(LItemCatalogue& catalogue) : catalogue_(catalogue) {}
    ~Walk();
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    // Appends the items of up to maxItems further files; false once the
    // listing has ended (nothing appended then).
    bool Next(u64 maxItems, std::vector<LCatalogueItemRef>* out);
    // Once Next returned false: the mark under which ChangesSince tells each
    // item changed or removed after this walk handed it out, and each one
    // the walk did not list (a file added while it ran); 0 when the walk was
    // cut short or the catalogue started over while it ran.
    [[nodiscard]] u64 Mark() const { return mark_; }

   private:
    LItemCatalogue& catalogue_;
    std::unique_ptr<DIR, int (*)(DIR*)> listing_{nullptr, closedir};
    bool bStarted_ = false;
    bool bEnded_ = false;
    bool bSecond_ = false;   // past the first batch
    u64 serial_ = 0;         // marks the entries this walk saw
    bool bRunning_ = false;  // counted among the catalogue's running walks
    u64 startMark_ = 0;      // the change count when it began
    u64 mark_ = 0;
    std::vector<std::string> names_;
    // The names of the catalogue's last whole listing, taken over when the
    // folder has not changed since (the listing is not made again).
    std::string listedNames_;
    std::vector<u32> listedStarts_;
    u64 nextListed_ = 0;
    bool bTakenOver_ = false;
  };

  // True while the folder is watched (after a first call).
  [[nodiscard]] bool IsWatched();
  // Record files this catalogue has read since the process began: a process
  // that finds a sound cache file reads only the files changed since.
  [[nodiscard]] u64 FilesRead();
  // Items held and the bytes they take (the catalogue's own bookkeeping included).
  void Footprint(u64* items, u64* bytes);

  // Tests: false makes catalogues made or rebuilt afterwards compare file
  // status instead of watching. Every catalogue forgets what it knew and
  // gives its watch back.
  static void SetWatchingForTesting(bool bWatch);

  explicit LItemCatalogue(const char* itemsPath);
  LItemCatalogue(const LItemCatalogue&) = delete;
  LItemCatalogue& operator=(const LItemCatalogue&) = delete;

 private:
  friend class LItemCatalogueEarly;
  using Entry = LItemCatalogueEntry;

  bool Begin();
  LCatalogueItemRef Lookup(const char* key);
  // bLogLearn false: a file read for the first time is not logged as added
  // (a walk hands it out itself).
  LCatalogueItemRef Current(const std::string& name, bool bLogLearn = true);
  void Forget();
  void StartWatch();
  void StopWatch();
  void Drain();
  void LoadCacheFile();
  // Left unwritten once stop (may be empty) says so.
  void SaveCacheFile(u64 walk, const std::function<bool()>& stop = {});
  bool Fresh(const std::string& name, Entry* entry);
  LCatalogueItemRef Reload(const std::string& name, bool bLogLearn = true);
  // What reading one record file found: its item and the status it was read
  // at, or no item (bEmpty: the file was empty, to be read under its lock).
  struct FileReading {
    LCatalogueItemRef item;
    LItemFileStamp stamp;
    i64 readAt = 0;
    bool bEmpty = false;
  };
  // Reads one record file of the folder outright, without its lock (the
  // store replaces record files whole); touches no catalogue, so runs on
  // any thread.
  static FileReading ReadFile(int folderFd, const char* name);
  // Files what reading the file of that name found (Reload's second half).
  LCatalogueItemRef File(const std::string& name, FileReading reading, bool bLogLearn = true);
  void Erase(const std::string& name);
  void LogChange(const std::string& name);
  u64 EndWalk(u64 serial, u64 start);
  // Files (step > 0) or takes out (step < 0) the code of the entry at that
  // place, while codes are counted; before its item changes, after it changed.
  void CountCode(u32 place, int step);
  bool IsListed(const char* name) const;
  void RefreshAll(const std::function<bool()>& stop = {});
  // The early items are given (or found not to be had): EarlyItems answers.
  void EarlyGiven();
  // No early items any more (a first pass or an announced refresh ended).
  void EndEarly();
  // The caller holds the lock: brings the catalogue up to date and the codes'
  // count with it; false when the folder cannot be read.
  bool RefreshCodes();

  LLockObject lock_;
  std::string path_;
  std::string cachePath_;
  u64 forks_ = 0;  // the process's fork count when the catalogue was set up
  LUniqueFd folder_;
  u64 folderDevice_ = 0;
  u64 folderInode_ = 0;
  LUniqueFd watch_;             // the inotify descriptor; empty without a watch
  bool bComplete_ = false;      // entries hold every file of the folder (only while watched)
  bool bCacheRead_ = false;     // the cache file was looked at since the last Forget
  bool bCacheSound_ = false;    // and held what entries were taken from
  bool bCodesCounted_ = false;  // codes_ files the entries' codes (from the first code check on)
  u64 readsSinceCache_ = 0;     // files read since the cache file was read or written
  u64 filesRead_ = 0;
  // Counted in 32 bits, as the entries keep them.
  u32 walks_ = 0;
  u32 passes_ = 0;
  LItemCatalogueEntries entries_;          // by file name
  LItemCodeIndex codes_;                   // the entries' places by code, ignoring case
  std::unordered_set<std::string> dirty_;  // names the watch reported since
  // The record file names of the last whole listing (made while watched), in
  // its order, for the walk that comes next while the watch has reported
  // nothing since (events_ still passEvents_): the folder lists the same.
  u64 events_ = 0;  // record file names the watch reported
  u64 passEvents_ = 0;
  std::string passNames_;
  std::vector<u32> passStarts_;
  // The change report: each name whose item changed, with its count; the
  // log holds every change counted after logFrom_.
  u64 changes_ = 1;
  u64 logFrom_ = 1;
  std::vector<std::pair<u64, std::string>> changeLog_;
  bool bMarked_ = false;  // a mark was handed out since the catalogue started over
  u32 walksRunning_ = 0;
  // The early items of the first pass running (EarlyItems), under their own
  // lock: the pass holds the catalogue's.
  std::mutex earlyLock_;
  std::condition_variable earlyKnown_;
  // A first pass runs (or a refresh was announced) that has not given its early items yet.
  bool bEarlyPending_ = false;
  std::shared_ptr<const LItemCatalogueEarly> early_;
};

// The items of a folder as its catalogue's first pass knows them before it
// has compared each file's status (LItemCatalogue::EarlyItems).
class LItemCatalogueEarly {
 public:
  // Every listed file's item, in the listing's order.
  std::vector<LCatalogueItemRef> items;
  // The item at place i as its file is now: items[i] when the file still
  // has the status the item was read at (or the item was read for this
  // list), otherwise the file read again; null when it has no readable file.
  [[nodiscard]] LCatalogueItemRef Confirmed(u64 i) const;

 private:
  friend class LItemCatalogue;
  std::vector<LPackedFileStamp> stamps_;  // by place; for those from the cache file
  std::vector<u8> read_;                  // by place: read for this list (1)
  std::string path_;
  LUniqueFd folder_;
};
