#include "inventory/LItemImportXml.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LSyncJobContext.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LXmlFile.h"
#include "foundation/LXmlNode.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCategoryRecord.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemRows.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"

namespace {

constexpr char kLoadErrorTitle[] = "Items Import Error";
constexpr char kContentErrorTitle[] = "Item(s)Import Error";
constexpr char kImportQuantityTooLarge[] = "'itemqty' is too large";
constexpr char kImportValueTooLarge[] = "'itemunitvalue' is too large";
constexpr char kImportStockBelowZero[] = "'itemqty' takes more than the stock at the location";
constexpr char kImportLocationNotMade[] = "'itemlocation' could not be saved";
constexpr char kContentErrorText[] = "You tried to import item(s), but there is an error in the file:\n\r%s";

// The values of one <item>, checked.
struct ImportedItem {
  const char* code = nullptr;
  const char* website = nullptr;
  const char* category = nullptr;
  const char* location = nullptr;
  const char* description = nullptr;
  const char* taxRate = nullptr;
  double quantity = 0;
  double warnQuantity = 0;
  double idealQuantity = 0;
  double unitValue = 0;
};

// The element's text when the element is there and has text, else null.
const char* PresentText(const LXmlNode* item, const char* name) {
  const LXmlNode* child = item->FindChild(name);
  if (!child) return nullptr;
  const char* text = child->GetText();
  return text && *text ? text : nullptr;
}

// Reads an optional numeric element; false with the detail when it is not a number.
bool ReadOptionalNumber(const LXmlNode* item, const char* name, double* out, char detail[kLTextSize],
                        bool bNegativeTaken = true) {
  const char* text = PresentText(item, name);
  if (!text) return true;
  // The one reader of numbers from files: a number the records cannot hold
  // exactly (10^13 or more in size) is refused, not stored cut or rounded.
  const LEnteredNumber read = ReadPlainNumber(text, out);
  if (read == LEnteredNumber::kNotANumber) {
    LFormatToBuffer(detail, kLTextSize, "'%s' should be numeric", name);
    return false;
  }
  if (read == LEnteredNumber::kTooLarge) {
    LFormatToBuffer(detail, kLTextSize, "'%s' is too large", name);
    return false;
  }
  // Levels and costs are never below zero, as every form and the CSV import
  // hold them; only the quantity may take stock away.
  if (!bNegativeTaken && *out < 0) {
    LFormatToBuffer(detail, kLTextSize, "'%s' cannot be negative", name);
    return false;
  }
  return true;
}

// The checks of one item, in the order of its elements; false with the
// detail of the first that fails ("" for a missing required element).
bool ReadItem(const LXmlNode* node, const LProfile* pProfile, ImportedItem* item, char detail[kLTextSize]) {
  detail[0] = 0;
  item->code = PresentText(node, "itemcode");
  if (!item->code) return false;
  item->website = PresentText(node, "itemwebsite");
  item->category = PresentText(node, "itemcategory");
  item->location = PresentText(node, "itemlocation");
  item->description = PresentText(node, "itemdescription");
  const char* quantity = PresentText(node, "itemqty");
  if (!quantity) return false;
  if (!ReadOptionalNumber(node, "itemqty", &item->quantity, detail)) return false;
  if (!ReadOptionalNumber(node, "itemwarnqty", &item->warnQuantity, detail, /*bNegativeTaken=*/false)) return false;
  if (!ReadOptionalNumber(node, "itemidealqty", &item->idealQuantity, detail, /*bNegativeTaken=*/false)) {
    return false;
  }
  // The quantity and levels as the stock rows hold them, rounded here where
  // they are read, so that the rows and the item's totals say the same; one
  // the rows would hold as 0 is not what the file means.
  const std::pair<double*, const char*> quantities[] = {
      {&item->quantity, "itemqty"}, {&item->warnQuantity, "itemwarnqty"}, {&item->idealQuantity, "itemidealqty"}};
  for (const auto& [value, name] : quantities) {
    if (FitStoredQuantity(pProfile, *value, value) != LQuantityFit::kRoundsToZero) continue;
    LFormatToBuffer(detail, kLTextSize, "'%s' is too small", name);
    return false;
  }
  item->taxRate = PresentText(node, "itemtaxrate");
  if (item->taxRate) {
    for (const char* c = item->taxRate; *c; ++c) {
      if (*c < '0' || *c > '9') {
        LStrCopyN(detail, "'itemtaxrate' should be numeric", kLTextSize);
        return false;
      }
    }
    if (ParseIntegerText(item->taxRate) > 4) {
      LStrCopyN(detail, "'itemtaxrate' should have value between 0 and 4", kLTextSize);
      return false;
    }
  }
  if (!PresentText(node, "itemunitvalue")) return false;
  if (!ReadOptionalNumber(node, "itemunitvalue", &item->unitValue, detail, /*bNegativeTaken=*/false)) return false;
  if (!AmountFitsRecords(ScaleAmount(pProfile->CurrencyDigits, item->unitValue))) {
    LStrCopyN(detail, kImportValueTooLarge, kLTextSize);
    return false;
  }
  return true;
}

// The key of the item whose code equals code ignoring case; "" for none.
void FindItemKeyIgnoringCase(const LProfile* pProfile, const char* code, char key[kLTextSize]) {
  key[0] = 0;
  LRecord item;
  char name[kLTextSize];
  auto pEnum = LRecordTable::Enumerate(pProfile->pItems->Path(), &item);
  while (item.IsBound()) {
    item.GetString(kItemName, "", name);
    if (strcasecmp(name, code) == 0) {
      LStrCopyN(key, item.Key(), kLTextSize);
      break;
    }
    pEnum->Next(&item);
  }
}

// A category or location an item of the file names: found by its name, and
// made only when an item naming it is applied, so that a refused item leaves
// no new record behind.
struct NamedRecord {
  const char* table = "";
  const char* nameField = "";
  const char* name = nullptr;  // null: none named
  char key[kLTextSize] = {};   // "" while there is no such record
};

// The category named exactly name (an empty key when there is none yet).
void FindCategory(const LProfile* pProfile, const char* name, NamedRecord* out) {
  out->table = pProfile->TablePath(kTableCategories);
  out->nameField = kCategoryName;
  out->name = name;
  out->key[0] = 0;
  LRecord category;
  if (name && FindCategoryByName(out->table, &category, name)) LStrCopyN(out->key, category.Key(), kLTextSize);
}

// The location named name ignoring case (an empty key when there is none yet).
void FindLocation(const LProfile* pProfile, const char* name, NamedRecord* out) {
  out->table = pProfile->TablePath(kTableLocations);
  out->nameField = kLocationName;
  out->name = name;
  out->key[0] = 0;
  LRecord location;
  if (name && FindLocationByName(out->table, &location, name)) LStrCopyN(out->key, location.Key(), kLTextSize);
}

// Makes the named record when it does not exist yet; false when it could not
// be saved.
bool MakeNamed(NamedRecord* named) {
  if (named->key[0]) return true;
  LRecord record;
  record.BindNew(named->table);
  record.SetString(named->nameField, named->name);
  if (!record.Save()) return false;
  LStrCopyN(named->key, record.Key(), kLTextSize);
  return true;
}

// The item's stock at the location key (0 where it has no row).
double HeldAt(const LRecord& record, const char* locationKey) {
  LStringLong text;
  record.GetStringLong(kItemLocationsAndQuantities, "", &text);
  LocationQuantityList rows;
  ParseLocationsAndQuantities(&rows, text.c_str());
  for (const LocationQuantity* row = rows.first; row; row = row->next) {
    if (std::strcmp(row->locationId, locationKey) == 0) return row->quantity;
  }
  return 0;
}

// Why an item of the file was not applied (the record is left as read).
enum class ApplyResult : u8 {
  kApplied,
  kTooLarge,         // a stock row would grow beyond what a record holds exactly
  kBelowZero,        // the quantity would take the location's stock below zero
  kValueTooLarge,    // the cost at the digits the item stores it with is more than a record holds
  kLocationNotMade,  // the new location the item names could not be saved
};

// Makes the category named (when it is new) and sets it on the record. A
// category that could not be saved leaves the item without one.
void SetCategory(LRecord* record, NamedRecord* category) {
  if (!category->name) return;
  if (!MakeNamed(category)) category->key[0] = 0;
  record->SetString(kItemCategory, category->key);
}

// The item's fields and stock from the file, applied to the record as read.
// A decrease is held to the rule of every other stock change: it may take
// no more than the location holds (and none where the item has no row). The
// category and location named are made only once the item passed its checks.
ApplyResult ApplyItem(const LProfile* pProfile, LRecord* record, const ImportedItem& item, NamedRecord* category,
                      NamedRecord* location) {
  const bool bStock = location->name != nullptr;
  const double held = location->key[0] ? HeldAt(*record, location->key) : 0;
  if (bStock && item.quantity < 0 && -item.quantity > held) return ApplyResult::kBelowZero;
  // The cost is stored at the digits the item keeps it with (the business's
  // when it names none), or it would read 10 times too low or too high.
  const i64 value = ScaleAmount(LItemView(*record).CostDigits(pProfile->CurrencyDigits), item.unitValue);
  if (!AmountFitsRecords(value)) return ApplyResult::kValueTooLarge;
  record->SetString(kItemName, item.code);
  if (item.website) record->SetString(kItemWebSite, item.website);
  if (item.description) record->SetString(kItemDescription, item.description);
  if (item.taxRate) record->SetString(kItemTaxRate, item.taxRate);
  record->SetInt64(kItemCost, value);
  if (!bStock) {
    SetCategory(record, category);
    return ApplyResult::kApplied;
  }

  LStringLong text;
  record->GetStringLong(kItemLocationsAndQuantities, "", &text);
  LocationQuantityList rows;
  ParseLocationsAndQuantities(&rows, text.c_str());
  LocationQuantity* target = nullptr;
  for (LocationQuantity* row = rows.first; row && !target && location->key[0]; row = row->next) {
    if (std::strcmp(row->locationId, location->key) == 0) target = row;
  }
  if (!target) target = rows.Append();
  target->quantity += item.quantity;
  target->warnQuantity += item.warnQuantity;
  target->idealQuantity += item.idealQuantity;
  for (const double each : {target->quantity, target->warnQuantity, target->idealQuantity}) {
    if (!(std::fabs(each) < kMaxStoredQuantity)) return ApplyResult::kTooLarge;
  }
  // Nothing refuses the item from here on.
  if (!MakeNamed(location)) return ApplyResult::kLocationNotMade;
  LStrCopyN(target->locationId, location->key, sizeof target->locationId);
  SetCategory(record, category);

  LStringLong rebuilt;
  double quantity = 0, warn = 0, ideal = 0;
  for (const LocationQuantity* row = rows.first; row; row = row->next) {
    AppendLocationEntry(&rebuilt, row->locationId, row->quantity, row->warnQuantity, row->idealQuantity,
                        pProfile->NumberOfDigitsAfterDecimalPoint);
    quantity += row->quantity;
    warn += row->warnQuantity;
    ideal += row->idealQuantity;
  }
  record->SetString(kItemLocationsAndQuantities, rebuilt.c_str());
  record->SetDouble(kItemQuantity, quantity);
  record->SetDouble(kItemWarnQuantity, warn);
  record->SetDouble(kItemIdealQuantity, ideal);
  return ApplyResult::kApplied;
}

}  // namespace

