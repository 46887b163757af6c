/*
 * Runs two modal dialogs: one lists the parts of a built item with their total cost, the other
 * edits a single part. The constructor parses the stored bill into parts and OnCreate turns them
 * into list rows; from then on the rows are the working copy, which the commands change and
 * ComputeCost reads. Only OnOK reads the rows back into parts, and BillText writes parts out
 * again. For a single part, EditPart copies a row's cells into the members of BomItemDialog, runs
 * it and writes the members back to the row.
 */
#include "windows/inventory/BillOfMaterialsDialog.h"

#include <cstring>

#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "inventory/LBillOfMaterialsSave.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemSheetChecks.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "views/lists/LListViewTypes.h"
#include "views/lists/LWindowLists.h"
#include "views/text/LCocoaEditViewImpl.h"
#include "views/text/LWindowTextViews.h"
#include "windows/inventory/WindowControlHelpers.h"

namespace {

void BuildBillDialog(LWindow* w, i32 x, i32 y, i32 flags) {
  const LStaticTextFormat label;
  const LTextInputFormat input;
  LListFlags list;
  list.bytes[1] = 1;
  // The list leaves room for the cost row to end above the button row.
  LWindowLists::AddListView(w, BillOfMaterialsDialog::kListId, &list, x + 18, y + 14, 680, 220);
  w->AddPushButton(BillOfMaterialsDialog::kAddId, "Add...", x + 710, y + 14, 112, 26);
  w->AddPushButton(BillOfMaterialsDialog::kEditId, "Edit...", x + 710, y + 46, 112, 26);
  w->AddPushButton(BillOfMaterialsDialog::kRemoveId, "Remove", x + 710, y + 78, 112, 26);
  w->AddStaticText(108, "Calculated Bill of Material Cost:", &label, x + 18, y + 244, 260, 21);
  w->AddTextInput(BillOfMaterialsDialog::kCostId, &input, x + 280, y + 242, 200);
  if (!(flags & 1)) return;
  w->AddHelpButton(x + 18, y + 270);
  w->AddCancelButton(x + 608, y + 270, 100);
  w->AddOKButton(x + 722, y + 270, 100);
}

void BuildPartDialog(LWindow* w, i32 x, i32 y, i32 flags) {
  const LStaticTextFormat label;
  const LTextInputFormat input;
  LEditFlags edit;
  edit.bBorder = true;
  edit.bVerticalScroll = true;
  w->AddStaticText(102, "Item:", &label, x + 18, y + 16, 120, 21);
  w->AddPullDownList(BomItemDialog::kItemId, x + 140, y + 14, 322, 26);
  w->AddStaticText(104, "Description:", &label, x + 18, y + 50, 120, 21);
  LWindowTextViews::AddEditView(w, BomItemDialog::kDescriptionId, &edit, x + 140, y + 48, 322, 70);
  w->AddStaticText(106, "Quantity:", &label, x + 18, y + 134, 120, 21);
  w->AddTextInput(BomItemDialog::kQuantityId, &input, x + 140, y + 132, 150);
  w->AddStaticText(108, "Cost:", &label, x + 18, y + 166, 120, 21);
  w->AddTextInput(BomItemDialog::kCostId, &input, x + 140, y + 164, 150);
  w->AddSeparator(9501, x + 18, y + 204, 444);
  if (!(flags & 1)) return;
  w->AddHelpButton(x + 18, y + 214);
  w->AddCancelButton(x + 248, y + 214, 100);
  w->AddOKButton(x + 362, y + 214, 100);
}

const LDialogTemplate kBillTemplate{840, 305, "Bill of Materials", false, BuildBillDialog};
const LDialogTemplate kPartTemplate{480, 250, "Edit Bill of Materials Item", false, BuildPartDialog};

// The order is fixed by the code below, which reads and writes cells by index: 0 code, 1
// description, 2 quantity, 3 unit cost. Moving a column means changing those indexes too.
constexpr LVColDynamicGlobal kColumns[] = {{"Item", 20, 0, false},
                                           {"Description", 35, 0, true},
                                           {"Quantity", 10, 1, false},
                                           {"Unit Cost", 10, 1, false},
                                           {nullptr, 0, 0, false}};

// An item's unit cost at the currency digits.
i64 UnitCost(const LProfile* pProfile, const LRecord& item) {
  // Both callers format the result with CurrencyDigits, so a cost kept at other digits has to be
  // rescaled first.
  const LItemView view(item);
  return RescaleAmount(view.Cost(), view.CostDigits(pProfile->CurrencyDigits), pProfile->CurrencyDigits);
}

}  // namespace

