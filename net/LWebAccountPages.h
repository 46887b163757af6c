#pragma once

struct LWebRequest;

// The library's account pages besides the logon: "logoff", "changepassword"
// with "changepasswordchanged", "lostpassword" with "lostpasswordsent", and
// "setpassword" (the page the mailed links open).

void LWebLogoffPageHandler(LWebRequest* pRequest);
void LWebChangePasswordPageHandler(LWebRequest* pRequest);
void LWebPasswordChangedPageHandler(LWebRequest* pRequest);
void LWebLostPasswordPageHandler(LWebRequest* pRequest);
void LWebPasswordSentPageHandler(LWebRequest* pRequest);
void LWebSetPasswordPageHandler(LWebRequest* pRequest);

// Installs the session store and registers the logon page and the pages
// above; called once when the process starts, before the server runs.
void LWebRegisterAccountPages();
