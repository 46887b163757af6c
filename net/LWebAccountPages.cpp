/*
 * Serves the built-in pages for logging off and for changing, requesting and setting a password.
 * The handlers build a form or page on the stack and call Run or Render; a form's OnOK then
 * validates the submitted controls, does the work and returns false when the form must stay. The
 * lost-password form only queues an address, and the set-password form later presents the account
 * and token to LWebSetPasswordWithToken. All three forms share the logon's rate limiting, so the
 * order of the calls that test, count and end an attempt matters.
 */
#include "net/LWebAccountPages.h"

#include "net/LWebFormGuard.h"

#include <cstring>

#include "foundation/LFormat.h"
#include "net/LWebAccount.h"
#include "net/LWebDialog.h"
#include "net/LWebLoginPage.h"
#include "net/LWebPageRegistry.h"
#include "net/LWebPageWriters.h"
#include "net/LWebPasswordLink.h"
#include "net/LWebPasswordResetQueue.h"
#include "net/LWebRequest.h"
#include "net/LWebSessionCookie.h"
#include "net/LWebSessionStore.h"
#include "net/LWebUpload.h"

namespace {

// The user page's save in LWebAccountSave.cpp has its own constant of 6, and its refusal texts
// spell the number out, so a new minimum has to be set in each place.
constexpr i32 kMinimumPasswordLength = 6;
constexpr char kLinkUsedUp[] = "This link has expired or was already used. Please ask for a new one.";

// The text is passed as an argument and not as the format, so a percent sign in it stays literal.
// The array parameter is really a pointer, which is why the size is given as kLTextSize: out must
// have that much room.
void SetText(char out[kLTextSize], const char* szText) {
  LFormatToBuffer(out, kLTextSize, "%s", szText);
}

// A form that takes a new password twice.
class PasswordForm : public LWebDialog {
 public:
  using LWebDialog::LWebDialog;

 protected:
  // A password that came with the request is never written into the page.
  void ClearPasswords(i32 iFirstId, i32 iLastId) {
    // Both ends are included, so a form's password controls need consecutive ids: (101, 103)
    // empties 101, 102 and 103.
    for (i32 iId = iFirstId; iId <= iLastId; ++iId) SetValue(iId, "");
  }

  // The rules every new password meets; false after the control error.
  bool CheckNewPasswordPair(i32 iNewId, i32 iAgainId, char szNew[kLTextSize]) {
    // szNew is filled even when a check fails, so callers may use it only after true. The value
    // they then store is the same trimmed text that was measured and compared here.
    char szAgain[kLTextSize];
    GetValueTrimmed(iNewId, szNew);
    GetValueTrimmed(iAgainId, szAgain);
    // Tested before the length so that an empty entry gets its own text instead of the one about
    // the minimum.
    if (szNew[0] == 0) {
      SetControlError(iNewId, "A blank password is not allowed. Please enter a password");
      return false;
    }
    // The length is counted in bytes: abcde (5) is refused, abcdef (6) goes on to the comparison.
    if (std::strlen(szNew) < static_cast<u64>(kMinimumPasswordLength)) {
      char szText[kLTextSize];
      LFormatToBuffer(szText, sizeof szText, "The account password must have a minimum of %d characters.",
                      kMinimumPasswordLength);
      SetControlError(iNewId, szText);
      return false;
    }
    // The error goes to the second entry, because the first has already passed its own rules.
    if (std::strcmp(szNew, szAgain) != 0) {
      SetControlError(iAgainId, "The reentered new password does not match the first entry of the new password.");
      return false;
    }
    return true;
  }
};

// Changes the password of the logged-on user. It is the one form here that keeps the inherited
// CheckAccess, and OnOK takes the account from the session and not from a request parameter, so
// the form cannot be pointed at another account.
class ChangePasswordForm : public PasswordForm {
 public:
  explicit ChangePasswordForm(LWebRequest* pRequest) : PasswordForm(pRequest, 0) {
    static constexpr LWebLink kTopLinks[] = {{"main", "Main", false},
                                             {"logoff", "Log Off", false},
                                             {"help/password.html", "Help", true},
                                             {nullptr, nullptr, false}};
    AddTopLinks(kTopLinks);
    SetText(szHeading, "Change Password");
    SetText(szTitle, "Change Password");
    // This target is a page name and must match the one registered in LWebRegisterBuiltInPages.
    SetDefaultOnOK("changepasswordchanged");
    SetDefaultOnCancel("main");
    bButtonsOnTop = false;
  }

