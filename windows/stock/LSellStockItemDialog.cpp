/*
 * Edits one row of a sale in its own dialog. Choosing an item runs FillFromItem, which proposes a
 * price and lists just the locations that can supply it; that choice and each change of the
 * quantity then refresh the stock and warning lines. The row arrives as an LMovementRowEdit owned
 * by the caller, and OnOK writes to it only after quantity, stock and price have passed. The stock
 * check is left to the owning sell dialog, since that one can see the other rows.
 */
#include "windows/stock/LSellStockItemDialog.h"

#include <strings.h>

#include <string>
#include <vector>

#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemRows.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "views/LGuiColor.h"
#include "windows/stock/LSellStockDialog.h"
#include "windows/stock/StockRowDialogParts.h"
#include "windows/stock/StockWindowLists.h"

namespace {

constexpr u32 kCmdItemChosen = 255;
constexpr u32 kCmdQuantityChanged = 107;

}  // namespace

LSellStockItemDialog::LSellStockItemDialog(LProfile* pProfile, LSellStockDialog* pParent)
    : pProfile_(pProfile), pParent_(pParent) {}

// The row must be stored before the dialog runs, because OnCreate reads it. Only the pointer is
// kept, so the row has to outlive the run.
bool LSellStockItemDialog::Run(QWidget* parentView, LMovementRowEdit* edit) {
  edit_ = edit;
  return RunStockDialog(this, parentView, 480, 332, "Edit Sell Stock Item", &Build);
}

void LSellStockItemDialog::Build(LWindow* window, i32 x, i32 y, i32 flags) {
  BuildRowDialogFields(window, "Sell Quantity:", "Price:");
  LStaticTextFormat label;
  window->AddStaticText(kInStockId, "", &label, 150, 230, 300, 20);
  window->AddStaticText(kWarningId, "", &label, 150, 252, 300, 20);
  window->CreateOKCancelHelpButtons();
  window->ShowItem(i32(kLCmdHelp), false);
}

void LSellStockItemDialog::OnCreate() {
  if (edit_->bIsNew) SetTitle("Add New Sell Stock Item");
  SetItemText(kDescriptionId, edit_->description.c_str());
  FillItemCodes(this, pProfile_, edit_->szItemCode);
  SetPullDownListChangeCommand(kItemId, i32(kCmdItemChosen));
  SetTextChangeCommand(kQuantityId, i32(kCmdQuantityChanged));
  LRecord item;
  if (LoadItemByCode(pProfile_, &item, edit_->szItemCode)) {
    // This rebuilds the location list and selects its first entry, so the row's own location can
    // be selected only afterwards.
    FillFromItem(edit_->szItemCode);
    SelectPullDownListItemByText(kLocationId, edit_->szLocation);
    SetItemText(kQuantityId, edit_->szQuantity);
    ShowCatalogueAmount(this, pProfile_, item, kPriceId, /*bCost=*/false);
  }
  UpdateStockLines();
}

// Loads description, price and locations for an item code. An unknown code returns before any
// control is touched, leaving the previous item's values on display.
void LSellStockItemDialog::FillFromItem(const char* code) {
  if (!ItemCodeExists(pProfile_, code)) return;
  LRecord item;
  if (!LoadItemByCode(pProfile_, &item, code)) return;
  LStringLong description;
  item.GetStringLong(kItemDescription, "", &description);
  SetItemText(kDescriptionId, description.c_str());
  ShowCatalogueAmount(this, pProfile_, item, kPriceId, /*bCost=*/false);
  // The old entries belong to the previous item and may hold none of the new one.
  ClearPullDownList(kLocationId);
  std::vector<std::string> names;
  LStringLong bill;
  item.GetStringLong(kItemBillOfMaterials, "", &bill);
  for (const std::string& name : TableFieldValues(pProfile_, kTableLocations, kLocationName)) {
    const double stock = RecordHasBillOfMaterials(&item)
                             ? double(BomBuildableQuantityAtLocation(pProfile_, name.c_str(), bill.c_str(), nullptr))
                             : GetItemLocationQuantity(pProfile_, &item, name.c_str(), kStockQuantity);
    // Locations with nothing to sell are left out. With stock of 4, 0 and 2 at three locations the
    // list gets two names; with none anywhere it stays empty and nothing is selected.
    if (stock > 0) names.push_back(name);
  }
  SortIgnoringCase(&names);
  for (const std::string& name : names) (void)AddPullDownListItem(kLocationId, name.c_str());
  if (!names.empty()) SetPullDownListSelection(kLocationId, 0);
}

