#include "documents/StockReportScan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "documents/Report.h"
#include "documents/ReportItemLine.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LRunInParts.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LThread.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemRows.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"

i64 AmountTo5Digits(i64 value, i32 digits) {
  if (digits == kReportAmountDigits) return value;
  if (digits < kReportAmountDigits) {
    for (i32 d = digits < 0 ? 0 : digits; d < kReportAmountDigits; ++d) {
      if (__builtin_mul_overflow(value, 10, &value)) return value < 0 ? INT64_MIN : INT64_MAX;
    }
    return value;
  }
  const double divisor = std::pow(10.0, digits - kReportAmountDigits);
  return static_cast<i64>(std::floor(static_cast<double>(value) / divisor + 0.5));
}

LAmountSum AmountTimesQuantity(i64 amount, double quantity) {
  LAmountSum product;
  product.AddProduct(amount, quantity);
  return product;
}

void FormatReportQuantity(const LProfile* pProfile, double quantity, char out[kLTextSize]) {
  FormatQuantity(pProfile, out, quantity);
}

void FormatReportAmount(const LProfile* pProfile, i64 value, i32 digits, char out[kLTextSize]) {
  FormatAmount(pProfile, value, digits, out, " ", /*bParenthesesForNegative=*/false, /*bWithSymbol=*/true);
}

void FormatReportAmount(const LProfile* pProfile, const LAmountSum& value, i32 digits, char out[kLTextSize]) {
  if (value.IsTooLarge()) {
    LStrCopyN(out, kReportAmountTooLarge, kLTextSize);
    return;
  }
  FormatReportAmount(pProfile, value.Value(), digits, out);
}

void FormatLineTotal(const LProfile* pProfile, const char* costText, double quantity, char out[kLTextSize]) {
  u64 digits = 0;
  const i64 cost = ParseMoney(pProfile, costText, &digits);
  FormatReportAmount(pProfile, AmountTimesQuantity(cost, quantity), static_cast<i32>(digits), out);
}

LAmountSum LineTotalAt5Digits(const LProfile* pProfile, const char* costText, double quantity) {
  u64 digits = 0;
  const i64 cost = ParseMoney(pProfile, costText, &digits);
  return AmountTimesQuantity(AmountTo5Digits(cost, static_cast<i32>(digits)), quantity);
}

namespace {

bool IsRestriction(const char* selection) {
  return selection && *selection && !IsReportAll(selection);
}

// Location or category names by key, each read once per scan: a hundred
// thousand items name the same few records, and a report is one reading of
// the business (loading the record for every item was half the scan's file
// reads).
class NamesByKey {
 public:
  using Reader = void (*)(const LProfile* pProfile, const char* key, char out[kLTextSize]);
  NamesByKey(const LProfile* pProfile, Reader read) : pProfile_(pProfile), read_(read) {}
  const char* Get(const char* key) {
    auto found = names_.find(key);
    if (found != names_.end()) return found->second.c_str();
    char name[kLTextSize];
    read_(pProfile_, key, name);
    return names_.emplace(key, name).first->second.c_str();
  }

