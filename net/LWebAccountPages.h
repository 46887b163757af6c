#pragma once

#include "net/LWebHtmlPage.h"

struct LWebRequest;

// The library's account pages besides the logon: "logoff", "changepassword"
// with "changepasswordchanged", "lostpassword" with "lostpasswordsent", and
// "setpassword" (the page the mailed links open).

// The logged-out page: ends the session and says so.
class LWebLogoutPage : public LWebHtmlPage {
 public:
  // bAsk: the page asks whether to log off (a button that posts with the
  // form token) instead of telling that the session has ended.
  explicit LWebLogoutPage(LWebRequest* pRequest, bool bAsk = false);
  bool CheckAccess() override { return true; }
  void WriteBody() override;

 private:
  bool bAsk;
};

// "Your password has been changed." (logged on only).
class LWebPasswordChangedPage : public LWebHtmlPage {
 public:
  explicit LWebPasswordChangedPage(LWebRequest* pRequest);
  void WriteBody() override;
};

// The answer to a lost-password request, the same for every address.
class LWebPasswordSentPage : public LWebHtmlPage {
 public:
  explicit LWebPasswordSentPage(LWebRequest* pRequest);
  bool CheckAccess() override { return true; }
  void WriteBody() override;
};

void LWebLogoffPageHandler(LWebRequest* pRequest);
// The work of "logoff": a POST of a logged-on session with its form token
// ends the session and shows the logged-out text (true); any other request
// of a logged-on session gets the question page that posts so, and changes
// nothing (false).
bool LWebLogOff(LWebRequest* pRequest);
void LWebChangePasswordPageHandler(LWebRequest* pRequest);
void LWebPasswordChangedPageHandler(LWebRequest* pRequest);
void LWebLostPasswordPageHandler(LWebRequest* pRequest);
void LWebPasswordSentPageHandler(LWebRequest* pRequest);
void LWebSetPasswordPageHandler(LWebRequest* pRequest);

// Installs the session store and registers the library's own pages: the
// logon page, the pages above and "uploadProgress"; called once when the
// process starts, before the server runs and before the application
// registers its route table (whose pages may replace these).
void LWebRegisterBuiltInPages();
