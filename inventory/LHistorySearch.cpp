#include "inventory/LHistorySearch.h"

#include <time.h>

#include <cstring>

#include "foundation/LCsvFile.h"
#include "foundation/LCsvLine.h"
#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LJobContext.h"
#include "foundation/LPath.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringMap.h"
#include "foundation/LTextRoutines.h"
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

// Item code and description by item key, read once per search.
class ItemNames {
 public:
  explicit ItemNames(const LProfile* pProfile) : pszItems_(pProfile->pItems->Path()) {}

  void Find(const char* key, const char** code, const char** description) {
    if (!codes_.Contains(key)) {
      char codeText[kLTextSize] = {};
      LStringLong descriptionText;
      LRecord item;
      if (key[0] && LRecordTable::LoadRecord(pszItems_, key, &item)) {
        item.GetString(kItemName, "", codeText);
        item.GetStringLong(kItemDescription, "", &descriptionText);
      }
      codes_.Set(key, codeText);
      descriptions_.SetMove(key, &descriptionText);
    }
    *code = codes_.Get(key, "");
    *description = descriptions_.Get(key, "");
  }

 private:
  const char* pszItems_;
  LStringMap codes_;
  LStringMap descriptions_;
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
    const char* code = "";
    const char* description = "";
    names->Find(fields[1], &code, &description);
    const char* party = fields[4];
    if (!IsAll(query.szLocation) && std::strcmp(query.szLocation, fields[3]) != 0) continue;
    if (!IsAll(query.szParty) && std::strcmp(query.szParty, party) != 0) continue;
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
