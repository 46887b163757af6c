#pragma once

#include "foundation/LTypes.h"

#include "net/LWebDialog.h"

// The logon form (page "logon"): e-mail, password and "Remember me on this
// computer". A successful logon always makes a new session (remembered when
// the box is ticked), stores the user in it, hands its id to the browser in
// the session cookie (LWebSessionCookie.h) and sends the browser to "onok"
// (default "main"). Every failure (wrong password, no such account, locked
// account, too many attempts from the address) gets the same answer; an
// attempt that is not checked while a crowd of others waits is told that the
// service is busy.
//
// The application derives its logon page from this class when it needs its
// own rule in Authenticate.
class LWebLoginPage : public LWebDialog {
 public:
  explicit LWebLoginPage(LWebRequest* pRequest);

  // The page is for browsers that are not logged on: always allowed.
  bool CheckAccess() override { return true; }
  void OnInitDialog() override;
  void AddControls() override;
  bool OnOK() override;

  // True when the e-mail (lower case) and password may log on. The library's
  // rule: refused while the client address is rate-limited (nothing is
  // checked then); otherwise the account's password check, where a wrong
  // password or an unknown account counts against the address.
  virtual bool Authenticate(const char* szEmail, const char* szPassword);

 protected:
  // Set by Authenticate when the password was not checked because others
  // waited for their turn: the answer then says so instead of the failure.
  bool bNotChecked = false;
  // The checks every logon form makes first: an e-mail given and plausible,
  // then Authenticate. Fills szEmail with the account key; on a refusal the
  // message is set at the e-mail input and the result is false.
  bool CheckCredentials(char szEmail[kLTextSize]);
  // Makes the new logged-on session of the account (bound to the scheme of
  // the connection) and adds its cookie to the answer; on failure nothing is
  // kept and the logon failure message is set.
  bool StartSession(const char* szEmail, bool bRemember);
};

// The opening of every logon handler. A browser that is already logged on is
// sent straight to "onok" (checked, default "main") and the answer is false:
// the request is answered. Otherwise the answer is true and the handler shows
// its form; logon details are then taken from a POSTed form only: a password
// in a URL would stay in the browser's history, in logs and in Referer
// headers, and a link on another site could log a browser into someone
// else's account. For any other request the submit and the password are
// dropped, so the page shows the empty form and checks nothing.
[[nodiscard]] bool LWebLogonFormWanted(LWebRequest* pRequest);

// The handler of "logon": a browser that is already logged on goes straight
// to "onok"; any other gets the form.
void LWebLogonPageHandler(LWebRequest* pRequest);