 private:
  const LProfile* pProfile_;
  Reader read_;
  std::unordered_map<std::string, std::string> names_;
};

// The name of the item's category, as GetItemCategoryName gives it.
const char* ItemCategoryName(const LRecord& item, NamesByKey* categories) {
  char key[kLTextSize];
  item.GetString(kItemCategory, "", key);
  return categories->Get(key);
}

// What every line of one item shares.
struct ItemTexts {
  char code[kLTextSize] = {};
  char category[kLTextSize] = {};
  char imageFile[kLTextSize] = {};
  char costText[kLTextSize] = {};
  char priceText[kLTextSize] = {};
  LStringLong description;
  i64 value5 = 0;
};

void ReadItemTexts(const LProfile* pProfile, const LRecord& item, NamesByKey* categories, ItemTexts* texts) {
  const LItemView view(item);
  view.Code(texts->code);
  view.Description(&texts->description);
  LStrCopyN(texts->category, ItemCategoryName(item, categories), kLTextSize);
  view.Picture(texts->imageFile);
  const i64 value = view.Cost();
  const i32 costDigits = view.CostDigits(pProfile->CurrencyDigits);
  FormatReportAmount(pProfile, value, costDigits, texts->costText);
  FormatReportAmount(pProfile, view.Price(), view.PriceDigits(pProfile->CurrencyDigits), texts->priceText);
  texts->value5 = AmountTo5Digits(value, costDigits);
}

void AddLine(ReportItemLineList* pLines, const ItemTexts& texts, const char* location, double quantity, double warnQty,
             double idealQty) {
  ReportItemLine* line = pLines->Add();
  // Texts of at most kLTextSize - 1 bytes, as read (location names too).
  line->itemCode = texts.code;
  line->category = texts.category;
  line->location = location;
  line->imageFile = texts.imageFile;
  line->costText = texts.costText;
  line->priceText = texts.priceText;
  line->description = texts.description;
  line->quantity = quantity;
  line->warnQty = warnQty;
  line->idealQty = idealQty;
  line->value5 = texts.value5;
}

bool PassesFilters(const StockScanOptions& options, const LRecord& item, NamesByKey* categories) {
  char text[kLTextSize];
  if (options.supplier) {
    LItemView(item).Supplier(text);
    if (std::strcmp(text, options.supplier) != 0) return false;
  }
  const bool bCategory = IsRestriction(options.category);
  if (bCategory) {
    if (std::strcmp(ItemCategoryName(item, categories), options.category) != 0) return false;
  }
  if (IsRestriction(options.subCategory) && (bCategory || options.bSubCategoryWithoutCategory)) {
    LItemView(item).SubCategory(text);
    if (std::strcmp(text, options.subCategory) != 0) return false;
  }
  return true;
}

// The lines of one item.
void ScanItem(const LProfile* pProfile, const StockScanOptions& options, const LRecord& item, NamesByKey* locations,
              NamesByKey* categories, ItemTexts* texts, ReportItemLineList* pLines) {
  if (!PassesFilters(options, item, categories)) return;
  ReadItemTexts(pProfile, item, categories, texts);
  if (options.source == StockLineSource::kItemTotal) {
    AddLine(pLines, *texts, kReportAll, LItemView(item).Quantity(), 0, 0);
    return;
  }
  LStringLong entriesText;
  item.GetStringLong(kItemLocationsAndQuantities, "", &entriesText);
  LocationQuantityList entries;
  ParseLocationsAndQuantities(&entries, entriesText.c_str());
  for (const LocationQuantity* entry = entries.first; entry; entry = entry->next) {
    const char* name = locations->Get(entry->locationId);
    if (options.source == StockLineSource::kEntryAtLocation) {
      if (std::strcmp(name, options.location ? options.location : "") != 0) continue;
      AddLine(pLines, *texts, name, entry->quantity, entry->warnQuantity, entry->idealQuantity);
      break;
    }
    if (options.source == StockLineSource::kLowStockEntries &&
        !(entry->idealQuantity > 0 && entry->quantity <= entry->warnQuantity)) {
      continue;
    }
    AddLine(pLines, *texts, name, entry->quantity, entry->warnQuantity, entry->idealQuantity);
  }
}

// An item record file as the table's walk gives it.
struct ItemFile {
  std::string path;
  std::string key;
};

// Reads a run of item files, in their order, into lines.
void ScanItemFiles(const LProfile* pProfile, const StockScanOptions& options, const ItemFile* first,
                   const ItemFile* end, ReportItemLineList* pLines) {
  NamesByKey locations(pProfile, &GetLocationName);
  NamesByKey categories(pProfile, &GetCategoryName);
  ItemTexts texts;
  LRecord item;  // only read: it needs no binding to the table
  for (const ItemFile* file = first; file != end; ++file) {
    if (!LRecordEnumerator::LoadFile(file->path.c_str(), file->key.c_str(), &item)) continue;
    ScanItem(pProfile, options, item, &locations, &categories, &texts, pLines);
  }
}

// Item files are read in runs of this many, by a few threads at once once a
// business has enough of them: reading a record file (open, lock, read,
// parse) is most of the pass, and it waits on the file system as much as it
// computes.
constexpr size_t kFilesPerRun = 1024;
constexpr size_t kFilesWorthThreads = 2 * kFilesPerRun;
constexpr int kMostReaders = 4;

int ReaderCount(size_t files) {
  if (files < kFilesWorthThreads) return 1;
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 1, kMostReaders);
}

}  // namespace

void ScanStockItems(const LProfile* pProfile, const StockScanOptions& options, ReportItemLineList* pLines,
                    StockScanTotals* pTotals) {
  // The readers run at the priority of the thread the report is made on: a
  // browser download's at its connection thread's, the desktop's at the
  // main thread's, none nicer than the thread that waits for them. A thread
  // that is asked to stop (a service that stops) lists and reads no
  // further: its report is not wanted any more, and on a busy machine
  // listing a large business alone takes seconds.
  LThread* pCaller = LThread::Current();
  const auto stopped = [pCaller] { return pCaller != nullptr && pCaller->IsStopRequested(); };
  std::vector<ItemFile> files;
  {
    LRecordEnumerator walk(pProfile->TablePath(kTableItems));
    char path[kLTextSize];
    char key[kLTextSize];
    while (walk.NextFile(path, key)) {
      files.push_back(ItemFile{path, key});
      if (files.size() % kFilesPerRun == 0 && stopped()) return;
    }
  }
  // Each run's lines go to a list of its own; the lists are joined in the
  // order of the runs, so the lines come in store order whoever read them.
  const size_t runs = (files.size() + kFilesPerRun - 1) / kFilesPerRun;
  auto runLines = std::make_unique<ReportItemLineList[]>(runs);
  (void)LRunInParts(
      runs, static_cast<u64>(ReaderCount(files.size())),
      [&](u64 run) {
        if (stopped()) return;
        const ItemFile* first = files.data() + run * kFilesPerRun;
        const ItemFile* end = files.data() + std::min(files.size(), (run + 1) * kFilesPerRun);
        ScanItemFiles(pProfile, options, first, end, &runLines[run]);
      },
      stopped);
  ReportItemLineList lines;
  for (size_t run = 0; run < runs; ++run) lines.Append(&runLines[run]);
  // The totals in store order, as one pass adds them up.
  lines.ForEach([&](const ReportItemLine& line) {
    pTotals->quantity += line.quantity;
    pTotals->value5.AddProduct(line.value5, line.quantity);
  });
  pLines->Append(&lines);
}
