#include "inventory/LItemSave.h"

#include <strings.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LMd5.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCategories.h"
#include "inventory/LCategoryRecord.h"
#include "inventory/LHeldItem.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemRows.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LLocations.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LNameListRecord.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LSimpleLists.h"
#include "inventory/LSupplierRecord.h"

const LItemFormRules kItemPageRules = {
    "Enter an item code. It is usually just a few letters.",
    "Enter a proper currency cost.",
    "Enter a proper currency price.",
    "The item value must be positive and less than %s.",
    /*bNegativeAmountRefused=*/true,
    /*bAmountLimitsLast=*/false,
    "You should add quantities.",
    "Please select a category.",
    nullptr,
    nullptr,
    nullptr,
    "Image file must be a file of type BMP, JPG or GIF.",
    nullptr,
};

const LItemFormRules kItemSheetRules = {
    "Enter an item code. It is usually just a few letters.",
    "Enter a proper currency value. For description only (non charge items) enter 0.",
    "Enter a proper currency value. For description only (non charge items) enter 0.",
    "The item value must be positive and less than %s.",
    /*bNegativeAmountRefused=*/false,
    /*bAmountLimitsLast=*/true,
    nullptr,
    "Select a category for the item.",
    "Select a valid category for the item.",
    "The subcategory cannot contain commas.",
    "Select a valid subcategory for the item.",
    nullptr,
    "Select items of bill-of-material item",
};

