#pragma once

#include "net/LWebAccountForm.h"

// The logon form (page "logon"): e-mail, password and "Remember me on this
// computer". A browser that is already logged on is sent straight on to the
// page "onok" (default "main"). A successful logon creates a new session
// (remembered when the box is ticked), stores the user in it, hands its id to
// the browser in the session cookie and sends the browser to "onok".
//
// Every failure (wrong password, no such account, locked account, too many
// attempts from the address) gets the same answer.
class LWebLoginPage : public LWebAccountForm {
 public:
  explicit LWebLoginPage(LWebRequest* pRequest);

  // True when the e-mail (lower case) and password may log on. The library's
  // rule: refused while the client address is rate-limited (nothing is
  // checked then); otherwise the account's password check, where a wrong
  // password or an unknown account counts against the address.
  virtual bool Authenticate(const char* szEmail, const char* szPassword);

 protected:
  bool CheckAccess() override;
  void OnInitDialog() override;
  void AddControls() override;
  bool OnOK() override;
};

// The logon page's handler.
void LWebLogonPageHandler(LWebRequest* pRequest);
