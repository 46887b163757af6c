#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "inventory/LRefusal.h"

class LProfile;
template <class C>
class LStringLongTemplate;

// Saving an item's bill of materials from the editor's rows.

// One row of the editor: a part's item code and how many of it one unit takes.
struct LBillPartInput {
  std::string code;
  double quantity = 0;
};

// The `BillOfMaterials` text of the rows: rows without a code are left out
// and rows of the same code become one (their quantities added). A part first
// seen later comes first when bLaterPartsFirst, else the parts keep the order
// they were first seen in. Quantities have the business's quantity decimals;
// with bWholeWithoutDecimals a whole quantity has none.
void BillOfMaterialsText(const LProfile* pProfile, const std::vector<LBillPartInput>& rows, bool bLaterPartsFirst,
                         bool bWholeWithoutDecimals, LStringLongTemplate<char>* out);

// Sets the item's `BillOfMaterials` from the rows: rows without a code are
// left out, rows of the same code become one (their quantities added), and a
// part first seen later comes first in the stored list; quantities are kept
// at the business's quantity decimals. No rows removes the bill. Made under
// the item's lock, so a stock change at the same moment is kept. False with
// the refusal when the item is gone ("The item could not be found.") or could
// not be written ("The item could not be saved.").
[[nodiscard]] bool SaveBillOfMaterials(const LProfile* pProfile, const char* itemKey,
                                       const std::vector<LBillPartInput>& rows, LRefusal* refusal);
