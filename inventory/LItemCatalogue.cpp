#include "inventory/LItemCatalogue.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include "foundation/LFormat.h"
#include "foundation/LPath.h"
#include "foundation/LRecordTable.h"
#include "foundation/LRecordText.h"
#include "foundation/LRunInParts.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemRecord.h"

namespace {

std::atomic<bool> gWatching{true};
// Counts the forks of this process's line (a child sees one more than its
// parent had), so a catalogue tells cheaply that it now lives in a child.
std::atomic<u64> gForks{0};
// Watches are a per-user resource (128 inotify instances by default) that the
// folder monitors need too: a process watches a few catalogues, and compares
// file status for any more (or for catalogues of folders left behind).
constexpr int kMaxWatches = 4;
// A pass reads the files it must read on up to this many threads, in parts
// of so many files (a refresh that may be stopped asks whether to go on
// after each), filing a round's before it reads the next.
constexpr u64 kReadThreads = 8;
constexpr u64 kReadsPerPart = 256;
constexpr u64 kReadsPerRound = 16384;
std::atomic<int> gWatches{0};
// Runs read(k) for every k in [0, count) on up to kReadThreads threads, in
// parts of kReadsPerPart; false when stop (asked as LRunInParts asks it)
// left parts undone.
bool ReadInParts(u64 count, const std::function<void(u64 k)>& read, const std::function<bool()>& stop = nullptr) {
  return LRunInParts((count + kReadsPerPart - 1) / kReadsPerPart, kReadThreads,
                     [&](u64 part) {
                       for (u64 k = part * kReadsPerPart; k < std::min(count, (part + 1) * kReadsPerPart); ++k) read(k);
                     },
                     stop);
}
// A first pass gives no early items when more than this share of the
// listed files (1 in so many) would have to be read for them.
constexpr u64 kEarlyMostReadShare = 16;
std::function<void()>& EarlyHook() {
  static std::function<void()>* pHook = new std::function<void()>;
  return *pHook;
}

// A change this close to the reading may share its clock tick with a later
// write, which then leaves the file's status as it was.
constexpr i64 kRacyNs = 2'000'000'000;

constexpr u32 kWatchedEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                               IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr u32 kWatchLost = IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

i64 Nanoseconds(const struct timespec& time) {
  return static_cast<i64>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

i64 Now() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

// Other machines write network folders: no local watch sees their changes.
bool IsNetworkFileSystem(int fd) {
  struct statfs info {};
  if (fstatfs(fd, &info) != 0) return true;
  switch (static_cast<u64>(info.f_type)) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x65735546:  // FUSE
    case 0x00C36400:  // Ceph
      return true;
    default:
      return false;
  }
}

// Record files as the table's enumeration lists them: "*.dat" in any letter
// case, neither "." nor ".." nor anything under "__MACOSX".
bool IsRecordFileName(const char* name) {
  const u64 length = std::strlen(name);
  return length >= 4 && strcasecmp(name + length - 4, ".dat") == 0 && std::strncmp(name, "__MACOSX", 8) != 0;
}

// The key of a record file's name (its title decoded).
std::string KeyOfName(const std::string& name) {
  char title[kLTextSize];
  LStrCopyN(title, name.c_str(), std::min<u64>(sizeof title, name.size() - 3));
  char key[kLTextSize];
  LRecordUnescapeKey(key, title);
  return key;
}

// An item's code as codes are counted and compared: as a record's text
// field reads it, at most 259 bytes.
std::string_view CountedCode(const LCatalogueItem& item) {
  const char* code = item.Text(LCatalogueItem::kCode);
  return std::string_view(code, strnlen(code, kLTextSize - 1));
}

// The code (as a record's text field reads, at most 259 bytes) and the description.
bool NamesOf(const LCatalogueItemRef& item, std::string* code, std::string* description) {
  code->clear();
  description->clear();
  if (!item) return false;
  char text[kLTextSize];
  item->Code(text);
  *code = text;
  *description = item->Text(LCatalogueItem::kDescription);
  return true;
}

std::unique_ptr<DIR, int (*)(DIR*)> OpenListing(int folderFd) {
  LUniqueFd listed(openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::unique_ptr<DIR, int (*)(DIR*)> listing(listed ? fdopendir(listed.Get()) : nullptr, closedir);
  if (listing) (void)listed.Release();  // the listing owns it now
  return listing;
}

// Reads the file behind fd whole (it was size bytes at its status), from where it is.
bool ReadAll(int fd, u64 size, LStringLong* text) {
  text->Clear();
  text->Reserve(size + 2);
  for (;;) {
    const u64 room = text->capacity - 1 - text->length;
    const ssize_t got = read(fd, text->data + text->length, room);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    text->SetLength(text->length + static_cast<u64>(got));
    // A regular file reads short only at its end; room was left for one
    // byte more than its size, so one read tells.
    if (static_cast<u64>(got) < room) return true;
    text->Reserve(text->capacity * 2);
  }
}

// The first change of the log (counted in order) after the count.
std::vector<std::pair<u64, std::string>>::const_iterator LoggedAfter(
    const std::vector<std::pair<u64, std::string>>& log, u64 count) {
  return std::upper_bound(log.begin(), log.end(), count,
                          [](u64 value, const std::pair<u64, std::string>& logged) { return value < logged.first; });
}

// The record files of the folder as a pass over it lists them, in chunks of
// names, and the status of each as it was taken. The status is taken on
// helper threads while the listing goes on: each is one system call that
// waits on nothing, but one the kernel spends its time in (more when the
// file's inode is not in memory yet, a process's first pass after the
// machine started), so a large folder's take a few threads' share of the
// time, most of it while the folder is still being listed.
class FolderPass {
 public:
  struct Status {
    LItemFileStamp stamp;
    bool bFound = false;  // false: the file could not be looked at
  };
  struct Chunk {
    std::string names;  // each ended by a NUL
    std::vector<u32> starts;
    std::vector<u64> inodes;       // as the listing tells them, by place in starts
    std::vector<Status> statuses;  // by place in starts
    std::vector<u32> reads;        // places of the files to read
    const char* Name(u64 i) const { return names.data() + starts[i]; }
  };

  explicit FolderPass(int folderFd) : folderFd_(folderFd) {}

  // Lists the record files that isListed lets through and takes their
  // status; false when the folder could not be listed, or when stop (may be
  // empty; asked on this thread) said so.
  // With bNamesFirst the status is taken once every name is listed, so that
  // the names are known sooner (WaitForNames).
  bool List(const std::function<bool(const char*)>& isListed, bool bNamesFirst = false,
            const std::function<bool()>& stop = {}) {
    const auto dir = OpenListing(folderFd_);
    if (!dir) {
      NamesDone(false);
      return false;
    }
    std::mutex lock;
    std::condition_variable filled;
    u64 sealed = 0;
    u64 claimed = 0;
    bool bListed = false;
    const auto takeStatus = [&] {
      for (;;) {
        Chunk* chunk = nullptr;
        {
          std::unique_lock hold(lock);
          filled.wait(hold, [&] { return claimed < sealed || bListed; });
          if (claimed == sealed) return;
          chunk = chunks[claimed++].get();
        }
        if (!bSkipStatus_.load()) TakeStatus(chunk);
      }
    };
    // Declared after what they use: they join before it goes.
    std::vector<std::jthread> helpers;
    auto chunk = std::make_unique<Chunk>();
    const auto addHelper = [&] {
      if (helpers.size() + 1 >= kMaxThreads || helpers.size() >= sealed) return false;
      try {
        helpers.emplace_back([&] {
          // After the names, a page may be waiting for its first rows: the
          // status is taken at a lower priority than the page's work.
          if (bNamesFirst) {
            const id_t self = static_cast<id_t>(gettid());
            errno = 0;
            const int nice = getpriority(PRIO_PROCESS, self);
            if (errno == 0) (void)setpriority(PRIO_PROCESS, self, std::min(nice + kStatusNice, 19));
          }
          takeStatus();
        });
      } catch (const std::system_error&) {
        return false;  // no thread to be had: the lister takes the rest itself
      }
      return true;
    };
    const auto seal = [&] {
      {
        std::lock_guard hold(lock);
        chunks.push_back(std::move(chunk));
        ++sealed;
      }
      filled.notify_one();
      chunk = std::make_unique<Chunk>();
      if (!bNamesFirst) (void)addHelper();
    };
    bool bStopped = false;
    while (const dirent* item = readdir(dir.get())) {
      if (!isListed(item->d_name)) continue;
      chunk->starts.push_back(static_cast<u32>(chunk->names.size()));
      chunk->names.append(item->d_name, std::strlen(item->d_name) + 1);
      chunk->inodes.push_back(static_cast<u64>(item->d_ino));
      if (chunk->starts.size() < kFilesPerChunk) continue;
      seal();
      if (stop && stop()) {
        bStopped = true;
        break;
      }
    }
    // Cut short, the listing is no listing: the helpers take no more status.
    if (bStopped) SkipStatus();
    if (!bStopped && !chunk->starts.empty()) seal();
    {
      std::lock_guard hold(lock);
      bListed = true;
    }
    filled.notify_all();
    NamesDone(!bStopped);
    while (!bStopped && bNamesFirst && addHelper()) {
    }
    takeStatus();
    return !bStopped;
  }

  // The status is taken of no more files: the caller reads them all.
  void SkipStatus() { bSkipStatus_.store(true); }

  // Waits until the names are listed (their status may still be being
  // taken); false when the folder could not be listed.
  bool WaitForNames() {
    std::unique_lock hold(namesLock_);
    namesDone_.wait(hold, [this] { return bNamesDone_; });
    return bNamesListed_;
  }
  // Tells WaitForNames that the listing ended (bListed) or failed.
  void NamesDone(bool bListed) {
    {
      std::lock_guard hold(namesLock_);
      bNamesDone_ = true;
      bNamesListed_ = bListed;
    }
    namesDone_.notify_all();
  }

  // Runs work on every chunk, a large folder's on several threads (one
  // chunk each at a time).
  void ForEachChunk(const std::function<void(Chunk&)>& work) {
    (void)LRunInParts(chunks.size(), kMaxThreads, [&](u64 i) { work(*chunks[i]); });
  }

  std::vector<std::unique_ptr<Chunk>> chunks;

 private:
  static constexpr u64 kFilesPerChunk = 4096;
  static constexpr u64 kMaxThreads = 8;
  static constexpr int kStatusNice = 5;  // added to the process's nice value
  // A status skipped meanwhile is looked for after so many files of a chunk.
  static constexpr u64 kStatusesBetweenLooks = 256;

  void TakeStatus(Chunk* chunk) const {
    chunk->statuses.assign(chunk->starts.size(), {});
    for (u64 i = 0; i < chunk->starts.size(); ++i) {
      if (i % kStatusesBetweenLooks == 0 && bSkipStatus_.load()) return;
      struct stat now {};
      Status& status = chunk->statuses[i];
      status.bFound = fstatat(folderFd_, chunk->Name(i), &now, 0) == 0;
      if (status.bFound) status.stamp = ItemFileStampOf(now);
    }
  }

  int folderFd_;
  std::atomic<bool> bSkipStatus_{false};
  std::mutex namesLock_;
  std::condition_variable namesDone_;
  bool bNamesDone_ = false;
  bool bNamesListed_ = false;
};

}  // namespace

namespace {

// The process's catalogues by folder path, with their lock; both live to the
// end of the process.
struct Catalogues {
  LLockObject lock;
  std::map<std::string, std::unique_ptr<LItemCatalogue>> byPath;
};

Catalogues& TheCatalogues() {
  static Catalogues* pCatalogues = new Catalogues;
  return *pCatalogues;
}

}  // namespace

LItemCatalogue& LItemCatalogue::For(const char* itemsPath) {
  static const bool bCounting = pthread_atfork(nullptr, nullptr, [] { gForks.fetch_add(1); }) == 0;
  (void)bCounting;
  Catalogues& catalogues = TheCatalogues();
  LLockHolder hold(catalogues.lock);
  std::unique_ptr<LItemCatalogue>& catalogue = catalogues.byPath[itemsPath];
  if (!catalogue) catalogue = std::make_unique<LItemCatalogue>(itemsPath);
  return *catalogue;
}

void LItemCatalogue::SetWatchingForTesting(bool bWatch) {
  gWatching.store(bWatch);
  // Catalogues of earlier tests' folders give their watches back.
  Catalogues& catalogues = TheCatalogues();
  LLockHolder hold(catalogues.lock);
  for (auto& [path, catalogue] : catalogues.byPath) {
    LLockHolder holdOne(catalogue->lock_);
    catalogue->Forget();
  }
}

LItemCatalogue::LItemCatalogue(const char* itemsPath)
    : path_(itemsPath), cachePath_(ItemCatalogueFilePath(itemsPath)) {}

void LItemCatalogue::StopWatch() {
  if (!watch_) return;
  watch_.Reset();
  gWatches.fetch_sub(1);
}

void LItemCatalogue::StartWatch() {
  if (gWatches.fetch_add(1) >= kMaxWatches) {
    gWatches.fetch_sub(1);
    return;
  }
  watch_.Reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!watch_) {
    gWatches.fetch_sub(1);
    return;
  }
  if (inotify_add_watch(watch_.Get(), path_.c_str(), kWatchedEvents) < 0) StopWatch();
}

