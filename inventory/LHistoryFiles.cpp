/*
 * Builds, appends, searches and removes lines in the per-day history CSV files, and lists the days
 * that have one. Appending has two stages: a Prepare function turns the values into a path and a
 * finished line, and AppendHistoryLine writes that line under the file's lock. Removal goes
 * through RemoveFirstMatchingLine, which copies the file without the matched line. The field order
 * written by the Prepare functions is the one the Remove functions index by number, so both must
 * change together.
 */
#include "inventory/LHistoryFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/LCsvFile.h"
#include "foundation/LCsvLine.h"
#include "foundation/LDateTime.h"
#include "foundation/LDirectoryIterator.h"
#include "foundation/LFileLock.h"
#include "foundation/LFileReplace.h"
#include "foundation/LFileSystem.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LPath.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"

namespace {

constexpr u32 kAppendLockWaitMs = 10000;
constexpr u32 kReadLockWaitMs = 5000;
constexpr u32 kRewriteLockWaitMs = 10000;

// out is emptied first, so a refused date leaves no stale path behind. The folder is created for
// removals too, since they get their path here.
bool HistoryPath(const LProfile* pProfile, const char* folderName, char out[kLTextSize], const char* date) {
  out[0] = 0;
  if (!date || !date[0]) return false;
  char folder[kLTextSize];
  LPathJoin(folder, pProfile->DataFolder(), folderName, "");
  LCreateFolderPath(folder, 0777);
  LPathJoin(out, folder, date, ".csv");
  return true;
}

// floor(unit * quantity + 0.5) in the unit's scaled units, kept in range.
i64 LineTotal(i64 unit, double quantity) {
  // Halves go up, not away from zero: 333 * 0.5 gives 167, but 333 * -0.5 gives -166, so a
  // return's total can differ by one unit from the receipt's.
  const double total = std::floor(static_cast<double>(unit) * quantity + 0.5);
  // Only NaN is unequal to itself; converting it to an integer would be undefined.
  if (!(total == total)) return 0;
  // Just below the largest i64 (about 9.223e18), so the casts below stay defined; larger totals
  // are clamped to this limit.
  constexpr double kLimit = 9.2e18;
  if (total >= kLimit) return static_cast<i64>(kLimit);
  if (total <= -kLimit) return -static_cast<i64>(kLimit);
  return static_cast<i64>(total);
}

// The first fields of a history line, each cut to 259 bytes; missing ones "".
struct HistoryFields {
  // Sized for the longer receive line; a sales line leaves the last entry empty.
  char field[kReceiveFieldCount][kLTextSize];

  explicit HistoryFields(const char* line) {
    LCsvLine cursor;
    cursor.Begin(line);
    for (auto& text : field) cursor.GetField(text);
  }
};

// Rewrites the day file without the first line that matches; true when one was removed.
template <class F>
bool RemoveFirstMatchingLine(const char* path, const F& matches) {
  if (!LFileExists(path)) return false;
  LCsvRewriter rewriter;
  if (!rewriter.Open(path, kRewriteLockWaitMs)) return false;
  bool bRemoved = false;
  for (bool bMore = rewriter.Line()[0] != 0; bMore; bMore = rewriter.NextLine()) {
    // Once a line is removed the test is skipped, so identical later lines stay: each call takes
    // out one movement.
    if (!bRemoved && matches(HistoryFields(rewriter.Line()))) {
      bRemoved = true;
      // Moving on without KeepLine is what leaves the line out of the new file.
      continue;
    }
    rewriter.KeepLine();
  }
  // With no match the copy is dropped and the day file is not replaced.
  if (!bRemoved) {
    rewriter.Discard();
    return false;
  }
  return rewriter.Commit();
}

// Lets callers pass null for an empty field; strcasecmp needs real strings.
const char* Text(const char* text) {
  return text ? text : "";
}

// Compared as numbers, because the stored text has fixed decimals and the caller's may be written
// differently.
bool SameQuantity(const LProfile* pProfile, const char* a, const char* b) {
  return ParseQuantity(pProfile, a) == ParseQuantity(pProfile, b);
}

}  // namespace

bool SellHistoryPath(const LProfile* pProfile, char out[kLTextSize], const char* date) {
  return HistoryPath(pProfile, kFolderSellHistory, out, date);
}

bool ReceiveHistoryPath(const LProfile* pProfile, char out[kLTextSize], const char* date) {
  return HistoryPath(pProfile, kFolderReceiveHistory, out, date);
}

