/*
 * Edits one web account in a modal dialog. OnCreate fills the controls from the stored account, or
 * with defaults when the key is empty, and UpdateControls ties the business list to the
 * Administrator choice. OnOK collects the controls into an edit and leaves checking and writing to
 * LWebSaveAccount. Businesses are listed by name but saved by number, so loading turns stored ids
 * into names and saving turns the checked names back into numbers.
 */
#include "windows/settings/UserAccountDialog.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LWebAccountRecord.h"
#include "gui/LControlFormats.h"
#include "inventory/BusinessEnumerator.h"
#include "inventory/LBusinesses.h"
#include "net/LWebAccount.h"
#include "net/LWebAccountSave.h"
#include "views/lists/LWindowLists.h"
#include "webaccess/WebAccess.h"
#include "windows/settings/SettingsWindowSupport.h"

namespace {

const LVColDynamicGlobal kColumns[] = {{"Organization", 11, 0, true}, {nullptr, 0, 0, false}};

void Build(LWindow* w, i32 x, i32 y, i32 flags) {
  const LStaticTextFormat text;
  const LTextInputFormat input;
  LTextInputFormat password;
  password.password = true;
  w->AddStaticText(103, "User Name:", &text, x + 18, y + 18, 140, 21);
  w->AddTextInput(UserAccountDialog::kNameId, &input, x + 166, y + 16, 296);
  w->AddStaticText(105, "Email address:", &text, x + 18, y + 50, 140, 21);
  w->AddTextInput(UserAccountDialog::kEmailId, &input, x + 166, y + 48, 296);
  w->AddStaticText(107, "Password:", &text, x + 18, y + 82, 140, 21);
  w->AddTextInput(UserAccountDialog::kPasswordId, &password, x + 166, y + 80, 296);
  w->AddCheckBox(UserAccountDialog::kEnabledId, "Account Enabled", x + 166, y + 112, 296, 21);
  w->AddGroupBox(109, "User Privileges", x + 18, y + 144, 444, 56);
  w->AddRadioButton(UserAccountDialog::kAdministratorId, "Administrator", x + 30, y + 168, 140, 21);
  w->AddRadioButton(UserAccountDialog::kUserId, "User", x + 180, y + 168, 120, 21);
  w->AddRadioButton(UserAccountDialog::kViewerId, "Viewer", x + 310, y + 168, 120, 21);
  w->AddGroupBox(113, "Organizations", x + 18, y + 210, 444, 196);
  LListFlags listFlags;
  LWindowLists::AddListView(w, UserAccountDialog::kBusinessesId, &listFlags, x + 30, y + 234, 420, 160);
  LWindowLists::InitListView(w, UserAccountDialog::kBusinessesId, kColumns);
  LWindowLists::EnableListCheckBoxes(w, UserAccountDialog::kBusinessesId);
  w->AddHelpButton(x + 18, y + 424);
  w->AddCancelButton(x + 248, y + 424, 100);
  w->AddOKButton(x + 362, y + 424, 100);
}

// The names between double quotes of a "\"a\",\"b\"," text.
std::vector<std::string> QuotedNames(const char* text) {
  // For the text "Main Co","Second Co", this yields Main Co and Second Co. The search goes on
  // behind each closing quote, which skips the commas, and a quote without a partner ends it. Text
  // without quotes gives an empty list.
  std::vector<std::string> names;
  const char* p = text;
  while ((p = std::strchr(p, '"')) != nullptr) {
    const char* end = std::strchr(p + 1, '"');
    if (end == nullptr) break;
    names.emplace_back(p + 1, end);
    p = end + 1;
  }
  return names;
}

}  // namespace

const LDialogTemplate UserAccountDialog::kTemplate{480, 460, "User Account", false, Build};

UserAccountDialog::UserAccountDialog(const char* key) {
  // A null key is treated like an empty one and so means a new account.
  LStrCopyN(szKey, key != nullptr ? key : "", kLTextSize);
}

bool UserAccountDialog::Run(QWidget* parentView) {
  return RunModalFromTemplate(parentView, &kTemplate);
}

