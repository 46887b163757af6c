#pragma once

#include "foundation/LTypes.h"

class LProfile;
class LRecord;
class LWindow;

// What the two row dialogs (selling; receiving and returning) share: the item,
// description, location, quantity and amount fields (ids 101 to 110).

// Places the fields with their labels.
void BuildRowDialogFields(LWindow* window, const char* quantityLabel, const char* amountLabel);
// Fills the item pull-down (101) with every code, case ignored, and selects
// the one equal to selected.
void FillItemCodes(LWindow* window, const LProfile* pProfile, const char* selected);
// Puts the item's catalogue price (or cost) at the currency digits into the
// field, as money text.
void ShowCatalogueAmount(LWindow* window, const LProfile* pProfile, const LRecord& item, i32 id, bool bCost);