bool PrepareSalesHistoryLine(const LProfile* pProfile, LPreparedHistoryLine* pLine, const char* itemKey,
                             const char* location, const char* customer, const char* date, const char* note,
                             i64 unitPrice, int priceDigits, double quantity) {
  // The path comes first, so an empty date returns before the line's text is touched.
  if (!SellHistoryPath(pProfile, pLine->szPath, date)) return false;
  char quantityText[kLTextSize];
  char priceText[kLTextSize];
  char totalText[kLTextSize];
  LLocaleFormatFloatToText(pProfile, quantityText, quantity);
  FormatMoney(pProfile, unitPrice, priceText, "", priceDigits, /*bParenthesesForNegative=*/false, /*bWithSymbol=*/true);
  FormatMoney(pProfile, LineTotal(unitPrice, quantity), totalText, "", priceDigits, false, true);
  LCsvLineBuilder line;
  // Positions 0, 1, 3, 4 and 6 are what RemoveSalesHistoryLine compares.
  for (const char* field : {static_cast<const char*>(quantityText), itemKey, static_cast<const char*>(priceText),
                            location, customer, static_cast<const char*>(totalText), note}) {
    line.AddField(field);
  }
  // The line end belongs to the prepared text, so the append writes it together with the fields.
  line.AddText("\r\n");
  pLine->text.assign(line.line.c_str(), line.line.length);
  return true;
}

bool PrepareReceiveHistoryLine(const LProfile* pProfile, LPreparedHistoryLine* pLine, const char* itemKey,
                               const char* location, const char* supplier, const char* date, const char* note,
                               i64 unitCost, const char* orderNumber, int costDigits, double quantity) {
  if (!ReceiveHistoryPath(pProfile, pLine->szPath, date)) return false;
  char quantityText[kLTextSize];
  char costText[kLTextSize];
  char totalText[kLTextSize];
  LLocaleFormatFloatToText(pProfile, quantityText, quantity);
  FormatMoney(pProfile, unitCost, costText, "", costDigits, /*bParenthesesForNegative=*/false, /*bWithSymbol=*/true);
  FormatMoney(pProfile, LineTotal(unitCost, quantity), totalText, "", costDigits, false, true);
  LCsvLineBuilder line;
  // The order number at position 5 moves the total to 6 and the note to 7, unlike a sales line.
  for (const char* field : {static_cast<const char*>(quantityText), itemKey, static_cast<const char*>(costText),
                            location, supplier, orderNumber, static_cast<const char*>(totalText), note}) {
    line.AddField(field);
  }
  line.AddText("\r\n");
  pLine->text.assign(line.line.c_str(), line.line.length);
  return true;
}

bool AppendHistoryLine(const LPreparedHistoryLine& line, const std::function<bool(u64)>& beforeWrite) {
  // fd lives until the return, so the lock covers the seek, the callback, the write and any
  // truncation. O_CREAT means a refused write can still leave a new, empty day file.
  const LUniqueFd fd = LOpenLocked(line.szPath, O_RDWR | O_CREAT, 0666, kLLockExclusive, kAppendLockWaitMs, nullptr);
  if (!fd) return false;
  // The end is measured under the lock, so the offset given to beforeWrite is where the line
  // really starts. The seek also places the write, as the file is not opened for appending.
  const off_t offset = lseek(fd.Get(), 0, SEEK_END);
  // A failed seek skips the callback. The result can still be false after beforeWrite agreed, when
  // the write itself fails.
  bool bWritten = offset >= 0 && (!beforeWrite || beforeWrite(static_cast<u64>(offset)));
  if (bWritten) {
    bWritten = LWriteAll(fd.Get(), line.text.data(), line.text.size());
    // A line cut short by a failed write is taken out again.
    if (!bWritten) (void)ftruncate(fd.Get(), offset);
  }
  return bWritten;
}

bool AppendSalesHistoryLine(const LProfile* pProfile, const char* itemKey, const char* location, const char* customer,
                            const char* date, const char* note, i64 unitPrice, int priceDigits, double quantity) {
  LPreparedHistoryLine line;
  // An empty date stops at the first half, and no file is opened.
  return PrepareSalesHistoryLine(pProfile, &line, itemKey, location, customer, date, note, unitPrice, priceDigits,
                                 quantity) &&
         AppendHistoryLine(line, nullptr);
}

bool AppendReceiveHistoryLine(const LProfile* pProfile, const char* itemKey, const char* location, const char* supplier,
                              const char* date, const char* note, i64 unitCost, const char* orderNumber, int costDigits,
                              double quantity) {
  LPreparedHistoryLine line;
  return PrepareReceiveHistoryLine(pProfile, &line, itemKey, location, supplier, date, note, unitCost, orderNumber,
                                   costDigits, quantity) &&
         AppendHistoryLine(line, nullptr);
}

