#pragma once

#include "net/LWebHtmlPage.h"

// A task of the main page; arrays end with a null url.
struct LWebTask {
  const char* szUrl;
  const char* szText;
  const char* szDescriptionHtml;  // written as it is
  const char* szSmallImage;       // may be null
  const char* szLargeImage;       // may be null
  const char* szLinkAttributes;   // may be null
};

// A link of the main page's side column; arrays end with a null url.
struct LWebTaskLink {
  const char* szUrl;
  const char* szText;
};

// The main task page: an optional picture, the task list, and a column of
// actions, related software and help links. Any list may be absent.
class LWebTaskPage : public LWebHtmlPage {
 public:
  using LWebHtmlPage::LWebHtmlPage;
  void Render() override;
  void WriteBody() override {}

  const char* szImage = nullptr;
  const LWebTask* pTasks = nullptr;
  const LWebTaskLink* pActions = nullptr;
  const LWebTaskLink* pRelatedSoftware = nullptr;
  const LWebTaskLink* pHelpLinks = nullptr;
};
