/*
 * Builds and runs the modal dialog that edits one order line. The template's Build creates the
 * controls, OnCreate fills the lists and then shows the caller's line in them, and OnOK passes the
 * field texts to CheckOrderItemEntry, whose answer decides whether the dialog may close. In
 * between, a changed item code reaches OnCommand, which refreshes the description itself and the
 * tax and unit value through TakeItem. That path stays shut until OnCreate has set ready_.
 */
#include "windows/purchasing/OrderItemDialog.h"

#include <string>
#include <vector>

#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "purchasing/LOrderFormLines.h"
#include "purchasing/LOrderTax.h"

namespace {

void Build(LWindow* w, i32 x0, i32 y0, i32 flags) {
  const LStaticTextFormat label;
  const LTextInputFormat input;
  struct Row {
    i32 labelId;
    const char* text;
  };
  constexpr Row kRows[] = {
      {102, "Quantity:"}, {104, "Item:"}, {106, "Description:"}, {108, "Tax:"}, {110, "Unit Value:"}};
  i32 y = y0 + 18;
  // Rows are 36 apart from y0 + 18, and the labels sit 3 lower to line up with the text in the
  // inputs. The input offsets below (18, 54, 90, 126, 162) are written out by hand, so a changed
  // step has to be repeated there.
  for (const Row& row : kRows) {
    w->AddStaticText(row.labelId, row.text, &label, x0 + 18, y + 3, 110, 21);
    y += 36;
  }
  w->AddTextInput(OrderItemDialog::kQuantityId, &input, x0 + 132, y0 + 18, 120);
  w->AddComboBox(OrderItemDialog::kItemId, x0 + 132, y0 + 54, 330);
  w->AddTextInput(OrderItemDialog::kDescriptionId, &input, x0 + 132, y0 + 90, 330);
  w->AddPullDownList(OrderItemDialog::kTaxId, x0 + 132, y0 + 126, 200, 26);
  w->AddTextInput(OrderItemDialog::kUnitValueId, &input, x0 + 132, y0 + 162, 160);
  w->AddSeparator(9501, x0 + 18, y0 + 206, 444);
  w->AddHelpButton(x0 + 18, y0 + 224);
  w->AddCancelButton(x0 + 248, y0 + 224, 100);
  w->AddOKButton(x0 + 362, y0 + 224, 100);
}

const LDialogTemplate kTemplate{480, 282, "Add/Edit Order Item", false, Build};

}  // namespace

bool OrderItemDialog::Run(QWidget* parentView) {
  return RunModalFromTemplate(parentView, &kTemplate);
}

void OrderItemDialog::OnCreate() {
  SetTitle(isNew_ ? "Add New Order Item" : "Edit Order Item");
  std::vector<std::string> codes;
  ListOrderItemCodes(profile_, &codes);
  for (const std::string& code : codes) AddComboBoxItem(kItemId, code.c_str());
  SetComboBoxSelectionChangeCommand(kItemId, kCmdItemChanged);
  std::vector<std::string> taxes;
  ListOrderLineTaxNames(profile_, &taxes);
  for (const std::string& tax : taxes) AddPullDownListItem(kTaxId, tax.c_str());
  SetItemText(kQuantityId, line_->szQuantity);
  SetComboBoxText(kItemId, line_->szItemCode);
  SetItemText(kDescriptionId, line_->szDescription);
  // The selection is made by matching an item's text, so the tax names have to be in the list
  // before this.
  SelectPullDownListItemByText(kTaxId, line_->szTaxName);
  SetItemText(kUnitValueId, line_->szUnitValue);
  // Runs after the line's texts are in place, because it reads the code from the combo box and
  // overwrites the unit value just shown. An edited line skips it and so keeps its own tax and
  // price.
  if (isNew_) TakeItem(/*bUnitValue=*/true);
  SetFocus(kQuantityId);
  ready_ = true;
}

// The item of the code box gives its tax (when listed) and, for a new line
// or a changed code, its description and cost.
void OrderItemDialog::TakeItem(bool bUnitValue) {
  char code[kLTextSize];
  GetComboBoxText(kItemId, code);
  LRecord item;
  // An empty code, or one with no item record, leaves tax and unit value as they are.
  if (!code[0] || !LoadItemByCode(profile_, &item, code)) return;
  char tax[kLTextSize];
  GetTaxRateName(profile_, LItemView(item).TaxRate(), tax);
  if (FindPullDownListItem(kTaxId, tax) >= 0) SelectPullDownListItemByText(kTaxId, tax);
  if (!bUnitValue) return;
  char value[kLTextSize];
  FormatItemUnitValueForLine(profile_, code, value);
  SetItemText(kUnitValueId, value);
}

void OrderItemDialog::OnCommand(u32 command, u32 extraDetail) {
  if (command == kCmdItemChanged && ready_) {
    char code[kLTextSize];
    GetComboBoxText(kItemId, code);
    // A scratch line takes the item's values; only its description is used, so the caller's line
    // stays untouched until OK.
    LOrderFormLine filled;
    if (FillOrderLineFromItem(profile_, code, &filled)) SetItemText(kDescriptionId, filled.szDescription);
    TakeItem(/*bUnitValue=*/true);
  }
  LDialog::OnCommand(command, extraDetail);
}

bool OrderItemDialog::OnOK() {
  char quantity[kLTextSize];
  char code[kLTextSize];
  char description[kLTextSize];
  char tax[kLTextSize];
  char value[kLTextSize];
  GetItemTextTrimmed(kQuantityId, quantity);
  GetComboBoxText(kItemId, code);
  LTrimSpaces(code);
  GetItemText(kDescriptionId, description);
  GetPullDownListSelectedText(kTaxId, tax);
  GetItemTextTrimmed(kUnitValueId, value);
  LRefusal refusal;
  if (CheckOrderItemEntry(profile_, quantity, code, description, tax, value, line_, &refusal)) return true;
  // Only a refusal about the unit value points at its own input; a refusal about another field is
  // shown at the quantity.
  const i32 control = refusal.IsField(kOrderItemFieldUnitValue) ? kUnitValueId : kQuantityId;
  ShowBubbleTipAtControl(control, refusal.szMessage);
  SetFocus(control);
  return false;
}

void OrderItemDialog::OnHelp() {
  LOpenHelpTopic(View(), "edititempurchaseorder");
}
