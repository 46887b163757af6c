#include "inventory/LProfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/LCsvLine.h"
#include "foundation/LFileLock.h"
#include "foundation/LFormat.h"
#include "foundation/LPath.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LTextRoutines.h"
#include "inventory/BusinessEnumerator.h"
#include "inventory/LBusinessTables.h"

// Older releases kept the ship-by and salesperson lists in the user's
// settings. Their values are deleted only once they have been written to
// their new place, so a migration that fails half-way runs again.

namespace {

constexpr char kShipByList[] = "ShipByList";
constexpr char kSalesPersonList[] = "SalesPersonList";
constexpr char kCount[] = "Count";
constexpr char kShipByFile[] = "ShipBy.csv";
constexpr u32 kShipByLockWaitMs = 3000;

void ReadListItem(const char* list, i32 n, char out[kLTextSize]) {
  char name[32];
  LFormatToBuffer(name, sizeof name, "Item %d", n);
  LPreferencesStore::ReadString(kLCurrentUser, list, name, "", out);
}

void DeleteList(const char* list, i32 count) {
  for (i32 n = 1; n <= count; ++n) {
    char name[32];
    LFormatToBuffer(name, sizeof name, "Item %d", n);
    LPreferencesStore::DeleteValue(kLCurrentUser, list, name);
  }
  LPreferencesStore::DeleteValue(kLCurrentUser, list, kCount);
}

bool WriteAll(int fd, const char* bytes, u64 length) {
  while (length > 0) {
    const ssize_t written = write(fd, bytes, length);
    if (written <= 0) return false;
    bytes += written;
    length -= static_cast<u64>(written);
  }
  return true;
}

// False when the file could not be opened: then nothing else is migrated.
bool MigrateShipByList() {
  const i32 count = LPreferencesStore::ReadUserInt(kShipByList, kCount, 0);
  char shared[kLTextSize];
  LGetSharedFolder(shared);
  char path[kLTextSize];
  LPathJoin(path, shared, kShipByFile, "");
  LUniqueFd fd = LOpenLocked(path, O_RDWR | O_CREAT, 0666, kLLockExclusive, kShipByLockWaitMs, nullptr);
  if (!fd) return false;
  bool bWritten = ftruncate(fd.Get(), 0) == 0;
  for (i32 n = 1; bWritten && n <= count; ++n) {
    char value[kLTextSize];
    ReadListItem(kShipByList, n, value);
    LCsvLineBuilder line;
    line.AddField(value);
    line.AddText("\r\n");
    bWritten = WriteAll(fd.Get(), line.line.c_str(), line.line.length);
  }
  fd.Reset();
  if (bWritten) DeleteList(kShipByList, count);
  return true;
}

// Adds the salespeople to the business the context is on; false when a record
// could not be created.
bool AddSalesPeople(const LProfile* pProfile, i32 count) {
  const char* table = pProfile->TablePath(kTableSalesPerson);
  bool bAll = true;
  for (i32 n = 1; n <= count; ++n) {
    char value[kLTextSize];
    ReadListItem(kSalesPersonList, n, value);
    if (!value[0] || LRecordTable::Exists(table, value)) continue;
    // The key is the entry; the record has no fields.
    bAll = LRecordTable::Update(table, value, /*bCreate=*/true, [](LRecord*) { return true; }) && bAll;
  }
  return bAll;
}

}  // namespace

void MigratePreferenceLists(LProfile* pProfile) {
  if (LPreferencesStore::Exists(kShipByList, kCount) && !MigrateShipByList()) return;
  if (!LPreferencesStore::Exists(kSalesPersonList, kCount)) return;

  const i32 count = LPreferencesStore::ReadUserInt(kSalesPersonList, kCount, 0);
  const std::string previous = pProfile->DataFolder();
  std::vector<std::string> folders;
  BusinessEnumerator businesses(/*bIncludeDeleted=*/true);
  for (bool b = businesses.First(); b; b = businesses.Next()) {
    if (businesses.Number() != 0) folders.emplace_back(businesses.Folder());
  }
  businesses.Close();
  char shared[kLTextSize];
  LGetSharedFolder(shared);
  folders.emplace_back(shared);

  bool bAll = true;
  for (const std::string& folder : folders) {
    pProfile->SetDataFolder(folder.c_str());
    bAll = AddSalesPeople(pProfile, count) && bAll;
  }
  if (bAll) DeleteList(kSalesPersonList, count);
  pProfile->SetDataFolder(previous.c_str());
}
