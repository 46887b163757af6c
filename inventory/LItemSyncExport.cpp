/*
 * Writes items as CSV lines for one location, either into a freshly emptied file or appended to an
 * existing one. Both routes take their columns from the same builder, so numbers, money and tax
 * flag are formatted alike. The full export holds one lock and writes its lines itself, while the
 * export of changed items hands each item to the single-row append. They differ in the tax column
 * and in whether items without stock are written.
 */
#include "inventory/LItemSyncExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "foundation/LCsvLine.h"
#include "foundation/LFileIO.h"
#include "foundation/LFileLock.h"
#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordRange.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LUniqueFd.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRows.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"

namespace {

// In milliseconds: the full export gives up after waiting one second for the file.
constexpr u32 kExportLockWaitMs = 1000;

// The eight columns of an item's line, unquoted.
struct SyncFields {
  char code[kLTextSize];
  char cost[kLTextSize];
  char price[kLTextSize];
  LStringLong description;  // percent-encoded
  char quantity[kLTextSize];
  bool bNoTax;
  char ideal[kLTextSize];
  char warning[kLTextSize];
  // The number behind the quantity text, kept so that the stock test needs no parsing of localized
  // text.
  double dQuantity;
};

// Fills every member of out, which lets a caller reuse one SyncFields for item after item.
void BuildFields(const LProfile* pProfile, const LRecord* item, const char* locationName, SyncFields* out) {
  const LItemView view(*item);
  view.Code(out->code);
  FormatMoney(pProfile, view.Cost(), out->cost, "", view.CostDigits(pProfile->CurrencyDigits),
              /*bParenthesesForNegative=*/false, /*bWithSymbol=*/true);
  FormatMoney(pProfile, view.Price(), out->price, "", view.PriceDigits(pProfile->CurrencyDigits), false, true);
  LStringLong description;
  view.Description(&description);
  out->description.Format("%U", description.c_str());
  out->dQuantity = GetItemLocationQuantity(pProfile, item, locationName, kStockQuantity);
  LLocaleFormatFloatToText(pProfile, out->quantity, out->dQuantity);
  LLocaleFormatFloatToText(pProfile, out->ideal, GetItemLocationQuantity(pProfile, item, locationName, kStockIdeal));
  LLocaleFormatFloatToText(pProfile, out->warning,
                           GetItemLocationQuantity(pProfile, item, locationName, kStockWarning));
  // Choice 1 is the one ItemTaxChoiceName calls "None".
  out->bNoTax = view.TaxRate() == 1;
}

}  // namespace

bool ExportItemsForSync(const LProfile* pProfile, const char* csvPath, const char* locationName) {
  // Opened without O_TRUNC: the file may be emptied only once the lock is held, or lines another
  // holder is still writing would be lost.
  const LUniqueFd file(open(csvPath, O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (!file) return false;
  const int fd = file.Get();
  if (!LFlockWait(fd, kLLockExclusive, kExportLockWaitMs) || ftruncate(fd, 0) != 0) return false;
  bool bOk = true;
  SyncFields fields;
  LStringLong line;
  for (LRecord& item : LRecordRange(pProfile->pItems->Path())) {
    if (!bOk) break;
    BuildFields(pProfile, &item, locationName, &fields);
    // Negative stock is exported too; only an exact 0 is left out.
    if (fields.dQuantity != 0) {
      // An item that is taxed gets a wholly empty sixth column, without quotes, unlike the
      // single-row export.
      line.Format("\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",%s,\"%s\",\"%s\"\r\n", fields.code, fields.cost, fields.price,
                  fields.description.c_str(), fields.quantity, fields.bNoTax ? "\"1\"" : "", fields.ideal,
                  fields.warning);
      // A failed write ends the loop at the next item; the lines written before it stay in the
      // file.
      bOk = LWriteText(fd, line.c_str());
    }
  }
  return bOk;
}

bool ExportItemRowForSync(const LProfile* pProfile, const LRecord* item, const char* csvPath,
                          const char* locationName) {
  SyncFields fields;
  BuildFields(pProfile, item, locationName, &fields);
  return LAppendCsvLine(csvPath, fields.code, fields.cost, fields.price, fields.description.c_str(), fields.quantity,
                        fields.bNoTax ? "1" : "", fields.ideal, fields.warning);
}

bool ExportChangedItemsForSync(const LProfile* pProfile, const char* csvPath, const time_t* since,
                               const char* locationName) {
  bool bOk = true;
  char path[kLTextSize];
  for (LRecord& item : LRecordRange(pProfile->pItems->Path())) {
    if (!bOk) break;
    LRecordTable::MakeRecordPath(path, pProfile->pItems->Path(), item.Key());
    struct stat info = {};
    // A record file that cannot be examined counts as modified at time 0, so it is skipped for any
    // *since above 0.
    const time_t modified = stat(path, &info) == 0 ? info.st_mtime : 0;
    // The comparison includes equality: with *since 1000, a file modified at 1000 is exported and
    // one at 999 is not.
    if (*since <= modified) bOk = ExportItemRowForSync(pProfile, &item, csvPath, locationName);
  }
  return bOk;
}
