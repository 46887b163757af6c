#include "net/LWebAccountPages.h"

#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LStringLongTemplate.h"
#include "net/LWebAccount.h"
#include "net/LWebAccountForm.h"
#include "net/LWebLoginPage.h"
#include "net/LWebPageRegistry.h"
#include "net/LWebPasswordLink.h"
#include "net/LWebRequest.h"
#include "net/LWebSessionCookie.h"
#include "net/LWebSessionStore.h"

namespace {

constexpr int kMinimumPasswordLength = 6;

// A form that takes a new password twice.
class PasswordForm : public LWebAccountForm {
 public:
  using LWebAccountForm::LWebAccountForm;

 protected:
  // The rules every new password meets; false after the control error.
  bool CheckNewPasswordPair(int iNewId, int iAgainId, char szNew[kLTextSize]) {
    char szAgain[kLTextSize];
    GetValue(iNewId, szNew);
    GetValue(iAgainId, szAgain);
    if (szNew[0] == 0) {
      SetControlError(iNewId, "A blank password is not allowed. Please enter a password");
      return false;
    }
    if (std::strlen(szNew) < static_cast<u64>(kMinimumPasswordLength)) {
      char szText[kLTextSize];
      LFormatToBuffer(szText, sizeof szText, "The account password must have a minimum of %d characters.",
                      kMinimumPasswordLength);
      SetControlError(iNewId, szText);
      return false;
    }
    if (std::strcmp(szNew, szAgain) != 0) {
      SetControlError(iAgainId, "The reentered new password does not match the first entry of the new password.");
      return false;
    }
    return true;
  }
};

class ChangePasswordForm : public PasswordForm {
 public:
  explicit ChangePasswordForm(LWebRequest* pRequest) : PasswordForm(pRequest, "changepassword", "Change Password") {
    szCancelLabel = "Cancel";
    bRequireFormToken = true;
    AddTopLink("main", "Main", false);
    AddTopLink("logoff", "Log Off", false);
    AddTopLink("help/password.html", "Help", true);
    SetDefaultOnOK("changepasswordchanged");
    SetDefaultOnCancel("main");
  }

 protected:
  void AddControls() override {
    AddPassword(101, "Old Password: ", 24);
    AddPassword(102, "New Password: ", 24);
    AddPassword(103, "Reenter New Password: ", 24);
  }

  bool OnOK() override {
    char szNew[kLTextSize];
    if (!CheckNewPasswordPair(102, 103, szNew)) return false;
    const char* szUser = pRequest->session.values.Get(kLWebSessionValueUser, "");
    // The old password is checked like a logon: limited per address, and
    // failures count towards the account's lock-out.
    if (IsLoginRateLimited(pRequest)) {
      SetControlError(101, "Invalid password. Please try again.");
      return false;
    }
    char szOld[kLTextSize];
    GetValue(101, szOld);
    const int iResult = LWebAccountCheckPassword(szUser, szOld);
    if (iResult == kLWebNoSuchAccount) return false;
    if (iResult != kLWebPasswordCorrect) {
      if (iResult == kLWebPasswordWrong) LWebCountLoginFailure(pRequest);
      SetControlError(101, "Invalid password. Please try again.");
      return false;
    }
    return LWebAccountStorePassword(szUser, szNew);
  }
};

class LostPasswordForm : public LWebAccountForm {
 public:
  explicit LostPasswordForm(LWebRequest* pRequest) : LWebAccountForm(pRequest, "lostpassword", "Reset Password") {
    szCancelLabel = "Cancel";
    AddTopLink("help/password.html", "Help", true);
    SetDefaultOnOK("lostpasswordsent");
    SetDefaultOnCancel("logon");
  }

 protected:
  bool CheckAccess() override { return true; }

  void AddControls() override {
    AddStaticText("Please enter your email address. A link to set a new password will be sent to you by email.");
    AddText(101, "Email: ", 24);
    SetFocus(101);
  }

