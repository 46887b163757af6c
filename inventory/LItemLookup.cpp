/*
 * Finds items, categories and locations by name and works out stock, including what a built item
 * can draw from its parts. An item code goes first to a process-wide cache of keys, then to the
 * item catalogue, and the record opened must bear the exact code before it is accepted. Categories
 * and locations are found by walking their tables. The bill of materials functions load each part
 * through the same item lookup and let the scarcest part limit the result.
 */
#include "inventory/LItemLookup.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/LFormat.h"
#include "foundation/LLockObject.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringMap.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemCatalogue.h"
#include "inventory/LItemRows.h"
#include "inventory/LProfile.h"

namespace {

// The process-wide item code cache and its lock.
struct ItemCodeCache {
  // Held around each use of keysByCode, but not while records are opened, so a slow read does not
  // keep other threads from the cache.
  LLockObject lock;
  // Entries are only hints. They are stored by code alone, without the items table, and may
  // outlive a rename, so LoadItemByCode checks the record behind each one.
  LStringMap keysByCode;
};

ItemCodeCache& Cache() {
  static ItemCodeCache* pCache = new ItemCodeCache;  // lives to the end of the process
  return *pCache;
}

// The test and the copy share one hold of the lock, so a clear on another thread cannot fall
// between them. An entry with an empty key counts as a miss.
bool CachedKey(const char* code, char key[kLTextSize]) {
  ItemCodeCache& cache = Cache();
  LLockHolder hold(cache.lock);
  if (!cache.keysByCode.Contains(code)) return false;
  cache.keysByCode.GetInto(code, "", key);
  return key[0] != 0;
}

void RememberKey(const char* code, const char* key) {
  if (!code[0]) return;
  ItemCodeCache& cache = Cache();
  LLockHolder hold(cache.lock);
  // The pointer Get returns is used only while the lock is held, and the map is written only when
  // the key differs.
  if (std::strcmp(cache.keysByCode.Get(code, ""), key) != 0) cache.keysByCode.Set(code, key);
}

// Walks the records of a table into out until visit returns true; out then
// stays loaded and bound, otherwise it ends released.
template <class F>
bool FindRecord(const char* tablePath, LRecord* out, const F& visit) {
  auto pEnum = LRecordTable::Enumerate(tablePath, out);
  bool bFound = false;
  while (out->IsBound()) {
    if (visit(out)) {
      // Leaves before Next, which would load the following record over the match.
      bFound = true;
      break;
    }
    pEnum->Next(out);
  }
  return bFound;
}

// Rows of an ordinary item, or the computed rows of a built one.
void ItemStockRows(const LProfile* pProfile, const LRecord* item, LocationQuantityList* rows) {
  LStringLong text;
  if (RecordHasBillOfMaterials(item)) {
    BuildBomLocationsAndQuantities(item, pProfile, &text);
  } else {
    item->GetStringLong(kItemLocationsAndQuantities, "", &text);
  }
  ParseLocationsAndQuantities(rows, text.c_str());
}

// Whole units of a part's row: the quantity over the part's quantity per unit,
// the fraction dropped towards zero; 0 when the quantity per unit is not above 0.
double PartUnits(double quantity, double perUnit) {
  // Written as a negated test so that a NaN gives 0 as well. A stock of 7 at 2 per unit is 3.5, so
  // 3 whole units.
  if (!(perUnit > 0)) return 0;
  return std::trunc(quantity / perUnit);
}

}  // namespace

bool ItemCodeExists(const LProfile* pProfile, const char* code) {
  return LItemCatalogue::For(pProfile->pItems->Path()).CodeExists(code);
}

// Releases out first, so a record it held is let go even when the code is null or empty. On true,
// out stays open on the item's record.
bool LoadItemByCode(const LProfile* pProfile, LRecord* out, const char* code) {
  out->Release();
  if (!code || !code[0]) return false;
  const char* itemsPath = pProfile->pItems->Path();
  char key[kLTextSize];
  char name[kLTextSize];
  // The cached key counts only if its record still opens and still has this exact code; after a
  // rename or deletion the search goes on to the catalogue.
  if (CachedKey(code, key) && out->Open(itemsPath, key)) {
    out->GetString(kItemName, "", name);
    if (std::strcmp(name, code) == 0) return true;
    out->Release();
  }
  // A miss: the catalogue knows every item's code (the record files read
  // again only where they changed), so neither a code no item has nor one
  // written since by another program costs a reading of every item.
  std::string found;
  if (!LItemCatalogue::For(itemsPath).KeyOfCode(code, &found) || !out->Open(itemsPath, found.c_str())) return false;
  // The record decides: it may have changed since the catalogue read it.
  out->GetString(kItemName, "", name);
  // The comparison is exact, so an item whose code differs only in case is refused here as well.
  if (std::strcmp(name, code) != 0) {
    out->Release();
    return false;
  }
  // Remembered only once the record has confirmed the code, so that the next load can skip the
  // catalogue.
  RememberKey(code, found.c_str());
  return true;
}

