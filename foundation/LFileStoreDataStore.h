#pragma once

#include "foundation/LTypes.h"

// The record store of one business: its data folder. Tables are sub-folders
// (see LRecordTable), records are files in them.
class LFileStoreDataStore {
 public:
  LFileStoreDataStore() = default;
  explicit LFileStoreDataStore(const char* folder) { SetFolder(folder); }

  // Sets the data folder (cut to 259 bytes).
  void SetFolder(const char* folder);
  const char* Folder() const { return szFolder; }

 private:
  char szFolder[kLTextSize] = {};
};
