#include "foundation/LRecordNumberHint.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/LFileLock.h"
#include "foundation/LFileSystem.h"
#include "foundation/LPath.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStandardFolders.h"

namespace {

// Mixed into the stored check so that a torn or foreign file never passes.
constexpr u64 kCheckMix = 0x9E3779B97F4A7C15ULL;
constexpr u32 kHintFileMode = 0600;

u64 Check(u64 birth, u64 number) {
  return (number * kCheckMix) ^ birth ^ (kCheckMix >> 7);
}

// The folder's identity: device and inode name the hint file, the birth time
// (where the file system keeps one) tells a new folder from an old one whose
// inode it reuses.
bool FolderIdentity(const char* path, u64* pDevice, u64* pInode, u64* pBirth) {
  struct statx info {};
  if (statx(AT_FDCWD, path, 0, STATX_INO | STATX_BTIME, &info) != 0) return false;
  *pDevice = (static_cast<u64>(info.stx_dev_major) << 32) | info.stx_dev_minor;
  *pInode = info.stx_ino;
  *pBirth = (info.stx_mask & STATX_BTIME)
                ? static_cast<u64>(info.stx_btime.tv_sec) * 1000000000ULL + info.stx_btime.tv_nsec
                : 0;
  return true;
}

// The lowest number from 1 without a record file, from one listing of the
// folder; 1 when the folder cannot be listed (the creation then tries on).
u64 LowestFreeByListing(const char* tablePath) {
  const std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(tablePath), closedir);
  if (!folder) return 1;
  std::vector<u64> numbers;
  while (const dirent* entry = readdir(folder.get())) {
    const char* dot = std::strrchr(entry->d_name, '.');
    if (!dot || std::strcmp(dot, ".dat") != 0) continue;
    char key[kLTextSize];
    const u64 length = static_cast<u64>(dot - entry->d_name);
    if (length >= sizeof key) continue;
    std::memcpy(key, entry->d_name, length);
    key[length] = 0;
    const u64 number = LRecordNumberHint::NumberOfKey(key);
    if (number) numbers.push_back(number);
  }
  // The lowest free number is at most one above the count of taken ones.
  std::vector<bool> taken(numbers.size() + 2, false);
  for (const u64 number : numbers) {
    if (number < taken.size()) taken[number] = true;
  }
  u64 lowest = 1;
  while (taken[lowest]) ++lowest;
  return lowest;
}

}  // namespace

LRecordNumberHint::LRecordNumberHint(const char* tablePath, u32 waitMs, bool bCreate) : pszTablePath_(tablePath) {
  u64 device = 0;
  u64 inode = 0;
  if (!FolderIdentity(tablePath, &device, &inode, &folderBirth_)) return;
  char caches[kLTextSize];
  LGetCachesFolder(caches);
  char name[kLTextSize];
  std::snprintf(name, sizeof name, "recordnumbers-%" PRIx64 "-%" PRIx64, device, inode);
  LPathJoin(szHintPath_, caches, name, "");
  LOpenLockedResult result;
  fd_ =
      LOpenLocked(szHintPath_, bCreate ? (O_RDWR | O_CREAT) : O_RDWR, kHintFileMode, kLLockExclusive, waitMs, &result);
  bLockTimedOut_ = !fd_ && result == LOpenLockedResult::kLockTimedOut;
}

u64 LRecordNumberHint::NumberOfKey(const char* key) {
  if (key[0] < '1' || key[0] > '9') return 0;
  u64 number = 0;
  for (const char* p = key; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    const u64 digit = static_cast<u64>(*p - '0');
    // Beyond this no table gets; such a key is not one this store numbered.
    if (number > (~0ULL - digit) / 10) return 0;
    number = number * 10 + digit;
  }
  return number;
}

bool LRecordNumberHint::ReadStored(u64* pNumber, bool bCheckBelow) const {
  if (!fd_) return false;
  char text[128];
  const ssize_t got = pread(fd_.Get(), text, sizeof text - 1, 0);
  if (got <= 0) return false;
  text[got] = 0;
  unsigned long long birth = 0;
  unsigned long long number = 0;
  unsigned long long check = 0;
  if (std::sscanf(text, "%llu %llu %llu", &birth, &number, &check) != 3) return false;
  if (birth != folderBirth_ || number == 0 || check != Check(birth, number)) return false;
  // The record below the bound must still be there: a folder emptied or
  // restored since the hint was written fails here and is listed again.
  if (bCheckBelow && number > 1) {
    char key[32];
    std::snprintf(key, sizeof key, "%llu", number - 1);
    if (!LRecordTable::Exists(pszTablePath_, key)) return false;
  }
  *pNumber = number;
  return true;
}

void LRecordNumberHint::Store(u64 number) {
  known_ = number;
  if (!fd_) return;
  char text[128];
  const int length = std::snprintf(text, sizeof text, "%llu %llu %llu\n", static_cast<unsigned long long>(folderBirth_),
                                   static_cast<unsigned long long>(number),
                                   static_cast<unsigned long long>(Check(folderBirth_, number)));
  // A short or failed write leaves a text whose check fails: the next
  // creation lists the folder.
  if (pwrite(fd_.Get(), text, static_cast<size_t>(length), 0) != length ||
      ftruncate(fd_.Get(), static_cast<off_t>(length)) != 0) {
    known_ = 0;
  }
}

u64 LRecordNumberHint::First() {
  u64 number = 0;
  if (ReadStored(&number, /*bCheckBelow=*/true)) {
    known_ = number;
    return number;
  }
  number = LowestFreeByListing(pszTablePath_);
  Store(number);
  return number;
}

void LRecordNumberHint::Created(u64 number) {
  if (fd_ && number >= known_) Store(number + 1);
}

void LRecordNumberHint::Freed(u64 number) {
  if (number == 0) return;
  if (!fd_) {
    // The bound cannot be lowered under the lock: without the file the next
    // creation lists the folder, which sees this file gone.
    if (bLockTimedOut_) (void)unlink(szHintPath_);
    return;
  }
  u64 stored = 0;
  if (!ReadStored(&stored, /*bCheckBelow=*/false)) return;  // no bound: the next creation lists the folder
  if (number < stored) Store(number);
}
