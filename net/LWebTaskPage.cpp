/*
 * Writes a complete page in one pass: the access check, the header, one outer table, the scripts
 * and the footer. The caller sets the public pointers before Render, which only reads them and
 * skips the block of each list that is null. Because Render writes the content itself, the class
 * leaves WriteBody empty.
 */
#include "net/LWebTaskPage.h"

#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"

namespace {

constexpr char kHomePage[] = "https://www.orrindalesoftware.com/kestrova/";
constexpr char kSupportPage[] = "https://www.orrindalesoftware.com/support/";

}  // namespace

void LWebTaskPage::Render() {
  // Without access nothing below runs, so not even the header is written here.
  if (!CheckAccess()) return;
  WriteHeader();
  (void)LWebSendText(pRequest, "<div class=centerwrapper><table class=maintable border=0><tr>");
  // Null and an empty text both mean no picture; the flag also picks the width of the task cell,
  // 40 with a picture and 60 without.
  const bool bImage = szImage != nullptr && szImage[0] != 0;
  if (bImage) (void)pRequest->PrintfHtml("<td class=mainimage><img name=swap alt='' src='%H'></td>", szImage);
  (void)pRequest->PrintfHtml("<td class=maintasks style='width=%d%%'>", bImage ? 40 : 60);
  if (pTasks != nullptr) {
    (void)LWebSendText(pRequest, "<table class=tasktable border=0>");
    // The entry with the null url ends the loop and is not written; an array without it would be
    // read past its end.
    for (const LWebTask* pTask = pTasks; pTask->szUrl != nullptr; ++pTask) {
      (void)LWebSendText(pRequest, "<tr class=taskrow>");
      // Each task takes two table rows, the link and below it the description, so the large
      // picture spans both.
      if (pTask->szLargeImage != nullptr) {
        (void)pRequest->PrintfHtml("<td rowspan=2><img src='%H'></td>", pTask->szLargeImage);
      }
      (void)LWebSendText(pRequest, "<td class=tasklink>");
      (void)pRequest->PrintfHtml("<a href='%H' %s>%H</a>", pTask->szUrl,
                                 pTask->szLinkAttributes != nullptr ? pTask->szLinkAttributes : "", pTask->szText);
      if (pTask->szSmallImage != nullptr) {
        (void)pRequest->PrintfHtml("&nbsp;&nbsp;<img src='%H'>", pTask->szSmallImage);
      }
      (void)pRequest->PrintfHtml("</td></tr><tr><td>%s</td></tr>",
                                 pTask->szDescriptionHtml != nullptr ? pTask->szDescriptionHtml : "");
    }
    (void)LWebSendText(pRequest, "</table>");
  }
  (void)LWebSendText(pRequest, "</td><td class=mainseperator></td><td class=commontasks><div style='float:right'>");
  if (pActions != nullptr) {
    (void)LWebSendText(pRequest, "<div class=commonheader>Actions:</div>");
    for (const LWebTaskLink* p = pActions; p->szUrl != nullptr; ++p) {
      (void)pRequest->PrintfHtml("<a href='%H'>%H</a><br>", p->szUrl, p->szText);
    }
  }
  if (pRelatedSoftware != nullptr) {
    (void)LWebSendText(pRequest, "<br><div class=commonheader>Related Software:</div>");
    for (const LWebTaskLink* p = pRelatedSoftware; p->szUrl != nullptr; ++p) {
      (void)pRequest->PrintfHtml("<a href='%H' target=_blank>%H</a><br>", p->szUrl, p->szText);
    }
  }
  char szHelp[kLTextSize];
  // The help links share the target name "help", so the browser opens them in one window and
  // reuses it.
  LWebGetOnlineHelpUrl("index", szHelp);
  (void)pRequest->PrintfHtml("<br><a href='%H' target=help>Help (Manual)</a><br>", szHelp);
  (void)pRequest->PrintfHtml("<a href='%H' target=help>%H Home Page</a><br>", kHomePage, kLWebProductLongName);
  (void)pRequest->PrintfHtml("<a href='%H' target=help>%H Technical Support</a><br>", kSupportPage,
                             kLWebProductLongName);
  // The caller's own help links follow the three fixed ones, under the same heading-less block.
  if (pHelpLinks != nullptr) {
    for (const LWebTaskLink* p = pHelpLinks; p->szUrl != nullptr; ++p) {
      (void)pRequest->PrintfHtml("<a href='%H' target=help>%H</a><br>", p->szUrl, p->szText);
    }
  }
  (void)LWebSendText(pRequest, "<p><br></div></td></tr></table></td></tr></table>");
  WriteControlScripts();
  FlushScript(/*bBare=*/false);
  LWebWritePageFooter(pRequest);
}
