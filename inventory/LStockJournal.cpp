#include "inventory/LStockJournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/LFileReplace.h"
#include "foundation/LFileSystem.h"
#include "foundation/LInvariantNumbers.h"
#include "foundation/LLog.h"
#include "foundation/LPath.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemRows.h"
#include "inventory/LProfile.h"
#include "inventory/LStockChange.h"

namespace {

// The intent file: a fixed head whose offset field is filled in place, the
// day file, the line, then one "C" entry per item record written:
//
//   KJ1\n
//   O <20 characters: '-' until the offset is known, then decimal digits>\n
//   P <day file path>\n
//   L <line, escaped>\n
//   R <table>\t<key>\t<field>\t<state>...\n   (escaped; only for a record commit)
//   C <item key>\t<location>\t<delta>\t<rows before>\t<staged file>\n   (escaped fields)
//   U <staged file of a C entry>\t<staged file of its undo>\n   (escaped; added by an undo)
//
// Staged files are named after their intent: "<intent name>.<n>.rec" for a
// change, that name with ".undo-<process>-<time>" added for an undo of it.
// (Entries of older versions lack the staged file.)
constexpr char kMagic[] = "KJ1\n";
constexpr u64 kOffsetAt = 6;
constexpr u64 kOffsetWidth = 20;
constexpr char kIntentExtension[] = ".intent";
constexpr char kNewExtension[] = ".new";
constexpr char kStagedExtension[] = ".rec";
constexpr char kUndoMark[] = ".undo-";
constexpr time_t kStaleNewSeconds = 60;

// The journaled operation running on this thread, if any.
struct ActiveIntent {
  int fd = -1;
  const char* pIntentPath = nullptr;
  u64* pStagedCount = nullptr;
};
thread_local ActiveIntent* tpActive = nullptr;

std::atomic<u64> gIntentCounter{0};

void AppendEscaped(std::string* out, const char* text, u64 length) {
  for (u64 i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '\\') {
      *out += "\\\\";
    } else if (c == '\t') {
      *out += "\\t";
    } else if (c == '\n') {
      *out += "\\n";
    } else if (c == '\r') {
      *out += "\\r";
    } else {
      *out += c;
    }
  }
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (u64 i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

std::vector<std::string> SplitTabs(const std::string& text) {
  std::vector<std::string> fields;
  u64 iStart = 0;
  for (;;) {
    const u64 iTab = text.find('\t', iStart);
    fields.push_back(Unescape(text.substr(iStart, iTab == std::string::npos ? std::string::npos : iTab - iStart)));
    if (iTab == std::string::npos) return fields;
    iStart = iTab + 1;
  }
}

// A change's delta. An intent left by an earlier version under a
// decimal-comma locale wrote its fraction after a ",".
double ReadDelta(std::string text) {
  double delta = 0;
  if (LReadDoubleInvariant(text.c_str(), &delta)) return delta;
  const u64 comma = text.find(',');
  if (comma != std::string::npos) text[comma] = '.';
  return LLeadingDoubleInvariant(text.c_str());
}

bool WriteSynced(int fd, const std::string& text) {
  return LWriteAll(fd, text.data(), text.size()) && fdatasync(fd) == 0;
}

void JournalFolder(const LProfile* pProfile, char out[kLTextSize]) {
  LPathJoin(out, pProfile->DataFolder(), kFolderStockJournal, "");
}

struct ChangeEntry {
  std::string itemKey;
  std::string location;
  double delta = 0;
  std::string rowsBefore;
  std::string staged;    // empty in entries of older versions
  std::string lastUndo;  // the staged file of the newest undo tried, if any
};

struct Intent {
  bool bValid = false;
  bool bHasOffset = false;
  u64 iOffset = 0;
  std::string path;
  std::string line;
  std::vector<std::string> commit;  // table, key, field, then the done states
  std::vector<ChangeEntry> changes;
};

Intent ParseIntent(const std::string& text) {
  Intent intent;
  if (text.compare(0, sizeof kMagic - 1, kMagic) != 0) return intent;
  u64 iStart = sizeof kMagic - 1;
  bool bHasPath = false;
  bool bHasLine = false;
  while (iStart < text.size()) {
    const u64 iEnd = text.find('\n', iStart);
    // A last entry without its line end was being written: its record was
    // not written either.
    if (iEnd == std::string::npos) break;
    const std::string entry = text.substr(iStart, iEnd - iStart);
    iStart = iEnd + 1;
    if (entry.size() < 2 || entry[1] != ' ') continue;
    const std::string value = entry.substr(2);
    switch (entry[0]) {
      case 'O':
        if (!value.empty() && value[0] != '-') {
          intent.bHasOffset = true;
          intent.iOffset = std::strtoull(value.c_str(), nullptr, 10);
        }
        break;
      case 'P':
        intent.path = Unescape(value);
        bHasPath = true;
        break;
      case 'L':
        intent.line = Unescape(value);
        bHasLine = true;
        break;
      case 'R':
        intent.commit = SplitTabs(value);
        break;
      case 'C': {
        const std::vector<std::string> fields = SplitTabs(value);
        if (fields.size() != 4 && fields.size() != 5) break;
        ChangeEntry change;
        change.itemKey = fields[0];
        change.location = fields[1];
        change.delta = ReadDelta(fields[2]);
        change.rowsBefore = fields[3];
        if (fields.size() == 5) change.staged = fields[4];
        intent.changes.push_back(change);
        break;
      }
      case 'U': {
        const std::vector<std::string> fields = SplitTabs(value);
        if (fields.size() != 2 || fields[0].empty()) break;
        for (ChangeEntry& change : intent.changes) {
          if (change.staged == fields[0]) change.lastUndo = fields[1];
        }
        break;
      }
      default:
        break;
    }
  }
  intent.bValid = bHasPath && bHasLine;
  return intent;
}

// True when the operation was complete: the day file holds the intent's
// lines at the noted offset, or (an operation without lines) its end was noted.
bool LineIsWritten(const Intent& intent) {
  if (!intent.bHasOffset) return false;
  if (intent.line.empty()) return true;
  const LUniqueFd file(open(intent.path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) return false;
  std::string found(intent.line.size(), '\0');
  const ssize_t iRead = pread(file.Get(), found.data(), found.size(), static_cast<off_t>(intent.iOffset));
  return iRead == static_cast<ssize_t>(found.size()) && found == intent.line;
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[8192];
  off_t offset = 0;
  for (;;) {
    const ssize_t iRead = pread(fd, buffer, sizeof buffer, offset);
    if (iRead <= 0) return text;
    text.append(buffer, static_cast<u64>(iRead));
    offset += iRead;
  }
}

// True when the intent's commit record holds one of its done states.
bool RecordIsCommitted(const Intent& intent) {
  if (intent.commit.size() < 4) return false;
  LRecord record;
  if (!LRecordTable::LoadRecord(intent.commit[0].c_str(), intent.commit[1].c_str(), &record)) return false;
  char state[kLTextSize];
  record.GetString(intent.commit[2].c_str(), "", state);
  for (u64 i = 3; i < intent.commit.size(); ++i) {
    if (intent.commit[i] == state) return true;
  }
  return false;
}

bool AppendSynced(int fd, const std::string& entry) {
  return lseek(fd, 0, SEEK_END) >= 0 && WriteSynced(fd, entry);
}

bool StagedFileExists(const LProfile* pProfile, const std::string& name) {
  char folder[kLTextSize];
  char path[kLTextSize];
  JournalFolder(pProfile, folder);
  LPathJoin(path, folder, name.c_str(), "");
  struct stat info {};
  return lstat(path, &info) == 0;
}

// Puts back one staged change of an intent, at most once however often it
// is asked: a change whose staged record is still there was never written;
// one whose newest undo's staged record is gone was put back already.
// Otherwise the undo is staged, noted in the intent (fd) and written, all
// under the item's lock. False when the item exists but could not be changed.
// A change that added its location's row (stock arriving where the item had
// none) leaves, once undone, a row that holds nothing: it goes too, so the
// item's rows are again those before. Only when nothing else changed them
// since: the rows then still start with the rows before, word for word.
void DropAddedRow(LRecord* record, const std::string& rowsBefore) {
  LStringLong now;
  record->GetStringLong(kItemLocationsAndQuantities, "", &now);
  const std::string_view text(now.c_str());
  if (text.size() <= rowsBefore.size() || text.compare(0, rowsBefore.size(), rowsBefore) != 0) return;
  LocationQuantityList added;
  ParseLocationsAndQuantities(&added, now.c_str() + rowsBefore.size());
  const LocationQuantity* row = added.first;
  if (!row || row->next || row->quantity != 0 || row->warnQuantity != 0 || row->idealQuantity != 0) return;
  record->SetString(kItemLocationsAndQuantities, rowsBefore.c_str());
}

bool UndoStagedChange(const LProfile* pProfile, int fd, const ChangeEntry& change) {
  if (StagedFileExists(pProfile, change.staged)) return true;
  if (!change.lastUndo.empty() && !StagedFileExists(pProfile, change.lastUndo)) return true;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  char mark[96];
  std::snprintf(mark, sizeof mark, "%s%d-%lld%09ld", kUndoMark, static_cast<int>(getpid()),
                static_cast<long long>(now.tv_sec), static_cast<long>(now.tv_nsec));
  struct Undo {
    const LProfile* pProfile;
    const ChangeEntry* pChange;
    int fd;
    std::string name;
    bool bRefused = false;
  } undo{pProfile, &change, fd, change.staged + mark};
  char folder[kLTextSize];
  char path[kLTextSize];
  JournalFolder(pProfile, folder);
  LPathJoin(path, folder, undo.name.c_str(), "");
  const char* itemsPath = pProfile->pItems->Path();
  const bool bUndone = LRecordTable::UpdateRecordStaged(
      itemsPath, change.itemKey.c_str(), path,
      [](LRecord* record, void* pContext) {
        auto* pUndo = static_cast<Undo*>(pContext);
        if (ChangeStockRows(pUndo->pProfile, record, pUndo->pChange->location.c_str(), /*allowNegative=*/true,
                            -pUndo->pChange->delta)) {
          DropAddedRow(record, pUndo->pChange->rowsBefore);
          return true;
        }
        LogError("Stock of item %s at %s could not be put back", pUndo->pChange->itemKey.c_str(),
                 pUndo->pChange->location.c_str());
        pUndo->bRefused = true;
        return false;
      },
      [](LRecord*, void* pContext) {
        const auto* pUndo = static_cast<const Undo*>(pContext);
        std::string entry = "U ";
        AppendEscaped(&entry, pUndo->pChange->staged.data(), pUndo->pChange->staged.size());
        entry += '\t';
        AppendEscaped(&entry, pUndo->name.data(), pUndo->name.size());
        entry += '\n';
        return AppendSynced(pUndo->fd, entry);
      },
      &undo);
  if (bUndone || undo.bRefused) return true;
  // A deleted item has no stock to put back; anything else is tried again.
  return !LRecordTable::Exists(itemsPath, change.itemKey.c_str());
}

// Finishes one intent whose writer is gone (or failed): complete when its
// line is in the day file, else every change undone, last first. False when
// an undo could not be made (the intent stays for a later try).
bool ResolveIntent(const LProfile* pProfile, int fd) {
  const Intent intent = ParseIntent(ReadAll(fd));
  if (!intent.bValid || LineIsWritten(intent) || RecordIsCommitted(intent)) return true;
  for (auto it = intent.changes.rbegin(); it != intent.changes.rend(); ++it) {
    const bool bUndone = it->staged.empty() ? UndoStockRowChange(pProfile, it->itemKey.c_str(), it->location.c_str(),
                                                                 it->delta, it->rowsBefore.c_str())
                                            : UndoStagedChange(pProfile, fd, *it);
    if (!bUndone) return false;
  }
  if (!intent.changes.empty()) {
    LogWarning("Stock change of an interrupted operation was undone (%s)", intent.path.c_str());
  }
  return true;
}

bool HasExtension(const char* name, const char* extension) {
  const u64 iName = std::strlen(name);
  const u64 iExtension = std::strlen(extension);
  return iName > iExtension && std::strcmp(name + iName - iExtension, extension) == 0;
}

const char* LastComponent(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

bool IsStagedFileName(const char* name) {
  return HasExtension(name, kStagedExtension) || std::strstr(name, kUndoMark) != nullptr;
}

// The intent's name without its extension: what its staged files start with.
std::string IntentBase(const char* name) {
  const char* dot = std::strchr(name, '.');
  return dot ? std::string(name, static_cast<u64>(dot - name)) : std::string(name);
}

// Removes the intent file and then its staged files, which nobody asks about
// once it is gone.
void RemoveIntent(const char* intentPath) {
  (void)unlink(intentPath);
  char folder[kLTextSize];
  LGetParentFolder(folder, intentPath);
  const std::string prefix = IntentBase(LastComponent(intentPath)) + ".";
  DIR* pDir = opendir(folder);
  if (pDir == nullptr) return;
  std::vector<std::string> names;
  while (const dirent* pEntry = readdir(pDir)) {
    if (std::strncmp(pEntry->d_name, prefix.c_str(), prefix.size()) == 0 && IsStagedFileName(pEntry->d_name)) {
      names.emplace_back(pEntry->d_name);
    }
  }
  closedir(pDir);
  for (const std::string& name : names) {
    char path[kLTextSize];
    LPathJoin(path, folder, name.c_str(), "");
    (void)unlink(path);
  }
}

// Writes the head of a new intent under a temporary name, locks it and gives
// it its final name; the descriptor, or none.
LUniqueFd BeginIntent(const LProfile* pProfile, const LPreparedHistoryLine& line, const LStockCommitRecord& commit,
                      char finalPath[kLTextSize]) {
  char folder[kLTextSize];
  JournalFolder(pProfile, folder);
  LCreateFolderPath(folder, 0777);
  char name[kLTextSize];
  // Process, thread, a counter and the time: a later process with the same
  // id never takes the name of a dead one's intent.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::snprintf(name, sizeof name, "%d-%d-%llu-%lld%09ld", static_cast<int>(getpid()), static_cast<int>(gettid()),
                static_cast<unsigned long long>(++gIntentCounter), static_cast<long long>(now.tv_sec),
                static_cast<long>(now.tv_nsec));
  char tempPath[kLTextSize];
  LPathJoin(tempPath, folder, name, kNewExtension);
  LPathJoin(finalPath, folder, name, kIntentExtension);
  LUniqueFd fd(open(tempPath, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!fd) return fd;
  std::string head = kMagic;
  head += "O ";
  head.append(kOffsetWidth, '-');
  head += "\nP ";
  AppendEscaped(&head, line.szPath, std::strlen(line.szPath));
  head += "\nL ";
  AppendEscaped(&head, line.text.data(), line.text.size());
  head += "\n";
  if (!commit.table.empty()) {
    head += "R ";
    for (const std::string* part : {&commit.table, &commit.key, &commit.field}) {
      AppendEscaped(&head, part->data(), part->size());
      head += '\t';
    }
    for (u64 i = 0; i < commit.doneStates.size(); ++i) {
      if (i > 0) head += '\t';
      AppendEscaped(&head, commit.doneStates[i].data(), commit.doneStates[i].size());
    }
    head += "\n";
  }
  // A recovery that took the new file first has deleted it: the rename fails.
  if (flock(fd.Get(), LOCK_EX) != 0 || !WriteSynced(fd.Get(), head) || rename(tempPath, finalPath) != 0) {
    (void)unlink(tempPath);
    return LUniqueFd();
  }
  return fd;
}

bool NoteOffset(int fd, u64 iOffset) {
  char field[kOffsetWidth + 1];
  std::snprintf(field, sizeof field, "%020llu", static_cast<unsigned long long>(iOffset));
  return pwrite(fd, field, kOffsetWidth, kOffsetAt) == static_cast<ssize_t>(kOffsetWidth) && fdatasync(fd) == 0;
}

}  // namespace

bool UpdateStockRecord(const char* itemsPath, const char* itemKey, const char* locationName, double delta,
                       LStockRowsChange change, void* pContext) {
  if (tpActive == nullptr) return LRecordTable::UpdateRecord(itemsPath, itemKey, /*bCreate=*/false, change, pContext);
  struct Staging {
    LStockRowsChange change;
    void* pContext;
    const char* itemKey;
    const char* locationName;
    double delta;
    std::string rowsBefore;
    std::string name;
    int fd;
  } staging{change, pContext, itemKey, locationName, delta, "", "", tpActive->fd};
  staging.name = IntentBase(LastComponent(tpActive->pIntentPath)) + "." + std::to_string(++*tpActive->pStagedCount) +
                 kStagedExtension;
  char folder[kLTextSize];
  char path[kLTextSize];
  LGetParentFolder(folder, tpActive->pIntentPath);
  LPathJoin(path, folder, staging.name.c_str(), "");
  return LRecordTable::UpdateRecordStaged(
      itemsPath, itemKey, path,
      [](LRecord* record, void* pStaging) {
        auto* p = static_cast<Staging*>(pStaging);
        LStringLong before;
        record->GetStringLong(kItemLocationsAndQuantities, "", &before);
        p->rowsBefore = before.c_str();
        return p->change(record, p->pContext);
      },
      // The journal learns of the change before the record is written, while
      // the item's lock is held.
      [](LRecord*, void* pStaging) {
        const auto* p = static_cast<const Staging*>(pStaging);
        std::string entry = "C ";
        AppendEscaped(&entry, p->itemKey, std::strlen(p->itemKey));
        entry += '\t';
        AppendEscaped(&entry, p->locationName, std::strlen(p->locationName));
        // Exactly the delta made, readable by a process under any locale.
        char number[64];
        LFormatExactInvariant(number, sizeof number, p->delta);
        entry += '\t';
        entry += number;
        entry += '\t';
        AppendEscaped(&entry, p->rowsBefore.data(), p->rowsBefore.size());
        entry += '\t';
        AppendEscaped(&entry, p->name.data(), p->name.size());
        entry += '\n';
        return AppendSynced(p->fd, entry);
      },
      &staging);
}

bool AddHistoryLine(LPreparedHistoryLine* lines, const LPreparedHistoryLine& line) {
  if (lines->text.empty()) {
    std::memcpy(lines->szPath, line.szPath, sizeof lines->szPath);
  } else if (std::strcmp(lines->szPath, line.szPath) != 0) {
    return false;
  }
  lines->text += line.text;
  return true;
}

LStockOperation::~LStockOperation() {
  if (intent_) Undo();
}

bool LStockOperation::Begin(const LPreparedHistoryLine& lines) {
  (void)RecoverStockJournal(pProfile_);
  lines_ = lines;
  intent_ = BeginIntent(pProfile_, lines_, commit_, szIntentPath_);
  if (!intent_) LogError("Stock journal of %s could not be written", pProfile_->DataFolder());
  return intent_.IsValid();
}

bool LStockOperation::BeginWithRecord(const LStockCommitRecord& commit) {
  commit_ = commit;
  return Begin(LPreparedHistoryLine());
}

bool LStockOperation::ChangeStock(LRecord* item, const char* locationName, bool allowNegative, double delta) {
  if (!intent_) return false;
  ActiveIntent active;
  active.fd = intent_.Get();
  active.pIntentPath = szIntentPath_;
  active.pStagedCount = &iStagedCount_;
  tpActive = &active;
  const bool bChanged = ChangeItemStock(pProfile_, item, locationName, allowNegative, delta);
  tpActive = nullptr;
  // A refused change has written nothing (a built item's parts were already
  // put back); its entries, if any, undo to nothing.
  bChanged_ = bChanged_ || bChanged;
  return bChanged;
}

bool LStockOperation::Finish() {
  if (!intent_) return false;
  const int fd = intent_.Get();
  const bool bWritten = lines_.text.empty()
                            ? NoteOffset(fd, 0)
                            : AppendHistoryLine(lines_, [fd](u64 iOffset) { return NoteOffset(fd, iOffset); });
  if (!bWritten) {
    LogError("History lines could not be written; the stock change is undone (%s)", lines_.szPath);
    Undo();
    return false;
  }
  RemoveIntent(szIntentPath_);
  intent_.Reset();
  return true;
}

void LStockOperation::Undo() {
  if (!intent_) return;
  // An undo that cannot be made now leaves the intent (unlocked once closed)
  // for the next recovery.
  if (!bChanged_ || ResolveIntent(pProfile_, intent_.Get())) RemoveIntent(szIntentPath_);
  intent_.Reset();
}

bool ChangeItemStockWithLine(const LProfile* pProfile, LRecord* item, const char* locationName, bool allowNegative,
                             double delta, const LPreparedHistoryLine& line) {
  LStockOperation operation(pProfile);
  if (!operation.Begin(line) || !operation.ChangeStock(item, locationName, allowNegative, delta)) return false;
  if (operation.Finish()) return true;
  (void)LRecordTable::LoadRecord(pProfile->pItems->Path(), item->Key(), item);
  return false;
}

u64 RecoverStockJournal(const LProfile* pProfile) {
  char folder[kLTextSize];
  JournalFolder(pProfile, folder);
  DIR* pDir = opendir(folder);
  if (pDir == nullptr) return 0;
  std::vector<std::string> names;
  std::vector<std::string> staged;
  while (const dirent* pEntry = readdir(pDir)) {
    if (HasExtension(pEntry->d_name, kIntentExtension) || HasExtension(pEntry->d_name, kNewExtension)) {
      names.emplace_back(pEntry->d_name);
    } else if (IsStagedFileName(pEntry->d_name)) {
      staged.emplace_back(pEntry->d_name);
    }
  }
  closedir(pDir);
  // Staged files whose intent went (a process killed between the two
  // removals): nobody asks about them any more.
  for (const std::string& name : staged) {
    char intentPath[kLTextSize];
    LPathJoin(intentPath, folder, (IntentBase(name.c_str()) + kIntentExtension).c_str(), "");
    if (LFileExists(intentPath)) continue;
    char path[kLTextSize];
    LPathJoin(path, folder, name.c_str(), "");
    (void)unlink(path);
  }
  u64 iFinished = 0;
  for (const std::string& name : names) {
    char path[kLTextSize];
    LPathJoin(path, folder, name.c_str(), "");
    const LUniqueFd file(open(path, O_RDWR | O_CLOEXEC));
    if (!file) continue;
    // Held: its writer is still at work.
    if (flock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    struct stat info {};
    // Finished by someone else since the listing.
    if (fstat(file.Get(), &info) != 0 || info.st_nlink == 0) continue;
    // A head being written is locked only after it was created: a young one
    // may be a live writer's that has not locked it yet.
    if (HasExtension(name.c_str(), kNewExtension) && std::time(nullptr) - info.st_mtime < kStaleNewSeconds) continue;
    if (HasExtension(name.c_str(), kIntentExtension) && !ResolveIntent(pProfile, file.Get())) continue;
    RemoveIntent(path);
    ++iFinished;
  }
  return iFinished;
}
