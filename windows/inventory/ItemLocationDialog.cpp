/*
 * Edits one stock row: a location and three quantities. The caller fills the public text buffers,
 * calls Run and reads the same buffers afterwards. OnCreate puts them into the controls, and OnOK
 * reads the controls back and checks them. The dialog stores nothing itself; the inventory page
 * writes the texts into its list.
 */
#include "windows/inventory/ItemLocationDialog.h"

#include <string>

#include "foundation/LTextRoutines.h"
#include "gui/LControlFormats.h"
#include "gui/LDialogTemplate.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemSheetChecks.h"
#include "inventory/LNumberText.h"
#include "inventory/LProfile.h"
#include "windows/inventory/WindowControlHelpers.h"

namespace {

void BuildRowDialog(LWindow* w, i32 x, i32 y, i32 flags) {
  const LStaticTextFormat label;
  const LTextInputFormat input;
  w->AddStaticText(102, "Location:", &label, x + 18, y + 16, 140, 21);
  w->AddPullDownList(ItemLocationDialog::kLocationId, x + 160, y + 14, 302, 26);
  w->AddStaticText(104, "Quantity:", &label, x + 18, y + 50, 140, 21);
  w->AddTextInput(ItemLocationDialog::kQuantityId, &input, x + 160, y + 48, 150);
  w->AddStaticText(106, "Ideal Quantity:", &label, x + 18, y + 82, 140, 21);
  w->AddTextInput(ItemLocationDialog::kIdealId, &input, x + 160, y + 80, 150);
  w->AddStaticText(108, "Warn Quantity:", &label, x + 18, y + 114, 140, 21);
  w->AddTextInput(ItemLocationDialog::kWarningId, &input, x + 160, y + 112, 150);
  w->AddSeparator(9501, x + 18, y + 142, 444);
  // Help, Cancel and OK are added only when the lowest flag bit is set; the fields above are built
  // either way.
  if (!(flags & 1)) return;
  w->AddHelpButton(x + 18, y + 152);
  w->AddCancelButton(x + 248, y + 152, 100);
  w->AddOKButton(x + 362, y + 152, 100);
}

const LDialogTemplate kRowTemplate{480, 187, "Edit Location", false, BuildRowDialog};

}  // namespace

bool ItemLocationDialog::Run(QWidget* parentView) {
  return RunModalFromTemplate(parentView, &kRowTemplate);
}

void ItemLocationDialog::OnCreate() {
  const struct {
    i32 id;
    const char* text;
  } numbers[] = {{kQuantityId, quantity}, {kIdealId, ideal}, {kWarningId, warning}};
  for (const auto& number : numbers) {
    // The row's text as the dialog wrote it, or as typed before a refusal
    // was cancelled: shown as OK will read it, and one that OK refuses as it
    // stands, to be mended.
    char shown[kLTextSize];
    ShowQuantityAsStored(pProfile, number.text, shown);
    SetItemText(number.id, shown);
  }
  // The list must be filled before the row's location can be selected in it by its text.
  for (const std::string& name : SortedTableNames(pProfile, kTableLocations)) {
    (void)AddPullDownListItem(kLocationId, name.c_str());
  }
  SelectPullDownListItemByText(kLocationId, location);
  SetTitle(bAdd ? "Add New Location" : "Edit Location");
}

// The buffers are overwritten even when the check refuses the row, so a cancel after a refused OK
// leaves the refused texts with the caller rather than the original ones.
bool ItemLocationDialog::OnOK() {
  GetPullDownListSelectedText(kLocationId, location);
  LStockRowTexts row;
  GetItemText(kQuantityId, row.quantity);
  GetItemText(kIdealId, row.ideal);
  GetItemText(kWarningId, row.warning);
  LRefusal refusal;
  // The check gets the row by pointer and the buffers are copied from it afterwards, so they hold
  // the texts as the check left them.
  const bool bAccepted = CheckStockRowTexts(pProfile, &row, &refusal);
  LStrCopyN(quantity, row.quantity, sizeof quantity);
  LStrCopyN(ideal, row.ideal, sizeof ideal);
  LStrCopyN(warning, row.warning, sizeof warning);
  if (bAccepted) return true;
  // Points the tip and the focus at the refused field. A refusal that names neither the quantity
  // nor the ideal quantity lands on the warning quantity.
  const i32 control = refusal.IsField(kRowFieldQuantity) ? kQuantityId
                      : refusal.IsField(kRowFieldIdeal)  ? kIdealId
                                                         : kWarningId;
  ShowBubbleTipAtControl(control, refusal.szMessage);
  SetFocus(control);
  return false;
}

// Controls are read in OnOK alone, so anything typed since the last OK is dropped here.
bool ItemLocationDialog::OnCancel() {
  bAdd = false;
  return true;
}

void ItemLocationDialog::OnHelp() {
  LOpenHelpTopic(View(), "edititemlocation");
}
