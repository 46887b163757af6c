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
#include "inventory/LItemCatalogue.h"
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

// The code and description of the items that the lines name, from the
// process's item catalogue, which reads only the record files that changed
// since it last read them and never waits on a record's lock. An item without
// a readable record gives two empty texts.
class ItemNames {
 public:
  explicit ItemNames(const LProfile* pProfile) : catalogue_(LItemCatalogue::For(pProfile->pItems->Path())) {}
  ItemNames(const ItemNames&) = delete;
  ItemNames& operator=(const ItemNames&) = delete;

  // Each day's lines name items as their files are when the day is begun.
  void Sync() { catalogue_.Sync(); }
  // Each item is looked up once per search; the texts live as long as this.
  void Find(const char* key, const char** code, const char** description) {
    auto [entry, bNew] = names_.try_emplace(key);
    Names& names = entry->second;
    if (bNew) {
      names.item = catalogue_.ItemAsOfSync(key);
      if (names.item) {
        char text[kLTextSize];
        names.item->Code(text);
        names.code = text;
      }
    }
    *code = names.code.c_str();
    *description = names.item ? names.item->Text(LCatalogueItem::kDescription) : "";
  }

 private:
  struct Names {
    LCatalogueItemRef item;  // null for an item without a readable record
    std::string code;        // as a record's text field reads it
  };

  LItemCatalogue& catalogue_;
  // A year of lines names tens of thousands of items: one hashed look-up per line.
  std::unordered_map<std::string, Names> names_;
};

// A year of lines holds the same few quantities and amounts over and over:
// each distinct text is rewritten once per search (up to a bound, past which
// texts are rewritten each time).
class RewrittenTexts {
 public:
  template <class Rewrite>
  const char* Get(const char* text, Rewrite rewrite) {
    const auto it = texts_.find(text);
    if (it != texts_.end()) return it->second.c_str();
    rewrite(text, scratch_);
    if (texts_.size() < kMaxTexts) return texts_.emplace(text, scratch_).first->second.c_str();
    return scratch_;
  }

 private:
  static constexpr u64 kMaxTexts = 4096;
  std::unordered_map<std::string, std::string> texts_;
  char scratch_[kLTextSize] = {};
};

struct Rewrites {
  RewrittenTexts quantities;
  RewrittenTexts amounts;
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
              ItemNames* names, Rewrites* rewrites, LHistoryRowSink* sink, int* found) {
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

    const char* quantity = rewrites->quantities.Get(fields[0], [pProfile](const char* text, char* out) {
      FormatQuantity(pProfile, out, ParseQuantity(pProfile, text));
    });
    const auto normalizeMoney = [pProfile](const char* text, char* out) {
      LStrCopyN(out, text, kLTextSize);
      NormalizeMoneyText(pProfile, out);
    };
    // (Both kept: the second may rewrite the scratch the first returned.)
    char unit[kLTextSize];
    LStrCopyN(unit, rewrites->amounts.Get(fields[2], normalizeMoney), sizeof unit);
    const char* total = rewrites->amounts.Get(fields[query.bReceive ? 6 : 5], normalizeMoney);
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
  u64 lengths[11];
  u64 total = 0;
  for (int i = 0; i < row->count; ++i) total += (lengths[i] = std::strlen(columns[i])) + 1;
  row->block = std::make_unique_for_overwrite<char[]>(total);
  char* at = row->block.get();
  for (int i = 0; i < row->count; ++i) {
    std::memcpy(at, columns[i], lengths[i] + 1);
    row->columns[i].text = at;
    at += lengths[i] + 1;
  }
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
  Rewrites rewrites;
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
    names.Sync();
    if (SearchDay(job, pProfile, query, date, &names, &rewrites, sink, &found) == 1) return 1;
    sink->DayDone();
    const i64 next = AtTime(DayOf(noon + kSecondsPerDay), 12, 0, 0);
    if (next <= noon) break;  // a day the calendar cannot represent ends the range
    noon = next;
  }
  return 0;
}
