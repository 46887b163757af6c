/*
 * Finds changed records by comparing a table's folder with remembered file stamps. Scan clears the
 * seen marks, walks the folder to refresh the stamp of each record file it finds, then sweeps out
 * the stamps left unmarked as removed records. The stamps carry over from call to call, while
 * CountRecords keeps nothing and goes by file names alone.
 */
#include "inventory/LTableChanges.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "foundation/LRecordText.h"

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// "<title>.dat" in any letter case: the title, else false.
bool RecordTitle(const char* name, char title[kLTextSize]) {
  const u64 length = std::strlen(name);
  // At least one character must stand before the extension: "a.dat" (length 5) gives the title
  // "a", while ".dat" alone is refused.
  if (length < 5 || length >= kLTextSize || strcasecmp(name + length - 4, ".dat") != 0) return false;
  std::memcpy(title, name, length - 4);
  title[length - 4] = 0;
  return true;
}

i64 Nanoseconds(const timespec& time) {
  return i64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

void LTableChanges::Scan(const char* tablePath, std::vector<std::string>* changed, std::vector<std::string>* removed) {
  for (auto& entry : stamps_) entry.second.bSeen = false;
  const std::unique_ptr<DIR, DirCloser> dir(opendir(tablePath));
  if (dir) {
    const int folder = dirfd(dir.get());
    char title[kLTextSize];
    char key[kLTextSize];
    while (const dirent* entry = readdir(dir.get())) {
      if (!RecordTitle(entry->d_name, title)) continue;
      struct stat info {};
      // Links are not followed, so a link is no record. A file deleted since readdir is skipped
      // too, and the sweep below reports it if it had a stamp.
      if (fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
      LRecordUnescapeKey(key, title);
      Stamp now{u64(info.st_ino), i64(info.st_size), Nanoseconds(info.st_ctim), Nanoseconds(info.st_mtim), true};
      auto [at, bNew] = stamps_.try_emplace(key, now);
      // Equality leaves out bSeen, so the mark cleared at the start does not count as a change.
      if (bNew || !(at->second == now)) changed->push_back(key);
      at->second = now;
    }
  }
  for (auto at = stamps_.begin(); at != stamps_.end();) {
    if (at->second.bSeen) {
      ++at;
      continue;
    }
    removed->push_back(at->first);
    at = stamps_.erase(at);
  }
}

u64 CountRecords(const char* tablePath, u64 upTo) {
  const std::unique_ptr<DIR, DirCloser> dir(opendir(tablePath));
  if (!dir) return 0;
  u64 count = 0;
  char title[kLTextSize];
  while (count < upTo) {
    const dirent* entry = readdir(dir.get());
    if (!entry) break;
    if (RecordTitle(entry->d_name, title)) ++count;
  }
  return count;
}