namespace {

constexpr char kItemNotFound[] = "The item could not be found.";
constexpr char kItemNotSaved[] = "The item could not be saved.";
constexpr char kCategoryNotSaved[] = "The category could not be saved.";
constexpr char kSupplierNotSaved[] = "The supplier could not be saved.";

bool Refuse(LRefusal* refusal, const char* message, const char* field = "") {
  refusal->Set(message, field);
  return false;
}

// True when the comma-separated list holds entry exactly.
bool ListHolds(const char* list, const char* entry) {
  if (!*list) return false;
  const u64 length = std::strlen(entry);
  for (const char* p = list;;) {
    const char* end = std::strchr(p, ',');
    const u64 size = end ? static_cast<u64>(end - p) : std::strlen(p);
    if (size == length && std::strncmp(p, entry, size) == 0) return true;
    if (!end) return false;
    p = end + 1;
  }
  return false;
}

// The category named exactly name (made when there is none) with the
// subcategory in its list; its key in key.
bool SaveCategory(const LProfile* pProfile, const char* name, const char* subcategory, char key[kLTextSize]) {
  LRecord category;
  LCategoryRecord typed(category);
  if (FindCategoryByName(pProfile->TablePath(kTableCategories), &category, name)) {
    LStringLong list;
    typed.Subcategories(&list);
    // An item without a sub-category adds nothing to the list: an empty
    // entry would show as a blank sub-category of its own.
    if (subcategory != nullptr && subcategory[0] != 0 && !ListHolds(list.c_str(), subcategory)) {
      if (list.length != 0) list.Append(",");
      list.Append(subcategory);
      typed.SetSubcategories(list.c_str());
    }
  } else {
    category.BindNew(pProfile->TablePath(kTableCategories));
    typed.SetSubcategories(subcategory);
  }
  typed.SetName(name);
  if (!category.Save()) return false;
  std::snprintf(key, kLTextSize, "%s", category.Key());
  return true;
}

struct MergedRow {
  std::string key;
  double quantity, warning, ideal;
};

// The rows become the stock: rows of one location are merged (a location
// first seen later comes first), rows of unknown locations count only in the
// totals, and with warnings on a row at or below its warning level raises the flag.
void ApplyStockRows(const LProfile* pProfile, LRecord* record, const std::vector<LItemStockRowInput>& rows,
                    bool bWarningEmail) {
  LItemRecord item(*record);
  std::vector<MergedRow> merged;
  double quantity = 0, warning = 0, ideal = 0;
  const char* locations = pProfile->TablePath(kTableLocations);
  // Each row's numbers as the stored rows hold them (the business's quantity
  // decimals), so that the rows and the item's totals say the same: rows
  // typed as 2.3333 store 2.33 and total 2.33.
  const auto held = [pProfile](double value) {
    double rounded = 0;
    (void)FitStoredQuantity(pProfile, value, &rounded);
    return rounded;
  };
  for (const LItemStockRowInput& typed : rows) {
    const LItemStockRowInput row = {typed.location, held(typed.quantity), held(typed.warning), held(typed.ideal)};
    if (bWarningEmail && row.warning >= row.quantity) item.SetWarningEmailDue();
    quantity += row.quantity;
    warning += row.warning;
    ideal += row.ideal;
    LRecord location;
    if (!FindLocationByName(locations, &location, row.location.c_str())) continue;
    bool bMerged = false;
    for (MergedRow& m : merged) {
      if (m.key != location.Key()) continue;
      m.quantity += row.quantity;
      m.warning += row.warning;
      m.ideal += row.ideal;
      bMerged = true;
      break;
    }
    if (!bMerged) merged.insert(merged.begin(), {location.Key(), row.quantity, row.warning, row.ideal});
  }
  LStringLong text;
  for (const MergedRow& m : merged) {
    AppendLocationEntry(&text, m.key.c_str(), m.quantity, m.warning, m.ideal,
                        pProfile->NumberOfDigitsAfterDecimalPoint);
  }
  item.SetStockRows(text.c_str());
  item.SetQuantity(quantity);
  record->SetDouble(kItemWarnQuantity, warning);
  record->SetDouble(kItemIdealQuantity, ideal);
}

// The general page's fields, in the order each page has always written them
// (the order new fields take in the file).
void ApplyGeneral(LRecord* record, const LItemEdit& edit, const char* categoryKey) {
  LItemRecord item(*record);
  if (edit.code) item.SetCode(edit.code);
  if (edit.description) {
    if (edit.bRemoveEmptyDescription) {
      record->SetStringOrRemove(kItemDescription, edit.description, "");
    } else {
      item.SetDescription(edit.description);
    }
  }
  if (edit.bAmounts) {
    item.SetCost(edit.cost, edit.costDigits);
    item.SetPrice(edit.price, edit.priceDigits);
  }
  if (edit.bTaxRate) item.SetTaxRate(edit.taxRate);
  if (categoryKey) {
    item.SetCategoryKey(categoryKey);
    record->SetStringOrRemove(kItemSubCategory, edit.subcategory, "");
  } else if (edit.categoryKey) {
    item.SetCategoryKey(edit.categoryKey);
  }
  const bool bListOrder = edit.bMeasureToList;
  if (bListOrder && edit.webSite) item.SetWebSite(edit.webSite);
  if (edit.measure) {
    if (edit.bMeasureToList) {
      if (edit.measure[0]) item.SetMeasure(edit.measure);
    } else {
      record->SetStringOrRemove(kItemMeasure, edit.measure, "");
    }
  }
  if (edit.notes) item.SetNotes(edit.notes);
  if (!bListOrder && edit.webSite) item.SetWebSite(edit.webSite);
  if (edit.customField1) item.SetCustomField1(edit.customField1);
  if (edit.customField2) item.SetCustomField2(edit.customField2);
}

// A built item keeps no stock rows of its own: its stock is its parts'.
void EmptyStock(LRecord* record) {
  LItemRecord item(*record);
  item.SetStockRows("");
  item.SetQuantity(0);
  record->SetDouble(kItemWarnQuantity, 0);
  record->SetDouble(kItemIdealQuantity, 0);
}

void ApplyRows(const LProfile* pProfile, LRecord* record, const LItemEdit& edit) {
  if (edit.bBillOfMaterials && edit.bBuiltItem) {
    EmptyStock(record);
    return;
  }
  if (!edit.bStockRows) return;
  if (edit.bKeepBuiltItemStock && RecordHasBillOfMaterials(record)) return;
  const bool bWarn = edit.bRowsWarnBySetting ? edit.bRowsWarningEmail : LItemView(*record).WantsWarningEmail();
  if (!edit.bRowsAtFirstLocation) {
    ApplyStockRows(pProfile, record, edit.rows, bWarn);
    return;
  }
  char firstName[kLTextSize];
  FirstLocationName(pProfile, firstName);
  const std::string first = firstName;
  std::vector<LItemStockRowInput> rows = edit.rows;
  if (rows.empty() && !first.empty()) rows.push_back({first, 0, 0, 0});
  for (LItemStockRowInput& row : rows) {
    if (row.location.empty()) row.location = first;
  }
  ApplyStockRows(pProfile, record, rows, bWarn);
}

void ApplyBillOfMaterials(const LProfile* pProfile, LRecord* record, const LItemEdit& edit) {
  if (!edit.bBillOfMaterials) return;
  if (!edit.bBuiltItem) {
    record->RemoveField(kItemBillOfMaterials);
    return;
  }
  LStringLong bill;
  BillOfMaterialsText(pProfile, edit.billParts, /*bLaterPartsFirst=*/false, /*bWholeWithoutDecimals=*/true, &bill);
  record->SetStringOrRemove(kItemBillOfMaterials, bill.c_str(), "");
}

void ApplySettings(LRecord* record, const LItemEdit& edit) {
  LItemRecord item(*record);
  if (edit.supplierCode) record->SetStringOrRemove(kItemSupplierCode, edit.supplierCode, "");
  if (edit.bRowsWarnBySetting) {
    // The general page carries the inventory page's settings before its rows.
    if (edit.supplier) item.SetSupplier(edit.supplier);
    if (edit.warningEmail >= 0) record->SetString(kItemCheckWarningEmail, edit.warningEmail ? "1" : "0");
  } else {
    if (edit.warningEmail >= 0) record->SetString(kItemCheckWarningEmail, edit.warningEmail ? "1" : "0");
    if (edit.supplier) item.SetSupplier(edit.supplier);
  }
}

// Every change of the edit, in the order of the page that made it.
void Apply(const LProfile* pProfile, LRecord* record, const LItemEdit& edit, const char* picture,
           const char* categoryKey) {
  if (picture) record->SetString(kItemImageFile, picture);
  if (edit.bRemovePicture && !picture) record->RemoveField(kItemImageFile);
  if (edit.bRowsWarnBySetting || !edit.bStockRows) {
    ApplyGeneral(record, edit, categoryKey);
    ApplyBillOfMaterials(pProfile, record, edit);
    ApplySettings(record, edit);
    ApplyRows(pProfile, record, edit);
    return;
  }
  if (edit.code) LItemRecord(*record).SetCode(edit.code);
  ApplyBillOfMaterials(pProfile, record, edit);
  ApplyRows(pProfile, record, edit);
  ApplySettings(record, edit);
  ApplyGeneral(record, edit, categoryKey);
}

// A typed amount read as money; false when it is no money text. One too large
// for a record reads as the cap, which the limit check below refuses.
bool ReadAmount(const LProfile* pProfile, const char* typed, i64* value, i32* digits) {
  u64 read = 0;
  const bool bAmount = ReadEnteredAmount(pProfile, typed, value, &read) != LEnteredNumber::kNotANumber;
  *digits = static_cast<i32>(read);
  return bAmount;
}

bool RefuseAmountLimit(const LProfile* pProfile, const LItemFormRules& rules, i64 value, const char* field,
                       LRefusal* refusal) {
  if (value < kLMaxCurrencyMinorUnits && (value >= 0 || !rules.bNegativeAmountRefused)) return false;
  char limitText[kLTextSize];
  FormatAmountLimit(pProfile, limitText);
  char message[kLTextSize];
  LFormatToBuffer(message, sizeof message, rules.szAmountTooLarge, limitText);
  refusal->Set(message, field);
  return true;
}

bool IsBlank(const char* text) {
  return text == nullptr || text[0] == 0;
}

// One typed amount of the form: its text, then (in its place) its limit.
bool CheckAmount(const LProfile* pProfile, const LItemFormRules& rules, const char* typed, const char* invalid,
                 const char* field, i64* value, i32* digits, LRefusal* refusal) {
  if (typed == nullptr) return true;
  if (!ReadAmount(pProfile, typed, value, digits)) return Refuse(refusal, invalid, field);
  return rules.bAmountLimitsLast || !RefuseAmountLimit(pProfile, rules, *value, field, refusal);
}

// The checks of the form's texts; the amounts read go into checked.
bool CheckForm(const LProfile* pProfile, const LItemEdit& edit, LItemEdit* checked, LRefusal* refusal) {
  if (edit.rules == nullptr) return true;
  const LItemFormRules& rules = *edit.rules;
  if (rules.szCodeMissing && edit.code && IsBlank(edit.code)) {
    return Refuse(refusal, rules.szCodeMissing, kItemFieldCode);
  }
  if (!CheckAmount(pProfile, rules, edit.costText, rules.szCostInvalid, kItemFieldCost, &checked->cost,
                   &checked->costDigits, refusal) ||
      !CheckAmount(pProfile, rules, edit.priceText, rules.szPriceInvalid, kItemFieldPrice, &checked->price,
                   &checked->priceDigits, refusal)) {
    return false;
  }
  if (edit.costText || edit.priceText) checked->bAmounts = true;
  if (rules.szQuantitiesPending && edit.bQuantitiesPending) {
    return Refuse(refusal, rules.szQuantitiesPending, kItemFieldCode);
  }
  if (edit.category) {
    if (rules.szCategoryMissing && IsBlank(edit.category)) {
      return Refuse(refusal, rules.szCategoryMissing, kItemFieldCategory);
    }
    if (rules.szCategoryAll && std::strcmp(edit.category, "All") == 0) {
      return Refuse(refusal, rules.szCategoryAll, kItemFieldCategory);
    }
    const char* subcategory = edit.subcategory ? edit.subcategory : "";
    if (rules.szSubcategoryComma && std::strchr(subcategory, ',')) {
      return Refuse(refusal, rules.szSubcategoryComma, kItemFieldSubcategory);
    }
    // The category's list of sub-categories cannot hold a quotation mark
    // either: refused as the category dialog refuses it.
    if (rules.szSubcategoryComma && std::strchr(subcategory, '"')) {
      return Refuse(refusal, kSubcategoryBadCharacter, kItemFieldSubcategory);
    }
    if (rules.szSubcategoryAll && std::strcmp(subcategory, "All") == 0) {
      return Refuse(refusal, rules.szSubcategoryAll, kItemFieldSubcategory);
    }
  }
  if (!rules.bAmountLimitsLast) return true;
  return !(edit.costText && RefuseAmountLimit(pProfile, rules, checked->cost, kItemFieldCost, refusal)) &&
         !(edit.priceText && RefuseAmountLimit(pProfile, rules, checked->price, kItemFieldPrice, refusal));
}

// The rows as typed, checked and read into the rows the save stores.
bool CheckRowTexts(const LProfile* pProfile, LItemEdit* edit, LRefusal* refusal) {
  if (edit->rowRules == nullptr) return true;
  std::vector<LItemStockRowInput> rows;
  for (LItemStockRowText& text : edit->rowTexts) {
    if (!CheckStockRowTexts(pProfile, &text.numbers, refusal, *edit->rowRules)) return false;
    LItemStockRowInput row;
    row.location = text.location;
    row.quantity = text.numbers.quantityValue;
    row.warning = text.numbers.warningValue;
    row.ideal = text.numbers.idealValue;
    rows.push_back(row);
  }
  edit->rows = std::move(rows);
  return true;
}

bool CheckItemTabTexts(const LItemTabTexts* texts, LRefusal* refusal) {
  if (texts == nullptr) return true;
  const struct {
    const char* text;
    const char* message;
  } required[] = {{texts->code, kItemTabCodeMissing},
                  {texts->category, kItemTabCategoryMissing},
                  {texts->cost, kItemTabCostMissing},
                  {texts->price, kItemTabPriceMissing}};
  for (const auto& entry : required) {
    if (IsBlank(entry.text)) return Refuse(refusal, entry.message, kItemFieldItemTab);
  }
  return true;
}

bool HasPart(const std::vector<LBillPartInput>& parts) {
  for (const LBillPartInput& part : parts) {
    if (!part.code.empty()) return true;
  }
  return false;
}

// The supplier of that name (ignoring case) takes the name as typed; a new
// supplier is made when there is none.
bool SaveSupplierName(const LProfile* pProfile, const char* name) {
  const char* table = pProfile->TablePath(kTableSuppliers);
  LRecord supplier;
  auto suppliers = LRecordTable::Enumerate(table, &supplier);
  while (supplier.IsBound()) {
    char stored[kLTextSize];
    LSupplierView(supplier).Name(stored);
    if (strcasecmp(stored, name) == 0) {
      const std::string key = supplier.Key();
      suppliers.reset();
      supplier.Release();
      if (std::strcmp(stored, name) == 0) return true;
      return LRecordTable::Update(table, key.c_str(), /*bCreate=*/false, [&](LRecord* record) {
        LSupplierRecord(*record).SetName(name);
        return true;
      });
    }
    suppliers->Next(&supplier);
  }
  LRecord made;
  made.BindNew(table);
  LSupplierRecord(made).SetName(name);
  return made.Save();
}

// True when the uploaded picture's name ends in a type the editor takes.
bool IsPictureType(const char* name) {
  const char* dot = std::strrchr(name, '.');
  return dot && (strcasecmp(dot, ".JPG") == 0 || strcasecmp(dot, ".BMP") == 0 || strcasecmp(dot, ".GIF") == 0);
}

// The writer's own guard, whatever road the edit came by: amounts and stock
// rows that the record cannot hold as they are meant are refused, so a page,
// an import or a command that forgot a check still stores nothing wrong.
// Amounts are below 10^13 scaled units in size and not negative unless the
// editor's rules take negative amounts; quantities are finite and below
// 10^13 in size (a stock row may be below zero), warning and ideal levels
// not below zero, and the totals the rows add up to are held too.
bool RefuseAmountStored(const LProfile* pProfile, const LItemEdit& edit, i64 value, const char* field,
                        LRefusal* refusal) {
  const bool bNegativeTaken = edit.rules != nullptr && !edit.rules->bNegativeAmountRefused;
  if (value > -kLMaxCurrencyMinorUnits && value < kLMaxCurrencyMinorUnits && (value >= 0 || bNegativeTaken)) {
    return false;
  }
  char limitText[kLTextSize];
  FormatAmountLimit(pProfile, limitText);
  char message[kLTextSize];
  LFormatToBuffer(message, sizeof message, edit.rules ? edit.rules->szAmountTooLarge : kItemAmountOutOfRange,
                  limitText);
  refusal->Set(message, field);
  return true;
}

bool QuantityStored(double value, bool bNegativeTaken) {
  return std::isfinite(value) && std::fabs(value) < kMaxStoredQuantity && (value >= 0 || bNegativeTaken);
}

bool CheckStoredValues(const LProfile* pProfile, const LItemEdit& edit, LRefusal* refusal) {
  if (edit.bAmounts && (RefuseAmountStored(pProfile, edit, edit.cost, kItemFieldCost, refusal) ||
                        RefuseAmountStored(pProfile, edit, edit.price, kItemFieldPrice, refusal))) {
    return false;
  }
  if (!edit.bStockRows) return true;
  double quantity = 0, warning = 0, ideal = 0;
  for (const LItemStockRowInput& row : edit.rows) {
    quantity += row.quantity;
    warning += row.warning;
    ideal += row.ideal;
    if (!QuantityStored(row.quantity, true) || !QuantityStored(quantity, true)) {
      return Refuse(refusal, kItemStockTooLarge, kItemFieldRows);
    }
    if (!QuantityStored(row.warning, false) || !QuantityStored(row.ideal, false) || !QuantityStored(warning, false) ||
        !QuantityStored(ideal, false)) {
      return Refuse(refusal, row.warning < 0 || row.ideal < 0 ? kItemLevelNegative : kItemStockTooLarge,
                    kItemFieldRows);
    }
  }
  return true;
}

}  // namespace

