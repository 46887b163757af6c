#include "inventory/LBusinessTables.h"

#include <cstring>

#include "foundation/LRecordTable.h"

LBusinessTable::LBusinessTable(const char* dataFolder, const char* tableName) {
  LRecordTable(szPath, dataFolder, tableName, "ID");
}

int FindBusinessTableIndex(const char* tableName) {
  for (int i = 0; i < kBusinessTableCount; ++i) {
    if (std::strcmp(kBusinessTableNames[i], tableName) == 0) return i;
  }
  return -1;
}
