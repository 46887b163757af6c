/*
 * Shows the web accounts in a settings tab, with a tick on each row for whether the account is
 * enabled. Column 0 holds the record key, and editing, removing and saving read it back from the
 * row, so they find the right account even after the list was sorted by a heading. Adding, editing
 * and removing work on the stored accounts straight away and then refill the list. Changed ticks
 * stay in the list until OnOK writes them.
 */
#include "windows/settings/OptionsAccountsTab.h"

#include "foundation/LRecord.h"
#include "foundation/LRecordRange.h"
#include "foundation/LWebAccountRecord.h"
#include "gui/LControlFormats.h"
#include "net/LWebAccount.h"
#include "net/LWebAccountSave.h"
#include "views/lists/LWindowLists.h"
#include "windows/settings/SettingsWindowSupport.h"
#include "windows/settings/UserAccountDialog.h"

namespace {

const LVColDynamicGlobal kColumns[] = {
    {"Account Email", 35, 0, false}, {"Account Name", 35, 0, true}, {nullptr, 0, 0, false}};

void Build(LWindow* w, i32 x, i32 y, i32 flags) {
  const LStaticTextFormat text;
  w->AddGroupBox(20600, "Kestrova Web Accounts", x + 18, y + 14, 616, 520);
  w->AddStaticText(20602,
                   "If you want to allow Kestrova to be accessed by the internet you need to set up web accounts.",
                   &text, x + 30, y + 40, 592, 40);
  LListFlags listFlags;
  // Sorting means a row number says nothing about the order of the stored records, so code here
  // must go by the key in column 0.
  listFlags.bytes[0] = 1;  // sorted by a click on a heading
  LWindowLists::AddListView(w, OptionsAccountsTab::kListId, &listFlags, x + 30, y + 86, 592, 380);
  LWindowLists::InitListView(w, OptionsAccountsTab::kListId, kColumns);
  LWindowLists::EnableListCheckBoxes(w, OptionsAccountsTab::kListId);
  w->AddPushButton(OptionsAccountsTab::kAddId, "Add New User", x + 30, y + 480, 180, 24);
  w->AddPushButton(OptionsAccountsTab::kRemoveId, "Remove", x + 222, y + 480, 180, 24);
  w->AddPushButton(OptionsAccountsTab::kEditId, "Edit User", x + 414, y + 480, 180, 24);
  w->AddStaticText(20609, "", &text, x + 30, y + 510, 280, 21);
  w->AddStaticText(20610, "", &text, x + 320, y + 510, 280, 21);
}

}  // namespace

const LDialogTemplate OptionsAccountsTab::kTemplate{652, 554, "Web Accounts", false, Build};

void OptionsAccountsTab::OnCreate() {
  LWindowLists::SetListDoubleClickCommand(this, kListId, kDoubleClickCommand);
  Fill();
}

void OptionsAccountsTab::OnDestroy() {
  LWindowLists::DetachListView(this, kListId);
  LPropertyPage::OnDestroy();
}

void OptionsAccountsTab::Fill() {
  LWindowLists::DeleteAllListRows(this, kListId);
  char folder[kLTextSize];
  LWebAccount::GetFolder(folder);
  // The text from Key() goes into column 0 and has to stay there unchanged, since it is what later
  // finds the record. An account without the enabled value shows as unticked.
  for (LRecord& account : LRecordRange(folder)) {
    char name[kLTextSize];
    account.GetString(kLWebAccountDisplayName, "", name);
    const i32 row = LWindowLists::AddListRowTexts(this, kListId, {account.Key(), name});
    LWindowLists::SetListRowChecked(this, kListId, row, account.GetBool(kLWebAccountEnabled, false));
  }
  LWindowLists::SelectListRow(this, kListId, 0);
}

void OptionsAccountsTab::UpdateControls() {
  // Editing needs exactly one row, removing at least one: with three rows selected only Remove is
  // on.
  const i32 selected = LWindowLists::GetListSelectedCount(this, kListId);
  EnableControl(kEditId, selected == 1);
  EnableControl(kRemoveId, selected >= 1);
}

void OptionsAccountsTab::OnCommand(u32 command, u32 extraDetail) {
  switch (command) {
    case kAddId: {
      // The empty key stands for a new account, while kEditId passes the key of an existing one.
      UserAccountDialog dialog("");
      if (dialog.Run(View())) Fill();
      return;
    }
    case kEditId: {
      const i32 row = LWindowLists::GetListFirstSelectedRow(this, kListId);
      if (row < 0) return;
      char key[kLTextSize];
      LWindowLists::GetListItemText(this, kListId, row, 0, key);
      UserAccountDialog dialog(key);
      (void)dialog.Run(View());
      Fill();
      // Fill leaves row 0 selected, so the edited row is selected again by its number.
      LWindowLists::SelectListRow(this, kListId, row);
      return;
    }
    case kRemoveId: {
      if (!AskFirstButton(View(), "Confirm Remove", "Are you sure you wish to delete the selected user(s) ?", "Delete",
                          "Cancel")) {
        return;
      }
      // Only the stored accounts are deleted inside the loop. The list rows stay as they are until
      // Fill runs afterwards, so the iterator's row numbers remain valid throughout.
      for (LVSelectedIterator it(this, kListId); it.IsValid(); it.Next()) {
        char key[kLTextSize];
        LWindowLists::GetListItemText(this, kListId, it.GetRow(), 0, key);
        LWebAccount::Delete(key);
      }
      Fill();
      return;
    }
    case kDoubleClickCommand:
      return;
    default:
      LPropertyPage::OnCommand(command, extraDetail);
  }
}

bool OptionsAccountsTab::OnOK() {
  // Every row is written, ticked or not, without checking which ones changed. A failed write does
  // not stop the loop or keep the page from closing, as the result is true in any case.
  for (LVIterator it(this, kListId); it.IsValid(); it.Next()) {
    char key[kLTextSize];
    LWindowLists::GetListItemText(this, kListId, it.GetRow(), 0, key);
    // A row whose account went meanwhile is passed over.
    (void)LWebSetAccountEnabled(key, LWindowLists::IsListRowChecked(this, kListId, it.GetRow()));
  }
  return true;
}

void OptionsAccountsTab::OnHelp() {
  LOpenHelpTopic(View(), "accounts");
}
