#include "documents/DataBackup.h"

#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "foundation/LDirectoryIterator.h"
#include "foundation/LFileLock.h"
#include "foundation/LFileSystem.h"
#include "foundation/LFormat.h"
#include "foundation/LJobContext.h"
#include "foundation/LLog.h"
#include "foundation/LPath.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUniqueFd.h"

namespace {

constexpr u32 kWriteTestLockWaitMs = 5000;
constexpr char kRestoringSuffix[] = ".restoring";

constexpr const char* kDataFolderNames[] = {
    "Accounts",    "Categories",  "Customers",    "Items",           "Locations",      "Logs",
    "Misc",        "Orders",      "OrdersDrafts", "OrdersRecurring", "ReceiveHistory", "Salesperson",
    "Sellhistory", "SessionData", "ShipBy",       "Suppliers",       "Transfers"};

constexpr char kSessionFolderName[] = "SessionData";
// Backups and the restored data are the user's alone: they hold password
// hashes and the synchronisation code.
constexpr mode_t kPrivateFolderMode = 0700;

bool IsFolder(const char* path) {
  struct stat info;
  return lstat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes a private folder, or makes an existing one (a backup of the same day)
// private; false when there is no folder at path afterwards.
bool MakePrivateFolder(const char* path) {
  if (mkdir(path, kPrivateFolderMode) == 0) return true;
  return IsFolder(path) && chmod(path, kPrivateFolderMode) == 0;
}

// The last component of a path.
const char* LastName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash && slash[1] ? slash + 1 : path;
}

}  // namespace

