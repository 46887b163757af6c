/*
 * Deletes a location found by name, after checking that nothing refers to it any more.
 */
#include "purchasing/LLocationDelete.h"

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LLocations.h"
#include "inventory/LProfile.h"
#include "purchasing/LReferenceChecks.h"

bool DeleteLocation(const LProfile* pProfile, const char* name, char message[kLTextSize]) {
  // An empty message with a false result means the location was not found or not deleted, as
  // opposed to refused.
  message[0] = 0;
  if (FindLocationReference(pProfile, name) != LReference::kNone) {
    LFormatToBuffer(message, kLTextSize, kLocationDeleteRefused, name);
    return false;
  }
  const char* table = pProfile->TablePath(kTableLocations);
  LRecord location;
  if (!FindLocationByName(table, &location, name)) return false;
  char key[kLTextSize];
  // The key is copied out because the record it is read from is released before the delete.
  LStrCopyN(key, location.Key(), sizeof key);
  location.Release();
  return LRecordTable::Delete(table, key);
}
