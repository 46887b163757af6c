#pragma once

#include "net/LWebLoginPage.h"

// The logon: the kit's form with the application's rules after the password
// check (the account must be enabled, a non-administrator needs at least one
// business) and the landing business (the one used last when it is still
// allowed, else the business choice).
class WebLogonPage : public LWebLoginPage {
 public:
  explicit WebLogonPage(LWebRequest* pRequest) : LWebLoginPage(pRequest) {}
  bool OnOK() override;
};

void WebLogonPageHandler(LWebRequest* pRequest);
// "chooseprofile": the businesses the account may open, and the choice.
void WebChooseProfileHandler(LWebRequest* pRequest);
