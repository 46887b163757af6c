/*
 * Turns the editor's rows into the text of an item's bill of materials and stores it in the item's
 * record. BillOfMaterialsText merges and formats the rows without touching any record;
 * SaveBillOfMaterials builds that text first, then checks that the item exists and updates it.
 */
#include "inventory/LBillOfMaterialsSave.h"

#include <cmath>

#include "foundation/LRecord.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemRows.h"
#include "inventory/LProfile.h"

void BillOfMaterialsText(const LProfile* pProfile, const std::vector<LBillPartInput>& rows, bool bLaterPartsFirst,
                         bool bWholeWithoutDecimals, LStringLong* out) {
  std::vector<LBillPartInput> parts;
  for (const LBillPartInput& row : rows) {
    if (row.code.empty()) continue;
    bool bMerged = false;
    for (LBillPartInput& part : parts) {
      if (part.code == row.code) {
        part.quantity += row.quantity;
        bMerged = true;
      }
    }
    // With bLaterPartsFirst, rows A, B, A become B, A: the second A only adds its quantity to the
    // part already there and does not move it.
    if (!bMerged) parts.insert(bLaterPartsFirst ? parts.begin() : parts.end(), row);
  }
  out->Assign("");
  for (const LBillPartInput& part : parts) {
    char quantity[kLTextSize];
    // Tested on the merged quantity, so 1.5 and 1.5 of one part count as whole and are written as
    // 3.
    const bool bWhole = bWholeWithoutDecimals && part.quantity == std::floor(part.quantity);
    FormatFixedInvariant(quantity, part.quantity, bWhole ? 0 : pProfile->NumberOfDigitsAfterDecimalPoint);
    // The part's code as a quoted field: a quotation mark in it doubled, as
    // the list's reader takes it back. A "/" in it needs nothing: the
    // quantity follows the last "/".
    std::string code;
    // For example, the code 5"/A with a quantity written as 2 gives "5""/A/2", with its closing
    // comma.
    for (const char c : part.code) {
      if (c == '"') code += '"';
      code += c;
    }
    out->AppendFormat("\"%s/%s\",", code.c_str(), quantity);
  }
}

bool SaveBillOfMaterials(const LProfile* pProfile, const char* itemKey, const std::vector<LBillPartInput>& rows,
                         LRefusal* refusal) {
  LStringLong bill;
  BillOfMaterialsText(pProfile, rows, /*bLaterPartsFirst=*/true, /*bWholeWithoutDecimals=*/false, &bill);
  const char* items = pProfile->pItems->Path();
  LRecord probe;
  // This opening only tells a missing item from a failed write, so that each gets its own refusal.
  if (!itemKey || !itemKey[0] || !probe.Open(items, itemKey)) {
    refusal->Set("The item could not be found.");
    return false;
  }
  probe.Release();
  // Without bCreate, an item deleted since the check above is not brought back as a record holding
  // nothing but a bill.
  if (!LRecordTable::Update(items, itemKey, /*bCreate=*/false, [&](LRecord* pItem) {
        pItem->SetStringOrRemove(kItemBillOfMaterials, bill.c_str(), "");
        return true;
      })) {
    refusal->Set("The item could not be saved.");
    return false;
  }
  return true;
}
