/*
 * Serves the web pages where an administrator lists, adds, edits and deletes web accounts. The
 * three handlers at the end are the entry points: list and delete check access themselves and
 * share ShowUserList, while the form handler leaves the check to its page object. The form page is
 * built anew for each request; its constructor loads the account named by `id` and the list of
 * businesses, and both display and save rely on that state. A save gathers the posted fields into
 * an LWebAccountEdit for LWebSaveAccount, whose refusal is shown at the matching field or for the
 * page as a whole.
 */
#include "webaccess/WebUserPages.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LLog.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordRange.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LWebAccountRecord.h"
#include "inventory/BusinessEnumerator.h"
#include "net/LHtmlTable.h"
#include "net/LWebAccount.h"
#include "net/LWebAccountAccess.h"
#include "net/LWebAccountSave.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebPages.h"

namespace {

// WriteBody adds its six cells per row in this order, so a column added or moved here needs the
// same change there. The entry with a null title closes the list.
constexpr LHtmlTableColumnSpec kUserColumns[] = {
    {"Enabled", 17, 1, 0, nullptr},       {"Admin", 12, 1, 0, nullptr}, {"Display Name", 37, 0, 1, nullptr},
    {"Email Address", 21, 0, 1, nullptr}, {"Edit", 7, 1, 0, nullptr},   {"Delete", 7, 1, 0, nullptr},
    {nullptr, 0, 0, 0, nullptr}};

class WebUserListPage : public WebListPage {
 public:
  explicit WebUserListPage(LWebRequest* pRequest) : WebListPage(pRequest, "") {
    static constexpr LWebLink kTopLinks[] = {{"main", "Main", false},
                                             {"logoff", "Log Off", false},
                                             {"help/accounts.html", "Help", true},
                                             {nullptr, nullptr, false}};
    AddTopLinks(kTopLinks);
  }

