/*
 * Signs a user in and settles which business the session works on. WebLogonPage checks the
 * password, then the account, and starts the session; if the business used last is still open to
 * the account it goes straight to the main page, otherwise to the choice page.
 * WebChooseProfilePage lists the businesses the account may open and stores the chosen one's
 * folder in the session under kWebSessionProfile. Both pages read the last business from the
 * account record, and the choice page writes it.
 */
#include "webaccess/WebLogonPage.h"

#include <cstring>
#include <vector>

#include "foundation/LLog.h"
#include "foundation/LRecord.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LWebAccountRecord.h"
#include "inventory/BusinessEnumerator.h"
#include "inventory/LBusinesses.h"
#include "net/LWebAccount.h"
#include "net/LWebAccountAccess.h"
#include "net/LWebAccountSave.h"
#include "net/LWebFormGuard.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "net/LWebSessionCookie.h"
#include "net/LWebSessionFormToken.h"
#include "webaccess/WebAccess.h"

namespace {

constexpr i32 kEmailId = 101;
constexpr i32 kRememberId = 103;

constexpr char kNoBusinesses[] = "User doesn't have allowed company profiles";

// True when the account may open at least one business that exists.
bool HasAllowedBusiness(const LRecord* pAccount) {
  // Deleted businesses are left out, so an account whose allowed businesses are all deleted counts
  // as having none.
  BusinessEnumerator businesses(/*bIncludeDeleted=*/false);
  for (bool b = businesses.First(); b; b = businesses.Next()) {
    if (IsBusinessNumberAllowed(pAccount, businesses.Number())) return true;
  }
  return false;
}

}  // namespace

bool WebLogonPage::OnOK() {
  char szValue[kLTextSize];
  char szEmail[kLTextSize];
  // The password check comes first, so the messages below about a disabled account or missing
  // businesses appear only to someone who passed it.
  if (!CheckCredentials(szEmail)) return false;
  char szFolder[kLTextSize];
  LWebAccount::GetFolder(szFolder);
  LRecord account;
  if (!LWebAccount::Open(szEmail, &account, szFolder) || !account.GetBool(kLWebAccountEnabled, false)) {
    SetControlError(kEmailId, "Login failed. Your account has been disabled.");
    return false;
  }
  const bool bAdministrator = LWebAccountIsAdministrator(account);
  // Administrators skip this test and may sign in even when no business exists.
  if (!bAdministrator && !HasAllowedBusiness(&account)) {
    SetControlError(kEmailId, kNoBusinesses);
    return false;
  }
  GetValueTrimmed(kRememberId, szValue);
  // The session starts only after the account rules have passed, and the business is stored in it
  // afterwards.
  if (!StartSession(szEmail, /*bRemember=*/szValue[0] != 0)) return false;

  const char* szTarget = "chooseprofile";
  const i32 iLast = account.GetInt(kLWebAccountLastBusiness, -1);
  char szLastFolder[kLTextSize];
  char szLastName[kLTextSize];
  GetBusinessName(iLast, szLastName);
  // The last business is used only if it still has a name, is still allowed and its folder can be
  // found. If one test fails, the target stays the choice page. The folder buffer is filled by the
  // last test, so it is read only inside this branch.
  if (szLastName[0] != 0 && (bAdministrator || IsBusinessNumberAllowed(&account, iLast)) &&
      GetBusinessFolder(iLast, szLastFolder)) {
    pRequest->session.Set(kWebSessionProfile, szLastFolder);
    szTarget = "main";
  }
  account.Release();
  Redirect(szTarget);
  return true;
}

void WebLogonPageHandler(LWebRequest* pRequest) {
  // When the form is not wanted, no page is built here.
  if (!LWebLogonFormWanted(pRequest)) return;
  WebLogonPage page(pRequest);
  page.Run();
}

// ---- Business choice ----

namespace {

constexpr i32 kBusinessSelectId = 104;

class WebChooseProfilePage : public LWebDialog {
 public:
  explicit WebChooseProfilePage(LWebRequest* pRequest) : LWebDialog(pRequest, 0) {
    static constexpr LWebLink kTopLinks[] = {{"main", "Main", false},
                                             {"logoff", "Log Off", false},
                                             {"help/selectcompany.html", "Help", true},
                                             {nullptr, nullptr, false}};
    AddTopLinks(kTopLinks);
    SetDefaultOnOK("main");
    WebSessionBusiness business;
    // The title shows the current business only while it exists and is not deleted; otherwise the
    // title is left as it was.
    if (pRequest->session.values.Get(kWebSessionProfile, "")[0] != 0 && GetWebSessionBusiness(pRequest, &business) &&
        !business.bDeleted && BusinessNameExists(business.szName)) {
      LStrCopyN(szTitle, business.szName, sizeof szTitle);
    }
    LStrCopyN(szHeading, "Select Company Profile", sizeof szHeading);
  }