// Shows the item's overall stock and warning quantity, not those of the chosen location. Both
// lines are hidden while the selected code loads no item.
void LSellStockItemDialog::UpdateStockLines() {
  char code[kLTextSize];
  GetPullDownListSelectedText(kItemId, code);
  LRecord item;
  if (!LoadItemByCode(pProfile_, &item, code)) {
    ShowItem(kInStockId, false);
    ShowItem(kWarningId, false);
    return;
  }
  const double quantity = item.GetDouble(kItemQuantity);
  const double warning = item.GetDouble(kItemWarnQuantity);
  char typedText[kLTextSize];
  GetItemText(kQuantityId, typedText);
  // The stock line follows the box as OK would read it (0 while it is none).
  double typed = 0;
  (void)ReadEnteredQuantity(pProfile_, typedText, &typed);
  char number[kLTextSize], line[2 * kLTextSize];
  LLocaleFormatFloatToText(pProfile_, number, quantity);
  snprintf(line, sizeof line, "Items In Stock: %s", number);
  SetStaticText(kInStockId, line);
  LLocaleFormatFloatToText(pProfile_, number, warning);
  snprintf(line, sizeof line, "Warning Quantity: %s", number);
  SetStaticText(kWarningId, line);
  const LRGBColor red{0xff00, 0, 0};
  const LRGBColor black{0, 0, 0};
  // Red means the sale would leave less than the warning quantity. With 10 in stock and a warning
  // quantity of 5, selling 5 leaves 5 and stays black, while selling 6 leaves 4 and turns red.
  SetStaticTextColor(kInStockId, warning > quantity - typed ? &red : &black);
  ShowItem(kInStockId, true);
  ShowItem(kWarningId, true);
}

void LSellStockItemDialog::OnCommand(u32 command, u32 extraDetail) {
  if (command == kCmdItemChosen || command == kCmdQuantityChanged) {
    char code[kLTextSize];
    GetPullDownListSelectedText(kItemId, code);
    // Only a new item refills the fields. Doing so on a quantity change as well would reset the
    // chosen location and the typed price at each edit.
    if (command == kCmdItemChosen) FillFromItem(code);
    UpdateStockLines();
    return;
  }
  LDialog::OnCommand(command, extraDetail);
}

bool LSellStockItemDialog::OnOK() {
  char quantityText[kLTextSize];
  char message[kLTextSize];
  GetItemText(kQuantityId, quantityText);
  double quantity = 0;
  if (!ReadDialogQuantity(pProfile_, quantityText, &quantity, message)) {
    ShowBubbleTipAtControl(kQuantityId, message);
    return false;
  }
  char code[kLTextSize], location[kLTextSize];
  GetPullDownListSelectedText(kItemId, code);
  GetPullDownListSelectedText(kLocationId, location);
  // The row's own index is passed so that its old quantity is not counted beside the new one. With
  // 10 in stock, this row at 4 and another at 3, entering 7 fits, as 7 and 3 make 10; counting the
  // old 4 too would refuse it.
  if (!pParent_->IsStockAvailable(code, location, edit_->iRow, quantity)) {
    ShowBubbleTipAtControl(kQuantityId, "Not enough items in stock.");
    return false;
  }
  char priceText[kLTextSize];
  GetItemText(kPriceId, priceText);
  i64 price = 0;
  if (!ReadDialogAmount(pProfile_, priceText, &price, message)) {
    ShowBubbleTipAtControl(kPriceId, message);
    return false;
  }
  if (price < 0) {
    ShowBubbleTipAtControl(kPriceId, "The value must be positive.");
    return false;
  }
  // Nothing is written to the row above this point, so a refused OK leaves it as it came.
  LStrCopyN(edit_->szItemCode, code, sizeof edit_->szItemCode);
  LStrCopyN(edit_->szLocation, location, sizeof edit_->szLocation);
  LLocaleFormatFloatToText(pProfile_, edit_->szQuantity, quantity);
  edit_->iAmount = price;
  LStringLong description;
  GetItemTextLong(kDescriptionId, &description);
  edit_->description = description.c_str();
  return true;
}
