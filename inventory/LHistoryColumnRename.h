#pragma once

#include "foundation/LTypes.h"

class LJobContext;
class LProfile;

// One history folder of a business whose day files name something by text in
// one column (a location, a supplier), so a rename has to be carried into it.
struct LHistoryColumn {
  const char* folderName;    // folder in the business's data folder
  const char* pattern;       // day files taken from it, e.g. "*" or "*.csv"
  int fieldCount;            // fields of each line
  int column;                // 0-based field that holds the name
  const char* statusFormat;  // "%s" (file name) shown on status line 0, with
                             // "%d records modified" on line 1; nullptr: silent
};

// Rewrites every day file of the given folders (regular, not hidden files
// matching the folder's pattern, folder by folder in directory order) so that
// lines holding oldName exactly in the folder's column hold newName there; the
// other lines are written back as read. Each file is replaced as a whole under
// its exclusive lock, so appends by other processes wait for it. Progress goes
// to job, one step per file; a file is always finished before a stop request
// is looked at, also after the last one. Returns 0 done; 1 stopped by the job
// and 2 a file that could not be rewritten: in both cases the files already
// rewritten are put back (cancelStatus, when given, is shown on status line 0
// with "Please wait" on line 1 meanwhile). Putting back cannot tell renamed
// lines from lines that already held newName: both get oldName.
[[nodiscard]] int RenameInHistoryColumns(LJobContext* job, const LProfile* pProfile, const LHistoryColumn* folders,
                                         int folderCount, const char* oldName, const char* newName,
                                         const char* cancelStatus);
