#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "inventory/LItemSave.h"

class LStringMap;

// What the two tabs of the browser's item editor share besides the save
// itself (SaveItem): the values carried from one tab to the other, the rules
// their texts are checked by, and the script pieces of the tab hand-over.
//
// A tab's values travel in the address of the other tab. An address that a
// reload, the browser's Back or a bookmark brings up again may carry none of
// them: a tab then shows (and saves) what is stored, never empty values.

// The names the item tab's values travel by, in the order they are written.
extern const char* const kWebItemTabValueNames[12];

// True when the address carries the inventory tab's stock rows: a row count
// "iCount" of digits and, for an item already stored (bStoredItem), the
// stamp "stockstamp" of the stock those rows were read from.
[[nodiscard]] bool CarriesStockRows(const LStringMap& values, bool bStoredItem);
// True when the address carries the item tab's values (its "itemcode").
[[nodiscard]] bool CarriesItemTabValues(const LStringMap& values);

// The rows carried, as typed: "location<j>" (text after "$"), "quantity<j>",
// "warnquantity<j>", "idealquantity<j>" (a missing number is "0") for
// j = 1 .. "iCount". They are read by the save's row rules, as rows typed on
// the inventory tab itself.
void ReadCarriedStockRowTexts(const LStringMap& values, std::vector<LItemStockRowText>* pOut);

// The rules of the item tab's texts, wherever they are saved from: the
// browser's item page rules, and a sub-category refused as the category
// dialog refuses it (a comma or a quotation mark).
[[nodiscard]] const LItemFormRules& WebItemFormRules();

// The script functions both tabs share: trimAll, getURLQueryString,
// getURLParam, hasURLParam, findTable, keyupHandler (for the bill of
// materials page; the tabs leave typed numbers as typed) and doOpenTab.
extern const char kWebItemTabScript[];
