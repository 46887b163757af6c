#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "inventory/LNumberText.h"
#include "inventory/LRefusal.h"

class LProfile;

// The checks and figures of the item sheet's smaller dialogs: a stock row of
// a location, a part of a bill of materials and the bill's calculated cost,
// and which items may take part in a bill.

// The fields a refusal of the checks below names.
inline constexpr char kRowFieldQuantity[] = "quantity";
inline constexpr char kRowFieldIdeal[] = "ideal";
inline constexpr char kRowFieldWarning[] = "warning";
inline constexpr char kRowFieldCost[] = "cost";

inline constexpr char kQuantityMustBePositive[] = "Quantity must be positive.";

// Where the item sheet's location row dialog and the browser's inventory page
// differ in checking a stock row: the words. Both read the numbers as every
// typed quantity is read (ReadQuantityAsStored).
struct LStockRowRules {
  const char* szQuantityInvalid;    // a quantity that is no number
  const char* szIdealInvalid;       // an ideal level that is no number
  const char* szWarningInvalid;     // a warning level that is no number
  const char* szWarningAboveIdeal;  // a warning level above the ideal level
};
// The location row dialog of the item sheet.
extern const LStockRowRules kLocationRowRules;
// The browser's item inventory page.
extern const LStockRowRules kInventoryPageRowRules;

// A stock row as typed. On success the texts are rewritten in the business's
// quantity format (FormatQuantity) and the numbers, rounded to the decimals
// the row keeps, read into the values. Each number must be a quantity a row
// holds (one that rounds to nothing is refused with kEnteredValueTooSmall),
// none below 0, and the warning level at most the ideal level; the first
// failing check refuses, naming its field.
struct LStockRowTexts {
  char quantity[kLTextSize] = {};
  char ideal[kLTextSize] = {};
  char warning[kLTextSize] = {};
  double quantityValue = 0;
  double idealValue = 0;
  double warningValue = 0;
};
[[nodiscard]] bool CheckStockRowTexts(const LProfile* pProfile, LStockRowTexts* row, LRefusal* refusal,
                                      const LStockRowRules& rules = kLocationRowRules);

// A part's quantity as typed, in the desktop's part dialog or on the
// browser's bill page: a quantity (ReadDialogQuantity, so rounded to the
// business's quantity decimals) not below 0. Refused with the dialog's words,
// naming kRowFieldQuantity.
[[nodiscard]] bool ReadBillPartQuantity(const LProfile* pProfile, const char* text, double* quantity,
                                        LRefusal* refusal);

// A part of a bill as typed: its quantity as ReadBillPartQuantity reads it
// (rewritten with the business's decimals); its unit cost text must not be
// negative (any "-"). *unitCost gets the cost at the currency digits.
[[nodiscard]] bool CheckBillPartTexts(const LProfile* pProfile, char quantity[kLTextSize], const char* costText,
                                      i64* unitCost, LRefusal* refusal);

// One row of a bill as listed: its unit cost text and its quantity text.
struct LBillCostRow {
  std::string unitCost;
  std::string quantity;
};
// The bill's cost: each unit cost at five digits times its quantity, rounded
// half up, summed at five digits; written with the currency symbol and a
// trailing blank at the currency digits.
void BillOfMaterialsCostText(const LProfile* pProfile, const std::vector<LBillCostRow>& rows, char out[kLTextSize]);

// The codes of the items a bill of the item of builtItemKey may hold: every
// other item without a bill of its own, sorted ignoring case (equal codes in
// the table's order).
void ListBillPartCandidates(const LProfile* pProfile, const char* builtItemKey, std::vector<std::string>* out);

// A bill of materials needs two items at least (the built one and a part).
inline constexpr char kNotEnoughItemsHeading[] = "Not enough items in inventory";
inline constexpr char kNotEnoughItems[] =
    "There must be at least two items in the inventory to create a Bill of Materials";
[[nodiscard]] bool EnoughItemsForBillOfMaterials(const LProfile* pProfile);

// True when the stored item of that key has a bill with at least one part
// (false for an empty or unknown key).
[[nodiscard]] bool ItemHasBillOfMaterials(const LProfile* pProfile, const char* itemKey);