bool ImportItemsXml(const char* path, const LProfile* pProfile, LItemImportMessage* message) {
  LXmlNode root;
  LSyncJobContext job;
  char error[kLTextSize] = {};
  const i32 loaded = LLoadXmlFile(&root, &job, path, error);
  if (loaded != 0 || error[0]) {
    LStrCopyN(message->szTitle, kLoadErrorTitle, sizeof message->szTitle);
    LStrCopyN(message->szText, error, sizeof message->szText);
    return false;
  }
  char detail[kLTextSize] = {};
  const LXmlNode* items = root.FindChild("items");
  bool bFailed = items == nullptr;
  // An item without a location of its own puts its stock where the item
  // before it did; with none named so far its stock is left alone.
  NamedRecord location;
  LXmlChildIterator it;
  if (items) it.First(items, "item");
  for (; !bFailed && it.pCurrent; it.Next()) {
    ImportedItem item;
    if (!ReadItem(it.pCurrent, pProfile, &item, detail)) {
      bFailed = true;
      break;
    }
    NamedRecord category;
    FindCategory(pProfile, item.category, &category);
    if (item.location) FindLocation(pProfile, item.location, &location);
    char key[kLTextSize];
    FindItemKeyIgnoringCase(pProfile, item.code, key);
    ApplyResult applied = ApplyResult::kApplied;
    if (key[0]) {
      (void)LRecordTable::Update(pProfile->pItems->Path(), key, /*bCreate=*/false, [&](LRecord* pRecord) {
        applied = ApplyItem(pProfile, pRecord, item, &category, &location);
        return applied == ApplyResult::kApplied;
      });
    } else {
      LRecord record;
      record.BindNew(pProfile->pItems->Path());
      applied = ApplyItem(pProfile, &record, item, &category, &location);
      if (applied == ApplyResult::kApplied) (void)record.Save();
    }
    if (applied != ApplyResult::kApplied) {
      LStrCopyN(detail,
                applied == ApplyResult::kTooLarge          ? kImportQuantityTooLarge
                : applied == ApplyResult::kValueTooLarge   ? kImportValueTooLarge
                : applied == ApplyResult::kLocationNotMade ? kImportLocationNotMade
                                                           : kImportStockBelowZero,
                sizeof detail);
      bFailed = true;
      break;
    }
  }
  if (!bFailed) return true;
  LStrCopyN(message->szTitle, kContentErrorTitle, sizeof message->szTitle);
  char text[kLTextSize];
  LFormatToBuffer(text, 259, kContentErrorText, detail);
  LStrCopyN(message->szText, text, 259);
  return false;
}
