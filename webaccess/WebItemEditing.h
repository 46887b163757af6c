#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"

class LProfile;
class LRecord;
class LStringMap;

// The saving rules shared by the two tabs of the browser's item editor: the
// stock rows, the category of an item, the fingerprint of an item's stock
// that guards a save against changes made since the rows were shown, and the
// script pieces of the tab hand-over.

// One stock row as typed: the location's name and the three numbers.
struct WebStockRowInput {
  std::string location;
  double quantity = 0;
  double warning = 0;
  double ideal = 0;
};

// Writes LocationsAndQuantities and the totals from the rows: rows of the same
// location are merged (the later one in front), rows of unknown locations
// only count in the totals; with bWarningEmail set a row at or below its
// warning level sets SendWaringEmail.
void ApplyStockRows(const LProfile* pProfile, LRecord* pItem, const std::vector<WebStockRowInput>& rows,
                    bool bWarningEmail);

// Reads the rows carried in a parameter list: "location<j>" (text after "$"),
// "quantity<j>", "warnquantity<j>", "idealquantity<j>" for j = 1 .. "iCount".
void ReadCarriedStockRows(const LProfile* pProfile, const LStringMap& values, std::vector<WebStockRowInput>* pOut);

// Finds the category named exactly szName (creating it), makes sure its
// sub-category list holds szSubcategory, and points the item at both. False
// when the category record could not be written.
[[nodiscard]] bool ApplyItemCategory(const LProfile* pProfile, LRecord* pItem, const char* szName,
                                     const char* szSubcategory);

// The fingerprint of an item's stock (its rows and totals) as 32 hex digits.
void ItemStockStamp(const LRecord& item, char out[33]);
// True when the stored item's stock still has the fingerprint szStamp (an
// empty stamp, or a new item, always passes).
[[nodiscard]] bool ItemStockUnchanged(const LProfile* pProfile, const char* szItemKey, const char* szStamp);
inline constexpr char kWebStockChangedMessage[] =
    "The stock of this item was changed by someone else after this page was shown. Nothing was saved; the current "
    "stock rows are shown now.";

// The script functions both tabs share: trimAll, getURLQueryString,
// getURLParam, findTable, keyupHandler and doOpenTab.
extern const char kWebItemTabScript[];
