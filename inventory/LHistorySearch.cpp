/*
 * Turns the day files of a date range into rows for a sink. SearchHistory checks the dates, asks
 * which days have a file and passes each in turn to SearchDay, which splits the lines into fields,
 * filters them and adds the rows. The item names and the rewritten quantities and amounts are
 * shared by all days of one search, so repeated texts cost little. Stop requests are looked for
 * before each day and each line, and rows already given to the sink are not taken back.
 * LHistoryRowList is a sink that copies each row into memory.
 */
#include "inventory/LHistorySearch.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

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
#include "inventory/LHistoryItemNames.h"
#include "inventory/LInternedTexts.h"
#include "inventory/LItemRows.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LTextArena.h"

namespace {

constexpr u32 kReadLockWaitMs = 5000;

struct LocalDay {
  i32 year = 0;
  i32 month = 0;
  i32 day = 0;
};

// The calendar day of a time in the local zone. The C library counts years from 1900 and months
// from 0, so 125 and 0 become 2025 and 1.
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

// A year of lines holds the same few quantities and amounts over and over:
// each distinct text is rewritten once per search (up to a bound, past which
// texts are rewritten each time).
class RewrittenTexts {
 public:
  // The result may point to the scratch buffer once the table is full, so it holds only until the
  // next call on the same object.
  template <class Rewrite>
  const char* Get(const char* text, Rewrite rewrite) {
    const u32 n = texts_.Find(text);
    if (n != LInternedTexts::kNone) return rewritten_[n];
    rewrite(text, scratch_);
    if (texts_.Count() >= kMaxTexts) return scratch_;
    bool bNew = false;
    (void)texts_.Intern(text, &bNew);
    // Pushed together with the Intern above, which keeps a text's number equal to its index here.
    // The copy is needed because the next new text overwrites the scratch.
    rewritten_.push_back(copies_.Copy(scratch_));
    return rewritten_.back();
  }

 private:
  static constexpr u32 kMaxTexts = 4096;
  LInternedTexts texts_;
  std::vector<const char*> rewritten_;  // by the text's number
  LTextArena copies_;
  char scratch_[kLTextSize] = {};
};

// Kept apart because the same text, such as "5", can be rewritten differently as a quantity and as
// an amount.
struct Rewrites {
  RewrittenTexts quantities;
  RewrittenTexts amounts;
};

// An empty filter passes everything, just as "All" does.
bool IsAll(const char* filter) {
  return !filter[0] || std::strcmp(filter, kHistoryFilterAll) == 0;
}

// The two damaged/lost choices are tested before the code and look at the customer instead. For
// receipts they have no special meaning and are compared as item codes.
bool PassesItemFilter(const LHistorySearchQuery& query, const char* code, const char* party) {
  if (IsAll(query.szItem)) return true;
  if (!query.bReceive) {
    if (std::strcmp(query.szItem, kHistoryFilterAllButDamaged) == 0) return std::strcmp(party, kDamagedLost) != 0;
    if (std::strcmp(query.szItem, kHistoryFilterDamagedOnly) == 0) return std::strcmp(party, kDamagedLost) == 0;
  }
  return std::strcmp(query.szItem, code) == 0;
}

// "<n> records found", told after every row: written by hand, as a format
// call per row would cost more than the row.
void FoundStatus(int found, char out[kLTextSize]) {
  static constexpr char kSuffix[] = " records found";
  // Sixteen characters hold any 32-bit int, whose longest text has 11. The copy that follows
  // includes the suffix's NUL, so 12 gives a terminated "12 records found".
  char* end = std::to_chars(out, out + 16, found).ptr;
  std::memcpy(end, kSuffix, sizeof kSuffix);
}

// Reads one day's file into the sink; 1 when the job asked to stop.
int SearchDay(LJobContext* job, const LProfile* pProfile, const LHistorySearchQuery& query, const char* date,
              LHistoryItemNames* names, Rewrites* rewrites, LHistoryRowSink* sink, int* found) {
  char path[kLTextSize];
  LPathJoin(path, pProfile->DataFolder(), query.bReceive ? kFolderReceiveHistory : kFolderSellHistory, "");
  LPathJoin(path, path, date, ".csv");
  LHistoryCsvFile file;
  // A day whose file cannot be opened adds no rows and does not end the search.
  if (!file.Open(path, kReadLockWaitMs)) return 0;
  const int fieldCount = query.bReceive ? kReceiveFieldCount : kSalesFieldCount;
  // Sized for the longer receive layout and used for both. Fields 0 to 4 are quantity, item key,
  // price or cost, location and party in either; a sale goes on with total and note, a receipt
  // with order number, total and note.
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
    // An item without a readable record has an empty code here: its line passes "All" but is
    // dropped by a filter that names a code.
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
    FoundStatus(*found, status);
    job->SetStatusText(status, 1);
  } while (file.NextLine());
  return 0;
}

}  // namespace

