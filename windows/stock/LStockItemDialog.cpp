/*
 * Edits one row of a receipt or a return; the mode picks the captions, titles and help topics,
 * while the fields and checks are shared. OnCreate fills the controls from the caller's row,
 * choosing another item brings in that item's description and catalogue cost, and OnOK copies the
 * controls back once quantity and cost have passed. Unlike a sale, the location list does not
 * depend on the item: it holds the names in the locations table and is filled once.
 */
#include "windows/stock/LStockItemDialog.h"

#include <string>

#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "gui/LDialogTemplate.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "windows/stock/LStockMovementDialog.h"
#include "windows/stock/StockRowDialogParts.h"
#include "windows/stock/StockWindowLists.h"

namespace {

constexpr u32 kCmdItemChosen = 233;

}  // namespace

// The title given here is provisional, since OnCreate sets the one that fits the mode and whether
// the row is new. The row is borrowed from the caller and must be stored before the dialog runs.
bool LStockItemDialog::Run(QWidget* parentView, LMovementRowEdit* edit) {
  edit_ = edit;
  return RunStockDialog(this, parentView, 480, 280, "Edit Receive Stock Item", &Build);
}

void LStockItemDialog::Build(LWindow* window, i32 x, i32 y, i32 flags) {
  // Build is static and gets a plain window, so the mode has to be reached through a cast. It
  // holds because Run passes this very dialog.
  auto* dialog = static_cast<LStockItemDialog*>(window);
  BuildRowDialogFields(window, dialog->mode_ == Mode::kReturn ? "Return Quantity" : "Receive Quantity:", "Cost:");
  window->CreateOKCancelHelpButtons();
}

void LStockItemDialog::OnCreate() {
  const bool bReturn = mode_ == Mode::kReturn;
  if (edit_->bIsNew) {
    SetTitle(bReturn ? "Add New Return Stock Item" : "Add New Receive Stock Item");
  } else {
    SetTitle(bReturn ? "Edit Return Stock Item" : "Edit Receive Stock Item");
  }
  SetItemText(kDescriptionId, edit_->description.c_str());
  FillItemCodes(this, pProfile_, edit_->szItemCode);
  for (const std::string& name : TableFieldValues(pProfile_, kTableLocations, kLocationName)) {
    (void)AddPullDownListItem(kLocationId, name.c_str());
  }
  SelectPullDownListItemByText(kLocationId, edit_->szLocation);
  SetItemText(kQuantityId, edit_->szQuantity);
  // A row being edited keeps its own cost (an order's price, or one typed
  // before): changing its quantity must not put the catalogue's cost in its
  // place. A new row, and another item chosen, propose the catalogue's.
  if (!edit_->bIsNew) {
    char cost[kLTextSize];
    LLocaleFormatCurrencyToText(pProfile_, edit_->iAmount, cost, "", /*bParentheses=*/false);
    SetItemText(kCostId, cost);
  } else if (LRecord item; LoadItemByCode(pProfile_, &item, edit_->szItemCode)) {
    ShowCatalogueAmount(this, pProfile_, item, kCostId, /*bCost=*/true);
  }
  // Connected last, so that selecting the row's item while the list is being filled cannot come
  // back as a user's choice and replace the cost just shown.
  SetPullDownListChangeCommand(kItemId, i32(kCmdItemChosen));
}

void LStockItemDialog::OnHelp() {
  const bool bReturn = mode_ == Mode::kReturn;
  const char* topic = edit_->bIsNew ? (bReturn ? "additemreturnstock" : "additemreceivestock")
                                    : (bReturn ? "edititemreturnstock" : "edititemreceivestock");
  LOpenHelpTopic(View(), topic);
}

void LStockItemDialog::OnCommand(u32 command, u32 extraDetail) {
  if (command != kCmdItemChosen) {
    LDialog::OnCommand(command, extraDetail);
    return;
  }
  char code[kLTextSize];
  GetPullDownListSelectedText(kItemId, code);
  LRecord item;
  // With an unknown code the description and cost already shown are kept.
  if (!ItemCodeExists(pProfile_, code) || !LoadItemByCode(pProfile_, &item, code)) return;
  LStringLong description;
  item.GetStringLong(kItemDescription, "", &description);
  SetItemText(kDescriptionId, description.c_str());
  ShowCatalogueAmount(this, pProfile_, item, kCostId, /*bCost=*/true);
}

bool LStockItemDialog::OnOK() {
  char quantityText[kLTextSize];
  char message[kLTextSize];
  GetItemText(kQuantityId, quantityText);
  double quantity = 0;
  if (!ReadDialogQuantity(pProfile_, quantityText, &quantity, message)) {
    ShowBubbleTipAtControl(kQuantityId, message);
    return false;
  }
  if (quantity < 0) {
    ShowBubbleTipAtControl(kQuantityId, "Quantity must be positive.");
    return false;
  }
  // The upper limit applies only when dMaxQuantity is above -1. With a limit of 5, a quantity of 5
  // passes and 5.5 is refused; a limit of 0 is a real one and lets only 0 through.
  if (dMaxQuantity > -1 && quantity > dMaxQuantity) {
    ShowBubbleTipAtControl(kQuantityId, "Receive quantity must be less than order quantity");
    return false;
  }
  char costText[kLTextSize];
  GetItemText(kCostId, costText);
  i64 cost = 0;
  if (!ReadDialogAmount(pProfile_, costText, &cost, message)) {
    ShowBubbleTipAtControl(kCostId, message);
    return false;
  }
  if (cost < 0) {
    ShowBubbleTipAtControl(kCostId, "The value must be positive.");
    return false;
  }
  // Reached only when both numbers are accepted, so the caller's row is never left half updated by
  // a refusal.
  LLocaleFormatFloatToText(pProfile_, edit_->szQuantity, quantity);
  edit_->iAmount = cost;
  GetPullDownListSelectedText(kItemId, edit_->szItemCode);
  GetPullDownListSelectedText(kLocationId, edit_->szLocation);
  LStringLong description;
  GetItemTextLong(kDescriptionId, &description);
  edit_->description = description.c_str();
  return true;
}
