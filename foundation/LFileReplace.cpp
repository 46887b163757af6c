#include "foundation/LFileReplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>

#include "foundation/LFormat.h"
#include "foundation/LPath.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUniqueFd.h"

bool LWriteAll(i32 fd, const void* bytes, u64 length) {
  const char* p = static_cast<const char*>(bytes);
  while (length > 0) {
    const ssize_t written = write(fd, p, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    p += written;
    length -= static_cast<u64>(written);
  }
  return true;
}

namespace {

constexpr char kTempPrefix[] = ".kestrova-";
constexpr i64 kStaleTempSeconds = 60;

// Folders this process has already swept.
std::mutex& SweptLock() {
  static auto* pMutex = new std::mutex;
  return *pMutex;
}
std::set<std::string>& SweptFolders() {
  static auto* pFolders = new std::set<std::string>;
  return *pFolders;
}

}  // namespace

u64 LRemoveStaleReplacementFiles(const char* folder) {
  DIR* pDir = opendir(folder);
  if (pDir == nullptr) return 0;
  const i64 iNow = static_cast<i64>(std::time(nullptr));
  u64 iRemoved = 0;
  while (const dirent* pEntry = readdir(pDir)) {
    if (std::strncmp(pEntry->d_name, kTempPrefix, sizeof kTempPrefix - 1) != 0) continue;
    struct stat info {};
    if (fstatat(dirfd(pDir), pEntry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    // A younger one may belong to a save that is still running.
    if (iNow - static_cast<i64>(info.st_mtime) < kStaleTempSeconds) continue;
    if (unlinkat(dirfd(pDir), pEntry->d_name, 0) == 0) ++iRemoved;
  }
  closedir(pDir);
  return iRemoved;
}

i32 LCreateReplacementFile(const char* path, u32 mode, char tempOut[kLTextSize]) {
  char folder[kLTextSize];
  LGetParentFolder(folder, path);
  if (folder[0] == 0 && path[0] != '/') LStrCopyN(folder, ".", sizeof folder);
  // The first write into a folder clears what a crashed process left there.
  bool bSweep = false;
  {
    std::lock_guard<std::mutex> hold(SweptLock());
    // A forked child is a process of its own: it sweeps again.
    static pid_t sweptBy = 0;
    if (sweptBy != getpid()) {
      SweptFolders().clear();
      sweptBy = getpid();
    }
    bSweep = SweptFolders().insert(folder).second;
  }
  if (bSweep) (void)LRemoveStaleReplacementFiles(folder);
  // The name is short whatever the target's length, so it always fits, and it
  // starts with a dot and has no extension, so "*.dat" listings skip it.
  for (int attempt = 0; attempt < 100; ++attempt) {
    char letters[13];
    LRandomLetters(letters, 12);
    char name[kLTextSize];
    LFormatToBuffer(name, sizeof name, ".kestrova-%s", letters);
    LPathJoin(tempOut, folder, name, "");
    const int fd = open(tempOut, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  tempOut[0] = 0;
  return -1;
}

void LDiscardReplacementFile(i32 fd, const char* tempPath) {
  LUniqueFd(fd).Reset();
  if (tempPath[0]) unlink(tempPath);
}

bool LCommitReplacementFile(i32 fd, const char* tempPath, const char* path) {
  LUniqueFd owned(fd);
  int synced;
  do {
    synced = fsync(fd);
  } while (synced != 0 && errno == EINTR);
  const bool bClosed = owned.Close();
  if (synced != 0 || !bClosed || rename(tempPath, path) != 0) {
    const int savedErrno = errno;
    unlink(tempPath);
    errno = savedErrno;
    return false;
  }
  return true;
}

bool LReplaceFileContents(const char* path, const void* bytes, u64 length, u32 mode) {
  char tempPath[kLTextSize];
  const int fd = LCreateReplacementFile(path, mode, tempPath);
  if (fd < 0) return false;
  if (!LWriteAll(fd, bytes, length)) {
    LDiscardReplacementFile(fd, tempPath);
    return false;
  }
  return LCommitReplacementFile(fd, tempPath, path);
}
