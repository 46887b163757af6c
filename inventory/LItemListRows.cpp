/*
 * Turns catalogue items into the rows of an item list, applying the filters and choosing the text
 * of each cell. A context loads the locations, categories and tax settings once; AppendRows then
 * fills one row per item and repeats it for each stock location, or for each location where a
 * built item can be made. Cells hold numbers into a shared LItemListTexts, and the overloads that
 * give LItemListRow take the same path and write the texts out at the end. LItemRowReader feeds
 * catalogue items through a context in batches, and that context must outlive the reader. The last
 * functions give sorted names.
 */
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

// The answer for an unknown key, kept for the whole process so that the name lookups can return a
// reference in that case too.
const std::string kNoName;

bool IsActive(const std::string& filter) {
  return !filter.empty() && filter != "All";
}

// Folds byte by byte. The cast to unsigned char matters: std::tolower is undefined for the
// negative values a plain char above 127 may have.
std::string Lower(const char* text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Each CR LF (and any lone line break) of a description becomes one blank.
std::string OneLine(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    // Steps over the CR so that the pair gives one blank: "a\r\nb" becomes "a b", while "a\n\rb"
    // gets two. Reading p[1] stays in bounds, as it is at worst the terminator.
    if (*p == '\r' && p[1] == '\n') ++p;
    out += (*p == '\r' || *p == '\n') ? ' ' : *p;
  }
  return out;
}

// An ideal level of 0 means the warning level does not apply. With quantity 5 and warning 5, an
// ideal of 10 puts the row below warning, and an ideal of 0 puts it above.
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

