/*
 * Moves settings records from their earlier places into the `Misc` folder, at most one source file
 * per record. The folder's own existence marks the work as done, so it is tested first and created
 * before the first move.
 */
#include "inventory/LMiscFilesMigration.h"

#include <errno.h>
#include <stdio.h>
#include <unistd.h>

#include "foundation/LFileSystem.h"
#include "foundation/LFormat.h"
#include "foundation/LPath.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LTypes.h"
#include "inventory/LBusinessTables.h"

namespace {

constexpr const char* kSettingsRecords[] = {kMiscOptions, kMiscCompany, kMiscTax, kMiscOrder};

bool MoveFile(const char* source, const char* destination) {
  if (rename(source, destination) == 0) return true;
  // EXDEV means that the two paths lie on different file systems, where rename cannot work; other
  // errors end the move at once.
  if (errno != EXDEV) return false;
  // The copy is complete before the source goes.
  if (!LCopyFile(source, destination)) return false;
  return unlink(source) == 0;
}

}  // namespace

void MigrateMiscFiles() {
  char shared[kLTextSize];
  LGetSharedFolder(shared);
  char misc[kLTextSize];
  LPathJoin(misc, shared, kTableMisc, "");
  if (LFileExists(misc)) return;
  if (!LCreateFolderPath(misc)) return;
  for (const char* name : kSettingsRecords) {
    char target[kLTextSize];
    LFormatToBuffer(target, sizeof target, "%s/%s.dat", misc, name);
    char candidates[2][kLTextSize];
    LFormatToBuffer(candidates[0], kLTextSize, "%s/%s.dat", shared, name);
    LFormatToBuffer(candidates[1], kLTextSize, "%s/Misc\\%s.dat", shared, name);
    for (const char* source : candidates) {
      if (!LFileExists(source)) continue;
      // Only a successful move ends the search; otherwise the second candidate gets its turn.
      if (MoveFile(source, target)) break;
    }
  }
}

void RunMiscFilesMigration() {
  MigrateMiscFiles();
}