BillOfMaterialsDialog::BillOfMaterialsDialog(const LProfile* pProfile, const char* builtItemKey, const char* billText,
                                             bool* pUseBill)
    : pProfile(pProfile), builtKey(builtItemKey), pUseBill(pUseBill) {
  BomEntryList list;
  ParseBillOfMaterials(&list, billText);
  for (const BomEntry* entry = list.first; entry; entry = entry->next)
    parts.push_back({entry->itemCode, entry->quantity});
}

bool BillOfMaterialsDialog::Run(QWidget* parentView) {
  return RunModalFromTemplate(parentView, &kBillTemplate);
}

void BillOfMaterialsDialog::BillText(LStringLongTemplate<char>* out) const {
  std::vector<LBillPartInput> rows;
  for (const Part& part : parts) rows.push_back({part.code, part.quantity});
  BillOfMaterialsText(pProfile, rows, /*bLaterPartsFirst=*/false, /*bWholeWithoutDecimals=*/true, out);
}

// The caption doubles as state: UpdateControls and OnOK compare szCaption with exact texts. Change
// the caption only through this method, or the button and the copy drift apart.
void BillOfMaterialsDialog::SetOKCaption(const char* caption) {
  LStrCopyN(szCaption, caption, sizeof szCaption);
  SetButtonText(i32(kLCmdOK), caption);
}

void BillOfMaterialsDialog::OnCreate() {
  SetOKCaption("Generate");
  EnableControl(kCostId, false);
  LWindowLists::InitListView(this, kListId, kColumns);
  LWindowLists::SetListAlternatingRows(this, kListId);
  LWindowLists::SetListDefaultText(this, kListId, "Click on Add button to add an item/description/quantity/cost.");
  LWindowLists::SetListDoubleClickCommand(this, kListId, kEditId);
  LWindowLists::SetListSelectionChangeCommand(this, kListId, i32(kCmdSelectionChanged));
  SetItemToolTip(kListId, "This is the list of items used to build the bill of materials.");
  SetItemToolTip(kAddId, "Click this button to add a new item.");
  SetItemToolTip(kRemoveId, "Click this button to remove the selected item.");
  SetItemToolTip(i32(kLCmdOK), "Click to generate the bill of material.");
  bool bComplete = true;
  for (const Part& part : parts) {
    LRecord item;
    if (!LoadItemByCode(pProfile, &item, part.code.c_str())) {
      // A part that is no item any more ends the listing.
      bComplete = false;
      break;
    }
    char quantity[kLTextSize];
    FormatQuantity(pProfile, quantity, part.quantity);
    const i32 row = LWindowLists::AddListRowTexts(this, kListId, {part.code.c_str(), "", quantity, ""});
    FillRowFromItem(row, part.code.c_str());
    // FillRowFromItem has just set the quantity to 1, so the bill's own quantity has to be written
    // again after it. A part with quantity 4 would otherwise show and count as 1.
    LWindowLists::SetListItemText(this, kListId, row, 2, quantity);
  }
  // When the listing stopped early the cost stays empty here, since a sum of only some parts would
  // pass for the whole.
  if (bComplete) ComputeCost();
  if (!parts.empty()) SetOKCaption("Ok");
}

// Code, description and unit cost of the item with that code; quantity 1.
void BillOfMaterialsDialog::FillRowFromItem(i32 row, const char* code) {
  LRecord item;
  // An unknown code leaves the row as it was. A known one overwrites all four cells, the quantity
  // included, so a caller with another quantity must set it afterwards.
  if (!LoadItemByCode(pProfile, &item, code)) return;
  LStringLong description;
  LItemView(item).Description(&description);
  char cost[kLTextSize];
  FormatAmount(pProfile, UnitCost(pProfile, item), pProfile->CurrencyDigits, cost, "", false, true);
  LWindowLists::SetListItemText(this, kListId, row, 0, code);
  LWindowLists::SetListItemText(this, kListId, row, 1, description.c_str());
  LWindowLists::SetListItemText(this, kListId, row, 2, "1");
  LWindowLists::SetListItemText(this, kListId, row, 3, cost);
}

// Works from the cell texts and not from the item records, so a cost typed for one part counts in
// place of the item's own. Nothing calls it when a cell changes; each edit of the rows has to be
// followed by a call. The result stays in szCost, where CostText finds it after the dialog has
// closed.
void BillOfMaterialsDialog::ComputeCost() {
  std::vector<LBillCostRow> rows;
  for (LVIterator it(this, kListId); it.IsValid(); it.Next()) {
    char quantity[kLTextSize], cost[kLTextSize];
    (void)LWindowLists::GetListItemText(this, kListId, it.GetRow(), 2, quantity);
    (void)LWindowLists::GetListItemText(this, kListId, it.GetRow(), 3, cost);
    rows.push_back({cost, quantity});
  }
  BillOfMaterialsCostText(pProfile, rows, szCost);
  SetItemText(kCostId, szCost);
}