// Replaces everything the context holds, so references obtained earlier from LocationName or
// CategoryName end here.
void LItemListContext::Reload() {
  locations_.clear();
  locationNames_.clear();
  categoryNames_.clear();
  char name[kLTextSize];
  LRecord record;
  for (auto pEnum = LRecordTable::Enumerate(pProfile_->TablePath(kTableLocations), &record); record.IsBound();
       pEnum->Next(&record)) {
    LLocationView(record).Name(name);
    // The vector keeps the table order, which decides the order of a built item's rows; the map
    // beside it answers lookups by key.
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
  // Starts from default settings so that nothing of an earlier load can remain under what
  // ReadTaxSettings fills in.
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
  // The pointer FromRecord returns is a temporary that lasts to the end of this statement, which
  // is enough because the rows made here copy their texts.
  AppendRows(filter, *LCatalogueItem::FromRecord(record), out);
}

void LItemListContext::AppendRows(const LItemListFilter& filter, const LCatalogueItem& item,
                                  std::vector<LItemListRow>* out) const {
  LItemListTexts texts;
  std::vector<LItemListCells> cells;
  // The cells live no longer than this call: they hold the item without owning it.
  AppendRows(filter, LCatalogueItemRef(LCatalogueItemRef(), &item), &texts, &cells);
  for (const LItemListCells& row : cells) out->push_back(row.Row(texts));
}

LItemListRow LItemListCells::Row(const LItemListTexts& texts) const {
  LItemListRow row;
  row.itemKey = item->Key();
  for (int c = 0; c < kItemColumnCount; ++c) row.texts[c] = Text(texts, c);
  row.bWarning = bWarning;
  return row;
}

namespace {

// The makers of the texts made from numbers (LItemListTexts::Made).
enum MadeText : u32 { kMadeTax = 1, kMadeAmount, kMadeQuantity };

// The bit pattern serves as an exact key: two quantities share a text only when their bits are
// equal, so 0.0 and -0.0 have separate entries.
u64 BitsOf(double value) {
  u64 bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

u32 LItemListContext::QuantityText(double quantity, LItemListTexts* texts) const {
  return texts->Made({kMadeQuantity, 0, BitsOf(quantity)},
                     [&](char out[kLTextSize]) { FormatQuantity(pProfile_, out, quantity); });
}

// Category, sub-category and search are tested before any text is made, so an item they leave out
// adds nothing to texts or out. Location and level depend on the stock row and are tested further
// down.
void LItemListContext::AppendRows(const LItemListFilter& filter, const LCatalogueItemRef& pItem, LItemListTexts* texts,
                                  std::vector<LItemListCells>* out) const {
  const LCatalogueItem& item = *pItem;
  char text[kLTextSize];
  item.CategoryKey(text);
  // A category key that is not in the table gives an empty name, which no active category filter
  // can equal.
  const std::string& category = CategoryName(text);
  if (IsActive(filter.category) && category != filter.category) return;
  item.SubCategory(text);
  if (IsActive(filter.subcategory) && filter.subcategory != text) return;
  char code[kLTextSize];
  item.Code(code);
  const char* description = item.Text(LCatalogueItem::kDescription);
  if (!filter.search.empty()) {
    const std::string search = Lower(filter.search.c_str());
    if (Lower(code).find(search) == std::string::npos && Lower(description).find(search) == std::string::npos) {
      return;
    }
  }

  LItemListCells row;
  row.item = pItem;
  // The code and description are shown from the item itself, unless the list
  // shows them otherwise (a code cut to a text's size, a description on one line).
  row.cells[kItemColumnCode] =
      std::strlen(item.Text(LCatalogueItem::kCode)) < kLTextSize ? kItemCellCode : texts->Intern(code);
  row.cells[kItemColumnDescription] =
      std::strpbrk(description, "\r\n") ? texts->Intern(OneLine(description)) : kItemCellDescription;
  row.cells[kItemColumnCategory] = texts->Intern(category);
  const i32 rate = item.TaxRate();
  // The key holds the rate but not the tax settings. If Reload changes the settings, the same
  // texts object goes on giving the earlier name until it is cleared.
  row.cells[kItemColumnTax] =
      texts->Made({kMadeTax, rate, 0}, [&](char out[kLTextSize]) { ItemTaxChoiceName(tax_, rate, out); });
  const i32 currencyDigits = pProfile_->CurrencyDigits;
  const auto amount = [&](i64 value, i32 digits) {
    // The digits are part of the key because the same stored value is written differently with
    // another number of decimals.
    return texts->Made({kMadeAmount, digits, u64(value)}, [&](char out[kLTextSize]) {
      FormatAmount(pProfile_, value, digits, out, " ", false, /*bWithSymbol=*/true);
    });
  };
  row.cells[kItemColumnCost] = amount(item.Cost(), item.CostDigits(currencyDigits));
  row.cells[kItemColumnPrice] = amount(item.Price(), item.PriceDigits(currencyDigits));
  item.Measure(text);
  row.cells[kItemColumnMeasure] = texts->Intern(text);
  // Location and quantity start as real empty texts because Text looks up the number in each cell;
  // a cell left at 0 would show whatever text has that number.
  row.cells[kItemColumnLocation] = texts->Intern("");
  row.cells[kItemColumnQuantity] = texts->Intern("");

  if (item.HasBillOfMaterials()) {
    AppendBuiltItemRows(filter, item, texts, &row, out);
    return;
  }
  // The stock rows listed; each is the item's row with its location and
  // quantity (the last one takes the item's row itself).
  bool bAnyEntry = false;
  std::vector<std::pair<LocationQuantity, const std::string*>> listed;
  ForEachLocationQuantity(item.Text(LCatalogueItem::kStockRows), [&](const LocationQuantity& entry) {
    // Set before the filters, so an item whose stock rows are all filtered out gives no row at all
    // instead of the red row of an item without stock.
    bAnyEntry = true;
    const std::string& location = LocationName(entry.locationId);
    if (IsActive(filter.location) && location != filter.location) return;
    if (!ListedAtLevel(filter.level, entry.quantity, entry.warnQuantity, entry.idealQuantity)) return;
    listed.emplace_back(entry, &location);
  });
  if (!bAnyEntry) {
    // Only the level is asked here: an item without stock rows has no location to compare, so it
    // also shows under a location filter.
    if (!ShowsEmptyRow(filter.level)) return;
    row.cells[kItemColumnQuantity] = texts->Intern("0");
    row.bWarning = true;
    out->push_back(std::move(row));
    return;
  }
  for (u64 i = 0; i < listed.size(); ++i) {
    const auto& [entry, pLocation] = listed[i];
    // All but the last listed entry copy the row, and the last one moves it: with three entries,
    // two copies and one move. The row is spent after that, and the reference holds only until the
    // next emplace_back.
    LItemListCells& added = i + 1 < listed.size() ? out->emplace_back(row) : out->emplace_back(std::move(row));
    added.cells[kItemColumnLocation] = texts->Intern(*pLocation);
    added.cells[kItemColumnQuantity] = QuantityText(entry.quantity, texts);
    // Quantity 5 with warning 5 and ideal 10 is red; with an ideal of 0 the row is not red,
    // however low the quantity.
    added.bWarning = entry.idealQuantity > 0 && entry.warnQuantity >= entry.quantity;
  }
}

// Tries each location in table order, since a built item's quantity is worked out from its parts
// and not read from its own stock rows. The template may be moved from at the end, so the caller
// must not use it afterwards.
void LItemListContext::AppendBuiltItemRows(const LItemListFilter& filter, const LCatalogueItem& item,
                                           LItemListTexts* texts, LItemListCells* pTemplate,
                                           std::vector<LItemListCells>* out) const {
  LStringLong bill;
  item.BillOfMaterials(&bill);
  bool bAnyCounted = false;
  for (const Location& location : locations_) {
    if (IsActive(filter.location) && location.name != filter.location) continue;
    bool bNoPartAtWarning = true;
    const int units = BomBuildableQuantityAtLocation(pProfile_, location.name.c_str(), bill.c_str(), &bNoPartAtWarning);
    // Also guards the flag: when the count stops early with 0, the flag reflects only the parts
    // looked at until then.
    if (units < 1) continue;
    // Set before the level tests, so an item that can be built but is hidden by its level does not
    // fall through to the zero row below.
    bAnyCounted = true;
    const bool bAtWarning = !bNoPartAtWarning;
    // "Quantity greater than zero" needs no test here, as units is at least 1 by now.
    if (filter.level == kItemLevelBelowWarning && !bAtWarning) continue;
    if (filter.level == kItemLevelAboveWarning && bAtWarning) continue;
    LItemListCells& added = out->emplace_back(*pTemplate);
    added.cells[kItemColumnLocation] = texts->Intern(location.name);
    added.cells[kItemColumnQuantity] = QuantityText(units, texts);
    added.bWarning = bAtWarning;
  }
  if (bAnyCounted || !ShowsEmptyRow(filter.level)) return;
  pTemplate->cells[kItemColumnQuantity] = texts->Intern("0");
  pTemplate->bWarning = true;
  out->push_back(std::move(*pTemplate));
}

LItemRowReader::LItemRowReader(const LItemListContext* pContext, const LItemListFilter& filter)
    : pContext_(pContext), filter_(filter) {}

LItemRowReader::~LItemRowReader() = default;

// The texts are kept from batch to batch, so an amount met again is not formatted again. The cells
// are emptied once written out, which lets go of their shared items.
bool LItemRowReader::ReadBatch(u64 maxItems, std::vector<LItemListRow>* out) {
  cells_.clear();
  if (!ReadBatch(maxItems, &texts_, &cells_)) return false;
  for (const LItemListCells& row : cells_) out->push_back(row.Row(texts_));
  cells_.clear();
  return true;
}

// True means that items were read, not that rows were added: a batch the filter drops entirely
// still returns true, so callers must loop on the result and not on the size of out.
bool LItemRowReader::ReadBatch(u64 maxItems, LItemListTexts* texts, std::vector<LItemListCells>* out) {
  if (!pWalk_) {
    // The walk is made at the first read and then kept, as it holds the position from which the
    // next batch continues.
    pWalk_ = std::make_unique<LItemCatalogue::Walk>(LItemCatalogue::For(pContext_->Profile()->TablePath(kTableItems)));
  }
  items_.clear();
  if (!pWalk_->Next(maxItems, &items_)) return false;
  for (const LCatalogueItemRef& item : items_) pContext_->AppendRows(filter_, item, texts, out);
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
    // Scales the rows of the first 2048 items to the whole and adds an eighth of the rows so far.
    // With 10240 items and 3000 rows so far, 3000 * 10240 / 2048 gives 15000, plus 375. With 2048
    // items or fewer there is nothing left to foresee.
    if (items > 2 * kBatch) out->reserve(out->size() * items / (2 * kBatch) + out->size() / 8);
  }
}

bool ListRowsOfItem(const LItemListContext& context, const LItemListFilter& filter, const char* itemKey,
                    std::vector<LItemListRow>* out) {
  LItemListTexts texts;
  std::vector<LItemListCells> cells;
  if (!ListRowsOfItem(context, filter, itemKey, &texts, &cells)) return false;
  for (const LItemListCells& row : cells) out->push_back(row.Row(texts));
  return true;
}

// True with nothing appended means the item exists but the filter hides it; false means the
// catalogue gave no item for the key.
bool ListRowsOfItem(const LItemListContext& context, const LItemListFilter& filter, const char* itemKey,
                    LItemListTexts* texts, std::vector<LItemListCells>* out) {
  const LCatalogueItemRef item = LItemCatalogue::For(context.Profile()->TablePath(kTableItems)).Item(itemKey);
  if (!item) return false;
  context.AppendRows(filter, item, texts, out);
  return true;
}

// The list must already be in this order, as the scan stops at the first greater name. Equal names
// are passed over, so "APPLE" added to "apple", "Banana" lands between them.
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
