#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "inventory/LItemSave.h"

class LProfile;
class LStringMap;

// What the two tabs of the browser's item editor share besides the save
// itself (SaveItem): the stock rows carried from one tab to the other, and
// the script pieces of the tab hand-over.

// Reads the rows carried in a parameter list: "location<j>" (text after "$"),
// "quantity<j>", "warnquantity<j>", "idealquantity<j>" for j = 1 .. "iCount".
void ReadCarriedStockRows(const LProfile* pProfile, const LStringMap& values, std::vector<LItemStockRowInput>* pOut);

// The script functions both tabs share: trimAll, getURLQueryString,
// getURLParam, findTable, keyupHandler and doOpenTab.
extern const char kWebItemTabScript[];