// Rows are handed out from the front of the newest block: with 4096 free the index is 0, then 1.
// Adding a block moves only the pointers to the blocks, so the addresses kept in rows stay valid.
void LHistoryRowList::AddRow(const char* const* columns, int count) {
  if (freeRows_ == 0) {
    rowBlocks_.push_back(std::make_unique<Row[]>(kRowsPerBlock));
    freeRows_ = kRowsPerBlock;
  }
  Row* row = &rowBlocks_.back()[kRowsPerBlock - freeRows_];
  --freeRows_;
  // Columns past the eleventh are dropped; cells a shorter row does not fill keep their empty
  // text.
  row->count = count < 11 ? count : 11;
  u64 lengths[11];
  u64 total = 0;
  // All lengths are summed first so that one reservation holds the whole row: "", "5" and "A1"
  // need 1 + 2 + 3 = 6 bytes with their NULs.
  for (int i = 0; i < row->count; ++i) total += (lengths[i] = std::strlen(columns[i])) + 1;
  char* at = texts_.Reserve(total);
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
  // The range is widened to whole days, from 00:00:00 of the first to 23:59:59 of the last, so the
  // same date given twice is a valid range of one day.
  const i64 start = AtTime(DayOf(startDay.iTime), 0, 0, 0);
  const i64 end = AtTime(DayOf(endDay.iTime), 23, 59, 59);
  if (end < start) {
    if (message) LStrCopyN(message, kHistoryEndBeforeStart, kLTextSize);
    return 2;
  }
  job->SetProgress(0);
  LHistoryItemNames names(pProfile->pItems->Path());
  Rewrites rewrites;
  int found = 0;
  // Only the days that have a file are read: a range reaching over
  // thousands of years costs what the data holds.
  char first[kLTextSize];
  char last[kLTextSize];
  LFormatDateIso(startDay.iTime, first);
  LFormatDateIso(endDay.iTime, last);
  const std::vector<std::string> days =
      HistoryDaysBetween(pProfile, query.bReceive ? kFolderReceiveHistory : kFolderSellHistory, first, last);
  for (const std::string& date : days) {
    if (job->IsStopRequested()) return 1;
    LDateTime noon;
    noon.ParseDate(date.c_str());
    // Progress follows the date's place in the range, not the number of files read, so it jumps
    // over stretches without history.
    job->SetProgress(end > start ? static_cast<double>(noon.iTime - start) / static_cast<double>(end - start) : 0);
    char shortDate[kLTextSize];
    noon.FormatShort(shortDate);
    char status[kLTextSize];
    LFormatToBuffer(status, sizeof status, "Searching records for %s...", shortDate);
    // The day goes to status text 0, while SearchDay keeps the running count in status text 1.
    job->SetStatusText(status, 0);
    names.BeginDay();
    if (SearchDay(job, pProfile, query, date.c_str(), &names, &rewrites, sink, &found) == 1) return 1;
    // Reached also for a day that added no rows, but not for one cut short by a stop.
    sink->DayDone();
  }
  return 0;
}
