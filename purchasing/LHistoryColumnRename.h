#pragma once

#include "foundation/LTypes.h"

class LJobContext;
class LProfile;

// Carries a new name into one column of the history day files of a business
// (every ".csv" file of one history folder): lines holding oldName exactly in
// that column get newName there, the other lines stay as they are. Each file
// is replaced as a whole under its lock. Returns 0 done; 1 stopped by the job
// and 2 a file that could not be rewritten: in both cases the files already
// rewritten are put back.
[[nodiscard]] int RenameInHistoryColumn(LJobContext* job, const LProfile* pProfile, const char* folderName,
                                        int fieldCount, int column, const char* oldName, const char* newName);