void UserAccountDialog::OnCreate() {
  SetTextInputPrompt(kNameId, "eg. User Name");
  SetTextInputPrompt(kEmailId, "eg. name@example.com");
  // The rows must be there before the code below checks them, for a new account as well as for a
  // stored one.
  BusinessEnumerator businesses(/*bIncludeDeleted=*/false);
  for (bool b = businesses.First(); b; b = businesses.Next()) {
    (void)LWindowLists::AddListRow(this, kBusinessesId, businesses.Name(), -1, 0);
  }
  if (szKey[0] == 0) {
    // A new account starts enabled, as a User, with the first listed business checked.
    SetCheck(kEnabledId, 1);
    SetCheck(kUserId, 1);
    LWindowLists::SetListRowChecked(this, kBusinessesId, 0, true);
    return;
  }
  char folder[kLTextSize];
  LWebAccount::GetFolder(folder);
  LRecord account;
  (void)LWebAccount::Open(szKey, &account, folder);
  char text[kLTextSize];
  account.GetString(kLWebAccountDisplayName, "", text);
  SetItemText(kNameId, text);
  SetItemText(kEmailId, szKey);
  // The address is the key the account was opened by, so it is shown but cannot be edited here.
  EnableControl(kEmailId, false);
  SetCheck(kEnabledId, account.GetBool(kLWebAccountEnabled, false) ? 1 : 0);
  const i32 privilege = account.GetInt(kLWebAccountPrivileges, kWebPrivilegeUser);
  // A privilege value other than administrator or viewer selects User, so one of the three buttons
  // is set whatever the record holds.
  SetCheck(privilege == kWebPrivilegeAdministrator ? kAdministratorId
           : privilege == kWebPrivilegeViewer      ? kViewerId
                                                   : kUserId,
           1);
  // The buffer is used again here; the display name has already gone into its control.
  ProfileIDsToNames(&account, text);
  for (const std::string& name : QuotedNames(text)) {
    const i32 row = LWindowLists::FindListRow(this, kBusinessesId, 0, name.c_str(), -1);
    // A name without a row, such as that of a deleted business, which the enumerator above leaves
    // out, is passed over.
    if (row >= 0) LWindowLists::SetListRowChecked(this, kBusinessesId, row, true);
  }
}

// While Administrator is chosen, all rows are checked again on each update and the list is locked,
// so OnOK can read the rows without a special case. Choosing another privilege unlocks the list
// but leaves the rows checked; the earlier selection is not brought back.
void UserAccountDialog::UpdateControls() {
  const bool bAdministrator = IsButtonChecked(kAdministratorId);
  if (bAdministrator) {
    for (LVIterator it(this, kBusinessesId); it.IsValid(); it.Next()) {
      LWindowLists::SetListRowChecked(this, kBusinessesId, it.GetRow(), true);
    }
  }
  EnableControl(kBusinessesId, !bAdministrator);
}

bool UserAccountDialog::OnOK() {
  char name[kLTextSize], email[kLTextSize], password[kLTextSize];
  // Name and password are trimmed, so blanks around a password neither become part of it nor count
  // towards its length. The password input is not filled in OnCreate, and the tests expect an edit
  // that leaves it empty to keep the stored password.
  GetItemTextTrimmed(kNameId, name);
  GetItemText(kEmailId, email);
  GetItemTextTrimmed(kPasswordId, password);
  LWebAccountEdit edit;
  edit.texts = &kWebAccountDialogTexts;
  edit.name = name;
  edit.email = email;
  edit.password = password;
  edit.bEnabled = IsButtonChecked(kEnabledId);
  edit.privileges = IsButtonChecked(kAdministratorId) ? kWebPrivilegeAdministrator
                    : IsButtonChecked(kViewerId)      ? kWebPrivilegeViewer
                                                      : kWebPrivilegeUser;
  for (LVIterator it(this, kBusinessesId); it.IsValid(); it.Next()) {
    if (!LWindowLists::IsListRowChecked(this, kBusinessesId, it.GetRow())) continue;
    char business[kLTextSize];
    LWindowLists::GetListItemText(this, kBusinessesId, it.GetRow(), 0, business);
    // The save wants business numbers, so each checked name is looked up; a name that is no longer
    // found gives a negative number and is left out. With Main Co as 0 and Second Co as 1, both
    // checked, the tests expect "0,1," to be stored.
    const i32 number = FindBusinessNumberByName(business);
    if (number >= 0) edit.businesses.push_back(number);
  }
  LRefusal refusal;
  if (LWebSaveAccount(szKey, edit, &refusal)) return true;
  // Returning false keeps the dialog open with the input intact. A refusal for a field not in this
  // table appears at the name input.
  ShowRefusalAt(
      this, refusal,
      {{kWebAccountFieldName, kNameId}, {kWebAccountFieldEmail, kEmailId}, {kWebAccountFieldPassword, kPasswordId}},
      kNameId);
  return false;
}

void UserAccountDialog::OnHelp() {
  LOpenHelpTopic(View(), "useraccount");
}