void LItemCatalogue::Forget() {
  folder_.Reset();
  StopWatch();
  bComplete_ = false;
  bCacheRead_ = false;
  bCacheSound_ = false;
  bCodesCounted_ = false;
  readsSinceCache_ = 0;
  entries_.Clear();
  codes_.Clear();
  dirty_.clear();
  // Marks handed out so far can no longer be answered.
  changeLog_.clear();
  logFrom_ = ++changes_;
  bMarked_ = false;
  passNames_.clear();
  passStarts_.clear();
}

// Brings the catalogue's view of the folder up to the moment of the call:
// the folder at the path is the one held, and every change the watch
// reported is marked. False when there is no folder.
bool LItemCatalogue::Begin() {
  if (forks_ != gForks.load()) {
    // A forked process shares the watch's queue with its parent: reading it
    // would take the parent's reports away. It closes its copy and starts afresh.
    Forget();
    forks_ = gForks.load();
  }
  struct stat named {};
  if (stat(path_.c_str(), &named) != 0) {
    Forget();  // and the watch goes: a folder left behind holds none
    return false;
  }
  if (folder_ && (named.st_dev != folderDevice_ || named.st_ino != folderInode_)) Forget();
  if (watch_) Drain();
  if (folder_) return true;

  folder_.Reset(open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat held {};
  if (!folder_ || fstat(folder_.Get(), &held) != 0) {
    Forget();
    return false;
  }
  folderDevice_ = held.st_dev;
  folderInode_ = held.st_ino;
  if (!gWatching.load() || IsNetworkFileSystem(folder_.Get())) return true;
  StartWatch();
  // The watch went on the folder at the path; it must be the one held.
  if (watch_ && (stat(path_.c_str(), &named) != 0 || named.st_dev != held.st_dev || named.st_ino != held.st_ino)) {
    StopWatch();
  }
  return true;
}

void LItemCatalogue::Drain() {
  alignas(struct inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t got = read(watch_.Get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0 && errno != EAGAIN) Forget();  // a watch that cannot be read vouches for nothing
      return;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
      if (event->mask & kWatchLost) {
        Forget();  // the next call sets up a new watch and reads the folder again
        return;
      }
      // Saves pass through temporary files: only record files matter.
      if (event->len > 0 && IsRecordFileName(event->name)) {
        dirty_.insert(event->name);
        ++events_;
      }
    }
  }
}

