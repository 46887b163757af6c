#pragma once

#include "foundation/LStringListTemplate.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

class LProfile;
class LRecord;

// Look-ups of items by code, of categories and locations by name, and the
// stock of an item at a named location (built items included).
//
// Item codes are unique ignoring case. Exact look-ups by code go through one
// process-wide code-to-key cache shared by every business and thread and held
// under one lock; a cached key is trusted only after its record has been
// loaded and its code compared, so the cache can never hand back a wrong item,
// only save asking the item catalogue.

// True when an item's code equals code ignoring case (through the process's
// item catalogue, which reads only the record files changed since).
[[nodiscard]] bool ItemCodeExists(const LProfile* pProfile, const char* code);
// Loads (and binds) the item whose code equals code exactly; false and out
// released when there is none or the code is empty. A miss asks the item
// catalogue (no record file read but those changed since) and caches the key.
[[nodiscard]] bool LoadItemByCode(const LProfile* pProfile, LRecord* out, const char* code);
// LoadItemByCode for an item a user action is about to change; when it does
// not load, message says why: missing when no item has the code, or that the
// item of that code is in use (its record held by another writer for longer
// than the lock wait).
[[nodiscard]] bool LoadItemToChange(const LProfile* pProfile, LRecord* out, const char* code, const char* missing,
                                    char message[kLTextSize]);
// The message of an item that could not be changed because its record is in use.
void FormatItemInUse(const char* code, char message[kLTextSize]);
// Forgets every cached code (tests, and a business restored from a backup).
void ClearItemCodeCache();

// The category whose Name equals name exactly (empty: none); out loaded and bound.
[[nodiscard]] bool FindCategoryByName(const char* categoriesTable, LRecord* out, const char* name);
// The location whose Name equals name ignoring case (empty: none); out loaded and bound.
[[nodiscard]] bool FindLocationByName(const char* locationsTable, LRecord* out, const char* name);
// The Name of the location of that key; "" when there is no such record.
void GetLocationName(const LProfile* pProfile, const char* locationKey, char out[kLTextSize]);
// The Name of the item's category; "" for none or a missing category.
// The name of the category of key; empty when there is none.
void GetCategoryName(const LProfile* pProfile, const char* categoryKey, char out[kLTextSize]);
void GetItemCategoryName(const LRecord* item, const LProfile* pProfile, char out[kLTextSize]);

// What GetItemLocationQuantity reads of a stock row.
inline constexpr int kStockQuantity = 0;
inline constexpr int kStockIdeal = 1;
inline constexpr int kStockWarning = 2;
// The value of the item's first stock row whose location Name equals
// locationName exactly (rows of a built item are computed from its parts); 0
// when there is none.
[[nodiscard]] double GetItemLocationQuantity(const LProfile* pProfile, const LRecord* item, const char* locationName,
                                             int which);
// Leaves out unchanged when no item has the code (ignoring case); otherwise the
// name of the first location, in store order, where the item has more than 0,
// or "".
void FindFirstLocationWithStock(const LProfile* pProfile, const char* itemCode, char out[kLTextSize]);

// Whole units of a built item that its parts' stock at the location allows; 0
// for an empty bill, a missing part or a part without a row there.
// *pNoPartAtWarning (may be null) becomes false when a part's row there has an
// ideal level above 0 and a warning level at or above its quantity.
[[nodiscard]] int BomBuildableQuantityAtLocation(const LProfile* pProfile, const char* locationName,
                                                 const char* billOfMaterials, bool* pNoPartAtWarning);
// The computed stock rows of a built item: one per location of its first part
// (in reverse order of that part's rows), each the whole units every part
// allows there, as "\"<key>/<units, 5 decimals>/0/0\",".
void BuildBomLocationsAndQuantities(const LRecord* bomItem, const LProfile* pProfile, LStringLong* out);

// True when the code of the item of that key is named (ignoring case) in the
// bill of materials of some item, its own included; false for an empty or
// unknown key or an item without a code.
[[nodiscard]] bool IsItemInAnyBillOfMaterials(const LProfile* pProfile, const char* itemKey);

// The lower-cased codes of all items in store order (out is emptied first).
void ListItemCodesLower(const LProfile* pProfile, LStringListTemplate<char>* out);
// True when the lower-cased code (first 259 bytes) is in the list.
[[nodiscard]] bool ItemCodeListContains(const LStringListTemplate<char>* list, const char* code);
