/*
 * Walks business 0 and then the numbered folders, copying the current business into the object's
 * own buffers. First resets the walk and tries business 0; Next takes folders from the listing
 * until LoadCurrent accepts one, and closes the walk when the listing ends. Next therefore returns
 * false before First and after the end.
 */
#include "inventory/BusinessEnumerator.h"

#include <sys/stat.h>

#include <cstring>

#include "foundation/LPath.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCompanyRecord.h"

namespace {

constexpr char kMultiBusFolder[] = "MultiBus";

bool IsFolder(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

i32 BusinessNumberOfFolderName(const char* name) {
  // The first digit must be 1 to 9, so "0", "007" and an empty name give -1.
  if (!name || name[0] < '1' || name[0] > '9') return -1;
  i64 value = 0;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return -1;
    value = value * 10 + (*p - '0');
    // Checked after every digit, so a name of any length cannot overflow the 64-bit value:
    // "2147483647" passes and "2147483648" gives -1.
    if (value > 0x7FFFFFFF) return -1;
  }
  return static_cast<i32>(value);
}

bool ReadBusinessCompany(const char* dataFolder, char name[kLTextSize], bool* pDeleted) {
  name[0] = 0;
  *pDeleted = false;
  char misc[kLTextSize];
  // A plain join, because building the path through LRecordTable would create the folder.
  LPathJoin(misc, dataFolder, kTableMisc, "");
  LRecord company;
  if (!LRecordTable::LoadRecord(misc, kMiscCompany, &company)) return false;
  const LCompanyView view(company);
  view.Name(name);
  *pDeleted = view.IsDeleted();
  return true;
}

bool BusinessEnumerator::FolderListing::Accept(const char* name) {
  if (name[0] == '.' || std::strncmp(name, "__MACOSX", 8) == 0) return false;
  if (BusinessNumberOfFolderName(name) < 0) return false;
  char path[kLTextSize];
  LPathJoin(path, Folder(), name, "");
  return IsFolder(path);
}

BusinessEnumerator::BusinessEnumerator(bool bIncludeDeletedBusinesses) : bIncludeDeleted(bIncludeDeletedBusinesses) {}

BusinessEnumerator::~BusinessEnumerator() {
  Close();
}

void BusinessEnumerator::Close() {
  listing.Close();
  bValid = false;
  bInMultiBus = false;
  iNumber = -1;
  szFolder[0] = 0;
  szName[0] = 0;
  bDeleted = false;
}

bool BusinessEnumerator::LoadCurrent() {
  // The result is not needed: a folder without a readable record counts as not deleted and stays
  // in the walk with an empty name.
  ReadBusinessCompany(szFolder, szName, &bDeleted);
  return bIncludeDeleted || !bDeleted;
}

bool BusinessEnumerator::First() {
  Close();
  LGetSharedFolder(szShared);
  LPathJoin(szMultiBus, szShared, kMultiBusFolder, "");
  LStrCopyN(szFolder, szShared, sizeof szFolder);
  iNumber = 0;
  // Must be set before Next, which gives up at once on an invalid walk.
  bValid = true;
  if (LoadCurrent()) return true;
  return Next();
}

bool BusinessEnumerator::NextNumbered() {
  if (!bInMultiBus) {
    bInMultiBus = true;
    // Open already stands on the first accepted entry, so listing.Next is called only from the
    // second folder on.
    if (!IsFolder(szMultiBus) || !listing.Open(szMultiBus, "*")) return false;
  } else if (!listing.Next()) {
    return false;
  }
  LPathJoin(szFolder, szMultiBus, listing.Name(), "");
  iNumber = BusinessNumberOfFolderName(listing.Name());
  return true;
}

bool BusinessEnumerator::Next() {
  if (!bValid) return false;
  while (NextNumbered()) {
    if (LoadCurrent()) return true;
  }
  Close();
  return false;
}