  void WriteBody() override {
    LHtmlTable table;
    table.InitFromRequest(pRequest, 0, true);
    table.SetColumns(kUserColumns);
    char szFolder[kLTextSize];
    LWebAccount::GetFolder(szFolder);
    // Numbers the checkboxes across the whole table, two to a row: the first account gets check300
    // and check301, the second check302 and check303. They are disabled and only show state;
    // changes go through the edit form.
    i32 iCheck = 300;
    for (const LRecord& account : LRecordRange(szFolder)) {
      char szName[kLTextSize];
      account.GetString(kLWebAccountDisplayName, "", szName);
      const char* szKey = account.Key();
      // An account without a display name is listed under its key, so its link still has text to
      // click.
      const char* szShown = szName[0] != 0 ? szName : szKey;
      auto pRow = std::make_unique<LHtmlTableRow>();
      pRow->AddCellf("<input type=checkbox name=\"check%d\" value=\"%s\" %s disabled>", iCheck++, "1",
                     account.GetBool(kLWebAccountEnabled, false) ? "checked" : "");
      pRow->AddCellf("<input type=checkbox name=\"check%d\" value=\"%s\" %s disabled>", iCheck++, "1",
                     LWebAccountIsAdministrator(account) ? "checked" : "");
      pRow->AddCellfWithKey(szShown, "<a href=\"userprop?id=%U\">%H</a>&nbsp;&nbsp;", szKey, szShown);
      pRow->AddCellfWithKey(szKey, "<a href=\"userprop?id=%U\">%H</a>&nbsp;&nbsp;", szKey, szKey);
      char szUrl[kLTextSize];
      LFormatToBuffer(szUrl, sizeof szUrl, "userprop?id=%U", szKey);
      pRow->AddIconLinkCell(szUrl, "edit.gif", "Edit User");
      LFormatToBuffer(szUrl, sizeof szUrl, "userdelete?id=%U", szKey);
      pRow->AddIconLinkCell(szUrl, "trash.gif", "Delete User");
      table.AddRow(std::move(pRow));
    }
    IncludeScript("table.js");
    table.WriteTo(pRequest, 100, false);
    (void)pRequest->PrintfHtml("<p><form action='%s' method=post><button type=submit class=noprint>%H</button></form>",
                               "userprop?onok=userlist&oncancel=userlist", "Add New User");
  }
};

// Makes no access check of its own: a caller must have established that the user is an
// administrator. The delete handler also uses it, to answer with the list as it stands after the
// deletion.
void ShowUserList(LWebRequest* pRequest) {
  WebUserListPage page(pRequest);
  page.Render();
}

// These numbers are both the form's field names and the element ids used by the scripts. The
// business boxes are numbered separately, from 0 by their position in the list.
constexpr i32 kNameId = 101;
constexpr i32 kEmailId = 102;
constexpr i32 kPasswordId = 103;
constexpr i32 kEnabledId = 200;
constexpr i32 kAdministratorId = 301;
constexpr i32 kUserId = 302;
constexpr i32 kViewerId = 303;

// One business of the user page's table, in the order it was shown.
struct BusinessBox {
  i32 iNumber;
  char szName[kLTextSize];
};

// Deleted businesses are left out. The order in which the enumerator yields the rest becomes the
// numbering of the form's boxes.
void ListBusinesses(std::vector<BusinessBox>* pOut) {
  BusinessEnumerator businesses(/*bIncludeDeleted=*/false);
  for (bool b = businesses.First(); b; b = businesses.Next()) {
    BusinessBox box{businesses.Number(), {}};
    LStrCopyN(box.szName, businesses.Name(), sizeof box.szName);
    pOut->push_back(box);
  }
}

class WebUserPage : public WebFormPage {
 public:
  explicit WebUserPage(LWebRequest* pRequest) : WebFormPage(pRequest) {
    static constexpr LWebLink kTopLinks[] = {{"main", "Main", false},
                                             {"userlist", "Users List", false},
                                             {"logoff", "Log Off", false},
                                             {"help/useraccount.html", "Help", true},
                                             {nullptr, nullptr, false}};
    AddTopLinks(kTopLinks);
    LWebAccount::GetFolder(szFolder_);
    const char* szId = pRequest->params.Get("id", "");
    // An empty `id`, or one that does not open, gives the form for a new account. The folder must
    // be filled in before this call.
    bExisting_ = szId[0] != 0 && LWebAccount::Open(szId, &account_, szFolder_);
    LStrCopyN(szHeading, bExisting_ ? "Edit User Details" : "Add New User", sizeof szHeading);
    if (szTitle[0] == 0) LStrCopyN(szTitle, szHeading, sizeof szTitle);
    SetDefaultOnOK("userlist");
    ListBusinesses(&businesses_);
  }

  bool CheckAccess() override {
    if (!Authorize()) return false;
    if (IsWebAdministrator(pRequest)) return true;
    // A submitted form is answered with a line of script that changes the location, a plain page
    // request with a redirect. Either way the answer is already written, so the method returns
    // false.
    if (pRequest->params.Get("submit", "")[0] != 0) {
      (void)LWebSendText(pRequest, kLWebPlainTextHeader);
      (void)pRequest->Printf("window.location = '%s';\n", "main");
    } else {
      LWebRedirect(pRequest, "main");
    }
    return false;
  }

  void OnInitDialog() override {
    static constexpr LWebControlHint kHints[] = {
        {kNameId, "Enter the user name"},
        {kEmailId, "Enter the email address of the user"},
        {kPasswordId, "Enter the password that the user can use to access the wed panel."},
    };
    SetControlHints(kHints, sizeof kHints / sizeof kHints[0]);
    // Left blank for existing accounts too, so the stored password is not put into the page.
    SetValue(kPasswordId, "");
    // Returns before anything reads account_, which holds no record for a new account.
    if (!bExisting_) {
      SetValue(kEnabledId, "1");
      SetRadioChecked(kUserId, true);
      return;
    }
    char szText[kLTextSize];
    account_.GetString(kLWebAccountDisplayName, "", szText);
    SetValue(kNameId, szText);
    SetValue(kEmailId, account_.Key());
    SetValue(kEnabledId, account_.GetBool(kLWebAccountEnabled, false) ? "1" : "");
    const i32 iPrivileges = account_.GetInt(kLWebAccountPrivileges, 0);
    // Only 3 and 1 are singled out; any other value, including the 0 read when the field is
    // absent, selects "User".
    SetRadioChecked(iPrivileges == 3 ? kViewerId : iPrivileges == 1 ? kAdministratorId : kUserId, true);
  }

