#include "net/LWebStaticInstall.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "foundation/LDirectoryIterator.h"
#include "foundation/LFileSystem.h"
#include "foundation/LLog.h"
#include "foundation/LPath.h"
#include "foundation/LTextRoutines.h"

namespace {

bool IsFolder(const char* szPath) {
  struct stat info {};
  return stat(szPath, &info) == 0 && S_ISDIR(info.st_mode);
}

// True when the destination is missing or older than the source.
bool NeedsCopy(const struct stat& source, const char* szDestination) {
  struct stat info {};
  if (lstat(szDestination, &info) != 0) return true;
  if (info.st_mtim.tv_sec != source.st_mtim.tv_sec) return info.st_mtim.tv_sec < source.st_mtim.tv_sec;
  return info.st_mtim.tv_nsec < source.st_mtim.tv_nsec;
}

}  // namespace

void LWebGetResourceFolder(char out[kLTextSize]) {
  if (const char* szEnv = std::getenv("KESTROVA_WEB_RESOURCES"); szEnv != nullptr && szEnv[0] != 0) {
    LStrCopyN(out, szEnv, kLTextSize);
    return;
  }
  char szExe[kLTextSize];
  const ssize_t length = readlink("/proc/self/exe", szExe, sizeof szExe - 1);
  if (length <= 0) {
    LStrCopyN(out, "web", kLTextSize);
    return;
  }
  szExe[length] = 0;
  if (char* szSlash = std::strrchr(szExe, '/')) *szSlash = 0;
  LPathJoin(out, szExe, "web", "");
  if (IsFolder(out)) return;
  LPathJoin(out, szExe, "../share/kestrova/web", "");
}

i32 LWebInstallStaticFiles(const char* szSource, const char* szWebFolder) {
  char szFolder[kLTextSize];
  if (szSource != nullptr) {
    LStrCopyN(szFolder, szSource, sizeof szFolder);
  } else {
    LWebGetResourceFolder(szFolder);
  }
  LDirectoryIterator it;
  if (!IsFolder(szFolder) || !it.Open(szFolder, "*")) {
    LogError("Web files: cannot read the folder %s", szFolder);
    return -1;
  }
  if (!IsFolder(szWebFolder)) (void)LCreateFolderPath(szWebFolder);
  i32 copied = 0;
  bool bFailed = false;
  for (; it.IsOpen(); (void)it.Next()) {
    char szFrom[kLTextSize];
    char szTo[kLTextSize];
    LPathJoin(szFrom, szFolder, it.Name(), "");
    struct stat info {};
    if (lstat(szFrom, &info) != 0 || !S_ISREG(info.st_mode)) continue;
    LPathJoin(szTo, szWebFolder, it.Name(), "");
    if (!NeedsCopy(info, szTo)) continue;
    if (!LCopyFile(szFrom, szTo)) {
      LogError("Web files: cannot copy %s to %s", szFrom, szTo);
      bFailed = true;
      continue;
    }
    ++copied;
  }
  return bFailed ? -1 : copied;
}
