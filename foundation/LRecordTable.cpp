#include "foundation/LRecordTable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "foundation/LFileLock.h"
#include "foundation/LFileReplace.h"
#include "foundation/LFileSystem.h"
#include "foundation/LLogSeam.h"
#include "foundation/LPath.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordNumberHint.h"
#include "foundation/LRecordText.h"
#include "foundation/LTextRoutines.h"

namespace {

constexpr u32 kRecordFileMode = 0666;
std::atomic<u32> gLockWaitMs{kLLockWaitMs};

// The record files this process claimed (created empty for a key) and has
// not written yet: a save into one that fails gives the key back, and the
// recovery of abandoned claims leaves them alone.
std::mutex gClaimsMutex;
std::set<std::string>& Claims() {
  static std::set<std::string> claims;
  return claims;
}
bool IsClaimed(const char* path) {
  const std::lock_guard<std::mutex> lock(gClaimsMutex);
  return Claims().count(path) != 0;
}
void NoteClaim(const char* path) {
  const std::lock_guard<std::mutex> lock(gClaimsMutex);
  Claims().insert(path);
}
void ForgetClaim(const char* path) {
  const std::lock_guard<std::mutex> lock(gClaimsMutex);
  Claims().erase(path);
}

// The names of the tables of filled records (LRecordTable::AddFilledRecordTable).
std::mutex gFilledMutex;
std::set<std::string, std::less<>>& FilledTables() {
  static std::set<std::string, std::less<>> names;
  return names;
}

// Opens and locks a record file, logging a lock that was not had in time.
LUniqueFd OpenRecordLocked(const char* path, int openFlags, i32 operation) {
  LOpenLockedResult result;
  LUniqueFd fd = LOpenLocked(path, openFlags, kRecordFileMode, operation, gLockWaitMs.load(), &result);
  if (!fd && result == LOpenLockedResult::kLockTimedOut) {
    LLogSeamFormat(1, "Record file %s stayed locked for %u ms; it was not %s.", path, gLockWaitMs.load(),
                   operation == kLLockShared ? "read" : "written");
  }
  if (!fd && result == LOpenLockedResult::kOpenFailed && (openFlags & O_CREAT)) {
    LLogSeamFormat(1, "Record file %s could not be opened for writing (error %d).", path, errno);
  }
  return fd;
}

// Reads the whole file behind fd (from its start) into text, expecting
// iSize bytes (its size by fstat): one read when the file still has that size.
bool ReadFileOfSize(int fd, u64 iSize, LStringLong* text) {
  text->Clear();
  // Room for one byte more than expected, so that the first read also shows
  // whether the file ended there.
  if (text->capacity < iSize + 2) text->Reserve(iSize + 2);
  for (;;) {
    const u64 iAsk = text->capacity - 1 - text->length;
    const ssize_t got = pread(fd, text->data + text->length, iAsk, static_cast<off_t>(text->length));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    text->SetLength(text->length + static_cast<u64>(got));
    // A regular file reads short only at its end.
    if (static_cast<u64>(got) < iAsk) return true;
    // The file grew since fstat (a writer without our lock): read on.
    text->Reserve(text->capacity * 2);
  }
}

// Reads the whole file behind fd (from its start) into text.
bool ReadWholeFile(int fd, LStringLong* text) {
  struct stat info;
  if (fstat(fd, &info) != 0) return false;
  return ReadFileOfSize(fd, static_cast<u64>(info.st_size), text);
}

// Opens a record file for a load and takes its shared lock, with the file's
// status in *pInfo. Writers never change a record file in place: a save
// renames a new file over it, and a changed key moves the file and then
// replaces it, all under the file's exclusive lock. A locked file that still
// has a name is therefore the one at the path, unless a writer held the lock
// while we waited; only then (or when the file has lost its name) is the
// path looked up again, and open and lock start over when it names another.
LUniqueFd OpenRecordForLoad(const char* path, struct stat* pInfo) {
  LUniqueFd fd(open(path, O_RDONLY | O_CLOEXEC));
  if (!fd) {
    // A record without a file is no record; one whose file is there but
    // cannot be opened shows as missing too (a report's location blank),
    // so the log says why.
    if (errno != ENOENT && errno != ENOTDIR) {
      LLogSeamFormat(1, "Record file %s could not be opened (%s); it was not read.", path, std::strerror(errno));
    }
    return {};
  }
  bool bWaited = false;
  if (flock(fd.Get(), LOCK_SH | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return {};
    if (!LFlockWait(fd.Get(), kLLockShared, gLockWaitMs.load())) {
      LLogSeamFormat(1, "Record file %s stayed locked for %u ms; it was not read.", path, gLockWaitMs.load());
      return {};
    }
    bWaited = true;
  }
  if (fstat(fd.Get(), pInfo) != 0) return {};
  if (pInfo->st_nlink > 0 && !bWaited) return fd;
  struct stat named;
  if (pInfo->st_nlink > 0 && stat(path, &named) == 0 && named.st_dev == pInfo->st_dev &&
      named.st_ino == pInfo->st_ino) {
    return fd;
  }
  fd = OpenRecordLocked(path, O_RDONLY, kLLockShared);
  if (!fd || fstat(fd.Get(), pInfo) != 0) return {};
  return fd;
}

// The text of the last load on this thread: its buffer serves the next load.
LStringLong& LoadBuffer() {
  thread_local LStringLong text;
  return text;
}

// Writes the record's fields as the new content of path, by a temporary file
// renamed over it. The caller holds the exclusive lock of the file at path.
bool WriteRecordFile(const char* path, const LRecordField* fields) {
  LStringLong text;
  text.Reserve(16384);
  LRecordFormatFields(&text, fields);
  if (!LReplaceFileContents(path, text.data, text.length, kRecordFileMode)) {
    LLogSeamFormat(1, "Record file %s could not be written (error %d).", path, errno);
    return false;
  }
  return true;
}

// Merges the pairs of a file text into the record's fields: the file's value
// wins over a field this record has not changed; a changed (or removed) field
// keeps its own state; names the record lacks are appended unchanged.
void MergeFileText(const char* text, LRecordField** fields) {
  LRecordParsePairs(text, fields, [](void* context, const char* name, const LStringLong& value) {
    auto** head = static_cast<LRecordField**>(context);
    LRecordField* field = LRecordFindField(*head, name);
    if (!field) {
      LRecordAppendField(head, name, value.c_str(), value.length);
      return;
    }
    if (!field->bChanged) field->text.Assign(value.c_str(), value.length);
  });
}

void ClearChanged(LRecordField* fields) {
  for (LRecordField* field = fields; field; field = field->next) field->bChanged = false;
}

// Renames the file of the old key to the new path unless another file is
// already there (a file system that ignores letter case sees the same file
// under both names, and that rename goes ahead).
bool MoveRecordFile(const char* oldPath, const char* newPath) {
  if (renameat2(AT_FDCWD, oldPath, AT_FDCWD, newPath, RENAME_NOREPLACE) == 0) return true;
  struct stat from;
  struct stat to;
  if (errno == EEXIST) {
    return stat(oldPath, &from) == 0 && stat(newPath, &to) == 0 && from.st_dev == to.st_dev &&
           from.st_ino == to.st_ino && rename(oldPath, newPath) == 0;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: check, then rename.
  return !LFileExists(newPath) && rename(oldPath, newPath) == 0;
}

// After a numbered record's file went away: the next new record may take its number.
void NumberFreed(const char* tablePath, const char* key) {
  const u64 number = LRecordNumberHint::NumberOfKey(key);
  if (number) LRecordNumberHint(tablePath, gLockWaitMs.load(), /*bCreate=*/false).Freed(number);
}

// A file created for a record that was then not written goes again: no empty
// record is left for the lists to show as a blank row.
void GiveBackFile(const char* tablePath, const char* key, const char* path) {
  ForgetClaim(path);
  if (unlink(path) == 0) NumberFreed(tablePath, key);
}

// Creates the lowest-numbered free record file exclusively and locks it; the
// number goes to key. Returns the descriptor, empty on failure. The search
// starts at the table's shared hint, below which every number is taken; the
// exclusive creation still decides, so a number is never given twice.
LUniqueFd CreateNumberedRecord(const char* tablePath, char key[kLTextSize], char path[kLTextSize]) {
  LUniqueFd fd;
  {
    LRecordNumberHint hint(tablePath, gLockWaitMs.load(), /*bCreate=*/true);
    for (u64 number = hint.First();; ++number) {
      LFormatPath(key, "%llu", number);
      LRecordTable::MakeRecordPath(path, tablePath, key);
      fd.Reset(open(path, O_RDWR | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, kRecordFileMode));
      if (!fd && errno == EEXIST) continue;
      if (!fd) {
        LLogSeamFormat(1, "Record file %s could not be created (error %d).", path, errno);
        return {};
      }
      hint.Created(number);
      break;
    }
  }
  // The hint's lock is given up first: a reader that opened the new file
  // meanwhile holds no lock that waits for the hint.
  if (!LFlockWait(fd.Get(), kLLockExclusive, gLockWaitMs.load())) {
    LLogSeamFormat(1, "New record file %s stayed locked; it was not written.", path);
    GiveBackFile(tablePath, key, path);
    return {};
  }
  return fd;
}

}  // namespace

LRecordTable::LRecordTable(char out[kLTextSize], const char* storeFolder, const char* tableName,
                           const char* /*keyFieldName*/) {
  LPathJoin(out, storeFolder, tableName, "");
  LCreateFolderPath(out);
}

u32 LRecordTable::LockWaitMs() {
  return gLockWaitMs.load();
}

void LRecordTable::SetLockWaitMsForTesting(u32 ms) {
  gLockWaitMs.store(ms);
}

void LRecordTable::MakeRecordPath(char out[kLTextSize], const char* tablePath, const char* key) {
  char escaped[kLTextSize];
  LRecordEscapeKey(escaped, key);
  // The joined path is cut at 259 bytes; a long key gives way instead of the
  // extension, or the file would be one that no enumeration lists. An escape
  // is never split.
  constexpr u64 kExtensionLength = 4;  // ".dat"
  char folder[kLTextSize];
  LPathJoin(folder, tablePath, "", "");  // with its separator
  const u64 used = std::strlen(folder) + kExtensionLength;
  const u64 room = used < kLTextSize - 1 ? kLTextSize - 1 - used : 0;
  u64 length = std::strlen(escaped);
  if (length > room) {
    length = room;
    if (length >= 1 && escaped[length - 1] == '%')
      length -= 1;
    else if (length >= 2 && escaped[length - 2] == '%')
      length -= 2;
    escaped[length] = 0;
  }
  LPathJoin(out, tablePath, escaped, ".dat");
}

bool LRecordTable::Exists(const char* tablePath, const char* key) {
  char path[kLTextSize];
  MakeRecordPath(path, tablePath, key);
  return LFileExists(path);
}

bool LRecordTable::Delete(const char* tablePath, const char* key) {
  char path[kLTextSize];
  MakeRecordPath(path, tablePath, key);
  ForgetClaim(path);
  if (unlink(path) != 0) return false;
  NumberFreed(tablePath, key);
  return true;
}

bool LRecordTable::LoadRecord(const char* tablePath, const char* key, LRecord* pRecord) {
  if (!key[0]) return false;
  char path[kLTextSize];
  MakeRecordPath(path, tablePath, key);
  return LoadRecordFile(path, pRecord);
}

bool LRecordTable::LoadRecordFile(const char* path, LRecord* pRecord) {
  LStringLong& text = LoadBuffer();
  struct stat info;
  if (!ReadRecordFile(path, &text, &info)) return false;
  if (text.length == 0 && IsInFilledRecordTable(path)) return false;
  pRecord->SetFieldsFromText(text.c_str(), text.length);
  return true;
}

bool LRecordTable::ReadRecordFile(const char* path, LStringLong* text, struct stat* pInfo) {
  const LUniqueFd fd = OpenRecordForLoad(path, pInfo);
  if (!fd) return false;
  if (ReadFileOfSize(fd.Get(), static_cast<u64>(pInfo->st_size), text)) return true;
  LLogSeamFormat(1, "Record file %s could not be read (%s).", path, std::strerror(errno));
  return false;
}

bool LRecordTable::SaveRecord(const char* tablePath, LRecord* pRecord) {
  char path[kLTextSize];
  char movedFrom[kLTextSize] = {};  // a key whose file moved away, given free after the save
  LUniqueFd fd;                     // its close releases the lock, only after the new file is in place
  // A changed key moves the file first, under the old file's lock, and never
  // onto another record's file.
  if (pRecord->szLoadedKey[0] && std::strcmp(pRecord->szKey, pRecord->szLoadedKey) != 0) {
    char newPath[kLTextSize];
    MakeRecordPath(path, tablePath, pRecord->szLoadedKey);
    MakeRecordPath(newPath, tablePath, pRecord->szKey);
    LOpenLockedResult result;
    fd = LOpenLocked(path, O_RDWR, kRecordFileMode, kLLockExclusive, gLockWaitMs.load(), &result);
    if (!fd && result == LOpenLockedResult::kLockTimedOut) {
      LLogSeamFormat(1, "Record file %s stayed locked for %u ms; it was not written.", path, gLockWaitMs.load());
      return false;
    }
    if (fd && MoveRecordFile(path, newPath)) {
      if (std::strcmp(path, newPath) != 0) LStrCopyN(movedFrom, pRecord->szLoadedKey, sizeof movedFrom);
      LStrCopyN(pRecord->szLoadedKey, pRecord->szKey, sizeof pRecord->szLoadedKey);
      LStrCopyN(path, newPath, sizeof path);
    }
  }

  // A file that this save made, or that a claim made for this key, and that
  // is still empty: a failed write gives it back.
  bool bNewFile = false;
  bool bNumbered = false;
  if (!fd && !pRecord->szKey[0]) {
    fd = CreateNumberedRecord(tablePath, pRecord->szKey, path);
    if (!fd) {
      pRecord->szKey[0] = 0;
      return false;
    }
    bNewFile = true;
    bNumbered = true;
    LStrCopyN(pRecord->szLoadedKey, pRecord->szKey, sizeof pRecord->szLoadedKey);
  } else {
    bool bExisted = true;
    if (!fd) {
      MakeRecordPath(path, tablePath, pRecord->szLoadedKey[0] ? pRecord->szLoadedKey : pRecord->szKey);
      bExisted = LFileExists(path) && !IsClaimed(path);
      fd = OpenRecordLocked(path, O_RDWR | O_CREAT, kLLockExclusive);
      if (!fd) return false;
    }
    LStringLong text;
    if (!ReadWholeFile(fd.Get(), &text)) {
      LLogSeamFormat(1, "Record file %s could not be read for the save (error %d).", path, errno);
      return false;
    }
    MergeFileText(text.c_str(), &pRecord->pFields);
    if (!pRecord->szLoadedKey[0]) LStrCopyN(pRecord->szLoadedKey, pRecord->szKey, sizeof pRecord->szLoadedKey);
    // Made by the open above (a record saved under a new key), or claimed.
    bNewFile = text.length == 0 && (!bExisted || IsClaimed(path));
  }

  const bool bWritten = WriteRecordFile(path, pRecord->pFields);
  if (bWritten) {
    ForgetClaim(path);
  } else if (bNewFile) {
    // Still under the file's lock: whoever waits for it finds the path gone.
    char key[kLTextSize];
    LStrCopyN(key, pRecord->szKey, sizeof key);
    GiveBackFile(tablePath, key, path);
    // The record is as unsaved as before: a numbered one takes a number again.
    pRecord->szLoadedKey[0] = 0;
    if (bNumbered) pRecord->szKey[0] = 0;
  }
  fd.Reset();
  if (movedFrom[0]) NumberFreed(tablePath, movedFrom);
  if (bWritten) ClearChanged(pRecord->pFields);
  return bWritten;
}

std::unique_ptr<LRecordEnumerator> LRecordTable::Enumerate(const char* tablePath, LRecord* pRecord) {
  auto enumerator = std::make_unique<LRecordEnumerator>(tablePath);
  pRecord->Release();
  pRecord->Bind(tablePath);
  enumerator->Next(pRecord);
  return enumerator;
}

bool LRecordTable::UpdateRecord(const char* tablePath, const char* key, bool bCreate, ChangeFunction change,
                                void* pContext) {
  if (!key[0]) return false;
  char path[kLTextSize];
  MakeRecordPath(path, tablePath, key);
  // The change runs under the record's lock also when the record is new (the
  // lock of the file created empty here), so callers may do more under it.
  // A file claimed for this key and never written counts as made here.
  const bool bExisted = LFileExists(path) && !IsClaimed(path);
  const LUniqueFd fd = OpenRecordLocked(path, bCreate ? (O_RDWR | O_CREAT) : O_RDWR, kLLockExclusive);
  if (!fd) return false;
  LStringLong text;
  bool bDone = ReadWholeFile(fd.Get(), &text);
  if (bDone) {
    LRecord record;
    LStrCopyN(record.szKey, key, sizeof record.szKey);
    LStrCopyN(record.szLoadedKey, key, sizeof record.szLoadedKey);
    LRecordParseFields(text.c_str(), &record.pFields);
    bDone = change(&record, pContext);
    if (bDone && record.IsDirty()) {
      bDone = WriteRecordFile(path, record.pFields);
      if (bDone) ForgetClaim(path);
    }
  }
  // A file this create made and then did not fill goes again, still under its
  // lock: a refused change or a failed write leaves no empty record behind.
  // (Processes waiting for that lock find the path gone and open again.)
  if (!bDone && !bExisted && text.length == 0) GiveBackFile(tablePath, key, path);
  return bDone;
}

LRecordClaim LRecordTable::ClaimKey(const char* tablePath, const char* key) {
  char path[kLTextSize];
  MakeRecordPath(path, tablePath, key);
  if (LUniqueFd(open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kRecordFileMode))) {
    NoteClaim(path);
    return LRecordClaim::kClaimed;
  }
  return errno == EEXIST ? LRecordClaim::kTaken : LRecordClaim::kFailed;
}

bool LRecordTable::GiveBackClaim(const char* tablePath, const char* key) {
  char path[kLTextSize];
  MakeRecordPath(path, tablePath, key);
  if (!IsClaimed(path)) return false;
  LOpenLockedResult result;
  const LUniqueFd fd = LOpenLocked(path, O_RDWR, kRecordFileMode, kLLockExclusive, gLockWaitMs.load(), &result);
  struct stat info;
  if (!fd || fstat(fd.Get(), &info) != 0 || info.st_size != 0) {
    ForgetClaim(path);
    return false;
  }
  GiveBackFile(tablePath, key, path);
  return true;
}

void LRecordTable::AddFilledRecordTable(const char* tableName) {
  const std::lock_guard<std::mutex> lock(gFilledMutex);
  FilledTables().emplace(tableName);
}

bool LRecordTable::IsInFilledRecordTable(const char* path) {
  // The name of the folder the file is in.
  const char* end = std::strrchr(path, '/');
  if (!end) return false;
  const char* start = end;
  while (start > path && start[-1] != '/') --start;
  const std::string_view table(start, static_cast<u64>(end - start));
  const std::lock_guard<std::mutex> lock(gFilledMutex);
  return FilledTables().find(table) != FilledTables().end();
}

bool LRecordTable::RemoveAbandonedFile(const char* path) {
  struct stat info;
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != 0 || !IsInFilledRecordTable(path)) {
    return false;
  }
  // A claim in flight is written within a lock wait: only an empty file
  // left for longer, that nobody holds locked, was abandoned by a process
  // that died (or could not write) between the claim and the save.
  if (static_cast<i64>(time(nullptr)) - static_cast<i64>(info.st_mtime) < kAbandonedFileSeconds || IsClaimed(path)) {
    return false;
  }
  const LUniqueFd fd(open(path, O_RDWR | O_CLOEXEC));
  if (!fd || flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return false;
  struct stat locked;
  struct stat named;
  if (fstat(fd.Get(), &locked) != 0 || locked.st_size != 0 || locked.st_nlink == 0 || stat(path, &named) != 0 ||
      named.st_ino != locked.st_ino || named.st_dev != locked.st_dev) {
    return false;
  }
  if (unlink(path) != 0) return false;
  char tablePath[kLTextSize];
  char key[kLTextSize];
  LGetParentFolder(tablePath, path);
  LGetFileTitle(key, path);
  NumberFreed(tablePath, key);
  LLogSeamFormat(1, "Empty record file %s left by an unfinished save was removed.", path);
  return true;
}

bool LRecordTable::UpdateRecordStaged(const char* tablePath, const char* key, const char* stagedPath,
                                      ChangeFunction change, ChangeFunction commit, void* pContext) {
  if (!key[0]) return false;
  char path[kLTextSize];
  MakeRecordPath(path, tablePath, key);
  const LUniqueFd fd = OpenRecordLocked(path, O_RDWR, kLLockExclusive);
  if (!fd) return false;
  LStringLong text;
  if (!ReadWholeFile(fd.Get(), &text)) return false;
  LRecord record;
  LStrCopyN(record.szKey, key, sizeof record.szKey);
  LStrCopyN(record.szLoadedKey, key, sizeof record.szLoadedKey);
  LRecordParseFields(text.c_str(), &record.pFields);
  if (!change(&record, pContext)) return false;
  if (!record.IsDirty()) return true;
  LStringLong changed;
  changed.Reserve(16384);
  LRecordFormatFields(&changed, record.pFields);
  LUniqueFd staged(open(stagedPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kRecordFileMode));
  if (!staged) {
    LLogSeamFormat(1, "Record file %s could not be staged (error %d).", stagedPath, errno);
    return false;
  }
  int synced = -1;
  if (LWriteAll(staged.Get(), changed.data, changed.length)) {
    do {
      synced = fsync(staged.Get());
    } while (synced != 0 && errno == EINTR);
  }
  // Until commit has run nobody knows of the staged file: a failed one goes.
  if (synced != 0 || !staged.Close()) {
    LLogSeamFormat(1, "Record file %s could not be staged (error %d).", stagedPath, errno);
    (void)unlink(stagedPath);
    return false;
  }
  if (!commit(&record, pContext)) return false;
  if (rename(stagedPath, path) != 0) {
    LLogSeamFormat(1, "Record file %s could not be written (error %d).", path, errno);
    return false;
  }
  return true;
}