bool LItemCatalogue::Fresh(const std::string& name, Entry* entry) {
  if (watch_ && (entry->bWatched || dirty_.count(name))) return !dirty_.count(name);
  if (entry->bRacy) return false;
  struct stat now {};
  if (fstatat(folder_.Get(), name.c_str(), &now, 0) != 0 || !(ItemFileStampOf(now) == entry->stamp)) return false;
  // Compared while watched: any later change is reported.
  if (watch_) entry->bWatched = true;
  return true;
}

void LItemCatalogue::CountCode(u32 place, int step) {
  if (!bCodesCounted_) return;
  const std::string_view code = CountedCode(*entries_.At(place).item);
  if (code.empty()) return;
  if (step > 0) {
    codes_.Add(place, code);
  } else {
    codes_.Remove(place, code);
  }
}

void LItemCatalogue::Erase(const std::string& name) {
  const u32 place = entries_.Find(name);
  if (place == LItemCatalogueEntries::kNone) return;
  LogChange(name);
  CountCode(place, -1);
  entries_.Erase(place);
}

// Reads one record file of the folder outright, without its lock (the store
// replaces record files whole): safe on any thread, as it touches no
// catalogue.
LItemCatalogue::FileReading LItemCatalogue::ReadFile(int folderFd, const char* name) {
  FileReading reading;
  reading.readAt = Now();
  struct stat info {};
  LStringLong text;
  bool bRead = false;
  {
    const LUniqueFd file(openat(folderFd, name, O_RDONLY | O_CLOEXEC));
    bRead = file && fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
            ReadAll(file.Get(), static_cast<u64>(info.st_size), &text);
  }
  if (bRead && text.length > 0) {
    reading.item = LCatalogueItem::FromText(KeyOfName(name).c_str(), text.c_str());
    reading.stamp = ItemFileStampOf(info);
  } else {
    // Empty when looked at or when read (cut to nothing meanwhile).
    reading.bEmpty = S_ISREG(info.st_mode) && (bRead || info.st_size == 0);
  }
  return reading;
}