void ItemStockStamp(const LRecord& item, char out[33]) {
  // The stock itself: what each location holds, with its levels, and the
  // total. Rows are taken by location, whatever order they are written in
  // and however many decimals their numbers were written with, so a save
  // that writes the same stock in another order keeps the stamp.
  std::map<std::string, std::array<double, 3>> byLocation;
  LStringLong rows;
  LItemView(item).StockRows(&rows);
  ForEachLocationQuantity(rows.c_str(), [&](const LocationQuantity& row) {
    std::array<double, 3>& held = byLocation[row.locationId];
    held[0] += row.quantity;
    held[1] += row.warnQuantity;
    held[2] += row.idealQuantity;
  });
  LStringLong text;
  char number[kLTextSize];
  for (const auto& [location, held] : byLocation) {
    text.Append(location.c_str());
    for (const double value : held) {
      FormatFixedInvariant(number, value, 10);
      text.Append("/");
      text.Append(number);
    }
    text.Append(";");
  }
  FormatFixedInvariant(number, LItemView(item).Quantity(), 10);
  text.Append("|");
  text.Append(number);
  LMd5Context context;
  LMd5Update(&context, reinterpret_cast<const u8*>(text.c_str()), static_cast<u32>(text.length));
  LMd5Final(&context, out);
}

