#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/LTypes.h"
#include "inventory/LBillOfMaterialsSave.h"
#include "inventory/LItemSheetChecks.h"
#include "inventory/LRefusal.h"

class LProfile;
class LRecord;

// Saving an item from its editor: the general page (code, prices, category,
// texts) and the inventory page (stock rows, default supplier, warning
// e-mails). Both the desktop's item sheet and the browser's item tabs save
// through SaveItem.
//
// Stock rows typed on a page replace the item's stock only when nobody has
// changed that stock since the rows were shown: the page passes the stamp of
// the stock it showed, and the save compares it under the item's lock with
// the stock as stored.

// One stock row as typed: the location's name and the three numbers.
struct LItemStockRowInput {
  std::string location;
  double quantity = 0;
  double warning = 0;
  double ideal = 0;
};

inline constexpr char kItemStockChangedMessage[] =
    "The stock of this item was changed by someone else after this page was shown. Nothing was saved; the current "
    "stock rows are shown now.";

// The fields a refusal of SaveItem names.
inline constexpr char kItemFieldCode[] = "code";
inline constexpr char kItemFieldCost[] = "cost";
inline constexpr char kItemFieldPrice[] = "price";
inline constexpr char kItemFieldCategory[] = "category";
inline constexpr char kItemFieldSubcategory[] = "subcategory";
inline constexpr char kItemFieldStock[] = "stock";
inline constexpr char kItemFieldBillOfMaterials[] = "bill";
inline constexpr char kItemFieldItemTab[] = "itemtab";  // a text the item's other page should have had
inline constexpr char kItemFieldRows[] = "rows";        // the stock rows as a whole

// The writer's refusals of values no road should have let through (see
// SaveItem); the editors' own messages come first.
inline constexpr char kItemAmountOutOfRange[] = "The item value must be positive and less than %s.";
inline constexpr char kItemStockTooLarge[] = "The stock quantities are too large to be saved.";
inline constexpr char kItemLevelNegative[] = "The warning and ideal levels cannot be negative.";

// A new item saved from the browser's inventory tab carries the texts typed on
// its item tab; each must have been filled there, checked in this order.
struct LItemTabTexts {
  const char* code = "";
  const char* category = "";
  const char* cost = "";
  const char* price = "";
};
inline constexpr char kItemTabCodeMissing[] = "Please enter the items code in the Item tab.";
inline constexpr char kItemTabCategoryMissing[] = "Please select the items category in the Item tab.";
inline constexpr char kItemTabCostMissing[] = "Please enter the items unit cost in the Item tab.";
inline constexpr char kItemTabPriceMissing[] = "Please enter the items unit price in the Item tab.";

// One stock row as typed on a page, with its location's name.
struct LItemStockRowText {
  std::string location;
  LStockRowTexts numbers;
};

// The checks of an editor's typed texts, where the browser's item page and
// the desktop's item sheet differ. A null message skips its check. They run
// before any other check, in this order: code; cost text (and, unless
// bAmountLimitsLast, its limit); price text (likewise); quantities pending;
// category; subcategory; the amount limits when bAmountLimitsLast. The
// picture's type is checked once the code and stock checks have passed.
struct LItemFormRules {
  const char* szCodeMissing;        // an empty code (kItemFieldCode)
  const char* szCostInvalid;        // a cost that is no money text (kItemFieldCost)
  const char* szPriceInvalid;       // a price that is no money text (kItemFieldPrice)
  const char* szAmountTooLarge;     // 10^13 minor units or more; one "%s": the largest whole amount allowed
  bool bNegativeAmountRefused;      // a negative amount gets szAmountTooLarge too
  bool bAmountLimitsLast;           // the limits after the category checks
  const char* szQuantitiesPending;  // the form says its quantities are still to be added (kItemFieldCode)
  const char* szCategoryMissing;    // an empty category (kItemFieldCategory)
  const char* szCategoryAll;        // a category named "All"
  const char* szSubcategoryComma;   // a subcategory with a comma (kItemFieldSubcategory)
  const char* szSubcategoryAll;     // a subcategory named "All"
  const char* szPictureType;        // an uploaded picture not named .jpg, .bmp or .gif (the form as a whole)
  const char* szBillMissing;        // a built item without parts (kItemFieldBillOfMaterials)
};

// The browser's item page.
extern const LItemFormRules kItemPageRules;
// The desktop's item sheet (general page).
extern const LItemFormRules kItemSheetRules;