  // The business boxes follow the privilege: an administrator may open every
  // business, so the boxes are disabled while "Administrator" is chosen.
  void AddEnableScripts() override {
    // An enabled account cannot be disabled by its own user on this form. AddControls applies the
    // same condition to the radios and the business boxes, so the two must change together.
    if (bExisting_ && IsOwnAccount() && account_.GetBool(kLWebAccountEnabled, false)) {
      strEnableScript.AppendFormat("document.getElementById('%d').disabled = true;\r\n", kEnabledId);
      return;
    }
    if (bExisting_ && account_.GetInt(kLWebAccountPrivileges, 0) == 1) return;
    for (u64 i = 0; i < businesses_.size(); ++i) {
      const i32 box = static_cast<i32>(i);
      // For box 2 the script reads: if radio 301 is usable, box 2 is disabled exactly when 301 is
      // checked; if 301 is itself disabled, box 2 is disabled as well.
      strEnableScript.AppendFormat(
          "if (!document.getElementById('%d').disabled) document.getElementById('%d').disabled = "
          "document.getElementById('%d').checked;\r\nelse document.getElementById('%d').disabled = true;\r\n",
          kAdministratorId, box, kAdministratorId, box);
    }
  }

  void AddControls() override {
    AddText(kNameId, "User Name:", 24);
    // The address is the key of an existing account, so it can be typed only while the account is
    // being created.
    if (bExisting_) {
      AddReadOnlyText(kEmailId, "Email Address:", 24);
    } else {
      AddText(kEmailId, "Email Address:", 24);
    }
    AddPassword(kPasswordId, "Web Access Password:", 24);
    // Carries the key back with the post, where the constructor reads `id` and opens the same
    // account again. An empty value makes the post a new account.
    AddHidden("id", bExisting_ ? account_.Key() : "");
    AddSpacer(1);
    AddCheckBoxRow(kEnabledId, "Account Enabled", false);
    const bool bOwn = bExisting_ && IsOwnAccount() && account_.GetBool(kLWebAccountEnabled, false);
    AddRadio(kAdministratorId, "Administrator", true, bOwn, true);
    AddRadio(kUserId, "User", true, bOwn, true);
    AddRadio(kViewerId, "Viewer", true, bOwn, true);
    // A stored administrator gets all boxes ticked and disabled, without asking
    // IsBusinessNumberAllowed for each business.
    const bool bAllBoxes = bExisting_ && account_.GetInt(kLWebAccountPrivileges, 0) == 1;
    LStringLong boxes;
    boxes.Append(
        "<tr><td colspan=2><table width='100%'><tr><th width='5%'></th><th width='25%' "
        "align=left>Organization</th></tr>");
    for (u64 i = 0; i < businesses_.size(); ++i) {
      // A new account starts with the first business ticked.
      const bool bChecked = bAllBoxes || (!bExisting_ && i == 0) ||
                            (bExisting_ && IsBusinessNumberAllowed(&account_, businesses_[i].iNumber));
      boxes.AppendFormat(
          "<tr><td align=center><input type=checkbox  id=%d name=\"%d\" value=\"1\"%s%s></td><td>%H</td></tr>",
          static_cast<i32>(i), static_cast<i32>(i), bChecked ? " checked" : "", bAllBoxes || bOwn ? " disabled" : "",
          businesses_[i].szName);
    }
    boxes.Append("</table></td></tr>");
    (void)pRequest->PrintfHtml("%s", boxes.c_str());
  }

