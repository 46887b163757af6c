/*
 * Keeps its own copy of the folder path, cut to fit.
 */
#include "foundation/LFileStoreDataStore.h"

#include "foundation/LTextRoutines.h"

void LFileStoreDataStore::SetFolder(const char* folder) {
  LStrCopyN(szFolder, folder, sizeof szFolder);
}
