/*
 * Runs the logon form from request to session. The handler first lets LWebLogonFormWanted settle
 * requests that need no form or may not submit one, then runs the dialog. On submit, OnOK passes
 * through CheckCredentials and Authenticate, and only then calls StartSession, which creates the
 * session and its cookie. Refusals along the way leave a message at the e-mail input.
 */
#include "net/LWebLoginPage.h"

#include "foundation/LFormat.h"
#include "net/LWebAccount.h"
#include "net/LWebFormGuard.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "net/LWebSessionCookie.h"
#include "net/LWebSessionFormToken.h"
#include "net/LWebSessionStore.h"

namespace {

// These ids are also the names of the request parameters, as the removal of the password in
// LWebLogonFormWanted shows.
constexpr i32 kEmailId = 101;
constexpr i32 kPasswordId = 102;
constexpr i32 kRememberId = 103;

constexpr char kLoginFailed[] = "Login failed. Please check you have the right password.";

}  // namespace

LWebLoginPage::LWebLoginPage(LWebRequest* pRequest) : LWebDialog(pRequest, 0) {
  szOkLabel = "  Login  ";
  szCancelLabel = nullptr;
  static constexpr LWebLink kTopLinks[] = {{"help/login.html", "Help", true}, {nullptr, nullptr, false}};
  AddTopLinks(kTopLinks);
  LFormatToBuffer(szHeading, sizeof szHeading, "%s", "Login");
  if (szTitle[0] == 0) LFormatToBuffer(szTitle, sizeof szTitle, "%s", "Login");
  SetDefaultOnOK("main");
  bButtonsOnTop = false;
}

void LWebLoginPage::OnInitDialog() {
  static constexpr LWebControlHint kHints[] = {
      {kEmailId, "Enter your email address here"},
      {kPasswordId, "Enter your password. If you have forgotten what it is, please click Forgot your password."},
  };
  SetControlHints(kHints, sizeof kHints / sizeof kHints[0]);
  // A password that came with the request is never written into the page.
  SetValue(kPasswordId, "");
}

void LWebLoginPage::AddControls() {
  AddEmail(kEmailId, "Email:", 27);
  iFocusControl = kEmailId;
  AddPassword(kPasswordId, "Password:", 27);
  AddLink(-1, "lostpassword", "Forgot your password?");
  iCheckBox = kRememberId;
  LFormatToBuffer(szCheckBoxLabel, sizeof szCheckBoxLabel, "%s", "Remember me on this computer");
  bCheckBoxEnables = false;
}

// Once the gate answers kCheck, each path calls exactly one of LWebCountLoginSuccess,
// LWebCountLoginFailure or LWebEndLoginCheck. A new return in between must keep to that.
bool LWebLoginPage::Authenticate(const char* szEmail, const char* szPassword) {
  const LWebLoginGate gate = LWebAwaitLoginCheck(pRequest);
  // Set on each call, so an earlier busy answer does not linger.
  bNotChecked = gate == LWebLoginGate::kBusy;
  if (gate != LWebLoginGate::kCheck) return false;
  const int iResult = LWebAccountCheckPassword(szEmail, szPassword);
  if (iResult == kLWebPasswordCorrect) {
    LWebCountLoginSuccess(pRequest);
    return true;
  }
  // Only these two results count against the address; any other refusal just ends the check.
  if (iResult == kLWebPasswordWrong || iResult == kLWebNoSuchAccount) {
    LWebCountLoginFailure(pRequest);
  } else {
    LWebEndLoginCheck();
  }
  return false;
}

// The e-mail is tested before the password is even read, so an empty or implausible address never
// reaches Authenticate.
bool LWebLoginPage::CheckCredentials(char szEmail[kLTextSize]) {
  char szValue[kLTextSize];
  GetValueTrimmed(kEmailId, szValue);
  // The key is made first, and the tests below and the session all use it instead of the typed
  // text.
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
  GetValueTrimmed(kPasswordId, szPassword);
  if (!Authenticate(szEmail, szPassword)) {
    // The error goes to the e-mail input, so the reply does not show which of the two entries was
    // wrong.
    SetControlError(kEmailId, bNotChecked ? kLWebLoginBusy : kLoginFailed);
    return false;
  }
  return true;
}

bool LWebLoginPage::StartSession(const char* szEmail, bool bRemember) {
  // Always a new id: an id the browser brought along (perhaps planted by
  // someone else) never becomes a logged-on one.
  LStringLong cookie;
  // The cookie is made only after Create succeeds, as it is built from the new session.
  if (!pRequest->session.Create(bRemember) ||
      !LWebMakeSessionCookie(pRequest->session, LWebIsSecureRequest(pRequest), &cookie)) {
    // Create may have worked and only the cookie failed, so the session is ended in both cases.
    pRequest->session.End();
    SetControlError(kEmailId, kLoginFailed);
    return false;
  }
  pRequest->session.Set(kLWebSessionValueUser, szEmail);
  LWebBindSessionScheme(&pRequest->session, LWebIsSecureRequest(pRequest));
  char szToken[kLWebFormTokenSize];
  (void)LWebGetSessionFormToken(pRequest, szToken);
  // The id goes only into the HttpOnly cookie, never into the page's script.
  return AddReplyHeader("Set-Cookie", cookie.c_str());
}

bool LWebLoginPage::OnOK() {
  char szValue[kLTextSize];
  char szEmail[kLTextSize];
  if (!CheckCredentials(szEmail)) return false;
  GetValueTrimmed(kRememberId, szValue);
  // Any non-empty value of the box counts as ticked.
  return StartSession(szEmail, /*bRemember=*/szValue[0] != 0);
}

bool LWebLogonFormWanted(LWebRequest* pRequest) {
  if (pRequest->session.IsLoggedOn()) {
    char szTarget[kLTextSize];
    // "onok" comes from the request, so it is passed through LWebSafeRedirectTarget before it
    // becomes a redirect.
    LWebSafeRedirectTarget(pRequest->params.Get("onok", "main"), szTarget);
    LWebRedirect(pRequest, szTarget);
    return false;
  }
  if (pRequest->bPost != 0) return true;
  pRequest->params.Remove("submit");
  pRequest->params.Remove("submitdef");
  char szId[16];
  // Parameters are looked up by text, so the id 102 becomes "102".
  LFormatToBuffer(szId, sizeof szId, "%d", kPasswordId);
  pRequest->params.Remove(szId);
  return true;
}

void LWebLogonPageHandler(LWebRequest* pRequest) {
  if (!LWebLogonFormWanted(pRequest)) return;
  LWebLoginPage page(pRequest);
  page.Run();
}
