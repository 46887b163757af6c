#include "inventory/LBusinessTables.h"

#include <cstring>

#include "foundation/LRecordTable.h"

namespace {

// Once per process: the tables whose records always have fields, where an
// empty file is no record.
void AddFilledRecordTables() {
  static const bool bAdded = [] {
    for (const char* table : kFilledRecordTables) LRecordTable::AddFilledRecordTable(table);
    return true;
  }();
  (void)bAdded;
}

}  // namespace

LBusinessTable::LBusinessTable(const char* dataFolder, const char* tableName) {
  AddFilledRecordTables();
  LRecordTable(szPath, dataFolder, tableName, "ID");
}

int FindBusinessTableIndex(const char* tableName) {
  for (int i = 0; i < kBusinessTableCount; ++i) {
    if (std::strcmp(kBusinessTableNames[i], tableName) == 0) return i;
  }
  return -1;
}
