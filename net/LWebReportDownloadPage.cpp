/*
 * Writes a page that runs two timers in the browser: a meta refresh that fetches the download, and
 * a script that later leaves for the redirect page. The constructor checks both addresses, so
 * rendering uses the stored copies. Render sends the head, lets WriteBody add the banner and the
 * script pieces, then flushes the script and closes the page.
 */
#include "net/LWebReportDownloadPage.h"

#include "net/LWebFormGuard.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "net/LWebScriptText.h"

// The refresh counts in seconds and the redirect in milliseconds, for example 3 and 10000. The
// refresh should come first, because leaving the page drops a refresh that is still pending.
LWebReportDownloadPage::LWebReportDownloadPage(LWebRequest* pRequest, const char* szDownload, const char* szRedirect,
                                               i32 iRefresh, i32 iRedirectMs)
    : LWebHtmlPage(pRequest), iRefreshSeconds(iRefresh), iRedirectTimeMs(iRedirectMs) {
  LWebSafeRedirectTarget(szDownload, szDownloadUrl);
  LWebSafeRedirectTarget(szRedirect, szRedirectUrl);
}

void LWebReportDownloadPage::Render() {
  if (!CheckAccess()) return;
  LStringLong head;
  head.Append(kLWebHtmlHeader);
  head.AppendFormat("<html><head><meta http-equiv='refresh' content='%d; URL=%H'>", iRefreshSeconds, szDownloadUrl);
  head.Append(kLWebStyleLinks);
  head.Append("</head><body>");
  (void)LWebSendText(pRequest, head.c_str());
  WriteBody();
  // The script has to run inside the body, since it appends its bars to document.body.
  FlushScript(/*bBare=*/false);
  LWebWritePageFooter(pRequest);
}

void LWebReportDownloadPage::WriteBody() {
  LWebWritePageBanner(pRequest, "", "Report Download", nullptr);
  (void)LWebSendText(pRequest, kLWebAddEventListenerBlock);
  AppendScriptOnce(
      "function ProgressBar(attachTo) {this.outer = document.createElement('div');this.outer.style.width = "
      "'500px';this.outer.style.height = '20px';this.outer.style.border = '1px solid black';this.outer.style.margin "
      "= '10px auto';this.inner = document.createElement('div');this.inner.style.width = '0px';this.inner.style.height "
      "= '20px';this.inner.style.backgroundColor = 'green';this.outer.appendChild(this.inner);this.done = "
      "false;attachTo.parentNode.insertBefore(this.outer, attachTo.nextSibling);}\n");
  // At 100 percent the bar marks itself done and ignores later ticks, though the timer keeps
  // firing. With a client width of 500, 25 percent gives 125 px.
  AppendScriptOnce(
      "ProgressBar.prototype.UpdateBar = function(_newPercent) {if (this.done) return;var percent = "
      "Math.round(_newPercent);if (percent >= 100) {percent = 100;this.done = true;}this.inner.style.width = "
      "Math.round(this.outer.clientWidth * percent / 100) + 'px';};\n");
  LStringLong target;
  LWebAppendScriptString(&target, szRedirectUrl);
  AddScriptOnce(this, "function Redirect() { window.location = '%s'; }\n", target.c_str());
  AppendScriptOnce("var nProgressPercent = 0;");
  // A redirect time of 0 or less moves on at once with a full bar.
  const i32 iStep = iRedirectTimeMs > 0 ? 100000 / iRedirectTimeMs : 100;
  AddScriptOnce(this,
                "function UpdateProgressBar() {nProgressPercent += %d;redirProgressBar.value = "
                "nProgressPercent;tableProgressBar.UpdateBar(nProgressPercent);setTimeout('UpdateProgressBar()', "
                "1000);}\n",
                iStep);
  // The progress element must be in the document before ProgressBar is made, because the
  // constructor inserts its own bar through the element's parentNode.
  AppendScriptOnce(
      "redirProgressBar = document.createElement('Progress');redirProgressBar.value = 0;redirProgressBar.max = "
      "100;document.body.appendChild(redirProgressBar);tableProgressBar = new ProgressBar(redirProgressBar);");
  AppendScriptOnce("LAddEventListener(window, 'onload', 'setTimeout(\"UpdateProgressBar()\", 1000)');");
  AddScriptOnce(this, "LAddEventListener(window, 'onload', 'setTimeout(\"Redirect()\", %d)');",
                iRedirectTimeMs > 0 ? iRedirectTimeMs : 0);
}