LCatalogueItemRef LItemCatalogue::Reload(const std::string& name, bool bLogLearn) {
  return File(name, ReadFile(folder_.Get(), name.c_str()), bLogLearn);
}

LCatalogueItemRef LItemCatalogue::File(const std::string& name, FileReading reading, bool bLogLearn) {
  dirty_.erase(name);
  ++filesRead_;
  ++readsSinceCache_;
  // A record is being made in an empty file under its lock, and comes whole
  // once the lock goes: an empty file is read as a load reads it.
  if (!reading.item && reading.bEmpty) {
    const std::string path = path_ + "/" + name;
    LStringLong text;
    struct stat info {};
    if (LRecordTable::ReadRecordFile(path.c_str(), &text, &info) && S_ISREG(info.st_mode)) {
      // An empty file is no item, whatever its age: a record being made, or
      // one a process left unwritten, which goes here once nobody can still
      // be filling it (this pass sees every file, so no other pass looks for them).
      if (text.length == 0) {
        (void)LRecordTable::RemoveAbandonedFile(path.c_str());
      } else {
        reading.item = LCatalogueItem::FromText(KeyOfName(name).c_str(), text.c_str());
        reading.stamp = ItemFileStampOf(info);
      }
    }
  }
  if (!reading.item) {
    Erase(name);
    return nullptr;
  }
  const LItemFileStamp& stamp = reading.stamp;
  const i64 readAt = reading.readAt;
  LCatalogueItemRef item = std::move(reading.item);
  bool bNew = false;
  const u32 place = entries_.Emplace(name, &bNew);
  Entry& entry = entries_.At(place);
  // A file read again that holds the same fields (a write in the same clock
  // tick, a field no list shows) changes nothing a caller keeps.
  if (bNew ? bLogLearn : entry.item->Stored() != item->Stored()) LogChange(name);
  if (!bNew) CountCode(place, -1);
  entry.stamp = stamp;
  entry.bRacy = stamp.changed >= readAt - kRacyNs;
  entry.bWatched = static_cast<bool>(watch_);
  entry.item = item;
  // Read anew: no walk has handed this out yet, no pass has listed it.
  entry.walk = 0;
  entry.pass = 0;
  CountCode(place, +1);
  return item;
}

LCatalogueItemRef LItemCatalogue::Current(const std::string& name, bool bLogLearn) {
  Entry* entry = entries_.Get(name);
  if (entry && Fresh(name, entry)) return entry->item;
  return Reload(name, bLogLearn);
}

void LItemCatalogue::LogChange(const std::string& name) {
  // With no mark handed out and no walk running, nobody can ask about it.
  if (!bMarked_ && walksRunning_ == 0) {
    changeLog_.clear();
    logFrom_ = ++changes_;
    return;
  }
  changeLog_.emplace_back(++changes_, name);
  // A caller further behind than this reads every item again anyway.
  const u64 keep = std::max<u64>(4096, entries_.Size() / 8);
  if (changeLog_.size() > 2 * keep) {
    const auto kept = changeLog_.end() - static_cast<std::ptrdiff_t>(keep);
    logFrom_ = (kept - 1)->first;
    changeLog_.erase(changeLog_.begin(), kept);
  }
}

bool LItemCatalogue::ChangesSince(u64 mark, std::vector<std::string>* changed, std::vector<std::string>* removed,
                                  u64* pNext) {
  changed->clear();
  removed->clear();
  LLockHolder hold(lock_);
  if (Begin()) RefreshAll();
  *pNext = changes_;
  bMarked_ = true;
  if (mark == 0 || mark < logFrom_) return false;
  const auto after = LoggedAfter(changeLog_, mark);
  std::unordered_set<std::string_view> told;
  for (auto it = after; it != changeLog_.end(); ++it) {
    if (!told.insert(it->second).second) continue;
    (entries_.Contains(it->second) ? changed : removed)->push_back(KeyOfName(it->second));
  }
  return true;
}