  bool OnOK() override {
    char szValue[kLTextSize];
    char szEmail[kLTextSize];
    GetValue(101, szValue);
    LWebAccount::MakeKey(szValue, szEmail);
    if (szEmail[0] == 0) {
      SetControlError(101, "Please enter your email address.");
      return false;
    }
    if (!LWebIsPlausibleEmail(szEmail)) {
      SetControlError(101, "This email address is invalid. Please try again.");
      return false;
    }
    // Whether the address has an account is never told; every request counts
    // against the address, so mails cannot be sent in bulk.
    if (IsLoginRateLimited(pRequest)) return true;
    LWebCountLoginFailure(pRequest);
    (void)ResetWebAccountPassword(pRequest->pJob, szEmail);
    return true;
  }
};

class SetPasswordForm : public PasswordForm {
 public:
  explicit SetPasswordForm(LWebRequest* pRequest) : PasswordForm(pRequest, "setpassword", "Set Password") {
    SetDefaultOnOK("logon");
    // Where the browser goes comes from here, never from the link.
    pRequest->params.Set("onok", "logon");
  }

 protected:
  bool CheckAccess() override { return true; }

  void AddControls() override {
    AddStaticText("Please enter your new password.");
    AddPassword(101, "New Password: ", 24);
    AddPassword(102, "Reenter New Password: ", 24);
    AddHidden("account");
    AddHidden("token");
    SetFocus(101);
  }

  bool OnOK() override {
    char szNew[kLTextSize];
    if (!CheckNewPasswordPair(101, 102, szNew)) return false;
    if (IsLoginRateLimited(pRequest) ||
        !LWebSetPasswordWithToken(pRequest->params.Get("account", ""), pRequest->params.Get("token", ""), szNew)) {
      LWebCountLoginFailure(pRequest);
      SetControlError(101, "This link has expired or was already used. Please ask for a new one.");
      return false;
    }
    return true;
  }
};

void SendLoggedOnPage(LWebRequest* pRequest, const char* szPage, const char* szTitle, const char* szHtml) {
  if (!pRequest->session.IsLoggedOn()) {
    LWebRedirectToLogon(pRequest, szPage);
    return;
  }
  LWebSendSimplePage(pRequest, szTitle, szHtml, "");
}

}  // namespace

void LWebLogoffPageHandler(LWebRequest* pRequest) {
  pRequest->session.End();
  LStringLong headers;
  LWebAppendClearSessionCookieHeader(&headers, LWebIsSecureRequest(pRequest));
  LWebSendSimplePage(pRequest, "Logoff",
                     "<center>You have successfully logged out. Thank you for using Kestrova Stock "
                     "Manager.<br><br>Click <a href=\"logon\">here</a> to log on again.</center>",
                     headers.c_str());
}

void LWebChangePasswordPageHandler(LWebRequest* pRequest) {
  ChangePasswordForm form(pRequest);
  form.Run();
}

void LWebPasswordChangedPageHandler(LWebRequest* pRequest) {
  SendLoggedOnPage(pRequest, "changepasswordchanged", "Change Password",
                   "<center>Your password has been changed.<p>Click <a href='main'>here</a> to return.</center>");
}

void LWebLostPasswordPageHandler(LWebRequest* pRequest) {
  LostPasswordForm form(pRequest);
  form.Run();
}

void LWebPasswordSentPageHandler(LWebRequest* pRequest) {
  LWebSendSimplePage(pRequest, "Reset Password",
                     "<center>If this email address belongs to an account, a link to set a new password has been "
                     "sent to it.<p>Click <a href=\"logon\">here</a> to log on when you have set your "
                     "password.</center>",
                     "");
}

void LWebSetPasswordPageHandler(LWebRequest* pRequest) {
  const bool bSubmit = pRequest->params.Contains("submit") || pRequest->params.Contains("submitdef");
  if (!bSubmit && !LWebIsPasswordTokenValid(pRequest->params.Get("account", ""), pRequest->params.Get("token", ""))) {
    LWebSendSimplePage(pRequest, "Set Password",
                       "<center>This link has expired or was already used.<p>Click <a href=\"lostpassword\">here</a> "
                       "to ask for a new one.</center>",
                       "");
    return;
  }
  SetPasswordForm form(pRequest);
  form.Run();
}

void LWebRegisterAccountPages() {
  LWebInstallSessionStore();
  LWebRegisterPage("logon", &LWebLogonPageHandler);
  LWebRegisterPage("logoff", &LWebLogoffPageHandler);
  LWebRegisterPage("changepassword", &LWebChangePasswordPageHandler);
  LWebRegisterPage("changepasswordchanged", &LWebPasswordChangedPageHandler);
  LWebRegisterPage("lostpassword", &LWebLostPasswordPageHandler);
  LWebRegisterPage("lostpasswordsent", &LWebPasswordSentPageHandler);
  LWebRegisterPage(kLWebSetPasswordPage, &LWebSetPasswordPageHandler);
}