  // Covers the old password as well as the two new entries.
  void OnInitDialog() override { ClearPasswords(101, 103); }

  void AddControls() override {
    AddPassword(101, "Old Password: ", 24);
    AddPassword(102, "New Password: ", 24);
    AddPassword(103, "Reenter New Password: ", 24);
  }

  // The new pair is checked first, so a typing mistake there returns before the login gate and
  // costs no attempt. Only then is the old password compared, and the new one is stored last,
  // after the old one proved correct.
  bool OnOK() override {
    char szNew[kLTextSize];
    if (!CheckNewPasswordPair(102, 103, szNew)) return false;
    const char* szUser = pRequest->session.values.Get(kLWebSessionValueUser, "");
    // The old password is checked like a logon: limited per address, and
    // failures count towards the account's lock-out.
    const LWebLoginGate gate = LWebAwaitLoginCheck(pRequest);
    // Unless the gate answers kCheck, the old password is not even read. Only kBusy has a text of
    // its own; any other refusal reads like a wrong password.
    if (gate != LWebLoginGate::kCheck) {
      SetControlError(101, gate == LWebLoginGate::kBusy ? kLWebLoginBusy : "Invalid password. Please try again.");
      return false;
    }
    char szOld[kLTextSize];
    GetValueTrimmed(101, szOld);
    const int iResult = LWebAccountCheckPassword(szUser, szOld);
    // Once the gate has let the check through, its outcome is reported back: a wrong password as a
    // failure, a missing or locked account through LWebEndLoginCheck, a correct one through
    // LWebCountLoginSuccess below. A new result code needs its place here too.
    if (iResult == kLWebPasswordWrong) LWebCountLoginFailure(pRequest);
    if (iResult == kLWebNoSuchAccount || iResult == kLWebLockedOut) LWebEndLoginCheck();
    if (iResult == kLWebNoSuchAccount) return false;
    // A locked account gets the same text as a wrong password, so the answer does not tell the two
    // apart.
    if (iResult != kLWebPasswordCorrect) {
      SetControlError(101, "Invalid password. Please try again.");
      return false;
    }
    LWebCountLoginSuccess(pRequest);
    if (LWebAccountStorePassword(szUser, szNew)) return true;
    // A full disk or an account held locked: the old password still holds,
    // and the person must be told so.
    SetControlError(102, "The new password could not be saved. Your password was not changed.");
    return false;
  }
};

// Takes an email address from someone who is not logged on. OnOK returns true both when the
// request is queued and when it is dropped by the rate limit, so both end on the same page.
class LostPasswordForm : public LWebDialog {
 public:
  explicit LostPasswordForm(LWebRequest* pRequest) : LWebDialog(pRequest, 0) {
    static constexpr LWebLink kTopLinks[] = {{"help/password.html", "Help", true}, {nullptr, nullptr, false}};
    AddTopLinks(kTopLinks);
    SetText(szHeading, "Reset Password");
    SetText(szTitle, "Reset Password");
    SetDefaultOnOK("lostpasswordsent");
    SetDefaultOnCancel("logon");
    bButtonsOnTop = false;
  }

  bool CheckAccess() override { return true; }

  void AddControls() override {
    AddStaticText("Please enter your email address. A link to set a new password will be sent to you by email.");
    AddText(101, "Email: ", 24);
    iFocusControl = 101;
  }

