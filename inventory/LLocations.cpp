#include "inventory/LLocations.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstring>

#include "foundation/LCsvFile.h"
#include "foundation/LCsvLine.h"
#include "foundation/LDirectoryIterator.h"
#include "foundation/LFileSystem.h"
#include "foundation/LFormat.h"
#include "foundation/LJobContext.h"
#include "foundation/LLog.h"
#include "foundation/LPath.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringListTemplate.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LProfile.h"
#include "inventory/LReferenceChecks.h"

namespace {

constexpr u32 kRewriteLockWaitMs = 5000;
// The location is the fourth field of both kinds of line.
constexpr int kLocationField = 3;

struct HistoryFolder {
  const char* name;
  int fieldCount;
  const char* status;
};
constexpr HistoryFolder kHistoryFolders[] = {
    {kFolderSellHistory, kSalesFieldCount, "Updating sales records for %s..."},
    {kFolderReceiveHistory, kReceiveFieldCount, "Updating receive records for %s..."},
};

// Calls visit(path, fileName) for every day file of the folder: every entry
// that is not a folder, leaving out the hidden files of a rewrite in progress.
template <class F>
void ForEachHistoryFile(const char* folder, const F& visit) {
  LDirectoryIterator entries;
  char path[kLTextSize];
  for (bool bMore = entries.Open(folder, "*"); bMore; bMore = entries.Next()) {
    if (entries.Name()[0] == '.') continue;
    LPathJoin(path, folder, entries.Name(), "");
    struct stat info {};
    if (stat(path, &info) != 0 || S_ISDIR(info.st_mode)) continue;
    if (!visit(path, entries.Name())) return;
  }
}

// Rewrites one day file with `to` in the location field of every line that
// holds `from` there. Rewritten lines end in CR LF, the others are written
// back as read. False when the file could not be rewritten (it is then unchanged).
bool RewriteLocationField(const char* path, int fieldCount, const char* from, const char* to, LJobContext* job,
                          int* modified) {
  LCsvRewriter rewriter;
  if (!rewriter.Open(path, kRewriteLockWaitMs)) return false;
  char fields[kReceiveFieldCount][kLTextSize];
  for (bool bMore = rewriter.Line()[0] != 0; bMore; bMore = rewriter.NextLine()) {
    LCsvLine cursor;
    cursor.Begin(rewriter.Line());
    for (int i = 0; i < fieldCount; ++i) cursor.GetField(fields[i]);
    if (std::strcmp(fields[kLocationField], from) == 0) {
      LCsvLineBuilder line;
      for (int i = 0; i < fieldCount; ++i) line.AddField(i == kLocationField ? to : fields[i]);
      // KeepLine adds the LF of the CR LF.
      line.AddText("\r");
      LStrCopyN(rewriter.source.line, line.line.c_str(), sizeof rewriter.source.line);
      ++*modified;
      if (job) {
        char status[kLTextSize];
        LFormatToBuffer(status, sizeof status, "%d records modified", *modified);
        job->SetStatusText(status, 1);
      }
    }
    rewriter.KeepLine();
  }
  return rewriter.Commit();
}

}  // namespace

