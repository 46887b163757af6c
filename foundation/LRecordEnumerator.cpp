#include "foundation/LRecordEnumerator.h"

#include <cstring>

#include "foundation/LFileSystem.h"
#include "foundation/LPath.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LRecordText.h"
#include "foundation/LTextRoutines.h"

LRecordEnumerator::LRecordEnumerator(const char* tablePath) : pszTablePath(tablePath) {
  (void)listing.Open(tablePath, "*.dat");
}

bool LRecordEnumerator::NextFile(char path[kLTextSize], char key[kLTextSize]) {
  while (listing.IsOpen()) {
    char title[kLTextSize];
    char canonical[kLTextSize];
    LGetFileTitle(title, listing.Name());
    LPathJoin(path, pszTablePath, listing.Name(), "");
    listing.Next();
    LRecordUnescapeKey(key, title);
    // A file whose name is written differently from the one its key gives
    // ("X.DAT", "%c3%a9.dat") is the record's file unless that one exists too
    // (a save writes the usual name, which then takes over).
    LRecordTable::MakeRecordPath(canonical, pszTablePath, key);
    if (std::strcmp(path, canonical) != 0 && LFileExists(canonical)) continue;
    return true;
  }
  return false;
}

bool LRecordEnumerator::LoadFile(const char* path, const char* key, LRecord* pRecord) {
  LRecordFreeFields(&pRecord->pFields);
  if (!LRecordTable::LoadRecordFile(path, pRecord)) return false;
  LStrCopyN(pRecord->szKey, key, sizeof pRecord->szKey);
  LStrCopyN(pRecord->szLoadedKey, key, sizeof pRecord->szLoadedKey);
  return true;
}

void LRecordEnumerator::Next(LRecord* pRecord) {
  if (pRecord->IsBound() && pRecord->IsDirty()) (void)pRecord->Save();
  char path[kLTextSize];
  char key[kLTextSize];
  while (NextFile(path, key)) {
    if (LoadFile(path, key, pRecord)) return;
    // An empty file a process left unwritten is passed over, and goes once
    // nobody can still be filling it: the walk sees every file anyway.
    (void)LRecordTable::RemoveAbandonedFile(path);
  }
  pRecord->Release();
}
