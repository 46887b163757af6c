/*
 * Passes the bound table path and the record to LRecordTable.
 */
#include "foundation/LFileStoreBinding.h"

#include "foundation/LRecordTable.h"

bool LFileStoreBinding::Save(LRecord* pRecord) {
  return LRecordTable::SaveRecord(pszTablePath, pRecord);
}