int RenameLocationInHistory(LJobContext* job, const LProfile* pProfile, const char* oldName, const char* newName) {
  char folders[2][kLTextSize];
  int count = 0;
  for (int f = 0; f < 2; ++f) {
    LPathJoin(folders[f], pProfile->DataFolder(), kHistoryFolders[f].name, "");
    LCreateFolderPath(folders[f], 0777);
    ForEachHistoryFile(folders[f], [&count](const char*, const char*) { return ++count, true; });
  }
  if (count == 0) return 0;

  job->SetProgress(0);
  LStringListTemplate<char> rewritten[2];
  int modified = 0;
  int done = 0;
  int result = 0;
  for (int f = 0; f < 2 && result == 0; ++f) {
    ForEachHistoryFile(folders[f], [&](const char* path, const char* fileName) {
      if (job->IsStopRequested()) {
        result = 1;
        return false;
      }
      char status[kLTextSize];
      LFormatToBuffer(status, sizeof status, kHistoryFolders[f].status, fileName);
      job->SetStatusText(status, 0);
      if (!RewriteLocationField(path, kHistoryFolders[f].fieldCount, oldName, newName, job, &modified)) {
        result = 2;
        return false;
      }
      rewritten[f].AddString(path);
      job->SetProgress(static_cast<double>(++done) / count);
      return true;
    });
  }
  if (result == 0) {
    if (!job->IsStopRequested()) return 0;
    result = 1;
  }
  job->SetStatusText("Cancelling Location name change...", 0);
  job->SetStatusText("Please wait", 1);
  for (int f = 0; f < 2; ++f) {
    for (u64 i = 0; i < rewritten[f].count; ++i) {
      int restored = 0;
      if (!RewriteLocationField(rewritten[f][i], kHistoryFolders[f].fieldCount, newName, oldName, nullptr, &restored)) {
        LogError("History file %s still names location %s", rewritten[f][i], newName);
      }
    }
  }
  return result;
}

LLocationSave SaveLocation(const LProfile* pProfile, LJobContext* job, char name[kLTextSize], const char* enteredName,
                           const char* address, char message[kLTextSize]) {
  message[0] = 0;
  char entered[kLTextSize];
  LStrCopyN(entered, enteredName ? enteredName : "", sizeof entered);
  LTrimSpaces(entered);
  if (!entered[0]) {
    LStrCopyN(message, kLocationNameMissing, kLTextSize);
    return LLocationSave::kRefused;
  }
  const char* table = pProfile->TablePath(kTableLocations);
  LRecord location;
  if (!name[0]) {
    if (FindLocationByName(table, &location, entered)) {
      LStrCopyN(message, kLocationNameTaken, kLTextSize);
      return LLocationSave::kRefused;
    }
    location.BindNew(table);
    location.SetString(kLocationName, entered);
    location.SetString(kLocationAddress, address ? address : "");
    if (!location.Save()) return LLocationSave::kFailed;
    LStrCopyN(name, entered, kLTextSize);
    return LLocationSave::kSaved;
  }

  if (!FindLocationByName(table, &location, name)) return LLocationSave::kFailed;
  char oldName[kLTextSize];
  location.GetString(kLocationName, "", oldName);
  if (strcasecmp(entered, oldName) != 0) {
    LRecord other;
    if (FindLocationByName(table, &other, entered)) {
      LStrCopyN(message, kLocationNameTaken, kLTextSize);
      return LLocationSave::kRefused;
    }
  }
  const bool bRenamed = std::strcmp(entered, oldName) != 0;
  if (bRenamed) {
    const int result = RenameLocationInHistory(job, pProfile, oldName, entered);
    if (result == 1) return LLocationSave::kCancelled;
    if (result != 0) return LLocationSave::kFailed;
  }
  location.SetString(kLocationName, entered);
  location.SetString(kLocationAddress, address ? address : "");
  if (!location.Save()) {
    if (bRenamed) {
      LSyncJobContext undo;
      (void)RenameLocationInHistory(&undo, pProfile, entered, oldName);
    }
    return LLocationSave::kFailed;
  }
  LStrCopyN(name, entered, kLTextSize);
  return LLocationSave::kSaved;
}

bool DeleteLocation(const LProfile* pProfile, const char* name, char message[kLTextSize]) {
  message[0] = 0;
  if (FindLocationReference(pProfile, name) != LReference::kNone) {
    LFormatToBuffer(message, kLTextSize, kLocationDeleteRefused, name);
    return false;
  }
  const char* table = pProfile->TablePath(kTableLocations);
  LRecord location;
  if (!FindLocationByName(table, &location, name)) return false;
  char key[kLTextSize];
  LStrCopyN(key, location.Key(), sizeof key);
  location.Release();
  return LRecordTable::Delete(table, key);
}
