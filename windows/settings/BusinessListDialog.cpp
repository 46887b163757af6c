/*
 * Lets the user pick the business to work with from a modal list, and add, delete or restore
 * others. Rows carry no id: the name in column 0 is read back from the selected row and used to
 * look the business up. Fill rebuilds the list according to bShowingDeleted, and UpdateControls
 * brings that flag in line with the tick box and sets the buttons to suit the selected row. Adding
 * and deleting take effect at once, while the choice of business waits for OnOK. Both OnOK and
 * OnCancel store the tick box setting.
 */
#include "windows/settings/BusinessListDialog.h"

#include <strings.h>

#include "gui/LControlFormats.h"
#include "inventory/BusinessEnumerator.h"
#include "inventory/LBusinesses.h"
#include "inventory/LDataUpgrade.h"
#include "inventory/LProfile.h"
#include "views/lists/LWindowLists.h"
#include "windows/settings/QuickStartWizard.h"
#include "windows/settings/SettingsWindowSupport.h"
#include "windows/settings/SettingsWindowsEntry.h"

namespace {

// The entry with the null title ends the table.
const LVColDynamicGlobal kColumns[] = {{"Business", 13, 0, true}, {nullptr, 0, 0, false}};

void Build(LWindow* w, i32 x, i32 y, i32 flags) {
  const LStaticTextFormat text;
  w->AddStaticText(102, "Select Business", &text, x + 18, y + 14, 604, 21);
  LListFlags listFlags;
  listFlags.bytes[4] = 1;  // single selection
  LWindowLists::AddListView(w, BusinessListDialog::kListId, &listFlags, x + 18, y + 42, 604, 380);
  LWindowLists::InitListView(w, BusinessListDialog::kListId, kColumns);
  w->AddPushButton(BusinessListDialog::kAddId, "Add New Business...", x + 18, y + 432, 200, 24);
  w->AddPushButton(BusinessListDialog::kDeleteId, "Delete Business", x + 228, y + 432, 200, 24);
  w->AddCheckBox(BusinessListDialog::kShowDeletedId, "Show Deleted Businesses", x + 18, y + 466, 300, 21);
  w->AddStaticText(109, "", &text, x + 330, y + 466, 140, 21);
  w->AddStaticText(110, "", &text, x + 480, y + 466, 140, 21);
  w->AddSeparator(9501, x + 18, y + 500, 604);
  w->AddHelpButton(x + 18, y + 514);
  w->AddCancelButton(x + 408, y + 514, 100);
  w->SetButtonText(i32(kLCmdCancel), "Close");
  w->AddOKButtonWithText(x + 522, y + 514, 100, "Select");
}

// The wizard names the new business; a cancelled one drops it.
bool NameNewBusiness(LProfile* pProfile, void* pContext) {
  return QuickStartWizard(pProfile, static_cast<QWidget*>(pContext));
}

}  // namespace

const LDialogTemplate BusinessListDialog::kTemplate{640, 547, "Multiple Businesses", false, Build};

bool BusinessListDialog::Run(QWidget* parentView) {
  return RunModalFromTemplate(parentView, &kTemplate);
}

void BusinessListDialog::OnCreate() {
  LWindowLists::SetListDoubleClickCommand(this, kListId, kDoubleClickCommand);
  LWindowLists::SetListSelectionChangeCommand(this, kListId, kSelectionCommand);
  // The list is first filled without deleted businesses. If the stored setting is on, the tick set
  // below differs from this flag, and UpdateControls then flips the flag and fills the list again.
  bShowingDeleted = false;
  Fill();
  SetCheck(kShowDeletedId, GetShowDeletedBusinesses(pProfile) ? 1 : 0);
}

void BusinessListDialog::OnDestroy() {
  LWindowLists::DetachListView(this, kListId);
}

