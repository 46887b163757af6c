#include "documents/ItemsCsvImport.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "documents/CsvImportReader.h"
#include "foundation/LFormat.h"
#include "foundation/LJobContext.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCategories.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemSave.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LLocations.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LRefusal.h"
#include "inventory/LStockChange.h"

const char* const kItemsCsvFieldNames[kItemsCsvFieldCount] = {"ItemCode", "Description", "Category",    "Location",
                                                              "Quantity", "Cost Price",  "Sales Price", "Tax"};

namespace {

constexpr char kStockNotChanged[] = "The stock of item %s could not be set.";
constexpr char kCategoryNotMade[] = "The category %s could not be saved.";
constexpr char kLocationNotMade[] = "The location %s could not be saved.";
// A number of a line that is no amount or quantity of the business, or one a
// record cannot hold: the column's title, the text, the item code.
constexpr char kNumberRefused[] = "Nothing was imported: the %s \"%s\" of item %s is not a valid number.";
constexpr char kNumberTooLarge[] = "Nothing was imported: the %s \"%s\" of item %s is too large.";
// A quantity the stock rows would hold as 0.
constexpr char kNumberTooSmall[] = "Nothing was imported: the %s \"%s\" of item %s is too small.";
constexpr char kAmountNegative[] = "Nothing was imported: the %s \"%s\" of item %s is below zero.";
// An item code longer than a record gives back whole: the code, its line.
constexpr char kCodeTooLong[] =
    "Nothing was imported: the item code \"%s\" on line %d is too long (at most 259 bytes).";

// The longest code, category or location name a record is read back whole
// in, and the longest number text the number readers take whole.
constexpr u64 kLongestName = kLTextSize - 1;

std::string Lower(const char* text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The item fields of one record: each paired column's text whole, trimmed
// of blanks at both ends.
struct ItemLine {
  std::string values[kItemsCsvFieldCount];

  void Read(const std::vector<std::string>& fields, const CsvFieldPairing& pairs) {
    for (u64 column = 0; column < fields.size(); ++column) {
      const i32 field = pairs.FieldOf(static_cast<i32>(column));
      if (field < 0 || field >= kItemsCsvFieldCount) continue;
      std::string& value = values[field];
      value = fields[column];
      LTrimSpaces(value.data());
      value.resize(std::strlen(value.c_str()));
    }
  }
  const char* operator[](i32 field) const { return values[field].c_str(); }
  u64 Length(i32 field) const { return values[field].size(); }
};

// The keys of the business's items by lower-cased code, read once.
using CodeKeys = std::unordered_map<std::string, std::string>;
void ReadItemCodes(const LProfile* pProfile, CodeKeys* out) {
  LRecord item;
  auto pEnum = LRecordTable::Enumerate(pProfile->pItems->Path(), &item);
  char code[kLTextSize];
  while (item.IsBound()) {
    LItemView(item).Code(code);
    if (code[0]) out->emplace(Lower(code), item.Key());
    pEnum->Next(&item);
  }
}

// The tax choice of a tax text: "Default" 0, "None" 1, a tax name of the
// business 2 to 4 (letter case ignored); else the text read as a number 0-3
// gives 1-4 (0 only when the text begins with the digit 0), anything else 0.
i32 TaxChoice(const char* text, const LTaxSettings& tax) {
  if (strcasecmp(text, "Default") == 0) return 0;
  if (strcasecmp(text, "None") == 0) return 1;
  for (i32 i = 0; i < 3; ++i) {
    if (strcasecmp(text, tax.szName[i]) == 0) return i + 2;
  }
  const long number = std::strtol(text, nullptr, 10);
  if (number == 0) return text[0] == '0' ? 1 : 0;
  if (number >= 1 && number <= 3) return static_cast<i32>(number) + 1;
  return 0;
}

class ItemsImport {
 public:
  ItemsImport(LJobContext* job, const ItemsCsvImportParams* params) : job_(job), p_(params), profile_(params->profile) {
    LRecord tax;
    OpenMiscRecord(profile_, kMiscTax, &tax);
    ReadTaxSettings(tax, &tax_);
  }

  i32 Run();

 private:
  bool HandleLine(const ItemLine& line);
  bool CheckLine(const ItemLine& line, i32 lineNumber);
  bool CategoryKey(const char* name, std::string* key);
  bool LocationName(const char* name, std::string* stored);
  // Shows the message, the texts of the file quoted whole, and fails.
  template <class... A>
  bool Fail(const char* format, const A&... args) {
    job_->ShowMessage(LFormatString(format, args...).c_str());
    return false;
  }

  LJobContext* job_;
  const ItemsCsvImportParams* p_;
  const LProfile* profile_;
  LTaxSettings tax_;
  CodeKeys existing_;                                        // items there before the import
  CodeKeys made_;                                            // items this import created
  std::unordered_map<std::string, std::string> categories_;  // exact name -> key
  std::unordered_map<std::string, std::string> locations_;   // lower-cased name -> stored name
};

i32 ItemsImport::Run() {
  job_->SetStatusText("Opening csv file", 0);
  job_->SetStatusText("Please wait...", 1);
  job_->SetIndeterminate();
  ReadItemCodes(profile_, &existing_);
  CsvImportReader reader;
  if (!reader.Open(p_->path, kItemsCsvLockWaitMs)) {
    job_->ShowMessage(kItemsCsvOpenFailed);
    job_->ClearIndeterminate();
    return kLJobFailed;
  }
  job_->SetStatusText("Reading Items from csv file", 0);
  // A record that cannot be read whole (a quote that never closes, a line
  // cut at the line size or holding a NUL) refuses the file before anything
  // is written: taking part of it would make items, categories and
  // locations of the wrong texts.
  const std::string unreadable = UnreadableCsvLines(p_->path, kItemsCsvLockWaitMs, p_->startRow);
  if (!unreadable.empty()) {
    LJobContextShowMessageF(job_, kCsvLinesUnreadable, unreadable.c_str());
    job_->ClearIndeterminate();
    return kLJobFailed;
  }
  std::vector<std::string> fields;
  // Every line's numbers and names are checked before anything is written: a
  // refused file leaves no category, location or item behind.
  {
    CsvImportReader checker;
    i32 lineNumber = 1;
    for (bool bLine = checker.Open(p_->path, kItemsCsvLockWaitMs); bLine; bLine = checker.Next(), ++lineNumber) {
      if (lineNumber < p_->startRow) continue;
      checker.Fields(&fields);
      ItemLine line;
      line.Read(fields, p_->pairs);
      if (line[kItemsCsvCode][0] && !CheckLine(line, lineNumber)) {
        job_->ClearIndeterminate();
        return kLJobFailed;
      }
    }
  }
  i32 lineNumber = 1;
  for (bool bLine = true; bLine; bLine = reader.Next(), ++lineNumber) {
    if (lineNumber < p_->startRow) continue;
    reader.Fields(&fields);
    ItemLine line;
    line.Read(fields, p_->pairs);
    if (line[kItemsCsvCode][0] && !HandleLine(line)) {
      job_->ClearIndeterminate();
      return kLJobFailed;
    }
    if (job_->IsStopRequested()) return kLJobCancelled;
  }
  job_->ClearIndeterminate();
  return kLJobDone;
}

// A line whose texts a record cannot take whole refuses the file: a code,
// category or location name longer than the record gives back, a number
// that is none or too large, a negative amount. The description is cut, as
// it always was.
bool ItemsImport::CheckLine(const ItemLine& line, i32 lineNumber) {
  if (line.Length(kItemsCsvCode) > kLongestName) return Fail(kCodeTooLong, line[kItemsCsvCode], lineNumber);
  if (line.Length(kItemsCsvCategory) > kLongestName) return Fail(kCategoryNotMade, line[kItemsCsvCategory]);
  if (line.Length(kItemsCsvLocation) > kLongestName) return Fail(kLocationNotMade, line[kItemsCsvLocation]);
  // The readers take the first kLongestName bytes: a longer text is no
  // number when that much of it is none, else more than any record holds.
  const auto refusal = [&](LEnteredNumber read, i32 field) {
    if (read == LEnteredNumber::kNotANumber) return kNumberRefused;
    return read == LEnteredNumber::kTooLarge || line.Length(field) > kLongestName ? kNumberTooLarge : nullptr;
  };
  for (const auto& [field, title] : {std::pair{kItemsCsvCost, "cost"}, std::pair{kItemsCsvPrice, "price"}}) {
    i64 value = 0;
    u64 digits = 0;
    const char* refused = refusal(ReadEnteredAmount(profile_, line[field], &value, &digits), field);
    if (!refused && value < 0) refused = kAmountNegative;
    if (refused) return Fail(refused, title, line[field], line[kItemsCsvCode]);
  }
  double quantity = 0;
  const char* refused = refusal(ReadEnteredQuantity(profile_, line[kItemsCsvQuantity], &quantity), kItemsCsvQuantity);
  // A stock the rows would hold as 0 is not the stock the file means.
  double rounded = 0;
  if (!refused && FitStoredQuantity(profile_, quantity, &rounded) == LQuantityFit::kRoundsToZero) {
    refused = kNumberTooSmall;
  }
  if (refused) return Fail(refused, "quantity", line[kItemsCsvQuantity], line[kItemsCsvCode]);
  return true;
}

bool ItemsImport::HandleLine(const ItemLine& line) {
  const char* code = line[kItemsCsvCode];
  const char* categoryName = line[kItemsCsvCategory][0] ? line[kItemsCsvCategory] : kItemsCsvNewCategory;
  const char* locationName = line[kItemsCsvLocation][0] ? line[kItemsCsvLocation] : kItemsCsvNewLocation;
  const std::string lower = Lower(code);
  std::string itemKey;
  bool bWrite = true;
  if (const auto made = made_.find(lower); made != made_.end()) {
    itemKey = made->second;  // a later line of a code this file brought in updates that item
  } else if (const auto found = existing_.find(lower); found != existing_.end()) {
    itemKey = found->second;
    bWrite = p_->bReplace;
  }
  std::string categoryKey;
  std::string location;
  if (!CategoryKey(categoryName, &categoryKey)) return Fail(kCategoryNotMade, categoryName);
  if (!LocationName(locationName, &location)) return Fail(kLocationNotMade, locationName);
  LJobContextSetStatusF(job_, 1, "%s %s", code, line[kItemsCsvDescription]);
  if (!bWrite) return true;

  LItemEdit edit;
  edit.code = code;
  edit.bCodeChecked = true;
  // The description keeps its first 259 bytes, as every CSV field of the
  // program's readers does.
  char description[kLTextSize];
  LStrCopyN(description, line[kItemsCsvDescription], sizeof description);
  edit.description = description;
  edit.bAmounts = true;
  // The numbers passed CheckLine; amounts keep the currency's digits.
  u64 digits = 0;
  (void)ReadEnteredAmount(profile_, line[kItemsCsvCost], &edit.cost, &digits);
  edit.cost = RescaleAmount(edit.cost, static_cast<i32>(digits), profile_->CurrencyDigits);
  edit.costDigits = profile_->CurrencyDigits;
  (void)ReadEnteredAmount(profile_, line[kItemsCsvPrice], &edit.price, &digits);
  edit.price = RescaleAmount(edit.price, static_cast<i32>(digits), profile_->CurrencyDigits);
  edit.priceDigits = profile_->CurrencyDigits;
  edit.bTaxRate = true;
  edit.taxRate = TaxChoice(line[kItemsCsvTax], tax_);
  if (!categoryKey.empty()) edit.categoryKey = categoryKey.c_str();
  edit.measure = "";  // no column feeds the unit of measure: it is removed
  char savedKey[kLTextSize] = {};
  LRefusal refusal;
  if (!SaveItem(profile_, itemKey.c_str(), edit, savedKey, &refusal)) {
    job_->ShowMessage(refusal.szMessage);
    return false;
  }
  if (itemKey.empty()) made_.emplace(lower, savedKey);

  // The stock as the rows hold it, read once here: a file of 2.3333 sets
  // 2.33, and importing it again finds 2.33 there and changes nothing.
  double typed = 0;
  double quantity = 0;
  (void)ReadEnteredQuantity(profile_, line[kItemsCsvQuantity], &typed);
  (void)FitStoredQuantity(profile_, typed, &quantity);
  LRecord item;
  if (!item.Open(profile_->pItems->Path(), savedKey)) return Fail(kStockNotChanged, code);
  // A row written with finer decimals than the rows keep now counts as it shows.
  double current = 0;
  (void)FitStoredQuantity(profile_, GetItemLocationQuantity(profile_, &item, location.c_str(), kStockQuantity),
                          &current);
  if (!ChangeItemStock(profile_, &item, location.c_str(), /*allowNegative=*/true, quantity - current)) {
    return Fail(kStockNotChanged, code);
  }
  return true;
}

// The key of the category named exactly name, made when there is none. A
// name no category may have ("All") leaves the item without a new category.
bool ItemsImport::CategoryKey(const char* name, std::string* key) {
  if (const auto known = categories_.find(name); known != categories_.end()) {
    *key = known->second;
    return true;
  }
  LRecord category;
  if (!FindCategoryByName(profile_->TablePath(kTableCategories), &category, name)) {
    LCategoryEdit edit;
    edit.Open(profile_, "");
    char message[kLTextSize];
    if (!SaveCategory(profile_, &edit, name, message)) return message[0] != 0;
    if (!FindCategoryByName(profile_->TablePath(kTableCategories), &category, edit.name)) return false;
  }
  *key = category.Key();
  categories_.emplace(name, *key);
  return true;
}

// The stored name of the location called name ignoring case, made when there is none.
bool ItemsImport::LocationName(const char* name, std::string* stored) {
  const std::string lower = Lower(name);
  if (const auto known = locations_.find(lower); known != locations_.end()) {
    *stored = known->second;
    return true;
  }
  LRecord location;
  char saved[kLTextSize] = {};
  if (FindLocationByName(profile_->TablePath(kTableLocations), &location, name)) {
    location.GetString(kLocationName, "", saved);
  } else {
    char message[kLTextSize];
    if (SaveLocation(profile_, job_, saved, name, "", message) != LLocationSave::kSaved) return false;
  }
  *stored = saved;
  locations_.emplace(lower, *stored);
  return true;
}

}  // namespace

bool CsvNamesExistingItems(const LProfile* pProfile, const char* path, i32 startRow, const CsvFieldPairing& pairs) {
  if (pairs.ColumnOf(kItemsCsvCode) < 0) return false;
  CodeKeys existing;
  ReadItemCodes(pProfile, &existing);
  CsvImportReader reader;
  std::vector<std::string> fields;
  i32 lineNumber = 1;
  for (bool bLine = reader.Open(path, kItemsCsvLockWaitMs); bLine; bLine = reader.Next(), ++lineNumber) {
    if (lineNumber < startRow || reader.Unreadable()) continue;
    reader.Fields(&fields);
    ItemLine line;
    line.Read(fields, pairs);
    if (line[kItemsCsvCode][0] && existing.count(Lower(line[kItemsCsvCode]))) return true;
  }
  return false;
}

i32 ImportItemsCsv(LJobContext* job, const ItemsCsvImportParams* params) {
  ItemsImport import(job, params);
  return import.Run();
}