// A walk that listed the whole folder ends: the mark under which its caller
// learns what changed after the walk handed it out.
u64 LItemCatalogue::EndWalk(u64 serial, u64 start) {
  --walksRunning_;
  if (start < logFrom_) return 0;  // started over, or too many changes meanwhile
  // Changed since the walk began and not handed out by it as it is now:
  // logged once more after the mark.
  std::vector<std::string> late;
  const auto after = LoggedAfter(changeLog_, start);
  for (auto it = after; it != changeLog_.end(); ++it) {
    const Entry* entry = entries_.Get(it->second);
    if (!entry || entry->walk != serial) late.push_back(it->second);
  }
  const u64 mark = changes_;
  bMarked_ = true;
  for (const std::string& name : late) LogChange(name);
  // The watch was on before the listing began, so every file is one the walk
  // saw as it is now or one the watch reported since: with those the walk did
  // not see looked at again, the entries hold the folder, and the next
  // report reads only what the watch reports.
  if (watch_ && !bComplete_) {
    entries_.ForEach([&](u32 place, const Entry& entry) {
      if (entry.walk != serial) dirty_.insert(entries_.NameOf(place));
    });
    bComplete_ = true;
  }
  return mark;
}

// Whether an enumeration of the table lists the file: a file whose name is
// spelled otherwise than its key's own file name ("X.DAT", "%c3%a9.dat") is
// the record's file only while that one does not exist.
bool LItemCatalogue::IsListed(const char* name) const {
  if (!IsRecordFileName(name)) return false;
  // A name of bytes that escaping leaves alone, with the extension as the
  // store writes it and short enough that no path cuts it, is its key's own.
  const u64 length = std::strlen(name);
  if (length > 4 && path_.size() + length + 2 < kLTextSize && std::strcmp(name + length - 4, ".dat") == 0 &&
      std::all_of(name, name + length - 4, LIsUrlSafeByte)) {
    return true;
  }
  char path[kLTextSize];
  LRecordTable::MakeRecordPath(path, path_.c_str(), KeyOfName(name).c_str());
  char canonical[kLTextSize];
  LGetFileName(canonical, path);
  if (std::strcmp(canonical, name) == 0) return true;
  struct stat info {};
  return fstatat(folder_.Get(), canonical, &info, 0) != 0;
}

void LItemCatalogue::LoadCacheFile() {
  if (bCacheRead_) return;
  bCacheRead_ = true;
  readsSinceCache_ = 0;
  // The entries go straight into the store: the items keep their texts in
  // the block the file was read into.
  bCacheSound_ = ReadItemCatalogueFile(
      cachePath_, folderDevice_, folderInode_, [this](u64 count) { entries_.Reserve(entries_.Size() + count); },
      [this](std::string_view name, const LItemFileStamp& stamp, bool bRacy, LCatalogueItemRef item) {
        // An empty file is no item (a file written before that rule may say so).
        if (stamp.size == 0) return;
        bool bNew = false;
        const u32 place = entries_.Emplace(name, &bNew);
        if (!bNew) return;  // read already: the file's entry is no newer
        Entry& entry = entries_.At(place);
        entry.stamp = stamp;
        entry.bRacy = bRacy;
        entry.item = std::move(item);
        CountCode(place, +1);
      });
}

// Writes the entries (those the walk saw, or all for walk 0) to the cache
// file when it is missing, unsound, or behind by more reads than a rewrite costs.
void LItemCatalogue::SaveCacheFile(u64 walk, const std::function<bool()>& stop) {
  const u64 worthIt = std::max<u64>(64, entries_.Size() / 64);
  // A catalogue that never looked at the file (a folder read in one batch)
  // writes it only when it had to read many files.
  if ((bCacheSound_ || !bCacheRead_) && readsSinceCache_ < worthIt) return;
  if (stop && stop()) return;
  std::vector<LItemCatalogueFileEntry> kept;
  kept.reserve(entries_.Size());
  entries_.ForEach([&](u32 place, const Entry& entry) {
    if (walk && entry.walk != walk) return;
    kept.push_back({entries_.NameOf(place), entry.stamp.Unpacked(), entry.bRacy, entry.item});
  });
  std::vector<const LItemCatalogueFileEntry*> entries;
  entries.reserve(kept.size());
  for (const LItemCatalogueFileEntry& entry : kept) entries.push_back(&entry);
  if (!WriteItemCatalogueFile(cachePath_, folderDevice_, folderInode_, entries, stop)) return;
  bCacheSound_ = true;
  readsSinceCache_ = 0;
}

