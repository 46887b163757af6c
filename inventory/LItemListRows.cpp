#include "inventory/LItemListRows.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "foundation/LCsvLine.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCategoryRecord.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemRows.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LNamedRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"

namespace {

const std::string kNoName;

bool IsActive(const std::string& filter) {
  return !filter.empty() && filter != "All";
}

std::string Lower(const char* text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Each CR LF (and any lone line break) of a description becomes one blank.
std::string OneLine(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == '\r' && p[1] == '\n') ++p;
    out += (*p == '\r' || *p == '\n') ? ' ' : *p;
  }
  return out;
}

bool ListedAtLevel(const std::string& level, double quantity, double warn, double ideal) {
  if (level == kItemLevelBelowWarning) return quantity <= warn && ideal != 0;
  if (level == kItemLevelAboveWarning) return warn < quantity || ideal == 0;
  if (level == kItemLevelAboveZero) return quantity > 0;
  return true;
}

// Whether an item that has no row to show still gets its one red row.
bool ShowsEmptyRow(const std::string& level) {
  return level != kItemLevelAboveWarning && level != kItemLevelAboveZero;
}

}  // namespace

LItemListContext::LItemListContext(const LProfile* pProfile) : pProfile_(pProfile) {
  Reload();
}

void LItemListContext::Reload() {
  locations_.clear();
  locationNames_.clear();
  categoryNames_.clear();
  char name[kLTextSize];
  LRecord record;
  for (auto pEnum = LRecordTable::Enumerate(pProfile_->TablePath(kTableLocations), &record); record.IsBound();
       pEnum->Next(&record)) {
    LLocationView(record).Name(name);
    locations_.push_back({record.Key(), name});
    locationNames_.emplace(record.Key(), name);
  }
  for (auto pEnum = LRecordTable::Enumerate(pProfile_->TablePath(kTableCategories), &record); record.IsBound();
       pEnum->Next(&record)) {
    LCategoryView(record).Name(name);
    categoryNames_.emplace(record.Key(), name);
  }
  LRecord tax;
  OpenMiscRecord(pProfile_, kMiscTax, &tax);
  tax_ = LTaxSettings();
  ReadTaxSettings(tax, &tax_);
}

const std::string& LItemListContext::LocationName(const char* key) const {
  const auto found = locationNames_.find(key);
  return found == locationNames_.end() ? kNoName : found->second;
}

const std::string& LItemListContext::CategoryName(const char* key) const {
  const auto found = categoryNames_.find(key);
  return found == categoryNames_.end() ? kNoName : found->second;
}

void LItemListContext::AppendRows(const LItemListFilter& filter, const LRecord& record,
                                  std::vector<LItemListRow>* out) const {
  AppendRows(filter, *LCatalogueItem::FromRecord(record), out);
}

void LItemListContext::AppendRows(const LItemListFilter& filter, const LCatalogueItem& item,
                                  std::vector<LItemListRow>* out) const {
  char text[kLTextSize];
  item.CategoryKey(text);
  const std::string& category = CategoryName(text);
  if (IsActive(filter.category) && category != filter.category) return;
  item.SubCategory(text);
  if (IsActive(filter.subcategory) && filter.subcategory != text) return;
  char code[kLTextSize];
  item.Code(code);
  LStringLong description;
  item.Description(&description);
  if (!filter.search.empty()) {
    const std::string search = Lower(filter.search.c_str());
    if (Lower(code).find(search) == std::string::npos && Lower(description.c_str()).find(search) == std::string::npos) {
      return;
    }
  }

  LItemListRow row;
  row.itemKey = item.Key();
  row.texts[kItemColumnCode] = code;
  row.texts[kItemColumnDescription] = OneLine(description.c_str());
  row.texts[kItemColumnCategory] = category;
  ItemTaxChoiceName(tax_, item.TaxRate(), text);
  row.texts[kItemColumnTax] = text;
  const i32 digits = pProfile_->CurrencyDigits;
  FormatAmount(pProfile_, item.Cost(), item.CostDigits(digits), text, " ", false, /*bWithSymbol=*/true);
  row.texts[kItemColumnCost] = text;
  FormatAmount(pProfile_, item.Price(), item.PriceDigits(digits), text, " ", false, /*bWithSymbol=*/true);
  row.texts[kItemColumnPrice] = text;
  item.Measure(text);
  row.texts[kItemColumnMeasure] = text;

  if (item.HasBillOfMaterials()) {
    AppendBuiltItemRows(filter, item, &row, out);
    return;
  }
  LStringLong stock;
  item.StockRows(&stock);
  LocationQuantityList entries;
  ParseLocationsAndQuantities(&entries, stock.c_str());
  if (entries.IsEmpty()) {
    if (!ShowsEmptyRow(filter.level)) return;
    row.texts[kItemColumnQuantity] = "0";
    row.bWarning = true;
    out->push_back(std::move(row));
    return;
  }
  // The stock rows listed; each is the item's row with its location and
  // quantity (the last one takes the item's row itself).
  std::vector<std::pair<const LocationQuantity*, const std::string*>> listed;
  for (const LocationQuantity* entry = entries.first; entry; entry = entry->next) {
    const std::string& location = LocationName(entry->locationId);
    if (IsActive(filter.location) && location != filter.location) continue;
    if (!ListedAtLevel(filter.level, entry->quantity, entry->warnQuantity, entry->idealQuantity)) continue;
    listed.emplace_back(entry, &location);
  }
  for (u64 i = 0; i < listed.size(); ++i) {
    const auto& [entry, pLocation] = listed[i];
    const std::string& location = *pLocation;
    LItemListRow& added = i + 1 < listed.size() ? out->emplace_back(row) : out->emplace_back(std::move(row));
    added.texts[kItemColumnLocation] = location;
    FormatQuantity(pProfile_, text, entry->quantity);
    added.texts[kItemColumnQuantity] = text;
    added.bWarning = entry->idealQuantity > 0 && entry->warnQuantity >= entry->quantity;
  }
}

