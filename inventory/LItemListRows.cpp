#include "inventory/LItemListRows.h"

#include <cctype>
#include <cstring>

#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemRows.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"

namespace {

bool IsActive(const char* filter) {
  return filter && filter[0] && std::strcmp(filter, "All") != 0;
}

std::string Lower(const char* text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string OneLine(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (p[0] == '\r' && p[1] == '\n') {
      out += ' ';
      ++p;
      continue;
    }
    out += *p;
  }
  return out;
}

std::string Quantity(const LProfile* pProfile, double value) {
  char text[kLTextSize];
  FormatQuantity(pProfile, text, value);
  return text;
}

// The columns every row of the item shares.
LItemListRow ItemColumns(const LProfile* pProfile, const LRecord& record) {
  const LItemView item(record);
  LItemListRow row;
  row.itemKey = record.Key();
  char text[kLTextSize];
  item.Code(text);
  row.code = text;
  LStringLong description;
  item.Description(&description);
  row.description = OneLine(description.c_str());
  GetItemCategoryName(&record, pProfile, text);
  row.category = text;
  GetItemTaxName(pProfile, record.Key(), text);
  row.tax = text;
  const i32 digits = pProfile->CurrencyDigits;
  FormatAmount(pProfile, item.Cost(), item.CostDigits(digits), text, " ", /*bParenthesesForNegative=*/false,
               /*bWithSymbol=*/true);
  row.cost = text;
  FormatAmount(pProfile, item.Price(), item.PriceDigits(digits), text, " ", /*bParenthesesForNegative=*/false,
               /*bWithSymbol=*/true);
  row.price = text;
  item.Measure(text);
  row.measure = text;
  return row;
}

void AddEmptyRow(const LItemListFilter& filter, LItemListRow row, std::vector<LItemListRow>* out) {
  if (std::strcmp(filter.level, kLevelAboveWarning) == 0 || std::strcmp(filter.level, kLevelAboveZero) == 0) return;
  row.quantity = "0";
  row.bWarning = true;
  out->push_back(std::move(row));
}

void AddBuiltItemRows(const LProfile* pProfile, const LItemListFilter& filter, const LRecord& record,
                      const LItemListRow& columns, std::vector<LItemListRow>* out) {
  LStringLong bill;
  LItemView(record).BillOfMaterials(&bill);
  bool bCounted = false;
  LRecord location;
  auto locations = LRecordTable::Enumerate(pProfile->TablePath(kTableLocations), &location);
  while (location.IsBound()) {
    char name[kLTextSize];
    location.GetString(kLocationName, "", name);
    if (!IsActive(filter.location) || std::strcmp(name, filter.location) == 0) {
      bool bNoPartAtWarning = true;
      const int units = BomBuildableQuantityAtLocation(pProfile, name, bill.c_str(), &bNoPartAtWarning);
      if (units >= 1) {
        bCounted = true;
        const bool bWarning = !bNoPartAtWarning;
        const bool bListed = std::strcmp(filter.level, kLevelBelowWarning) == 0   ? bWarning
                             : std::strcmp(filter.level, kLevelAboveWarning) == 0 ? !bWarning
                                                                                  : true;
        if (bListed) {
          LItemListRow row = columns;
          row.location = name;
          row.quantity = Quantity(pProfile, units);
          row.bWarning = bWarning;
          out->push_back(std::move(row));
        }
      }
    }
    locations->Next(&location);
  }
  if (!bCounted) AddEmptyRow(filter, columns, out);
}

void AddStockRows(const LProfile* pProfile, const LItemListFilter& filter, const LRecord& record,
                  const LItemListRow& columns, std::vector<LItemListRow>* out) {
  LStringLong text;
  LItemView(record).StockRows(&text);
  LocationQuantityList rows;
  ParseLocationsAndQuantities(&rows, text.c_str());
  if (rows.IsEmpty()) {
    AddEmptyRow(filter, columns, out);
    return;
  }
  for (const LocationQuantity* entry = rows.first; entry; entry = entry->next) {
    char name[kLTextSize];
    GetLocationName(pProfile, entry->locationId, name);
    if (IsActive(filter.location) && std::strcmp(name, filter.location) != 0) continue;
    const double quantity = entry->quantity, warning = entry->warnQuantity, ideal = entry->idealQuantity;
    if (std::strcmp(filter.level, kLevelBelowWarning) == 0 && !(quantity <= warning && ideal != 0)) continue;
    if (std::strcmp(filter.level, kLevelAboveWarning) == 0 && !(warning < quantity || ideal == 0)) continue;
    if (std::strcmp(filter.level, kLevelAboveZero) == 0 && !(quantity > 0)) continue;
    LItemListRow row = columns;
    row.location = name;
    row.quantity = Quantity(pProfile, quantity);
    row.bWarning = ideal > 0 && warning >= quantity;
    out->push_back(std::move(row));
  }
}

}  // namespace

void ListItemRows(const LProfile* pProfile, const LItemListFilter& filter, std::vector<LItemListRow>* out) {
  out->clear();
  const std::string search = Lower(filter.search ? filter.search : "");
  LRecord record;
  auto items = LRecordTable::Enumerate(pProfile->TablePath(kTableItems), &record);
  while (record.IsBound()) {
    const LItemView item(record);
    char text[kLTextSize];
    bool bSkip = false;
    if (IsActive(filter.category)) {
      GetItemCategoryName(&record, pProfile, text);
      bSkip = std::strcmp(text, filter.category) != 0;
    }
    if (!bSkip && IsActive(filter.subcategory)) {
      item.SubCategory(text);
      bSkip = std::strcmp(text, filter.subcategory) != 0;
    }
    if (!bSkip && !search.empty()) {
      item.Code(text);
      LStringLong description;
      item.Description(&description);
      bSkip =
          Lower(text).find(search) == std::string::npos && Lower(description.c_str()).find(search) == std::string::npos;
    }
    if (!bSkip) {
      const LItemListRow columns = ItemColumns(pProfile, record);
      if (RecordHasBillOfMaterials(&record)) {
        AddBuiltItemRows(pProfile, filter, record, columns, out);
      } else {
        AddStockRows(pProfile, filter, record, columns, out);
      }
    }
    items->Next(&record);
  }
}
