#include "inventory/LHistorySearch.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>

#include "foundation/LCsvFile.h"
#include "foundation/LCsvLine.h"
#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LJobContext.h"
#include "foundation/LPath.h"
#include "foundation/LRecordTable.h"
#include "foundation/LRecordText.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUniqueFd.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LHistoryFiles.h"
#include "inventory/LItemRows.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"

namespace {

constexpr u32 kReadLockWaitMs = 5000;
constexpr i64 kSecondsPerDay = 86400;

struct LocalDay {
  i32 year = 0;
  i32 month = 0;
  i32 day = 0;
};

LocalDay DayOf(i64 time) {
  const time_t t = static_cast<time_t>(time);
  struct tm local {};
  localtime_r(&t, &local);
  return LocalDay{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

i64 AtTime(const LocalDay& day, i32 hour, i32 minute, i32 second) {
  LDateTime value;
  value.Set(day.year, day.month, day.day, hour, minute, second);
  return value.iTime;
}

// Reads the code and description of an item straight from its record file,
// without taking the file's lock. A record file is only ever replaced whole
// (written aside, then renamed over the old one), so an unlocked read sees the
// old record or the new one, never a mix; a name shown in a history row needs
// nothing more, and a search over a year of lines then waits on no lock held
// by a sale or a save. Files are opened relative to the open table folder and
// only the two fields are decoded. An item without a readable record gives
// two empty texts.
class ItemNames {
 public:
  explicit ItemNames(const LProfile* pProfile)
      : pszItems_(pProfile->pItems->Path()), folder_(open(pszItems_, O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ItemNames(const ItemNames&) = delete;
  ItemNames& operator=(const ItemNames&) = delete;

  // Each item is read once per search.
  void Find(const char* key, const char** code, const char** description) {
    auto [entry, bNew] = names_.try_emplace(key);
    if (bNew) Read(key, &entry->second);
    *code = entry->second.code.c_str();
    *description = entry->second.description.c_str();
  }

 private:
  struct Names {
    std::string code;
    std::string description;
  };

  void Read(const char* key, Names* names) const {
    if (!key[0]) return;
    const LUniqueFd file(OpenRecord(key));
    if (!file) return;
    const int fd = file.Get();
    LStringLong text;
    char buffer[8192];
    for (;;) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      text.Append(buffer, static_cast<u64>(got));
      if (static_cast<u64>(got) < sizeof buffer) break;  // a regular file's end
    }
    struct Found {
      Names* names;
      bool bCode = false;
      bool bDescription = false;
    } found{names};
    // The first field of a name counts, as it does for a loaded record.
    LRecordParsePairs(text.c_str(), &found, [](void* context, const char* name, const LStringLong& value) {
      auto* f = static_cast<Found*>(context);
      if (!f->bCode && std::strcmp(name, kItemName) == 0) {
        char code[kLTextSize];
        LStrCopyN(code, value.c_str(), sizeof code);  // as a record's text field reads
        f->names->code = code;
        f->bCode = true;
      } else if (!f->bDescription && std::strcmp(name, kItemDescription) == 0) {
        f->names->description = value.c_str();
        f->bDescription = true;
      }
    });
  }

  int OpenRecord(const char* key) const {
    char path[kLTextSize];
    LRecordTable::MakeRecordPath(path, pszItems_, key);
    if (!folder_) return open(path, O_RDONLY | O_CLOEXEC);
    char name[kLTextSize];
    LGetFileName(name, path);
    return openat(folder_.Get(), name, O_RDONLY | O_CLOEXEC);
  }

  const char* pszItems_;
  LUniqueFd folder_;
  // A year of lines names tens of thousands of items: one hashed look-up per line.
  std::unordered_map<std::string, Names> names_;
};

bool IsAll(const char* filter) {
  return !filter[0] || std::strcmp(filter, kHistoryFilterAll) == 0;
}

bool PassesItemFilter(const LHistorySearchQuery& query, const char* code, const char* party) {
  if (IsAll(query.szItem)) return true;
  if (!query.bReceive) {
    if (std::strcmp(query.szItem, kHistoryFilterAllButDamaged) == 0) return std::strcmp(party, kDamagedLost) != 0;
    if (std::strcmp(query.szItem, kHistoryFilterDamagedOnly) == 0) return std::strcmp(party, kDamagedLost) == 0;
  }
  return std::strcmp(query.szItem, code) == 0;
}

// Reads one day's file into the sink; 1 when the job asked to stop.
int SearchDay(LJobContext* job, const LProfile* pProfile, const LHistorySearchQuery& query, const char* date,
              ItemNames* names, LHistoryRowSink* sink, int* found) {
  char path[kLTextSize];
  LPathJoin(path, pProfile->DataFolder(), query.bReceive ? kFolderReceiveHistory : kFolderSellHistory, "");
  LPathJoin(path, path, date, ".csv");
  LHistoryCsvFile file;
  if (!file.Open(path, kReadLockWaitMs)) return 0;
  const int fieldCount = query.bReceive ? kReceiveFieldCount : kSalesFieldCount;
  char fields[kReceiveFieldCount][kLTextSize];
  do {
    if (job->IsStopRequested()) return 1;
    LCsvLine cursor;
    cursor.Begin(file.line);
    for (int i = 0; i < fieldCount; ++i) cursor.GetField(fields[i]);
    const char* party = fields[4];
    // The filters that need no item record come first: a line they drop
    // costs no read of its item.
    if (!IsAll(query.szLocation) && std::strcmp(query.szLocation, fields[3]) != 0) continue;
    if (!IsAll(query.szParty) && std::strcmp(query.szParty, party) != 0) continue;
    const char* code = "";
    const char* description = "";
    names->Find(fields[1], &code, &description);
    if (!PassesItemFilter(query, code, party)) continue;

    char quantity[kLTextSize];
    FormatQuantity(pProfile, quantity, ParseQuantity(pProfile, fields[0]));
    char unit[kLTextSize];
    LStrCopyN(unit, fields[2], sizeof unit);
    NormalizeMoneyText(pProfile, unit);
    char total[kLTextSize];
    LStrCopyN(total, fields[query.bReceive ? 6 : 5], sizeof total);
    NormalizeMoneyText(pProfile, total);
    if (query.bReceive) {
      const char* row[kReceiveRowColumns] = {"",        quantity,  code,      description, unit,     date,
                                             fields[3], fields[4], fields[5], total,       fields[7]};
      sink->AddRow(row, kReceiveRowColumns);
    } else {
      const char* row[kSalesRowColumns] = {"",   quantity,  code,      description, unit,
                                           date, fields[3], fields[4], total,       fields[6]};
      sink->AddRow(row, kSalesRowColumns);
    }
    ++*found;
    char status[kLTextSize];
    LFormatToBuffer(status, sizeof status, "%d records found", *found);
    job->SetStatusText(status, 1);
  } while (file.NextLine());
  return 0;
}

}  // namespace

LHistoryRowList::~LHistoryRowList() {
  for (Row* row : rows) delete row;
}

void LHistoryRowList::AddRow(const char* const* columns, int count) {
  Row* row = new Row;
  row->count = count < 11 ? count : 11;
  for (int i = 0; i < row->count; ++i) row->columns[i].Assign(columns[i]);
  rows.Append(row);
}

int SearchHistory(LJobContext* job, const LProfile* pProfile, const LHistorySearchQuery& query, LHistoryRowSink* sink,
                  char* message) {
  if (message) message[0] = 0;
  LDateTime startDay;
  LDateTime endDay;
  startDay.ParseDate(query.szStartDate);
  endDay.ParseDate(query.szEndDate);
  if (startDay.IsEmpty() || endDay.IsEmpty()) return 2;
  const i64 start = AtTime(DayOf(startDay.iTime), 0, 0, 0);
  const i64 end = AtTime(DayOf(endDay.iTime), 23, 59, 59);
  if (end < start) {
    if (message) LStrCopyN(message, kHistoryEndBeforeStart, kLTextSize);
    return 2;
  }
  job->SetProgress(0);
  ItemNames names(pProfile);
  int found = 0;
  for (i64 noon = startDay.iTime; noon <= end;) {
    if (job->IsStopRequested()) return 1;
    job->SetProgress(end > start ? static_cast<double>(noon - start) / static_cast<double>(end - start) : 0);
    char shortDate[kLTextSize];
    LDateTime(noon).FormatShort(shortDate);
    char status[kLTextSize];
    LFormatToBuffer(status, sizeof status, "Searching records for %s...", shortDate);
    job->SetStatusText(status, 0);
    char date[kLTextSize];
    LFormatDateIso(noon, date);
    if (SearchDay(job, pProfile, query, date, &names, sink, &found) == 1) return 1;
    sink->DayDone();
    const i64 next = AtTime(DayOf(noon + kSecondsPerDay), 12, 0, 0);
    if (next <= noon) break;  // a day the calendar cannot represent ends the range
    noon = next;
  }
  return 0;
}
