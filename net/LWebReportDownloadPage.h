#pragma once

#include "net/LWebHtmlPage.h"

// The page that starts a report's download after a few seconds (a refresh to
// the download address) and moves on to another page after the redirect
// time, filling a progress bar meanwhile. Both addresses are used only when
// they name pages of this server; anything else becomes "main".
class LWebReportDownloadPage : public LWebHtmlPage {
 public:
  LWebReportDownloadPage(LWebRequest* pRequest, const char* szDownload, const char* szRedirect, i32 iRefreshSeconds,
                         i32 iRedirectMs);
  void Render() override;
  void WriteBody() override;

  char szDownloadUrl[kLTextSize] = {};
  char szRedirectUrl[kLTextSize] = {};
  i32 iRefreshSeconds = 0;
  i32 iRedirectTimeMs = 0;
};
