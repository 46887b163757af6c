#include "inventory/LItemCatalogue.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include "foundation/LPath.h"
#include "foundation/LRecordTable.h"
#include "foundation/LRecordText.h"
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
std::atomic<int> gWatches{0};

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

// Record files as the table's enumeration lists them.
bool IsRecordFileName(const char* name) {
  const char* dot = std::strrchr(name, '.');
  return dot && dot != name && strcasecmp(dot, ".dat") == 0 && std::strncmp(name, "__MACOSX", 8) != 0;
}

std::string LowerAscii(const char* text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool ReadAll(int fd, LStringLong* text) {
  char buffer[8192];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    text->Append(buffer, static_cast<u64>(got));
  }
}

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

LItemCatalogue::LItemCatalogue(const char* itemsPath) : path_(itemsPath) {}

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
  entries_.clear();
  codes_.clear();
  dirty_.clear();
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
      if (event->len > 0 && IsRecordFileName(event->name)) dirty_.insert(event->name);
    }
  }
}

bool LItemCatalogue::Fresh(const std::string& name, const Entry& entry) const {
  if (watch_) return !dirty_.count(name);
  if (entry.bRacy) return false;
  struct stat now {};
  return fstatat(folder_.Get(), name.c_str(), &now, 0) == 0 && static_cast<u64>(now.st_dev) == entry.device &&
         static_cast<u64>(now.st_ino) == entry.inode && static_cast<u64>(now.st_size) == entry.size &&
         Nanoseconds(now.st_mtim) == entry.modified && Nanoseconds(now.st_ctim) == entry.changed;
}

void LItemCatalogue::CountCode(const std::string& code, int step) {
  if (code.empty()) return;
  const std::string lower = LowerAscii(code.c_str());
  if (step > 0) {
    ++codes_[lower];
    return;
  }
  auto it = codes_.find(lower);
  if (it != codes_.end() && --it->second == 0) codes_.erase(it);
}

void LItemCatalogue::Erase(const std::string& name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return;
  CountCode(it->second.code, -1);
  entries_.erase(it);
}

const LItemCatalogue::Entry* LItemCatalogue::Reload(const std::string& name) {
  dirty_.erase(name);
  const i64 readAt = Now();
  const LUniqueFd file(openat(folder_.Get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat info {};
  LStringLong text;
  if (!file || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || !ReadAll(file.Get(), &text)) {
    Erase(name);
    return nullptr;
  }
  Entry entry;
  entry.device = static_cast<u64>(info.st_dev);
  entry.inode = static_cast<u64>(info.st_ino);
  entry.size = static_cast<u64>(info.st_size);
  entry.modified = Nanoseconds(info.st_mtim);
  entry.changed = Nanoseconds(info.st_ctim);
  entry.bRacy = entry.changed >= readAt - kRacyNs;
  struct Found {
    Entry* entry;
    bool bCode = false;
    bool bDescription = false;
  } found{&entry};
  // The first field of a name counts, as it does for a loaded record.
  LRecordParsePairs(text.c_str(), &found, [](void* context, const char* field, const LStringLong& value) {
    auto* f = static_cast<Found*>(context);
    if (!f->bCode && std::strcmp(field, kItemName) == 0) {
      char code[kLTextSize];
      LStrCopyN(code, value.c_str(), sizeof code);  // as a record's text field reads
      f->entry->code = code;
      f->bCode = true;
    } else if (!f->bDescription && std::strcmp(field, kItemDescription) == 0) {
      f->entry->description = value.c_str();
      f->bDescription = true;
    }
  });
  Erase(name);
  CountCode(entry.code, +1);
  return &(entries_[name] = std::move(entry));
}

// Makes the entries hold every record file of the folder as it is now.
void LItemCatalogue::RefreshAll() {
  if (watch_ && bComplete_) {
    const std::unordered_set<std::string> changed = std::move(dirty_);
    dirty_.clear();
    for (const std::string& name : changed) {
      if (IsRecordFileName(name.c_str())) {
        (void)Reload(name);
      } else {
        Erase(name);
      }
    }
    return;
  }
  const int listed = dup(folder_.Get());
  if (listed < 0) return;
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(fdopendir(listed), closedir);
  if (!listing) {
    close(listed);
    return;
  }
  rewinddir(listing.get());
  std::unordered_set<std::string> seen;
  while (const dirent* item = readdir(listing.get())) {
    if (!IsRecordFileName(item->d_name)) continue;
    const std::string name = item->d_name;
    seen.insert(name);
    const auto it = entries_.find(name);
    if (it == entries_.end() || !Fresh(name, it->second)) (void)Reload(name);
  }
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (seen.count(it->first)) {
      ++it;
      continue;
    }
    CountCode(it->second.code, -1);
    it = entries_.erase(it);
  }
  dirty_.clear();
  bComplete_ = true;
}

bool LItemCatalogue::Names(const char* key, std::string* code, std::string* description) {
  LLockHolder hold(lock_);
  return Begin() && Lookup(key, code, description);
}

void LItemCatalogue::Sync() {
  LLockHolder hold(lock_);
  (void)Begin();
}

bool LItemCatalogue::NamesAsOfSync(const char* key, std::string* code, std::string* description) {
  LLockHolder hold(lock_);
  // A catalogue that lost its watch or folder since looks again.
  if ((!folder_ || forks_ != gForks.load()) && !Begin()) return false;
  return Lookup(key, code, description);
}

// The caller holds the lock and has brought the catalogue up to date.
bool LItemCatalogue::Lookup(const char* key, std::string* code, std::string* description) {
  code->clear();
  description->clear();
  if (!key[0]) return false;
  char path[kLTextSize];
  LRecordTable::MakeRecordPath(path, path_.c_str(), key);
  char fileName[kLTextSize];
  LGetFileName(fileName, path);
  const std::string name = fileName;
  const auto it = entries_.find(name);
  const Entry* entry = it != entries_.end() && Fresh(name, it->second) ? &it->second : Reload(name);
  if (!entry) return false;
  *code = entry->code;
  *description = entry->description;
  return true;
}

bool LItemCatalogue::CodeExists(const char* code) {
  if (!code[0]) return false;
  LLockHolder hold(lock_);
  if (!Begin()) return false;
  RefreshAll();
  return codes_.count(LowerAscii(code)) > 0;
}

bool LItemCatalogue::IsWatched() {
  LLockHolder hold(lock_);
  return static_cast<bool>(watch_);
}
