#pragma once

#include "foundation/LDirectoryIterator.h"
#include "foundation/LTypes.h"

// A walk over the businesses of this installation: business 0 (the shared
// data folder) first, then the numbered business folders inside its
// `MultiBus` folder in the order the file system lists them.
//
// A numbered business is a folder whose name is its number written in decimal
// (1, 2, ...); other entries of `MultiBus` (stray files, hidden entries,
// archive leftovers, folders with other names) are no businesses. A
// business's name and its deleted mark come from its `Misc` record `Company`;
// a folder without that record has an empty name. Reading never creates a
// folder or a record.
//
//   BusinessEnumerator businesses(/*bIncludeDeleted=*/false);
//   for (bool b = businesses.First(); b; b = businesses.Next()) { ... }
class BusinessEnumerator {
 public:
  explicit BusinessEnumerator(bool bIncludeDeleted);
  BusinessEnumerator(const BusinessEnumerator&) = delete;
  BusinessEnumerator& operator=(const BusinessEnumerator&) = delete;
  ~BusinessEnumerator();

  // Business 0, or the first business after it when it is deleted and deleted
  // businesses are left out. False when there is none.
  bool First();
  // The next business, skipping deleted ones unless they are included.
  bool Next();
  void Close();

  bool IsValid() const { return bValid; }
  i32 Number() const { return iNumber; }
  const char* Folder() const { return szFolder; }
  const char* Name() const { return szName; }
  bool IsDeleted() const { return bDeleted; }

 private:
  // Loads the current folder's Company record; false when the business is to
  // be skipped (deleted while deleted ones are left out).
  bool LoadCurrent();
  bool NextNumbered();

  class FolderListing : public LDirectoryIterator {
   public:
    bool Accept(const char* name) override;
  };

  bool bIncludeDeleted = false;
  bool bValid = false;
  bool bInMultiBus = false;
  char szShared[kLTextSize] = {};
  char szMultiBus[kLTextSize] = {};
  char szFolder[kLTextSize] = {};
  FolderListing listing;
  i32 iNumber = -1;
  char szName[kLTextSize] = {};
  bool bDeleted = false;
};

// The number that names a business folder: a decimal number from 1 up
// without leading zeros that fits 31 bits; -1 for any other name.
[[nodiscard]] i32 BusinessNumberOfFolderName(const char* name);

// Reads the name and deleted mark of the business in that data folder without
// creating anything; false (empty name, not deleted) when its Company record
// cannot be read.
bool ReadBusinessCompany(const char* dataFolder, char name[kLTextSize], bool* pDeleted);
