#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "inventory/LRefusal.h"
#include "views/dialogs/LPropertyPage.h"

class LProfile;
class ItemInventoryPage;

// What the two pages of one item sheet share: the business, the caller's
// item key (empty for a new item; the saved key afterwards), the duplicate
// flag, the "Use Bill of Materials" state, the picture to keep and the
// fingerprint of the stock the rows were read from.
struct ItemSheetState {
  const LProfile* pProfile = nullptr;
  char* itemKey = nullptr;
  bool bDuplicate = false;
  bool bUseBillOfMaterials = false;
  char picture[kLTextSize] = {};        // the picture shown ("" none)
  char storedPicture[kLTextSize] = {};  // the picture the stored item names
  char stockStamp[33] = {};
  // Set when the save found the stock changed meanwhile: the inventory page
  // says so and shows the stock as it is now.
  bool bStockChanged = false;
  LRefusal refusal;

  // The key of the stored item the sheet edits ("" for a new item or a duplicate).
  const char* EditedKey() const { return bDuplicate ? "" : itemKey; }
};

// The "Item" page: code, description, category, prices, tax, measure, notes,
// web site, custom fields and the bill of materials. Its OK saves the whole
// sheet (both pages' fields) in one save of the item.
class ItemGeneralPage : public LPropertyPage {
 public:
  ItemGeneralPage(ItemSheetState* state, ItemInventoryPage* inventory) : pState(state), pInventory(inventory) {}

  void OnCreate() override;
  bool OnOK() override;
  void UpdateControls() override;
  void OnCommand(u32 command, u32 extraDetail) override;
  void OnHelp() override;
  void OnPageActivated() override;
  void OnPageDeactivated() override;

  static constexpr i32 kCodeId = 24601;
  static constexpr i32 kDescriptionId = 24605;
  static constexpr i32 kCategoryId = 24607;
  static constexpr i32 kCategoriesButtonId = 24609;
  static constexpr i32 kSubcategoryId = 24610;
  static constexpr i32 kUseBillId = 24613;
  static constexpr i32 kSelectItemsId = 24614;
  static constexpr i32 kCostId = 24617;
  static constexpr i32 kPriceId = 24619;
  static constexpr i32 kTaxId = 24621;
  static constexpr i32 kMeasureId = 24623;
  static constexpr i32 kMeasuresButtonId = 24625;
  static constexpr i32 kNotesId = 24627;
  static constexpr i32 kWebSiteId = 24629;
  static constexpr i32 kVisitId = 24631;
  static constexpr i32 kCustom1LabelId = 24632;
  static constexpr i32 kCustom1Id = 24633;
  static constexpr i32 kCustom2LabelId = 24634;
  static constexpr i32 kCustom2Id = 24635;
  static constexpr u32 kCmdCategoryChanged = 1003;
  static constexpr u32 kCmdTaxChanged = 1007;
  static constexpr u32 kCmdCostLeft = 2000;
  static constexpr u32 kCmdPriceLeft = 2001;

 private:
  void FillCategories();
  void FillMeasures();
  void PlaceCustomFields(const i32 (&labels)[2], const i32 (&inputs)[2]);
  void FillTaxes();
  void ShowSubcategories();
  void NormalizeAmount(i32 id);
  void ChooseCategory();
  void ChooseMeasure();
  void EditBillOfMaterials();
  void Visit();

  ItemSheetState* pState;
  ItemInventoryPage* pInventory;
  LStringLong bill;  // the parts, in the stored form
};
