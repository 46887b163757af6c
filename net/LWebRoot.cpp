#include "net/LWebRoot.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/LTextRoutines.h"

namespace {

// Non-blocking, so that a pipe or device never holds the thread.
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;

// Set once a kernel answered that it has no openat2.
std::atomic<bool> gNoOpenat2{false};

// The file's real path must lie inside the folder's real path (or be the
// folder, which as a folder is then no servable file).
bool IsInside(const char* szRealFolder, const char* szRealPath) {
  const u64 iFolderLength = std::strlen(szRealFolder);
  if (std::strncmp(szRealFolder, szRealPath, iFolderLength) != 0) return false;
  if (iFolderLength > 0 && szRealFolder[iFolderLength - 1] == '/') return true;  // the folder is "/"
  return szRealPath[iFolderLength] == '/' || szRealPath[iFolderLength] == 0;
}

// Only regular files are served; anything else counts as missing.
LWebRoot::Result Servable(LUniqueFd fd, LUniqueFd* pFd, struct stat* pStat) {
  if (!fd || fstat(fd.Get(), pStat) != 0 || !S_ISREG(pStat->st_mode)) return LWebRoot::Result::kMissing;
  *pFd = std::move(fd);
  return LWebRoot::Result::kOpened;
}

// Opens a real path without following links, so a link changed after the
// path was resolved cannot lead elsewhere.
LUniqueFd OpenReal(const char* szReal) {
  return LUniqueFd(open(szReal, kOpenFlags | O_NOFOLLOW));
}

}  // namespace

LWebRoot::LWebRoot(const char* szFolderPath) {
  LStrCopyN(szFolder, szFolderPath, sizeof szFolder);
  if (realpath(szFolder, szRealFolder) == nullptr) return;
  folderFd = LUniqueFd(open(szRealFolder, O_PATH | O_DIRECTORY | O_CLOEXEC));
}

LWebRoot::Result LWebRoot::Open(const char* szPath, LUniqueFd* pFd, struct stat* pStat) const {
  pFd->Reset();
  if (!IsOpen()) return Result::kMissing;
  const u64 iFolderLength = std::strlen(szFolder);
  if (std::strncmp(szPath, szFolder, iFolderLength) != 0) return OpenByRealPath(szPath, pFd, pStat);
  const char* szRelative = szPath + iFolderLength;
  while (*szRelative == '/') ++szRelative;
  if (!gNoOpenat2.load(std::memory_order_relaxed)) {
    open_how how{};
    how.flags = kOpenFlags;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    LUniqueFd fd(static_cast<int>(syscall(SYS_openat2, folderFd.Get(), szRelative, &how, sizeof how)));
    if (fd) return Servable(std::move(fd), pFd, pStat);
    switch (errno) {
      case ENOSYS:
        gNoOpenat2.store(true, std::memory_order_relaxed);
        break;
      case EXDEV:  // out of the folder, or an absolute link: decided by real paths
      case EAGAIN:
      case EINTR:
        break;
      default:  // no such file, no permission, a loop of links
        return Result::kMissing;
    }
  }
  return OpenByRealPath(szPath, pFd, pStat);
}

LWebRoot::Result LWebRoot::OpenByRealPath(const char* szPath, LUniqueFd* pFd, struct stat* pStat) const {
  char szReal[PATH_MAX];
  if (realpath(szPath, szReal) == nullptr) return Result::kMissing;
  if (!IsInside(szRealFolder, szReal)) return Result::kOutside;
  return Servable(OpenReal(szReal), pFd, pStat);
}

LWebRoot::Result LWebRoot::OpenAnywhere(const char* szPath, LUniqueFd* pFd, struct stat* pStat) {
  pFd->Reset();
  char szReal[PATH_MAX];
  if (realpath(szPath, szReal) == nullptr) return Result::kMissing;
  return Servable(OpenReal(szReal), pFd, pStat);
}

void LWebRoot::UseOpenat2ForTesting(bool bUse) {
  gNoOpenat2.store(!bUse, std::memory_order_relaxed);
}
