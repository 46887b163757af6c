/*
 * Brings the web folder up to date from a resource folder, which is either given by the caller or
 * looked up. The tree is walked recursively, and a regular file is copied only when its
 * modification time calls for it. Failures are logged and remembered in one flag shared by the
 * whole walk, so one bad entry does not keep the others from being copied. Files that exist only
 * in the destination stay.
 */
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

// Follows symbolic links, so a link to a folder is accepted as the source or destination root.
bool IsFolder(const char* szPath) {
  struct stat info {};
  return stat(szPath, &info) == 0 && S_ISDIR(info.st_mode);
}

// True when the destination is missing or older than the source.
bool NeedsCopy(const struct stat& source, const char* szDestination) {
  struct stat info {};
  // A failed lstat counts as missing, so the copy is tried and reports the error itself. A link at
  // the destination is judged by its own time, not its target's.
  if (lstat(szDestination, &info) != 0) return true;
  // Nanoseconds decide only within the same second: a source at 100.5 s replaces a copy at 100.2
  // s, but not one at 101.0 s. Equal times mean no copy, and a destination file changed later than
  // the source is kept.
  if (info.st_mtim.tv_sec != source.st_mtim.tv_sec) return info.st_mtim.tv_sec < source.st_mtim.tv_sec;
  return info.st_mtim.tv_nsec < source.st_mtim.tv_nsec;
}

}  // namespace

// The first match wins: the environment variable, then "web" beside the executable, then the share
// folder. The variable is taken unchecked, so a wrong path there is reported by the install and
// not replaced by a later choice.
void LWebGetResourceFolder(char out[kLTextSize]) {
  if (const char* szEnv = std::getenv("KESTROVA_WEB_RESOURCES"); szEnv != nullptr && szEnv[0] != 0) {
    LStrCopyN(out, szEnv, kLTextSize);
    return;
  }
  char szExe[kLTextSize];
  if (!LGetExecutableFolder(szExe)) {
    LStrCopyN(out, "web", kLTextSize);
    return;
  }
  LPathJoin(out, szExe, "web", "");
  if (IsFolder(out)) return;
  // Without the build setting below, this path is returned even when no such folder exists; the
  // caller has to check it.
  LPathJoin(out, szExe, "../share/kestrova/web", "");
#ifdef KESTROVA_BUILD_WEB_RESOURCES
  if (IsFolder(out)) return;
  LStrCopyN(out, KESTROVA_BUILD_WEB_RESOURCES, kLTextSize);
#endif
}

namespace {

// Shipped trees are shallow (help/ is the one sub-folder); the limit only
// guards against a loop of bind mounts.
constexpr int kMaxFolderDepth = 8;

// Copies the regular files of szFrom into szTo and recurses into its
// sub-folders; symbolic links are neither followed nor copied.
void CopyTree(const char* szFrom, const char* szTo, int depth, i32* pCopied, bool* pFailed) {
  LDirectoryIterator it;
  if (!it.Open(szFrom, "*")) {
    LogError("Web files: cannot read the folder %s", szFrom);
    *pFailed = true;
    return;
  }
  // The folder is made before its entries are visited, so an empty source folder appears in the
  // destination too.
  if (!IsFolder(szTo) && !LCreateFolderPath(szTo)) {
    LogError("Web files: cannot make the folder %s", szTo);
    *pFailed = true;
    return;
  }
  // Open already stands on the first entry, so Next runs only after each pass, also after a
  // continue.
  for (; it.IsOpen(); (void)it.Next()) {
    const char* szName = it.Name();
    char szSource[kLTextSize];
    char szDestination[kLTextSize];
    LPathJoin(szSource, szFrom, szName, "");
    LPathJoin(szDestination, szTo, szName, "");
    struct stat info {};
    // lstat reports a link as a link, so it fails both type tests below and is passed over. An
    // entry that has vanished since the listing is skipped without failing the run.
    if (lstat(szSource, &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      // The root is depth 0, so folders down to depth 8 are copied and anything deeper is left out
      // without setting the failure flag.
      if (depth < kMaxFolderDepth) CopyTree(szSource, szDestination, depth + 1, pCopied, pFailed);
      continue;
    }
    if (!S_ISREG(info.st_mode) || !NeedsCopy(info, szDestination)) continue;
    if (!LCopyFile(szSource, szDestination)) {
      LogError("Web files: cannot copy %s to %s", szSource, szDestination);
      *pFailed = true;
      // The remaining entries are still tried; the flag alone turns the final result into -1.
      continue;
    }
    ++*pCopied;
  }
}

}  // namespace

// Returns the number of files copied, 0 when all were current, or -1 after any failure, even if
// other files were copied. A null source means the looked-up resource folder.
i32 LWebInstallStaticFiles(const char* szSource, const char* szWebFolder) {
  char szFolder[kLTextSize];
  if (szSource != nullptr) {
    LStrCopyN(szFolder, szSource, sizeof szFolder);
  } else {
    LWebGetResourceFolder(szFolder);
  }
  if (!IsFolder(szFolder)) {
    LogError("Web files: cannot read the folder %s", szFolder);
    return -1;
  }
  i32 copied = 0;
  bool bFailed = false;
  CopyTree(szFolder, szWebFolder, 0, &copied, &bFailed);
  return bFailed ? -1 : copied;
}

// The copy does not consult this list; it takes whatever the source tree holds.
const char* const kLWebInstalledFileNames[] = {"print.css",
                                               "s.css",
                                               "ajax.js",
                                               "table.js",
                                               "datepicker.js",
                                               "datetime.js",
                                               "popup.js",
                                               "cal.gif",
                                               "postfile.js",
                                               "upsort.gif",
                                               "downsort.gif",
                                               "darkblue.gif",
                                               "greybg.gif",
                                               "up.gif",
                                               "down.gif",
                                               "combobox.js",
                                               "combobox.css",
                                               "select_arrow.gif",
                                               "select_arrow_down.gif",
                                               "select_arrow_over.gif",
                                               "side_image.jpg",
                                               "users.jpg",
                                               "categories.jpg",
                                               "items.jpg",
                                               "locations.jpg",
                                               "options.jpg",
                                               "reports.jpg",
                                               "customers.jpg",
                                               "orders.jpg",
                                               "suppliers.jpg",
                                               "schedule.bmp",
                                               "edit.gif",
                                               "purchase.gif",
                                               "sell.gif",
                                               "trash.gif",
                                               "arrow_blue.gif",
                                               "transfer.gif",
                                               "vl.gif",
                                               "view.gif",
                                               "favicon.ico"};
const u32 kLWebInstalledFileCount = sizeof kLWebInstalledFileNames / sizeof kLWebInstalledFileNames[0];