  // Only a signed-in session with an enabled account is needed: the business
  // is what this page chooses.
  bool CheckAccess() override {
    if (!pRequest->session.IsLoggedOn()) {
      RedirectToLogon(pRequest);
      return false;
    }
    LRecord account;
    if (OpenWebSessionAccount(pRequest, &account) && account.GetBool(kLWebAccountEnabled, false)) return true;
    // A session whose account is gone or disabled is ended before the redirect, so it does not
    // stay signed in.
    pRequest->session.End();
    LWebRedirect(pRequest, "logon");
    return false;
  }

  void AddControls() override {
    LRecord account;
    const bool bAccount = OpenWebSessionAccount(pRequest, &account);
    char szCurrent[kLTextSize];
    GetBusinessName(bAccount ? account.GetInt(kLWebAccountLastBusiness, -1) : -1, szCurrent);
    if (szCurrent[0] == 0 || !BusinessNameExists(szCurrent)) LStrCopyN(szCurrent, "None selected", sizeof szCurrent);
    LStringLong text;
    text.Format("Current Company Profile: %s", szCurrent);
    AddStaticText(text.c_str());
    AddSpacer(1);
    LStringListTemplate<char> names;
    CollectOffered(bAccount ? &account : nullptr, &names);
    if (names.count == 0) {
      AddBoldText(kNoBusinesses);
      // This field comes back with the form, and OnOK answers it by going to the logon page, since
      // there is nothing to choose.
      AddHidden("error", "1");
      return;
    }
    std::vector<const char*> texts;
    // The array holds pointers into names, which must outlive the AddSelectRow call; the null
    // entry ends the list.
    for (u64 i = 0; i < names.count; ++i) texts.push_back(names[i]);
    texts.push_back(nullptr);
    AddSelectRow(kBusinessSelectId, "Select Company Profile:", texts.data(), /*bOwnRow=*/true, "");
  }

  bool OnOK() override {
    if (pRequest->params.Get("error", "")[0] == '1') {
      Redirect("logon");
      return true;
    }
    char szChosen[kLTextSize];
    GetSelectText(kBusinessSelectId, szChosen);
    LRecord account;
    if (!OpenWebSessionAccount(pRequest, &account)) {
      Redirect("logon");
      return true;
    }
    // Only a business the account may open can be chosen; anything else
    // changes nothing.
    LStringListTemplate<char> names;
    // The list is built afresh instead of relying on the posted text, so a business deleted or
    // withdrawn since the page was shown is refused.
    CollectOffered(&account, &names);
    bool bOffered = false;
    for (u64 i = 0; i < names.count && !bOffered; ++i) bOffered = std::strcmp(names[i], szChosen) == 0;
    if (!bOffered) {
      SetControlError(kBusinessSelectId, "Please select a company profile.");
      return false;
    }
    const i32 iNumber = FindBusinessNumberByName(szChosen);
    char szEmail[kLTextSize];
    // The email is copied out before the record is released, because the call below needs it to
    // find the account again.
    LWebAccount::GetEmail(&account, szEmail);
    account.Release();
    // Failing to note the choice is only logged; the session still gets the business.
    if (!LWebAccountNoteLastBusiness(szEmail, iNumber)) LogWarning("The business chosen by %s was not noted", szEmail);
    char szFolder[kLTextSize];
    if (iNumber >= 0 && GetBusinessFolder(iNumber, szFolder)) pRequest->session.Set(kWebSessionProfile, szFolder);
    return true;
  }

 private:
  static void CollectOffered(const LRecord* pAccount, LStringListTemplate<char>* pNames) {
    if (pAccount == nullptr) return;
    BusinessEnumerator businesses(/*bIncludeDeleted=*/false);
    for (bool b = businesses.First(); b; b = businesses.Next()) {
      if (LWebAccountMayOpenBusiness(*pAccount, businesses.Number())) (void)pNames->AddString(businesses.Name());
    }
  }
};

}  // namespace

void WebChooseProfileHandler(LWebRequest* pRequest) {
  WebChooseProfilePage page(pRequest);
  page.Run();
}