// What a save changes. A null text, or a part whose flag is off, leaves the
// stored field as it is; the optional texts (notes, web site, custom fields,
// supplier) are removed rather than stored empty.
struct LItemEdit {
  const char* code = nullptr;
  const char* description = nullptr;
  bool bRemoveEmptyDescription = false;  // else an empty description is stored empty
  bool bAmounts = false;
  i64 cost = 0;
  i32 costDigits = 0;
  i64 price = 0;
  i32 priceDigits = 0;
  bool bTaxRate = false;
  i32 taxRate = 0;
  const char* category = nullptr;  // its name; a new name becomes a category (with subcategory)
  const char* subcategory = "";
  // The category by its record key instead: the category's record and the
  // item's sub-category stay as they are (an import that made or found the
  // category itself). Ignored when category is set.
  const char* categoryKey = nullptr;
  const char* measure = nullptr;
  bool bMeasureToList = false;  // a measure not in the list of units is added to it (an empty one is not stored)
  const char* notes = nullptr;
  const char* webSite = nullptr;
  const char* customField1 = nullptr;
  const char* customField2 = nullptr;
  const char* supplier = nullptr;
  const char* supplierCode = nullptr;  // the supplier's part number (removed when empty)
  i32 warningEmail = -1;               // -1 unchanged, else 0 or 1
  // Makes the item's new picture file (once the checks have passed) and
  // writes its path; false refuses the save with pictureRefusal. None: the
  // picture stays.
  std::function<bool(char path[kLTextSize])> makePicture;
  const char* pictureRefusal = "";
  bool bRemovePicture = false;  // the item keeps no picture (the caller discards the file once saved)

  // The bill of materials, when bBillOfMaterials: a built item (bBuiltItem)
  // stores billParts (merged by code, in the order first seen) and keeps no
  // stock rows of its own (its rows and totals emptied); otherwise its bill
  // is removed.
  bool bBillOfMaterials = false;
  bool bBuiltItem = false;
  std::vector<LBillPartInput> billParts;

  // The supplier typed becomes a supplier of the business when none has its
  // name (ignoring case); one that has it takes the letters as typed.
  bool bSupplierToList = false;

  bool bStockRows = false;  // the rows below replace the stock rows and totals
  std::vector<LItemStockRowInput> rows;
  // Rows as typed, when rowRules is set: checked by those rules before any
  // other check (the first failing row refuses, naming the number's field of
  // LItemSheetChecks.h) and then saved as the rows above.
  const LStockRowRules* rowRules = nullptr;
  std::vector<LItemStockRowText> rowTexts;
  // A new item's texts from its other page (see LItemTabTexts); checked after
  // the rows, and only when the item is new.
  const LItemTabTexts* newItemTabTexts = nullptr;
  // The rows raise the warning flag by this setting (true) or by the item's
  // stored CheckWaringEmail (false).
  bool bRowsWarnBySetting = false;
  bool bRowsWarningEmail = false;
  bool bKeepBuiltItemStock = false;  // an item with a bill of materials keeps its (computed) stock
  // The stamp (ItemStockStamp) of the stock the rows were read from. Rows of
  // an existing item are saved only over that stock; without a stamp they
  // are refused as stale.
  const char* stockStamp = "";
  // No rows stand for one empty row at the business's first location, and a
  // row without a location name is at that location.
  bool bRowsAtFirstLocation = false;

  const char* codeExistsMessage = "An item with the same code already exists.";
  // The caller has already found the code to be no other item's, against a
  // list of every code read once (an import of many items), so the save
  // does not look through the whole table again.
  bool bCodeChecked = false;

  // The texts as typed, checked by rules (null: the caller has checked what
  // it set). costText and priceText, when set, are read into the amounts.
  const LItemFormRules* rules = nullptr;
  const char* costText = nullptr;
  const char* priceText = nullptr;
  bool bQuantitiesPending = false;
  const char* pictureName = nullptr;  // the uploaded picture's file name
};

// Saves the item of itemKey ("" for a new item) with the changes of edit.
// Checks first: the typed stock rows (edit.rowRules), a new item's other
// page (edit.newItemTabTexts), the form's texts (edit.rules), the item exists, a changed code is no other item's
// (ignoring case; edit.codeExistsMessage), the values fit the record (whatever the caller checked: an amount of
// 10^13 scaled units or more in size, or a negative one unless edit.rules take negatives, kItemAmountOutOfRange or
// the rules' message; a quantity not finite or of 10^13 or more in size, kItemStockTooLarge; a negative warning or
// ideal level, kItemLevelNegative; both at kItemFieldRows), the stock is unchanged since the rows were shown
// (kItemStockChangedMessage; rows of an existing item without edit.stockStamp too). Then the category and unit list
// entries, then the item. False with the refusal otherwise, and nothing written. savedKey gets the item's key.
[[nodiscard]] bool SaveItem(const LProfile* pProfile, const char* itemKey, const LItemEdit& edit,
                            char savedKey[kLTextSize], LRefusal* refusal);

// The fingerprint of an item's stock as 32 hex digits: how much each location
// holds with its warning and ideal levels, and the total. The order the rows
// are written in, and the decimals their numbers were written with, do not
// change it.
void ItemStockStamp(const LRecord& item, char out[33]);
// True when the stored item's stock still has the fingerprint stamp (an item
// that is not there passes; an empty stamp never does).
[[nodiscard]] bool ItemStockUnchanged(const LProfile* pProfile, const char* itemKey, const char* stamp);