  bool OnOK() override {
    char szValue[kLTextSize];
    char szEmail[kLTextSize];
    GetValueTrimmed(101, szValue);
    // From here on the account key is used and not the typed text, so the tests below and the
    // queued request see the same form of the address.
    LWebAccount::MakeKey(szValue, szEmail);
    if (szEmail[0] == 0) {
      SetControlError(101, "Please enter your email address.");
      return false;
    }
    if (!LWebIsPlausibleEmail(szEmail)) {
      SetControlError(101, "This email address is invalid. Please try again.");
      return false;
    }
    // Whether the address has an account is never told, not even by the
    // time the answer takes: the link is issued and mailed in the background.
    // Every request counts against the client address, and each account has
    // its own limit of mails, so mails cannot be sent in bulk.
    if (IsLoginRateLimited(pRequest)) return true;
    LWebCountLoginFailure(pRequest);
    LWebQueuePasswordReset(szEmail);
    return true;
  }
};

// Sets a new password for whoever holds a valid token; no logon is needed. The first display is
// reached only after the handler found the token valid, but a submit arrives without that test, so
// OnOK must have the token checked itself.
class SetPasswordForm : public PasswordForm {
 public:
  explicit SetPasswordForm(LWebRequest* pRequest) : PasswordForm(pRequest, 0) {
    SetText(szHeading, "Set Password");
    SetText(szTitle, "Set Password");
    szCancelLabel = nullptr;
    // Where the browser goes next is fixed here, never taken from the link.
    pRequest->params.Set("onok", "logon");
    bButtonsOnTop = false;
  }

  bool CheckAccess() override { return true; }

  void OnInitDialog() override { ClearPasswords(101, 102); }

  void AddControls() override {
    AddStaticText("Please enter your new password.");
    AddPassword(101, "New Password: ", 24);
    AddPassword(102, "Reenter New Password: ", 24);
    // The submit is a separate request, and OnOK reads the account and token from its parameters
    // again. Without these hidden fields the link's values would be lost after the first display.
    AddHidden("account", pRequest->params.Get("account", ""));
    AddHidden("token", pRequest->params.Get("token", ""));
    iFocusControl = 101;
  }

  bool OnOK() override {
    char szNew[kLTextSize];
    // A mismatch or a short password returns before the token is used, so the person can correct
    // it and submit again.
    if (!CheckNewPasswordPair(101, 102, szNew)) return false;
    // The order matters: for a limited client the token is not tried at all. A limited client and
    // a refused token count as a failure alike and get the same text.
    if (IsLoginRateLimited(pRequest) ||
        !LWebSetPasswordWithToken(pRequest->params.Get("account", ""), pRequest->params.Get("token", ""), szNew)) {
      LWebCountLoginFailure(pRequest);
      SetControlError(101, kLinkUsedUp);
      return false;
    }
    LWebEndLoginCheck();
    return true;
  }
};

// The answer to a link that no longer works.
class LinkUsedUpPage : public LWebHtmlPage {
 public:
  explicit LinkUsedUpPage(LWebRequest* pRequest) : LWebHtmlPage(pRequest) { SetText(szTitle, "Set Password"); }
  bool CheckAccess() override { return true; }
  void WriteBody() override {
    (void)LWebSendText(pRequest,
                       "<center>This link has expired or was already used.<p>Click <a href=\"lostpassword\">here</a> "
                       "to ask for a new one.</center>");
  }
};

}  // namespace

LWebLogoutPage::LWebLogoutPage(LWebRequest* pRequest, bool bAsk) : LWebHtmlPage(pRequest), bAsk(bAsk) {
  SetText(szTitle, "Logoff");
}

void LWebLogoutPage::WriteBody() {
  char szToken[kLWebFormTokenSize];
  if (bAsk && LWebGetFormToken(pRequest, szToken)) {
    (void)pRequest->PrintfHtml(
        "<center>Do you want to log off?<br><br><form method=post action=logoff>"
        "<input type=hidden name=%s id=%s value='%H'><input type=submit value='Log Off'></form></center>",
        kLWebFormTokenField, kLWebFormTokenField, szToken);
    return;
  }
  (void)LWebSendText(pRequest,
                     "<center>You have successfully logged out. Thank you for using Kestrova Stock Manager.<br><br>"
                     "Click <a href=\"logon\">here</a> to log on again.</center>");
  // When LWebLogOff renders this page the session has already ended. This call ends it for a page
  // that is rendered on its own.
  pRequest->session.End();
}

LWebPasswordChangedPage::LWebPasswordChangedPage(LWebRequest* pRequest) : LWebHtmlPage(pRequest) {
  SetText(szTitle, "Change Password");
}