// Makes the entries hold every record file of the folder as it is now.
void LItemCatalogue::RefreshAll(const std::function<bool()>& stop) {
  if (watch_ && bComplete_) {
    const std::unordered_set<std::string> changed = std::move(dirty_);
    dirty_.clear();
    for (const std::string& name : changed) {
      if (IsListed(name.c_str())) {
        (void)Reload(name);
      } else {
        Erase(name);
      }
    }
    return;
  }
  // A first pass gives its early items once the folder is listed and the
  // cache file read; whoever waits for them learns at its end, at the
  // latest, that there are none.
  struct EndsEarly {
    LItemCatalogue* pCatalogue = nullptr;
    ~EndsEarly() {
      if (pCatalogue != nullptr) pCatalogue->EndEarly();
    }
  } endsEarly;
  if (!bCacheRead_) {
    std::lock_guard hold(earlyLock_);
    bEarlyPending_ = true;
    endsEarly.pCatalogue = this;
  }
  // The folder is listed and each listed file's status taken (on helper
  // threads) while this thread reads the cache file: a process's first pass
  // finds neither in memory, and they wait on different things.
  FolderPass listing(folder_.Get());
  bool bListed = false;
  bool bReadingAll = false;
  const bool bFirstPass = !bCacheRead_;
  const auto listFolder = [this, &listing, &bListed, bFirstPass, &stop] {
    bListed = listing.List([this](const char* name) { return IsListed(name); }, bFirstPass, stop);
  };
  // Each listed file's item as the cache file has it while the listing gives
  // its file the inode it had (the others read), in the listing's order.
  // The entries (which do not change meanwhile) are looked up on several
  // threads; the items are taken on this one: those of the cache file share
  // one count of references, which threads taking it at once would contend for.
  const auto GiveEarlyItems = [this](const std::vector<std::unique_ptr<FolderPass::Chunk>>& chunks) {
    auto early = std::make_shared<LItemCatalogueEarly>();
    std::vector<u64> firstOf(chunks.size() + 1, 0);
    for (u64 c = 0; c < chunks.size(); ++c) firstOf[c + 1] = firstOf[c] + chunks[c]->starts.size();
    const u64 count = firstOf.back();
    std::vector<u32> placeOf(count);  // kNone: to read
    (void)LRunInParts(chunks.size(), kReadThreads, [&](u64 c) {
      const FolderPass::Chunk& chunk = *chunks[c];
      for (u64 i = 0; i < chunk.starts.size(); ++i) {
        u32 place = entries_.Find(chunk.Name(i));
        if (place != LItemCatalogueEntries::kNone) {
          const Entry& entry = entries_.At(place);
          if (entry.bRacy || entry.stamp.inode != chunk.inodes[i]) place = LItemCatalogueEntries::kNone;
        }
        placeOf[firstOf[c] + i] = place;
      }
    });
    std::vector<std::pair<u64, const char*>> reads;
    for (u64 c = 0; c < chunks.size(); ++c) {
      for (u64 i = 0; i < chunks[c]->starts.size(); ++i) {
        if (placeOf[firstOf[c] + i] == LItemCatalogueEntries::kNone)
          reads.emplace_back(firstOf[c] + i, chunks[c]->Name(i));
      }
    }
    if (reads.size() > count / kEarlyMostReadShare + kReadsPerPart) return;
    early->items.resize(count);
    early->stamps_.resize(count);
    for (u64 i = 0; i < count; ++i) {
      if (placeOf[i] == LItemCatalogueEntries::kNone) continue;
      const Entry& entry = entries_.At(placeOf[i]);
      early->items[i] = entry.item;
      early->stamps_[i] = entry.stamp;
    }
    early->read_.assign(count, 0);
    (void)ReadInParts(reads.size(), [&](u64 k) {
      early->items[reads[k].first] = ReadFile(folder_.Get(), reads[k].second).item;
      early->read_[reads[k].first] = 1;
    });
    // Files gone or empty since they were listed are no items.
    u64 kept = 0;
    for (u64 i = 0; i < count; ++i) {
      if (kept == i && early->items[i]) {
        ++kept;
        continue;
      }
      if (!early->items[i]) continue;
      early->items[kept] = std::move(early->items[i]);
      early->stamps_[kept] = early->stamps_[i];
      early->read_[kept] = early->read_[i];
      ++kept;
    }
    early->items.resize(kept);
    early->stamps_.resize(kept);
    early->read_.resize(kept);
    early->path_ = path_;
    early->folder_.Reset(fcntl(folder_.Get(), F_DUPFD_CLOEXEC, 0));
    std::lock_guard hold(earlyLock_);
    early_ = std::move(early);
  };
  if (bCacheRead_) {
    listFolder();
  } else {
    std::jthread lister;
    try {
      lister = std::jthread(listFolder);
    } catch (const std::system_error&) {
      listFolder();  // no thread to be had: done here first
    }
    // A stop already asked reads not even the cache file (the next pass does).
    if (!(stop && stop())) LoadCacheFile();
    // Without a cache file to start from, every file is read, which tells
    // its status: none is taken, and the early items are given once the
    // files are read (below).
    bReadingAll = !bCacheSound_ && entries_.Size() == 0;
    if (bReadingAll) {
      listing.SkipStatus();
    } else {
      if (bCacheSound_ && listing.WaitForNames()) GiveEarlyItems(listing.chunks);
      EarlyGiven();
    }
  }  // the lister joins here
  if (!bListed || (stop && stop())) return;
  // Each entry's file is current as Fresh tells, its status compared as it
  // was taken above, a large folder's on several threads: each looks up
  // entries of its own chunk's names, and the store does not change meanwhile.
  // The reads come after, here.
  const u32 pass = ++passes_;
  listing.ForEachChunk([this, pass](FolderPass::Chunk& chunk) {
    for (u32 i = 0; i < chunk.starts.size(); ++i) {
      const char* name = chunk.Name(i);
      Entry* pEntry = entries_.Get(name);
      if (!pEntry) {
        chunk.reads.push_back(i);
        continue;
      }
      Entry& entry = *pEntry;
      entry.pass = pass;
      const FolderPass::Status& status = chunk.statuses[i];
      if (watch_ && (entry.bWatched || dirty_.count(name))) {
        if (dirty_.count(name)) chunk.reads.push_back(i);
      } else if (entry.bRacy || !status.bFound || !(status.stamp == entry.stamp)) {
        chunk.reads.push_back(i);
      } else if (watch_) {
        entry.bWatched = true;  // compared while watched: any later change is reported
      }
    }
  });
  // The files to read are read on several threads (a first pass without the
  // cache file reads every one, and each read waits on the kernel or the
  // disk), a round at a time, then filed here in the listing's order. Cut
  // short, the pass leaves the entries as they are (those filed so far
  // newer) and the catalogue incomplete: the next pass compares and reads
  // again whatever it needs.
  std::vector<const char*> toRead;
  for (const auto& chunk : listing.chunks) {
    for (const u32 i : chunk->reads) toRead.push_back(chunk->Name(i));
  }
  std::vector<FileReading> readings;
  for (u64 first = 0; first < toRead.size(); first += kReadsPerRound) {
    const u64 count = std::min<u64>(kReadsPerRound, toRead.size() - first);
    readings.assign(count, {});
    const int folder = folder_.Get();
    const auto readOne = [&](u64 k) { readings[k] = ReadFile(folder, toRead[first + k]); };
    if (!ReadInParts(count, readOne, stop)) return;
    for (u64 k = 0; k < count; ++k) {
      const char* name = toRead[first + k];
      if (File(name, std::move(readings[k]))) entries_.Get(name)->pass = pass;
    }
    if (stop && stop()) return;
  }
  if (bReadingAll) {
    GiveEarlyItems(listing.chunks);
    EarlyGiven();
  }
  entries_.ForEach([&](u32 place, const Entry& entry) {
    if (entry.pass == pass) return;
    LogChange(entries_.NameOf(place));
    CountCode(place, -1);
    entries_.Erase(place);
  });
  bComplete_ = static_cast<bool>(watch_);
  // Kept for the next walk while the watch tells that nothing changed.
  passNames_.clear();
  passStarts_.clear();
  if (watch_) {
    for (const auto& chunk : listing.chunks) {
      for (const u32 start : chunk->starts) {
        passStarts_.push_back(static_cast<u32>(passNames_.size()));
        const char* name = chunk->names.data() + start;
        passNames_.append(name, std::strlen(name) + 1);
      }
    }
    passEvents_ = events_;
  }
  // A stop leaves the file for the next pass to write.
  SaveCacheFile(0, stop);
}