void BillOfMaterialsDialog::UpdateControls() {
  const i32 selected = LWindowLists::GetListSelectedCount(this, kListId);
  EnableControl(kEditId, selected == 1);
  EnableControl(kRemoveId, selected >= 1);
  if (std::strcmp(szCaption, "Ok") != 0) {
    EnableControl(i32(kLCmdOK), LWindowLists::GetListRowCount(this, kListId) > 0);
  }
}

void BillOfMaterialsDialog::OnHelp() {
  LOpenHelpTopic(View(), "billofmaterials");
}

void BillOfMaterialsDialog::OnCommand(u32 command, u32 extraDetail) {
  switch (i32(command)) {
    case kAddId:
      EditPart(/*bAdd=*/true);
      break;
    case kEditId:
      EditPart(/*bAdd=*/false);
      break;
    case kRemoveId:
      RemoveParts();
      break;
    case i32(kCmdSelectionChanged):
      // Needs no action of its own, but must not fall to the default, which returns before
      // UpdateControls.
      break;
    default:
      LKeyDialog::OnCommand(command, extraDetail);
      return;
  }
  UpdateControls();
}

// Both modes edit an existing row through BomItemDialog. Adding first appends a row and fills it
// from an item, so the dialog opens with values to start from; cancelling then deletes that row
// again.
void BillOfMaterialsDialog::EditPart(bool bAdd) {
  i32 row = -1;
  if (bAdd) {
    row = LWindowLists::AddListRowTexts(this, kListId, {"", "", "", ""});
    LWindowLists::SelectListRow(this, kListId, row);
    std::vector<std::string> candidates;
    LRecord item;
    // Walks the items only up to the first whose key is not the built item's, because an item
    // can't be a part of itself. If there is none, the row stays blank.
    auto items = LRecordTable::Enumerate(pProfile->TablePath(kTableItems), &item);
    while (item.IsBound()) {
      if (builtKey != item.Key()) {
        char code[kLTextSize];
        LItemView(item).Code(code);
        FillRowFromItem(row, code);
        break;
      }
      items->Next(&item);
    }
    // Counts the new row while its dialog is open; a cancelled add takes it out again with a
    // second call.
    ComputeCost();
  } else {
    // The Edit button is off unless one row is selected, but a double click sends the same
    // command, so the count is checked again.
    if (LWindowLists::GetListSelectedCount(this, kListId) != 1) return;
    row = LWindowLists::GetListFirstSelectedRow(this, kListId);
  }
  BomItemDialog part(pProfile, builtKey.c_str());
  part.bAdd = bAdd;
  char cost[kLTextSize];
  (void)LWindowLists::GetListItemText(this, kListId, row, 0, part.code);
  LWindowLists::GetListItemTextLong(this, kListId, row, 1, &part.description);
  (void)LWindowLists::GetListItemText(this, kListId, row, 2, part.quantity);
  (void)LWindowLists::GetListItemText(this, kListId, row, 3, cost);
  // From here the cost is an integer at the currency digits, as unitCost expects it; it becomes
  // text again before it goes back into the cell.
  part.unitCost = LLocaleFormatTextToCurrency(pProfile, cost);
  if (!part.Run(View())) {
    if (bAdd) {
      LWindowLists::DeleteListRow(this, kListId, row);
      ComputeCost();
      return;
    }
  }
  // A cancelled edit reaches this point too. BomItemDialog sets its members only in a successful
  // OnOK, so the code, description and quantity written back are the ones read above.
  LWindowLists::SetListItemText(this, kListId, row, 0, part.code);
  LWindowLists::SetListItemText(this, kListId, row, 1, part.description.c_str());
  LWindowLists::SetListItemText(this, kListId, row, 2, part.quantity);
  LLocaleFormatCurrencyToText(pProfile, part.unitCost, cost, "", false);
  // The cost cell as the money format writes it.
  if (ValidateMoneyText(pProfile, cost)) {
    NormalizeMoneyText(pProfile, cost);
    LWindowLists::SetListItemText(this, kListId, row, 3, cost);
  } else {
    // Twice the text size leaves room for the sentence around the longest cost text. The cost cell
    // keeps its earlier value.
    char hint[kLTextSize * 2];
    std::snprintf(hint, sizeof hint, "The entered value \"%s\" is not valid.", cost);
    ShowBubbleTipAtControl(kListId, hint);
  }
  ComputeCost();
}