void BackupFolderPath(const char* destination, time_t when, char out[kLTextSize]) {
  struct tm day = {};
  localtime_r(&when, &day);
  char name[kLTextSize];
  LFormatToBuffer(name, sizeof name, "Kestrova-Backup-%.4d-%.2d-%.2d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
  LPathJoin(out, destination, name, "");
}

namespace {

i32 CopyEntries(LJobContext* job, const char* source, const char* target, bool bTop) {
  job->SetStatusText(LastName(source), 1);
  LRawDirectoryIterator listing;
  if (!listing.Open(source, "*")) {
    LogError("%s could not be read", source);
    return kLJobFailed;
  }
  for (; listing.IsOpen(); listing.Next()) {
    const char* name = listing.Name();
    if (LIsDotOrDotDot(name)) continue;
    // Web sessions still log on when their ids are sent as cookies: they are
    // neither kept in a backup nor brought back by a restore.
    if (bTop && strcasecmp(name, kSessionFolderName) == 0) continue;
    if (job->IsStopRequested()) return kLJobCancelled;
    char from[kLTextSize];
    char to[kLTextSize];
    LPathJoin(from, source, name, "");
    LPathJoin(to, target, name, "");
    struct stat info;
    if (lstat(from, &info) != 0) {
      LogError("%s could not be read", from);
      return kLJobFailed;
    }
    if (S_ISDIR(info.st_mode)) {
      if (!MakePrivateFolder(to)) {
        LogError("Backup folder %s could not be made", to);
        return kLJobFailed;
      }
      const i32 result = CopyEntries(job, from, to, /*bTop=*/false);
      if (result != kLJobDone) return result;
      job->SetStatusText(LastName(source), 1);
      continue;
    }
    // Sockets and pipes (the service's pipe lies in the data folder) carry
    // no data.
    if (S_ISSOCK(info.st_mode) || S_ISFIFO(info.st_mode)) continue;
    // A symbolic link or a device would copy whatever it points at (a
    // planted backup could publish any of the user's files through the web
    // folder): only regular files are taken.
    if (!S_ISREG(info.st_mode)) {
      LogWarning("%s is not a regular file or folder and was left out", from);
      continue;
    }
    // Any regular file that cannot be copied fails the copy, so that neither
    // a backup nor a restore is taken as whole when it is not.
    if (!LCopyFilePrivate(from, to)) {
      LogError("%s could not be copied to %s", from, to);
      job->ShowMessage("A file could not be copied. Please check there is room on the destination and try again.");
      return kLJobFailed;
    }
  }
  return kLJobDone;
}

}  // namespace

i32 CopyFolderWithProgress(LJobContext* job, const char* source, const char* target) {
  return CopyEntries(job, source, target, /*bTop=*/true);
}

bool CanWriteToFolder(const char* folder) {
  char path[kLTextSize];
  char name[64];
  LFormatToBuffer(name, sizeof name, "%x__wt", static_cast<u32>(getpid()));
  LPathJoin(path, folder, name, "");
  LUniqueFd fd(open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (!fd) return false;
  const bool bLocked = LFlockWait(fd.Get(), kLLockExclusive, kWriteTestLockWaitMs);
  fd.Reset();
  unlink(path);
  return bLocked;
}

i32 BackupData(LJobContext* job, const char* source, const char* destination, time_t when,
               char backupFolder[kLTextSize]) {
  BackupFolderPath(destination, when, backupFolder);
  if (!CanWriteToFolder(destination)) return kLJobFailed;
  if (!MakePrivateFolder(backupFolder)) return kLJobFailed;
  job->SetIndeterminate();
  job->SetStatusText("Copy folder...", 0);
  const i32 result = CopyFolderWithProgress(job, source, backupFolder);
  job->ClearIndeterminate();
  return result;
}

bool ClearUnfinishedRestore(const char* dataFolder) {
  char copy[kLTextSize];
  LFormatToBuffer(copy, sizeof copy, "%s%s", dataFolder, kRestoringSuffix);
  if (!LFileExists(copy)) return false;
  LogError("A restore of %s did not finish; its partial copy is removed and the data is as it was", dataFolder);
  (void)LDeleteFolder(copy);
  return true;
}

i32 RestoreData(LJobContext* job, const char* backupFolder, const char* dataFolder) {
  char copy[kLTextSize];
  LFormatToBuffer(copy, sizeof copy, "%s%s", dataFolder, kRestoringSuffix);
  (void)ClearUnfinishedRestore(dataFolder);
  if (mkdir(copy, kPrivateFolderMode) != 0) return kLJobFailed;
  job->SetIndeterminate();
  job->SetStatusText("Copy folder...", 0);
  const i32 result = CopyFolderWithProgress(job, backupFolder, copy);
  job->ClearIndeterminate();
  if (result != kLJobDone) {
    (void)LDeleteFolder(copy);
    return result;
  }
  // The complete copy takes the data folder's place in one step; the old
  // data, now under the copy's name, goes afterwards.
  if (renameat2(AT_FDCWD, copy, AT_FDCWD, dataFolder, RENAME_EXCHANGE) != 0) {
    if (LFileExists(dataFolder) || rename(copy, dataFolder) != 0) {
      LogError("The restored data could not replace %s", dataFolder);
      (void)LDeleteFolder(copy);
      return kLJobFailed;
    }
    return kLJobDone;
  }
  (void)LDeleteFolder(copy);
  return kLJobDone;
}

bool IsBackupFolder(const char* folder) {
  LRawDirectoryIterator listing;
  if (!listing.Open(folder, "*")) return false;
  int matched = 0;
  bool bLocations = false;
  for (; listing.IsOpen() && !(matched >= 8 && bLocations); listing.Next()) {
    const char* name = listing.Name();
    if (LIsDotOrDotDot(name)) continue;
    char path[kLTextSize];
    LPathJoin(path, folder, name, "");
    if (!IsFolder(path)) continue;
    for (const char* known : kDataFolderNames) {
      if (strcasecmp(name, known) != 0) continue;
      ++matched;
      if (std::strcmp(known, "Locations") == 0) bLocations = true;
      break;
    }
  }
  return matched >= 8 && bLocations;
}