LCatalogueItemRef LItemCatalogue::Item(const char* key) {
  LLockHolder hold(lock_);
  return Begin() ? Lookup(key) : nullptr;
}

bool LItemCatalogue::Names(const char* key, std::string* code, std::string* description) {
  return NamesOf(Item(key), code, description);
}

void LItemCatalogue::Sync() {
  LLockHolder hold(lock_);
  if (!Begin()) return;
  LoadCacheFile();
  // Many look-ups follow: without a cache file to start from, reading the
  // folder once costs no more than reading each file looked up, and leaves a
  // cache file for the next process.
  if (!bCacheSound_ && !bComplete_) RefreshAll();
}

void LItemCatalogue::Refresh(const std::function<bool()>& stop) {
  {
    LLockHolder hold(lock_);
    if (Begin()) RefreshAll(stop);
  }
  EndEarly();  // the refresh announced, if any, is over
}

void LItemCatalogue::AnnounceRefresh() {
  std::lock_guard hold(earlyLock_);
  bEarlyPending_ = true;
}

void LItemCatalogue::EarlyGiven() {
  {
    std::lock_guard hold(earlyLock_);
    bEarlyPending_ = false;
  }
  earlyKnown_.notify_all();
  if (early_ && EarlyHook()) EarlyHook()();
}

void LItemCatalogue::EndEarly() {
  {
    std::lock_guard hold(earlyLock_);
    bEarlyPending_ = false;
    early_.reset();
  }
  earlyKnown_.notify_all();
}

bool LItemCatalogue::NamesAsOfSync(const char* key, std::string* code, std::string* description) {
  return NamesOf(ItemAsOfSync(key), code, description);
}

LCatalogueItemRef LItemCatalogue::ItemAsOfSync(const char* key) {
  LLockHolder hold(lock_);
  // A catalogue that lost its watch or folder since looks again.
  if ((!folder_ || forks_ != gForks.load()) && !Begin()) return nullptr;
  return Lookup(key);
}

// The caller holds the lock and has brought the catalogue up to date.
LCatalogueItemRef LItemCatalogue::Lookup(const char* key) {
  if (!key[0]) return nullptr;
  char path[kLTextSize];
  LRecordTable::MakeRecordPath(path, path_.c_str(), key);
  char fileName[kLTextSize];
  LGetFileName(fileName, path);
  return Current(fileName);
}

bool LItemCatalogue::RefreshCodes() {
  if (!Begin()) return false;
  RefreshAll();
  // The codes are counted from the first check on (lists and look-ups need
  // no count), then kept as entries come and go.
  if (!bCodesCounted_) {
    bCodesCounted_ = true;
    entries_.ForEach([&](u32 place, const Entry&) { CountCode(place, +1); });
  }
  return true;
}

bool LItemCatalogue::CodeExists(const char* code) {
  if (!code[0]) return false;
  LLockHolder hold(lock_);
  if (!RefreshCodes()) return false;
  const std::string_view wanted(code);
  return codes_.Any(wanted,
                    [&](u32 place) { return LCodesEqualIgnoringCase(CountedCode(*entries_.At(place).item), wanted); });
}

bool LItemCatalogue::KeyOfCode(const char* code, std::string* key) {
  key->clear();
  if (!code[0]) return false;
  LLockHolder hold(lock_);
  if (std::strlen(code) >= kLTextSize || !RefreshCodes()) return false;
  // Every item with the code in some letter case is filed under its hash: the
  // one with this case, if any. A code is compared as far as a record's text
  // field holds it, as Code reads it.
  const std::string_view wanted(code);
  return codes_.Any(wanted, [&](u32 place) {
    const LCatalogueItem& item = *entries_.At(place).item;
    if (CountedCode(item) != wanted) return false;
    key->assign(item.Key());
    return true;
  });
}