bool ItemStockUnchanged(const LProfile* pProfile, const char* itemKey, const char* stamp) {
  if (!itemKey || !itemKey[0]) return true;
  if (!stamp || !stamp[0]) return false;
  LRecord item;
  if (!item.Open(pProfile->TablePath(kTableItems), itemKey)) return true;
  char now[33];
  ItemStockStamp(item, now);
  return std::strcmp(now, stamp) == 0;
}

bool SaveItem(const LProfile* pProfile, const char* itemKey, const LItemEdit& typed, char savedKey[kLTextSize],
              LRefusal* refusal) {
  LItemEdit edit = typed;
  const bool bNew = !itemKey || !itemKey[0];
  if (!CheckRowTexts(pProfile, &edit, refusal)) return false;
  if (bNew && !CheckItemTabTexts(edit.newItemTabTexts, refusal)) return false;
  if (!CheckForm(pProfile, typed, &edit, refusal)) return false;
  const char* items = pProfile->TablePath(kTableItems);
  LRecord stored;
  if (!bNew && !stored.Open(items, itemKey)) {
    // An item whose record another writer holds is named as in use, not as gone.
    char message[kLTextSize];
    FormatUnopenedItem(pProfile, itemKey, kItemNotFound, message);
    return Refuse(refusal, message);
  }
  if (edit.code && !edit.bCodeChecked) {
    char code[kLTextSize] = {};
    if (!bNew) LItemView(stored).Code(code);
    if ((bNew || strcasecmp(edit.code, code) != 0) && ItemCodeExists(pProfile, edit.code)) {
      return Refuse(refusal, edit.codeExistsMessage, kItemFieldCode);
    }
  }
  if (!CheckStoredValues(pProfile, edit, refusal)) return false;
  // Rows replace an item's stock only over the stock they were read from; a
  // save that cannot say which stock that was (no stamp) is refused as stale.
  const bool bRowsReplaceStock = !bNew && edit.bStockRows;
  if (bRowsReplaceStock && !ItemStockUnchanged(pProfile, itemKey, edit.stockStamp)) {
    return Refuse(refusal, kItemStockChangedMessage, kItemFieldStock);
  }

  if (edit.rules && edit.rules->szBillMissing && edit.bBillOfMaterials && edit.bBuiltItem && !HasPart(edit.billParts)) {
    return Refuse(refusal, edit.rules->szBillMissing, kItemFieldBillOfMaterials);
  }
  if (edit.rules && edit.rules->szPictureType && edit.pictureName && !IsPictureType(edit.pictureName)) {
    return Refuse(refusal, edit.rules->szPictureType);
  }
  char picture[kLTextSize] = {};
  if (edit.makePicture && !edit.makePicture(picture)) return Refuse(refusal, edit.pictureRefusal);
  char categoryKey[kLTextSize] = {};
  if (edit.category && !SaveCategory(pProfile, edit.category, edit.subcategory, categoryKey)) {
    return Refuse(refusal, kCategoryNotSaved, kItemFieldCategory);
  }
  if (edit.bMeasureToList && edit.measure && edit.measure[0] &&
      !LRecordTable::Exists(pProfile->TablePath(kTableUnitMeasure), edit.measure)) {
    // An entry of the list as the list makes it: keyed by its text, no fields.
    char heading[kLTextSize];
    char message[kLTextSize];
    (void)AddSimpleListEntry(pProfile, kMeasureList, edit.measure, heading, message);
  }
  if (edit.bSupplierToList && edit.supplier && edit.supplier[0] && !SaveSupplierName(pProfile, edit.supplier)) {
    return Refuse(refusal, kSupplierNotSaved);
  }
  const char* newPicture = picture[0] ? picture : nullptr;
  const char* category = edit.category ? categoryKey : nullptr;
  if (bNew) {
    LRecord item;
    item.BindNew(items);
    Apply(pProfile, &item, edit, newPicture, category);
    if (!item.Save()) return Refuse(refusal, kItemNotSaved);
    std::snprintf(savedKey, kLTextSize, "%s", item.Key());
    return true;
  }
  bool bStale = false;
  const bool bSaved = LRecordTable::Update(items, itemKey, /*bCreate=*/false, [&](LRecord* record) {
    // The rows replace the stock only over the stock they were read from.
    if (bRowsReplaceStock) {
      char now[33];
      ItemStockStamp(*record, now);
      if (!edit.stockStamp || std::strcmp(now, edit.stockStamp) != 0) {
        bStale = true;
        return false;
      }
    }
    Apply(pProfile, record, edit, newPicture, category);
    return true;
  });
  if (bStale) return Refuse(refusal, kItemStockChangedMessage, kItemFieldStock);
  if (!bSaved && IsItemRecordHeld(pProfile, itemKey)) {
    // Another writer held the record past the lock wait: the item is named as in use.
    char message[kLTextSize];
    FormatItemInUse(ItemCodeOfKey(pProfile, itemKey).c_str(), message);
    return Refuse(refusal, message);
  }
  if (!bSaved) return Refuse(refusal, kItemNotSaved);
  std::snprintf(savedKey, kLTextSize, "%s", itemKey);
  return true;
}