// Answers whether the value occurs, stopping at the first hit; no list is produced.
bool ListHistoryFiles(const LProfile* pProfile, const char* folderName, int column, const char* value) {
  if (!value) return false;
  if (column < 1) column = 1;
  char folder[kLTextSize];
  LPathJoin(folder, pProfile->DataFolder(), folderName, "");
  LDirectoryIterator files;
  char path[kLTextSize];
  char field[kLTextSize];
  for (bool bMore = files.Open(folder, "*.csv"); bMore; bMore = files.Next()) {
    LPathJoin(path, folder, files.Name(), "");
    LHistoryCsvFile file;
    // A file that cannot be opened within the wait is passed over, so false can also mean that a
    // file was not read.
    if (!file.Open(path, kReadLockWaitMs)) continue;
    do {
      LCsvLine cursor;
      cursor.Begin(file.line);
      // Begin already stands on the first field, so column 3 takes two steps.
      for (int i = 1; i < column && !cursor.bAtEnd; ++i) cursor.NextField();
      // In a do-while, continue goes to the NextLine test, so a line that is too short just leads
      // to the next one.
      if (cursor.bAtEnd) continue;
      LStrCopyN(field, cursor.field.c_str(), sizeof field);
      // Case counts here, while the Remove functions ignore it.
      if (std::strcmp(field, value) == 0) return true;
    } while (file.NextLine());
  }
  return false;
}

bool RemoveSalesHistoryLine(const LProfile* pProfile, const char* itemKey, const char* location, const char* customer,
                            const char* date, const char* quantityText, const char* note) {
  char path[kLTextSize];
  if (!SellHistoryPath(pProfile, path, date)) return false;
  return RemoveFirstMatchingLine(path, [&](const HistoryFields& line) {
    // Unit price and total are not compared, so sales differing only in those count as the same
    // and the earliest goes.
    return SameQuantity(pProfile, line.field[0], Text(quantityText)) && strcasecmp(line.field[6], Text(note)) == 0 &&
           strcasecmp(line.field[1], Text(itemKey)) == 0 && strcasecmp(line.field[3], Text(location)) == 0 &&
           strcasecmp(line.field[4], Text(customer)) == 0;
  });
}

bool RemoveReceiveHistoryLine(const LProfile* pProfile, const char* itemKey, const char* location, const char* supplier,
                              const char* date, const char* quantityText, const char* note, const char* costText,
                              const char* orderNumber) {
  char path[kLTextSize];
  if (!ReceiveHistoryPath(pProfile, path, date)) return false;
  return RemoveFirstMatchingLine(path, [&](const HistoryFields& line) {
    char cost[kLTextSize];
    // The parsed line is const, so a copy of the stored cost is normalized to compare with
    // costText.
    LStrCopyN(cost, line.field[2], sizeof cost);
    NormalizeMoneyText(pProfile, cost);
    return SameQuantity(pProfile, line.field[0], Text(quantityText)) && strcasecmp(line.field[7], Text(note)) == 0 &&
           strcasecmp(line.field[1], Text(itemKey)) == 0 && strcasecmp(line.field[3], Text(location)) == 0 &&
           strcasecmp(line.field[4], Text(supplier)) == 0 && strcasecmp(cost, Text(costText)) == 0 &&
           strcasecmp(line.field[5], Text(orderNumber)) == 0;
  });
}

// first and last must not be null. A first later than last gives an empty list.
std::vector<std::string> HistoryDaysBetween(const LProfile* pProfile, const char* folderName, const char* first,
                                            const char* last) {
  std::vector<std::string> days;
  char folder[kLTextSize];
  LPathJoin(folder, pProfile->DataFolder(), folderName, "");
  DIR* pDir = opendir(folder);
  // A missing folder means no days; unlike HistoryPath, nothing is created.
  if (pDir == nullptr) return days;
  while (const dirent* pEntry = readdir(pDir)) {
    // "YYYY-MM-DD.csv" of a day the calendar has.
    const char* name = pEntry->d_name;
    // Ten characters of date plus four of ".csv" make 14.
    if (std::strlen(name) != 14 || std::strcmp(name + 10, ".csv") != 0) continue;
    const std::string date(name, 10);
    // Year, month and day have fixed widths, largest unit first, so text order is date order:
    // "2024-02-10" sorts before "2024-10-02".
    if (date < first || date > last) continue;
    LDateTime day;
    day.ParseDate(date.c_str());
    char again[kLTextSize];
    if (day.IsEmpty()) continue;
    LFormatDateIso(day.iTime, again);
    // The date must survive parsing and formatting unchanged, so a name like "2024-02-31" is not
    // listed even if the parser carries it into March.
    if (date == again) days.push_back(date);
  }
  closedir(pDir);
  // readdir promises no order, and callers expect the oldest day first.
  std::sort(days.begin(), days.end());
  return days;
}