void BusinessListDialog::Fill() {
  LWindowLists::DeleteAllListRows(this, kListId);
  BusinessEnumerator businesses(bShowingDeleted);
  // Remembers the first row whose folder is in use: if that is the third business, inUse becomes
  // 2. With no match it stays -1 and row 0 is selected.
  i32 inUse = -1;
  for (bool b = businesses.First(); b; b = businesses.Next()) {
    const i32 row = LWindowLists::AddListRow(this, kListId, businesses.Name(), -1, 0);
    if (inUse < 0 && IsBusinessInUse(pProfile, businesses.Folder())) inUse = row;
  }
  LWindowLists::SelectListRow(this, kListId, inUse < 0 ? 0 : inUse);
}

void BusinessListDialog::SelectedName(char out[kLTextSize]) {
  // With no row selected the caller gets an empty string.
  out[0] = 0;
  const i32 row = LWindowLists::GetListSelectedRow(this, kListId);
  if (row >= 0) LWindowLists::GetListItemText(this, kListId, row, 0, out);
}

void BusinessListDialog::UpdateControls() {
  char selected[kLTextSize];
  SelectedName(selected);
  // Refilling moves the selection to the business in use, so the earlier one is looked up again by
  // its text. The name is then read afresh, because a deleted business is gone from the list once
  // the box is unticked.
  if (IsButtonChecked(kShowDeletedId) != bShowingDeleted) {
    bShowingDeleted = !bShowingDeleted;
    Fill();
    LWindowLists::SelectListRowByText(this, kListId, selected);
    SelectedName(selected);
  }
  // Filled only when the lookup succeeds, so every use below tests bFound first. Deleted
  // businesses are included in the search, or their rows could not offer "Restore Business".
  LBusinessInfo info;
  const bool bFound = LWindowLists::GetListSelectedRow(this, kListId) >= 0 &&
                      FindBusinessByName(selected, /*bIncludeDeleted=*/true, &info);
  // A deleted business can be restored but not selected.
  if (bFound && info.bDeleted) {
    SetButtonText(kDeleteId, "Restore Business");
    EnableControl(kDeleteId, true);
    EnableControl(i32(kLCmdOK), false);
    return;
  }
  SetButtonText(kDeleteId, "Delete Business");
  // The business in use can't be deleted.
  EnableControl(kDeleteId, bFound && !IsBusinessInUse(pProfile, info.szFolder));
  EnableControl(i32(kLCmdOK), bFound);
}

bool BusinessListDialog::OnOK() {
  SetShowDeletedBusinesses(pProfile, bShowingDeleted);
  char selected[kLTextSize];
  SelectedName(selected);
  // A refused selection returns before the upgrade, which must only run once the chosen business
  // is set.
  if (!SelectBusiness(pProfile, selected)) return false;
  UpgradeDatabase(pProfile);
  return true;
}

bool BusinessListDialog::OnCancel() {
  SetShowDeletedBusinesses(pProfile, bShowingDeleted);
  return true;
}

void BusinessListDialog::OnCommand(u32 command, u32 extraDetail) {
  switch (command) {
    case kDoubleClickCommand:
      // A double click takes the same path as the Select button, but has to close the dialog
      // itself, and only if OnOK agreed.
      if (OnOK()) EndDialog(kLCmdOK);
      return;
    case kAddId:
      (void)AddBusiness(pProfile, NameNewBusiness, View());
      Fill();
      return;
    case kDeleteId: {
      char selected[kLTextSize];
      SelectedName(selected);
      bool bNowDeleted = false;
      (void)ToggleBusinessDeleted(pProfile, selected, &bNowDeleted);
      Fill();
      // Fill has just selected the business in use, so the toggled one is selected again by name
      // if it is still listed.
      LWindowLists::SelectListRowByText(this, kListId, selected);
      return;
    }
    default:
      LDialog::OnCommand(command, extraDetail);
  }
}

void BusinessListDialog::OnHelp() {
  LOpenHelpTopic(View(), "multibusiness");
}

bool ShowBusinessList(QWidget* parentView, LProfile* pProfile) {
  BusinessListDialog dialog(pProfile);
  return dialog.Run(parentView);
}