// A failure is told in one of two ways: an item the catalogue knows is reported as in use,
// anything else with the caller's missing text. On success message is left as it was.
bool LoadItemToChange(const LProfile* pProfile, LRecord* out, const char* code, const char* missing,
                      char message[kLTextSize]) {
  if (LoadItemByCode(pProfile, out, code)) return true;
  // The catalogue reads record files without their lock: it knows an item
  // whose record another writer holds.
  std::string key;
  if (code && code[0] && LItemCatalogue::For(pProfile->pItems->Path()).KeyOfCode(code, &key)) {
    FormatItemInUse(code, message);
    return false;
  }
  LStrCopyN(message, missing, kLTextSize);
  return false;
}

void FormatItemInUse(const char* code, char message[kLTextSize]) {
  LFormatToBuffer(message, kLTextSize,
                  "The item %s is in use elsewhere and could not be changed. Nothing was saved; please try again.",
                  code);
}

// Later loads go through the catalogue again and refill the cache one code at a time.
void ClearItemCodeCache() {
  ItemCodeCache& cache = Cache();
  LLockHolder hold(cache.lock);
  cache.keysByCode.Clear();
}

// An empty name is refused before the walk because it would match a record that has no name.
// Otherwise the first record with exactly this name, case included, is taken.
bool FindCategoryByName(const char* categoriesTable, LRecord* out, const char* name) {
  if (!name || !name[0]) {
    out->Release();
    return false;
  }
  return FindRecord(categoriesTable, out, [name](LRecord* record) {
    char text[kLTextSize];
    record->GetString(kItemName, "", text);
    return std::strcmp(text, name) == 0;
  });
}

// Unlike categories, locations match ignoring case: "main" finds "Main". When several names differ
// only in case, the first in table order wins.
bool FindLocationByName(const char* locationsTable, LRecord* out, const char* name) {
  if (!name || !name[0]) {
    out->Release();
    return false;
  }
  return FindRecord(locationsTable, out, [name](LRecord* record) {
    char text[kLTextSize];
    record->GetString(kLocationName, "", text);
    return strcasecmp(text, name) == 0;
  });
}

// Leaves out empty when the key is empty or its record cannot be loaded, so callers that compare
// names see such a location as "".
void GetLocationName(const LProfile* pProfile, const char* locationKey, char out[kLTextSize]) {
  out[0] = 0;
  LRecord location;
  if (locationKey[0] && LRecordTable::LoadRecord(pProfile->TablePath(kTableLocations), locationKey, &location)) {
    location.GetString(kLocationName, "", out);
  }
}

void GetCategoryName(const LProfile* pProfile, const char* categoryKey, char out[kLTextSize]) {
  out[0] = 0;
  LRecord category;
  if (categoryKey[0] && LRecordTable::LoadRecord(pProfile->TablePath(kTableCategories), categoryKey, &category)) {
    category.GetString(kItemName, "", out);
  }
}

void GetItemCategoryName(const LRecord* item, const LProfile* pProfile, char out[kLTextSize]) {
  char key[kLTextSize];
  item->GetString(kItemCategory, "", key);
  GetCategoryName(pProfile, key, out);
}

// The first row whose location has exactly this name decides, and no such row gives 0. Each row
// looked at loads its location record to learn the name. Any which other than ideal or warning
// gives the quantity.
double GetItemLocationQuantity(const LProfile* pProfile, const LRecord* item, const char* locationName, int which) {
  LocationQuantityList rows;
  ItemStockRows(pProfile, item, &rows);
  char name[kLTextSize];
  for (const LocationQuantity* row = rows.first; row; row = row->next) {
    GetLocationName(pProfile, row->locationId, name);
    if (std::strcmp(name, locationName) != 0) continue;
    if (which == kStockIdeal) return row->idealQuantity;
    if (which == kStockWarning) return row->warnQuantity;
    return row->quantity;
  }
  return 0;
}

