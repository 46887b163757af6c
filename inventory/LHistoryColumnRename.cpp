#include "inventory/LHistoryColumnRename.h"

#include <sys/stat.h>

#include <cassert>
#include <cstring>

#include "foundation/LCsvFile.h"
#include "foundation/LCsvLine.h"
#include "foundation/LDirectoryIterator.h"
#include "foundation/LFormat.h"
#include "foundation/LJobContext.h"
#include "foundation/LLog.h"
#include "foundation/LPath.h"
#include "foundation/LStringListTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LProfile.h"

namespace {

constexpr u32 kRewriteLockWaitMs = 5000;
constexpr int kMaxFields = 16;
constexpr int kMaxFolders = 4;

// The day files of one folder, in directory order.
void ListDayFiles(const LProfile* pProfile, const LHistoryColumn& column, LStringListTemplate<char>* files) {
  char folder[kLTextSize];
  LPathJoin(folder, pProfile->DataFolder(), column.folderName, "");
  LDirectoryIterator entries;
  char path[kLTextSize];
  for (bool bMore = entries.Open(folder, column.pattern); bMore; bMore = entries.Next()) {
    if (entries.Name()[0] == '.') continue;  // also the hidden files of a rewrite in progress
    LPathJoin(path, folder, entries.Name(), "");
    struct stat info {};
    // Only plain files: opening a FIFO or device for rewriting could block forever.
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) continue;
    files->AddString(path);
  }
}

// Rewrites one day file with `to` in the column of every line that holds
// `from` there. Rewritten lines end in CR LF, the others are written back as
// read. False when the file could not be rewritten (it is then unchanged).
// With a job, the count of modified lines is shown on status line 1.
bool RewriteColumn(const char* path, const LHistoryColumn& column, const char* from, const char* to, LJobContext* job,
                   int* modified) {
  LCsvRewriter rewriter;
  if (!rewriter.Open(path, kRewriteLockWaitMs)) return false;
  char fields[kMaxFields][kLTextSize];
  for (bool bMore = rewriter.Line()[0] != 0; bMore; bMore = rewriter.NextLine()) {
    LCsvLine cursor;
    cursor.Begin(rewriter.Line());
    for (int i = 0; i < column.fieldCount; ++i) cursor.GetField(fields[i]);
    if (std::strcmp(fields[column.column], from) == 0) {
      LCsvLineBuilder line;
      for (int i = 0; i < column.fieldCount; ++i) line.AddField(i == column.column ? to : fields[i]);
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

int RenameInHistoryColumns(LJobContext* job, const LProfile* pProfile, const LHistoryColumn* folders, int folderCount,
                           const char* oldName, const char* newName, const char* cancelStatus) {
  assert(folders && folderCount > 0 && "at least one history folder");
  for (int f = 0; f < folderCount; ++f) {
    if (folders[f].fieldCount > kMaxFields || folders[f].column < 0 || folders[f].column >= folders[f].fieldCount) {
      return 2;
    }
  }
  // The files are listed up front: the progress needs their count, and a day
  // file created meanwhile is not revisited.
  assert(folderCount <= kMaxFolders && "a handful of history folders");
  if (folderCount > kMaxFolders) return 2;
  LStringListTemplate<char> lists[kMaxFolders];
  u64 count = 0;
  for (int f = 0; f < folderCount; ++f) {
    ListDayFiles(pProfile, folders[f], &lists[f]);
    count += lists[f].count;
  }
  if (count == 0) return 0;

  job->SetProgress(0);
  int modified = 0;
  u64 done = 0;
  u64 rewritten[kMaxFolders] = {};  // files of each folder already rewritten
  int result = 0;
  for (int f = 0; f < folderCount && result == 0; ++f) {
    const LHistoryColumn& column = folders[f];
    for (u64 i = 0; i < lists[f].count; ++i) {
      if (job->IsStopRequested()) {
        result = 1;
        break;
      }
      LJobContext* reporter = column.statusFormat ? job : nullptr;
      if (reporter) {
        char fileName[kLTextSize];
        LGetFileName(fileName, lists[f][i]);
        char status[kLTextSize];
        LFormatToBuffer(status, sizeof status, column.statusFormat, fileName);
        job->SetStatusText(status, 0);
      }
      if (!RewriteColumn(lists[f][i], column, oldName, newName, reporter, &modified)) {
        result = 2;
        break;
      }
      rewritten[f] = i + 1;
      job->SetProgress(static_cast<double>(++done) / static_cast<double>(count));
    }
  }
  if (result == 0) {
    if (!job->IsStopRequested()) return 0;
    result = 1;
  }
  if (cancelStatus) {
    job->SetStatusText(cancelStatus, 0);
    job->SetStatusText("Please wait", 1);
  }
  for (int f = 0; f < folderCount; ++f) {
    for (u64 i = 0; i < rewritten[f]; ++i) {
      int restored = 0;
      if (!RewriteColumn(lists[f][i], folders[f], newName, oldName, nullptr, &restored)) {
        LogError("History file %s still names %s", lists[f][i], newName);
      }
    }
  }
  return result;
}
