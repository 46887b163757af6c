/*
 * Renames a value in one column across a folder of CSV files, treating the folder as one unit of
 * work. RenameInHistoryColumn first collects the paths, then passes them one by one to
 * RewriteColumn, which rewrites a single file. On a stop request or a failed file, it runs
 * RewriteColumn again with the two names swapped over the files already done. The caller therefore
 * gets back either a fully renamed folder or one that was put back as far as the files allowed.
 */
#include "purchasing/LHistoryColumnRename.h"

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
#include "foundation/LStringListTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LProfile.h"

namespace {

constexpr u32 kRewriteLockWaitMs = 5000;
constexpr int kMaxFields = 16;

// Rewrites one day file; false when it could not be rewritten (it is then unchanged).
bool RewriteColumn(const char* path, int fieldCount, int column, const char* from, const char* to) {
  LCsvRewriter rewriter;
  if (!rewriter.Open(path, kRewriteLockWaitMs)) return false;
  char fields[kMaxFields][kLTextSize];
  for (bool bMore = rewriter.Line()[0] != 0; bMore; bMore = rewriter.NextLine()) {
    LCsvLine cursor;
    cursor.Begin(rewriter.Line());
    for (int i = 0; i < fieldCount; ++i) cursor.GetField(fields[i]);
    if (std::strcmp(fields[column], from) == 0) {
      LCsvLineBuilder line;
      // The line is rebuilt from the first fieldCount fields, so fieldCount has to be the full
      // width of the file's lines.
      for (int i = 0; i < fieldCount; ++i) line.AddField(i == column ? to : fields[i]);
      // KeepLine adds the LF of the CR LF.
      line.AddText("\r");
      LStrCopyN(rewriter.source.line, line.line.c_str(), sizeof rewriter.source.line);
    }
    rewriter.KeepLine();
  }
  return rewriter.Commit();
}

}  // namespace

int RenameInHistoryColumn(LJobContext* job, const LProfile* pProfile, const char* folderName, int fieldCount,
                          int column, const char* oldName, const char* newName) {
  // Keeps every index inside the fixed array in RewriteColumn; a bad count or column returns 2
  // before a file is touched.
  if (fieldCount > kMaxFields || column < 0 || column >= fieldCount) return 2;
  char folder[kLTextSize];
  LPathJoin(folder, pProfile->DataFolder(), folderName, "");
  // The paths are gathered before the first rewrite, because rewriting replaces files in the
  // folder being listed.
  LStringListTemplate<char> files;
  LDirectoryIterator entries;
  char path[kLTextSize];
  for (bool bMore = entries.Open(folder, "*.csv"); bMore; bMore = entries.Next()) {
    if (entries.Name()[0] == '.') continue;
    LPathJoin(path, folder, entries.Name(), "");
    struct stat info {};
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) continue;
    files.AddString(path);
  }
  if (files.count == 0) return 0;

  job->SetProgress(0);
  int result = 0;
  u64 done = 0;
  for (; done < files.count; ++done) {
    // A stop is honoured only between files, so no file is left half renamed.
    if (job->IsStopRequested()) {
      result = 1;
      break;
    }
    if (!RewriteColumn(files[done], fieldCount, column, oldName, newName)) {
      result = 2;
      break;
    }
    job->SetProgress(static_cast<double>(done + 1) / static_cast<double>(files.count));
  }
  if (result == 0) return 0;
  // Putting back cannot tell renamed lines from lines that already held
  // newName (left by a deleted partner of that name): both get oldName.
  for (u64 i = 0; i < done; ++i) {
    if (!RewriteColumn(files[i], fieldCount, column, newName, oldName)) {
      LogError("History file %s still names %s", files[i], newName);
    }
  }
  return result;
}