void LItemListContext::AppendBuiltItemRows(const LItemListFilter& filter, const LCatalogueItem& item,
                                           LItemListRow* pTemplate, std::vector<LItemListRow>* out) const {
  LStringLong bill;
  item.BillOfMaterials(&bill);
  bool bAnyCounted = false;
  char text[kLTextSize];
  for (const Location& location : locations_) {
    if (IsActive(filter.location) && location.name != filter.location) continue;
    bool bNoPartAtWarning = true;
    const int units = BomBuildableQuantityAtLocation(pProfile_, location.name.c_str(), bill.c_str(), &bNoPartAtWarning);
    if (units < 1) continue;
    bAnyCounted = true;
    const bool bAtWarning = !bNoPartAtWarning;
    if (filter.level == kItemLevelBelowWarning && !bAtWarning) continue;
    if (filter.level == kItemLevelAboveWarning && bAtWarning) continue;
    LItemListRow& added = out->emplace_back(*pTemplate);
    added.texts[kItemColumnLocation] = location.name;
    FormatQuantity(pProfile_, text, units);
    added.texts[kItemColumnQuantity] = text;
    added.bWarning = bAtWarning;
  }
  if (bAnyCounted || !ShowsEmptyRow(filter.level)) return;
  pTemplate->texts[kItemColumnQuantity] = "0";
  pTemplate->bWarning = true;
  out->push_back(std::move(*pTemplate));
}

LItemRowReader::LItemRowReader(const LItemListContext* pContext, const LItemListFilter& filter)
    : pContext_(pContext), filter_(filter) {}

LItemRowReader::~LItemRowReader() = default;

bool LItemRowReader::ReadBatch(u64 maxItems, std::vector<LItemListRow>* out) {
  if (!pWalk_) {
    pWalk_ = std::make_unique<LItemCatalogue::Walk>(LItemCatalogue::For(pContext_->Profile()->TablePath(kTableItems)));
  }
  items_.clear();
  if (!pWalk_->Next(maxItems, &items_)) return false;
  for (const LCatalogueItemRef& item : items_) pContext_->AppendRows(filter_, *item, out);
  return true;
}

void ListItemRows(const LProfile* pProfile, const LItemListFilter& filter, std::vector<LItemListRow>* out) {
  out->clear();
  const LItemListContext context(pProfile);
  LItemRowReader reader(&context, filter);
  constexpr u64 kBatch = 1024;
  u64 batches = 0;
  while (reader.ReadBatch(kBatch, out)) {
    // Once the catalogue holds the folder (from the second batch on), the
    // rows of the rest are foreseen from those of the first items: a block
    // grown as rows come would move every row made so far each time it grows
    // (a large list's rows take a hundred megabytes), and room reserved but
    // never filled costs no memory.
    if (++batches != 2) continue;
    u64 items = 0;
    u64 bytes = 0;
    LItemCatalogue::For(pProfile->TablePath(kTableItems)).Footprint(&items, &bytes);
    if (items > 2 * kBatch) out->reserve(out->size() * items / (2 * kBatch) + out->size() / 8);
  }
}

bool ListRowsOfItem(const LItemListContext& context, const LItemListFilter& filter, const char* itemKey,
                    std::vector<LItemListRow>* out) {
  const LCatalogueItemRef item = LItemCatalogue::For(context.Profile()->TablePath(kTableItems)).Item(itemKey);
  if (!item) return false;
  context.AppendRows(filter, *item, out);
  return true;
}

void InsertNameSorted(std::vector<std::string>* names, const char* name) {
  auto at = names->begin();
  while (at != names->end() && strncasecmp(name, at->c_str(), kLTextSize - 1) >= 0) ++at;
  names->insert(at, name);
}

void ListSortedRecordNames(const LProfile* pProfile, const char* tableName, std::vector<std::string>* out) {
  out->clear();
  LRecord record;
  char name[kLTextSize];
  for (auto pEnum = LRecordTable::Enumerate(pProfile->TablePath(tableName), &record); record.IsBound();
       pEnum->Next(&record)) {
    record.GetString(kNamedRecordName, "", name);
    InsertNameSorted(out, name);
  }
}

void ListSortedSubcategories(const LProfile* pProfile, const char* categoryName, std::vector<std::string>* out) {
  out->clear();
  LRecord category;
  if (!FindCategoryByName(pProfile->TablePath(kTableCategories), &category, categoryName)) return;
  LStringLong list;
  LCategoryView(category).Subcategories(&list);
  LCsvLine cursor;
  cursor.Begin(list.c_str());
  // A field list always holds at least one field, an empty one included.
  do {
    InsertNameSorted(out, cursor.field.c_str());
    cursor.NextField();
  } while (!cursor.bAtEnd);
}
