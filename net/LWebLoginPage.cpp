#include "net/LWebLoginPage.h"

#include <cstring>

#include "foundation/LFormat.h"
#include "net/LWebAccount.h"
#include "net/LWebCsrf.h"
#include "net/LWebRedirectTarget.h"
#include "net/LWebRequest.h"
#include "net/LWebSessionCookie.h"
#include "net/LWebSessionStore.h"

namespace {

constexpr int kEmailId = 101;
constexpr int kPasswordId = 102;
constexpr int kRememberId = 103;

}  // namespace

LWebLoginPage::LWebLoginPage(LWebRequest* pRequest) : LWebAccountForm(pRequest, "logon", "Login") {
  szOKLabel = "  Login  ";
  szCancelLabel = nullptr;
  AddTopLink("help/login.html", "Help", /*bNewWindow=*/true);
  SetDefaultOnOK(kLWebDefaultRedirect);
}

bool LWebLoginPage::CheckAccess() {
  if (!pRequest->session.IsLoggedOn()) return true;
  char szTarget[kLTextSize];
  LWebSafeRedirectTarget(pRequest->params.Get("onok", kLWebDefaultRedirect), szTarget);
  pRequest->bKeepAlive = 1;
  (void)pRequest->Printf("HTTP/1.1 302 Found\r\nLocation: %s\r\nContent-Length: 0\r\n\r\n", szTarget);
  return false;
}

void LWebLoginPage::OnInitDialog() {
  SetHint(kEmailId, "Enter your email address here");
  SetHint(kPasswordId, "Enter your password. If you have forgotten what it is, please click Forgot your password.");
}

void LWebLoginPage::AddControls() {
  AddEmail(kEmailId, "Email:", 27);
  SetFocus(kEmailId);
  AddPassword(kPasswordId, "Password:", 27);
  AddLink("lostpassword", "Forgot your password?");
  SetCheckBox(kRememberId, "Remember me on this computer");
}

bool LWebLoginPage::Authenticate(const char* szEmail, const char* szPassword) {
  if (IsLoginRateLimited(pRequest)) return false;
  const int iResult = LWebAccountCheckPassword(szEmail, szPassword);
  if (iResult == kLWebPasswordCorrect) return true;
  if (iResult == kLWebPasswordWrong || iResult == kLWebNoSuchAccount) LWebCountLoginFailure(pRequest);
  return false;
}

bool LWebLoginPage::OnOK() {
  char szEmail[kLTextSize];
  char szValue[kLTextSize];
  GetValue(kEmailId, szValue);
  LWebAccount::MakeKey(szValue, szEmail);
  if (szEmail[0] == 0) {
    SetControlError(kEmailId, "Please enter your email address.");
    return false;
  }
  if (!LWebIsPlausibleEmail(szEmail)) {
    SetControlError(kEmailId, "Please enter a valid email address.");
    return false;
  }
  char szPassword[kLTextSize];
  GetValue(kPasswordId, szPassword);
  if (!Authenticate(szEmail, szPassword)) {
    SetControlError(kEmailId, "Login failed. Please check you have the right password.");
    return false;
  }
  GetValue(kRememberId, szValue);
  // Always a new id: a session id the browser had before the logon (perhaps
  // planted by someone else) never becomes a logged-on one.
  if (!pRequest->session.Create(/*bRemember=*/szValue[0] != 0)) {
    SetControlError(kEmailId, "Login failed. Please check you have the right password.");
    return false;
  }
  pRequest->session.Set(kLWebSessionValueUser, szEmail);
  char szToken[kLTextSize];
  LWebGetCsrfToken(&pRequest->session, szToken);
  LWebAppendSessionCookieHeader(&strSuccessHeaders, pRequest->session, LWebIsSecureRequest(pRequest));
  return true;
}

void LWebLogonPageHandler(LWebRequest* pRequest) {
  LWebLoginPage page(pRequest);
  page.Run();
}