  bool OnSave() override {
    char szName[kLTextSize];
    GetValueTrimmed(kNameId, szName);
    char szEmail[kLTextSize];
    GetValueTrimmed(kEmailId, szEmail);
    char szPassword[kLTextSize];
    GetValueTrimmed(kPasswordId, szPassword);
    LWebAccountEdit edit;
    edit.name = szName;
    edit.email = szEmail;
    edit.password = szPassword;
    // Browsers do not post disabled controls, so for the user's own enabled account a missing
    // enabled box or business box does not mean that it was cleared. This flag tells
    // LWebSaveAccount whose account it is.
    edit.bOwnAccount = bExisting_ && IsOwnAccount();
    edit.bEnabled = GetValue(kEnabledId)[0] != 0;
    // With neither of the first two radios checked the result is Viewer, which therefore also
    // covers a post that has no radio checked.
    edit.privileges = IsRadioChecked(kAdministratorId) ? kWebPrivilegeAdministrator
                      : IsRadioChecked(kUserId)        ? kWebPrivilegeUser
                                                       : kWebPrivilegeViewer;
    // Box names are positions, not business numbers: if the third business has number 7, a posted
    // field "2" adds 7 to the edit. This holds only while AddControls numbers its boxes by walking
    // the same list.
    for (u64 i = 0; i < businesses_.size(); ++i) {
      char szBox[16];
      LFormatToBuffer(szBox, sizeof szBox, "%d", static_cast<i32>(i));
      if (pRequest->params.Get(szBox, "")[0] != 0) edit.businesses.push_back(businesses_[i].iNumber);
    }
    LRefusal refusal;
    // An empty key asks for a new account; otherwise the key names the account to change, whatever
    // address the form posted.
    if (LWebSaveAccount(bExisting_ ? account_.Key() : "", edit, &refusal)) return true;
    // Finds the control that the refusal is about. The value 0 means it names none of the three
    // fields, and the message then goes to the page instead of a control.
    const i32 iControl = refusal.IsField(kWebAccountFieldName)       ? kNameId
                         : refusal.IsField(kWebAccountFieldEmail)    ? kEmailId
                         : refusal.IsField(kWebAccountFieldPassword) ? kPasswordId
                                                                     : 0;
    if (iControl == 0) {
      SetError(refusal.szMessage);
    } else {
      SetControlError(iControl, refusal.szMessage);
    }
    return false;
  }

 private:
  // Turns the session's user name into key form before comparing, since account_ is known by its
  // key. Callers test bExisting_ first, because a new account has no record to compare with.
  bool IsOwnAccount() const {
    char szOwn[kLTextSize];
    LWebAccount::MakeKey(pRequest->session.values.Get(kWebSessionUser, ""), szOwn);
    return std::strcmp(szOwn, account_.Key()) == 0;
  }

  char szFolder_[kLTextSize] = {};
  // Holds a record only when bExisting_ is true; code that reads it tests that flag first.
  LRecord account_;
  bool bExisting_ = false;
  // Filled once in the constructor and not reordered afterwards, as an entry's index is its box's
  // id and field name.
  std::vector<BusinessBox> businesses_;
};

}  // namespace

void WebUserListHandler(LWebRequest* pRequest) {
  if (!AuthorizeWebPage(pRequest)) return;
  if (!IsWebAdministrator(pRequest)) {
    LWebRedirect(pRequest, "main");
    return;
  }
  ShowUserList(pRequest);
}

// Access is checked by the page's own CheckAccess override, which can answer a submitted form
// differently from a page request.
void WebUserPageHandler(LWebRequest* pRequest) {
  WebUserPage page(pRequest);
  page.Run();
}

void WebUserDeleteHandler(LWebRequest* pRequest) {
  if (!CheckWebHandlerAccess(pRequest)) return;
  if (GetWebUserPrivileges(pRequest) != kWebPrivilegeAdministrator || !IsWebAdministrator(pRequest)) {
    LWebRedirect(pRequest, "main");
    return;
  }
  // A true result ends the request with nothing deleted; only false goes on to the deletion, so
  // Delete must stay below this test and the access checks above it.
  if (ConfirmWebDelete(pRequest, "userdelete", "userlist", "")) return;
  LWebAccount::Delete(pRequest->params.Get("id", ""));
  ShowUserList(pRequest);
}