// Leaves out untouched when no item has the code, so the caller must set it beforehand. It is
// emptied when the code exists but its record could not be loaded, or when no location has stock.
void FindFirstLocationWithStock(const LProfile* pProfile, const char* itemCode, char out[kLTextSize]) {
  LRecord item;
  if (!LoadItemByCode(pProfile, &item, itemCode)) {
    // The code may differ only in case from the item's.
    if (!ItemCodeExists(pProfile, itemCode)) return;
  }
  out[0] = 0;
  if (!item.IsBound()) return;
  LRecord location;
  // The visitor does the work: it copies the name and stops the walk at the first location, in
  // table order, with a quantity above 0.
  FindRecord(pProfile->TablePath(kTableLocations), &location, [&](LRecord* record) {
    char name[kLTextSize];
    record->GetString(kLocationName, "", name);
    if (GetItemLocationQuantity(pProfile, &item, name, kStockQuantity) > 0) {
      LStrCopyN(out, name, kLTextSize);
      return true;
    }
    return false;
  });
}

// Takes the smallest ratio of stock to quantity per unit over the parts and rounds down once at
// the end. A stock of 7 at 2 per unit gives 3.5 and a stock of 10 at 4 gives 2.5, so 2 units. A
// part that cannot be loaded, has no row at the location or has no stock there makes the result 0.
int BomBuildableQuantityAtLocation(const LProfile* pProfile, const char* locationName, const char* billOfMaterials,
                                   bool* pNoPartAtWarning) {
  bool bIgnored = true;
  // A caller that does not want the flag may pass null; the local takes its place, so the loop can
  // write without testing.
  if (!pNoPartAtWarning) pNoPartAtWarning = &bIgnored;
  *pNoPartAtWarning = true;
  BomEntryList parts;
  ParseBillOfMaterials(&parts, billOfMaterials ? billOfMaterials : "");
  if (parts.IsEmpty()) return 0;
  double minimum = 0;
  bool bHaveMinimum = false;
  char name[kLTextSize];
  for (const BomEntry* part = parts.first; part; part = part->next) {
    LRecord partItem;
    if (!LoadItemByCode(pProfile, &partItem, part->itemCode)) return 0;
    LocationQuantityList rows;
    LStringLong text;
    // Only the part's stored rows count. A part that is itself a built item is not worked out from
    // its own bill, so a bill that names its own item cannot recurse.
    partItem.GetStringLong(kItemLocationsAndQuantities, "", &text);
    ParseLocationsAndQuantities(&rows, text.c_str());
    bool bMatched = false;
    for (const LocationQuantity* row = rows.first; row; row = row->next) {
      GetLocationName(pProfile, row->locationId, name);
      if (std::strcmp(name, locationName) != 0) continue;
      bMatched = true;
      const double units = part->quantity > 0 ? row->quantity / part->quantity : 0;
      // Negative stock passes this test and can make the result negative, which
      // AppendBuiltItemRows drops with its test for fewer than 1 unit.
      if (units == 0) return 0;
      // The first ratio must be taken whatever its size, because the starting value of 0 would
      // otherwise stay the smallest.
      if (!bHaveMinimum || units < minimum) minimum = units;
      bHaveMinimum = true;
      // Once cleared the flag stays cleared: one part at its warning level is enough. The loop
      // goes on after a match, so locations that share a name all count and the lowest ratio
      // holds.
      if (row->idealQuantity > 0 && row->warnQuantity >= row->quantity) *pNoPartAtWarning = false;
    }
    if (!bMatched) return 0;
  }
  return static_cast<int>(std::floor(minimum));
}

