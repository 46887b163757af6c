#pragma once

#include "net/LWebHtmlPage.h"

// The library's small framed pages of the account pages.

// The page after logging off; open without a session. Ends a session that
// the request still has (file closed and deleted, values, id and path cleared).
class LWebLogoutPage : public LWebHtmlPage {
 public:
  using LWebHtmlPage::LWebHtmlPage;
  bool CheckAccess() override { return true; }
  void WriteBody() override;
};

// "Your password has been changed."
class LWebPasswordChangedPage : public LWebHtmlPage {
 public:
  using LWebHtmlPage::LWebHtmlPage;
  void WriteBody() override;
};

// The confirmation of a password reset; open without a session.
class LWebPasswordSentPage : public LWebHtmlPage {
 public:
  using LWebHtmlPage::LWebHtmlPage;
  bool CheckAccess() override { return true; }
  void WriteBody() override;
};