void BillOfMaterialsDialog::RemoveParts() {
  if (LWindowLists::GetListSelectedCount(this, kListId) < 1) return;
  if (!AskTwoButtons(this, "Are you sure you want to remove the selected item(s)?", "Confirm Delete", "Delete",
                     "Cancel")) {
    return;
  }
  for (LVSelectedIterator it(this, kListId); it.IsValid(); it.Next()) {
    LWindowLists::DeleteListRow(this, kListId, it.GetRow());
  }
  if (LWindowLists::GetListRowCount(this, kListId) == 0) SetOKCaption("Save");
  ComputeCost();
}

bool BillOfMaterialsDialog::OnOK() {
  parts.clear();
  for (LVIterator it(this, kListId); it.IsValid(); it.Next()) {
    char code[kLTextSize], quantity[kLTextSize];
    (void)LWindowLists::GetListItemText(this, kListId, it.GetRow(), 0, code);
    (void)LWindowLists::GetListItemText(this, kListId, it.GetRow(), 2, quantity);
    // A row without a code names no item and is left out of the bill.
    if (!code[0]) continue;
    parts.push_back({code, ParseQuantity(pProfile, quantity)});
  }
  if (std::strcmp(szCaption, "Save") == 0 && pUseBill) *pUseBill = false;
  return true;
}

bool BomItemDialog::Run(QWidget* parentView) {
  return RunModalFromTemplate(parentView, &kPartTemplate);
}

void BomItemDialog::OnCreate() {
  if (bAdd) SetTitle("Add Bill of Materials Item");
  SetMultilineText(this, kDescriptionId, description.c_str());
  std::vector<std::string> codes;
  ListBillPartCandidates(pProfile, builtKey.c_str(), &codes);
  for (const std::string& candidate : codes) (void)AddPullDownListItem(kItemId, candidate.c_str());
  SelectPullDownListItemByText(kItemId, code);
  SetPullDownListChangeCommand(kItemId, i32(kCmdItemChosen));
  // With no item to choose from there is nothing to confirm, so the OK button is off.
  EnableControl(i32(kLCmdOK), !codes.empty());
  SetItemText(kQuantityId, quantity);
  char cost[kLTextSize];
  FormatMoney(pProfile, unitCost, cost, "", pProfile->CurrencyDigits, false, true);
  SetItemText(kCostId, cost);
}

// Choosing another item replaces a typed description and cost, but the typed quantity stays.
void BomItemDialog::OnCommand(u32 command, u32 extraDetail) {
  if (command != kCmdItemChosen) {
    LDialog::OnCommand(command, extraDetail);
    return;
  }
  char chosen[kLTextSize];
  GetPullDownListSelectedText(kItemId, chosen);
  LRecord item;
  // A code that is no item leaves the description and cost on display untouched.
  if (!ItemCodeExists(pProfile, chosen) || !LoadItemByCode(pProfile, &item, chosen)) return;
  LStringLong text;
  LItemView(item).Description(&text);
  SetMultilineText(this, kDescriptionId, text.c_str());
  char cost[kLTextSize];
  FormatAmount(pProfile, UnitCost(pProfile, item), pProfile->CurrencyDigits, cost, "", false, true);
  SetItemText(kCostId, cost);
}

// Both texts are checked before any member changes, so a refused entry leaves the members as the
// caller set them and keeps the dialog open.
bool BomItemDialog::OnOK() {
  char typedQuantity[kLTextSize], typedCost[kLTextSize];
  GetItemText(kQuantityId, typedQuantity);
  GetItemText(kCostId, typedCost);
  LRefusal refusal;
  i64 cost = 0;
  if (!CheckBillPartTexts(pProfile, typedQuantity, typedCost, &cost, &refusal)) {
    const i32 control = refusal.IsField(kRowFieldCost) ? kCostId : kQuantityId;
    ShowBubbleTipAtControl(control, refusal.szMessage);
    SetFocus(control);
    return false;
  }
  // The quantity goes back as typed text; the list shows it as it is, and
  // BillOfMaterialsDialog::OnOK turns it into a number.
  LStrCopyN(quantity, typedQuantity, sizeof quantity);
  unitCost = cost;
  GetPullDownListSelectedText(kItemId, code);
  GetMultilineText(this, kDescriptionId, &description);
  return true;
}

void BomItemDialog::OnHelp() {
  LOpenHelpTopic(View(), "billofmaterials");
}