// Only the first part's locations can appear, as a unit needs every part in the same place; the
// other parts can only lower their quantities. Rows are matched by location key, not by name. The
// result is empty when there are no parts or the first one cannot be loaded.
void BuildBomLocationsAndQuantities(const LRecord* bomItem, const LProfile* pProfile, LStringLong* out) {
  out->Clear();
  LStringLong text;
  bomItem->GetStringLong(kItemBillOfMaterials, "", &text);
  BomEntryList parts;
  ParseBillOfMaterials(&parts, text.c_str());
  if (parts.IsEmpty()) return;

  // The first part's locations, in reverse order of its rows.
  LocationQuantityList result;
  {
    LRecord first;
    if (!LoadItemByCode(pProfile, &first, parts.first->itemCode)) return;
    first.GetStringLong(kItemLocationsAndQuantities, "", &text);
    LocationQuantityList rows;
    ParseLocationsAndQuantities(&rows, text.c_str());
    for (const LocationQuantity* row = rows.first; row; row = row->next) {
      LocationQuantity* unit = new LocationQuantity;
      LStrCopyN(unit->locationId, row->locationId, sizeof unit->locationId);
      unit->quantity = PartUnits(row->quantity, parts.first->quantity);
      unit->next = result.first;
      result.first = unit;
    }
  }
  for (const BomEntry* part = parts.first->next; part; part = part->next) {
    LRecord partItem;
    LocationQuantityList rows;
    // A part that cannot be loaded leaves rows empty, so units stays 0 below and every quantity
    // above 0 falls to 0; the locations remain listed.
    if (LoadItemByCode(pProfile, &partItem, part->itemCode)) {
      partItem.GetStringLong(kItemLocationsAndQuantities, "", &text);
      ParseLocationsAndQuantities(&rows, text.c_str());
    }
    for (LocationQuantity* unit = result.first; unit; unit = unit->next) {
      double units = 0;
      for (const LocationQuantity* row = rows.first; row; row = row->next) {
        if (std::strcmp(row->locationId, unit->locationId) == 0) {
          units = PartUnits(row->quantity, part->quantity);
          break;
        }
      }
      // If the first part allows 3 units and this one has 7 in stock at 3 per unit, 2.33 is cut to
      // 2 and the quantity becomes 2.
      if (units < unit->quantity) unit->quantity = units;
    }
  }
  char number[kLTextSize];
  for (const LocationQuantity* unit = result.first; unit; unit = unit->next) {
    FormatFixedInvariant(number, unit->quantity, 5);
    // Each entry ends with a comma, the last one too. The last two fields are fixed at 0, as only
    // the quantity is worked out from the parts.
    out->AppendFormat("\"%s/%s/0/0\",", unit->locationId, number);
  }
}

// The codes are lowered here so that ItemCodeListContains can compare exactly; that function
// lowers only the code it is given and expects a list made this way.
void ListItemCodesLower(const LProfile* pProfile, LStringListTemplate<char>* out) {
  out->Clear();
  LRecord item;
  auto pEnum = LRecordTable::Enumerate(pProfile->pItems->Path(), &item);
  char name[kLTextSize];
  while (item.IsBound()) {
    item.GetString(kItemName, "", name);
    out->AddString(LStrToLower(name));
    pEnum->Next(&item);
  }
}

bool ItemCodeListContains(const LStringListTemplate<char>* list, const char* code) {
  char lower[kLTextSize];
  LStrCopyN(lower, code, sizeof lower);
  LStrToLower(lower);
  // Counts from count down to 1 and reads i - 1, because an unsigned index that ran to 0 inclusive
  // would wrap round and not end.
  for (u64 i = list->count; i > 0; --i) {
    if (std::strcmp((*list)[i - 1], lower) == 0) return true;
  }
  return false;
}

// Bills name their parts by code, so the key is first turned into the item's code, and then every
// built item's bill is searched for it until one matches.
bool IsItemInAnyBillOfMaterials(const LProfile* pProfile, const char* itemKey) {
  if (itemKey == nullptr || itemKey[0] == 0) return false;
  const char* table = pProfile->TablePath(kTableItems);
  char code[kLTextSize];
  {
    // Kept in its own scope so that this record is gone before the walk, which passes over the
    // same item again.
    LRecord item;
    if (!LRecordTable::LoadRecord(table, itemKey, &item)) return false;
    item.GetString(kItemName, "", code);
  }
  // Without a code the item cannot be named by a bill, and an empty code would match any part
  // entry whose code is empty.
  if (code[0] == 0) return false;
  bool bFound = false;
  LRecord record;
  auto pEnum = LRecordTable::Enumerate(table, &record);
  while (record.IsBound() && !bFound) {
    if (RecordHasBillOfMaterials(&record)) {
      LStringLong bill;
      record.GetStringLong(kItemBillOfMaterials, "", &bill);
      BomEntryList list;
      ParseBillOfMaterials(&list, bill.c_str());
      for (const BomEntry* p = list.first; p != nullptr && !bFound; p = p->next) {
        // Ignores case, so a bill that writes the code as "ab1" still counts as using item "AB1".
        bFound = strcasecmp(p->itemCode, code) == 0;
      }
    }
    pEnum->Next(&record);
  }
  return bFound;
}
