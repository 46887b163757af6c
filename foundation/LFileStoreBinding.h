#pragma once

#include "foundation/LTypes.h"
#include "foundation/LWritesRecord.h"

class LRecord;

// A record's link to the table it saves into. The table path is not copied:
// it must stay valid and unchanged while any record is bound to it.
class LWRITES_RECORD LFileStoreBinding {
 public:
  explicit LFileStoreBinding(const char* tablePath) : pszTablePath(tablePath) {}
  LFileStoreBinding(const LFileStoreBinding&) = delete;
  LFileStoreBinding& operator=(const LFileStoreBinding&) = delete;
  virtual ~LFileStoreBinding() = default;

  // Writes the record into its table (LRecordTable::SaveRecord).
  [[nodiscard]] virtual bool Save(LRecord* pRecord);

  const char* TablePath() const { return pszTablePath; }

 private:
  const char* pszTablePath;
};