void LWebPasswordChangedPage::WriteBody() {
  (void)LWebSendText(pRequest,
                     "<center>Your password has been changed.<p>Click <a href='main'>here</a> to return.</center>");
}

LWebPasswordSentPage::LWebPasswordSentPage(LWebRequest* pRequest) : LWebHtmlPage(pRequest) {
  SetText(szTitle, "Reset Password");
}

void LWebPasswordSentPage::WriteBody() {
  (void)LWebSendText(pRequest,
                     "<center>If this email address belongs to an account, a link to set a new password has been "
                     "sent to it.<p>Click <a href=\"logon\">here</a> to log on when you have set your "
                     "password.</center>");
}

// Three cases: a logged-on GET, or a POST without the right token, shows the question and returns
// false; a logged-on POST with the token ends the session and returns true; a visitor who is not
// logged on gets the logged-out text and false.
bool LWebLogOff(LWebRequest* pRequest) {
  // Only a POST with the session's form token ends a session: a link or a
  // form of another site gets the question page, which changes nothing.
  if (pRequest->session.IsLoggedOn() && (pRequest->bPost == 0 || !LWebCheckFormToken(pRequest))) {
    LWebLogoutPage page(pRequest, /*bAsk=*/true);
    page.Render();
    return false;
  }
  // Read before End, since afterwards it could no longer be told whether there was a session to
  // end.
  const bool bEnded = pRequest->session.IsLoggedOn();
  // The session ends before anything is written, so the banner no longer
  // shows the user; and the answer ends the browser's cookie as well.
  pRequest->session.End();
  // The header has to be added before Render writes the page.
  LStringLong cookie;
  LWebMakeEndedSessionCookie(LWebIsSecureRequest(pRequest), &cookie);
  (void)pRequest->AddReplyHeader("Set-Cookie", cookie.c_str());
  LWebLogoutPage page(pRequest);
  page.Render();
  return bEnded;
}

void LWebLogoffPageHandler(LWebRequest* pRequest) {
  (void)LWebLogOff(pRequest);
}

void LWebChangePasswordPageHandler(LWebRequest* pRequest) {
  ChangePasswordForm form(pRequest);
  form.Run();
}

void LWebPasswordChangedPageHandler(LWebRequest* pRequest) {
  LWebPasswordChangedPage page(pRequest);
  page.Render();
}

void LWebLostPasswordPageHandler(LWebRequest* pRequest) {
  LostPasswordForm form(pRequest);
  form.Run();
}

void LWebPasswordSentPageHandler(LWebRequest* pRequest) {
  LWebPasswordSentPage page(pRequest);
  page.Render();
}

void LWebSetPasswordPageHandler(LWebRequest* pRequest) {
  // A submit skips the early token test, because OnOK hands the token to LWebSetPasswordWithToken
  // and shows a refusal beside the control. Only a first display with a dead link gets the
  // separate page.
  const bool bSubmit = pRequest->params.Contains("submit") || pRequest->params.Contains("submitdef");
  if (!bSubmit && !LWebIsPasswordTokenValid(pRequest->params.Get("account", ""), pRequest->params.Get("token", ""))) {
    LinkUsedUpPage page(pRequest);
    page.Render();
    return;
  }
  SetPasswordForm form(pRequest);
  form.Run();
}

// The names here are also the targets that the forms above move to, such as changepasswordchanged
// and lostpasswordsent, so renaming one means changing both places.
void LWebRegisterBuiltInPages() {
  LWebInstallSessionStore();
  LWebRegisterPage("logon", &LWebLogonPageHandler);
  LWebRegisterPage("logoff", &LWebLogoffPageHandler);
  LWebRegisterPage("changepassword", &LWebChangePasswordPageHandler);
  LWebRegisterPage("changepasswordchanged", &LWebPasswordChangedPageHandler);
  LWebRegisterPage("lostpassword", &LWebLostPasswordPageHandler);
  LWebRegisterPage("lostpasswordsent", &LWebPasswordSentPageHandler);
  LWebRegisterPage(kLWebSetPasswordPage, &LWebSetPasswordPageHandler);
  LWebRegisterPage("uploadProgress", &LWebUploadProgressHandler);
}