std::shared_ptr<const LItemCatalogueEarly> LItemCatalogue::EarlyItems() {
  std::unique_lock hold(earlyLock_);
  earlyKnown_.wait(hold, [this] { return !bEarlyPending_; });
  return early_;
}

void LItemCatalogue::SetEarlyHookForTesting(std::function<void()> hook) {
  EarlyHook() = std::move(hook);
}

LCatalogueItemRef LItemCatalogueEarly::Confirmed(u64 i) const {
  if (read_[i] != 0) return items[i];
  char path[kLTextSize];
  LRecordTable::MakeRecordPath(path, path_.c_str(), items[i]->Key());
  char fileName[kLTextSize];
  LGetFileName(fileName, path);
  struct stat now {};
  if (fstatat(folder_.Get(), fileName, &now, 0) == 0 && stamps_[i] == ItemFileStampOf(now)) return items[i];
  return LItemCatalogue::ReadFile(folder_.Get(), fileName).item;
}

bool LItemCatalogue::IsWatched() {
  LLockHolder hold(lock_);
  return static_cast<bool>(watch_);
}

u64 LItemCatalogue::FilesRead() {
  LLockHolder hold(lock_);
  return filesRead_;
}

void LItemCatalogue::Footprint(u64* items, u64* bytes) {
  LLockHolder hold(lock_);
  *items = entries_.Size();
  // The store and its index, the codes' index, and each item (one made on
  // its own has a shared pointer's control block too).
  u64 total = entries_.Footprint() + codes_.Footprint();
  entries_.ForEach([&](u32, const Entry& entry) { total += entry.item->Footprint(); });
  *bytes = total;
}

LItemCatalogue::Walk::~Walk() {
  if (!bRunning_) return;
  LLockHolder hold(catalogue_.lock_);
  --catalogue_.walksRunning_;
}

bool LItemCatalogue::Walk::Next(u64 maxItems, std::vector<LCatalogueItemRef>* out) {
  if (bEnded_) return false;
  LItemCatalogue& c = catalogue_;
  if (!bStarted_) {
    bStarted_ = true;
    LLockHolder hold(c.lock_);
    if (!c.Begin()) {
      bEnded_ = true;
      return false;
    }
    serial_ = ++c.walks_;
    startMark_ = c.changes_;
    ++c.walksRunning_;
    bRunning_ = true;
    // A whole listing made since which the watch reported no change is the
    // listing this walk would make: taken over (once), not made again.
    bTakenOver_ = c.watch_ && c.bComplete_ && c.events_ == c.passEvents_ && !c.passStarts_.empty();
    if (bTakenOver_) {
      listedNames_ = std::move(c.passNames_);
      listedStarts_ = std::move(c.passStarts_);
    } else {
      listing_ = OpenListing(c.folder_.Get());
    }
    c.passNames_.clear();
    c.passStarts_.clear();
    if (!bTakenOver_ && !listing_) {
      bEnded_ = true;
      return false;
    }
  }
  // The names are listed outside the lock; each is looked at under it.
  names_.clear();
  while (names_.size() < maxItems) {
    if (bTakenOver_) {
      if (nextListed_ == listedStarts_.size()) {
        bEnded_ = true;
        break;
      }
      names_.emplace_back(listedNames_.data() + listedStarts_[nextListed_++]);
      continue;
    }
    const dirent* item = readdir(listing_.get());
    if (!item) {
      bEnded_ = true;
      break;
    }
    if (IsRecordFileName(item->d_name)) names_.emplace_back(item->d_name);
  }
  const u64 before = out->size();
  LLockHolder hold(c.lock_);
  if (!c.Begin()) {
    bEnded_ = true;
    return false;  // the destructor counts it out; its mark stays 0
  }
  // The first batch reads its few files rather than wait for the cache file,
  // so that a list shows its first rows at once. A watched catalogue then
  // brings every entry up to date in one status pass (on several threads;
  // a process's first pass finds nothing of the folder in memory, and each
  // comparison costs the kernel the reading of the file's inode), after
  // which the watch tells what changes and each file the walk lists is
  // looked up in memory; without a watch each file's status is compared as
  // its batch is read.
  if (bSecond_ && c.watch_ && !c.bComplete_) {
    c.RefreshAll();
  } else if (bSecond_) {
    c.LoadCacheFile();
  }
  bSecond_ = true;
  // While no mark is out and no other walk runs, the files this walk reads
  // for the first time are news to nobody but its caller.
  const bool bLogLearns = c.bMarked_ || c.walksRunning_ > 1;
  for (const std::string& name : names_) {
    if (!c.IsListed(name.c_str())) continue;
    LCatalogueItemRef item = c.Current(name, bLogLearns);
    if (!item) continue;
    c.entries_.Get(name)->walk = static_cast<u32>(serial_);
    out->push_back(std::move(item));
  }
  // What the walk saw is a sound cache whatever happened meanwhile: each
  // entry is what its file held at the status recorded with it. (Only a
  // whole reading under the lock tells which entries are gone.)
  if (bEnded_) {
    c.SaveCacheFile(serial_);
    bRunning_ = false;
    mark_ = c.EndWalk(serial_, startMark_);
  }
  return out->size() > before || !bEnded_;
}
