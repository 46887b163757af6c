/*
 * Provides the base of the browser pages: access check, plain frame, top links and the collected
 * script. Script text gathers in strScript while the page is written and goes out near the end,
 * whereas script file tags are written at once. Top links also gather, in strNavLinks, and must be
 * added before the header that shows them is written. A request that is not logged on is sent to
 * the logon page with its own address packed into "onok".
 */
#include "net/LWebPage.h"

#include <cstring>

#include "foundation/LPath.h"
#include "foundation/LStringMap.h"
#include "foundation/LTextRoutines.h"
#include "net/LWebFormGuard.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"

namespace {

// Leaves one byte of the kLTextSize buffer for the terminator.
constexpr u64 kLogonQueryLimit = kLTextSize - 1;
constexpr u64 kLocationSize = 1024;

// The url's file title: without folders and extension.
void FileTitle(const char* szUrl, char out[kLTextSize]) {
  // The name is found before the dot is sought, so a dot in a folder name does no harm:
  // "help/login.html" gives "login", and "a.b/c" gives "c".
  const char* szName = szUrl;
  for (const char* p = szUrl; *p != 0; ++p) {
    if (*p == '/' || *p == '\\') szName = p + 1;
  }
  LStrCopyN(out, szName, kLTextSize);
  // Only the last extension is cut: "a.tar.gz" becomes "a.tar".
  if (char* szDot = std::strrchr(out, '.')) *szDot = 0;
}

}  // namespace

const char kLWebAddEventListenerBlock[] =
    "<script type='text/javascript'><!--\nfunction LAddEventListener(obj, evName, handler){if "
    "(!obj.addEventListener) obj.addEventListener = function(evtName, hand) { this.attachEvent('on' + evtName, hand); "
    "};\nif (evName.substring(0, 2) == 'on') evName = evName.substring(2);\nif (typeof handler == 'string') "
    "{obj.addEventListener(evName, function () { eval(handler); }, false);} else {obj.addEventListener(evName, "
    "function (e){if (!e) e = window.event;handler(e);}, false);}}\n//--></script>";

void LWebGetOnlineHelpUrl(const char* szTopic, char out[kLTextSize]) {
  LFormatToBuffer(out, kLTextSize, "help/%s.html", szTopic);
}

LWebPage::LWebPage(LWebRequest* pRequest) : pRequest(pRequest) {}

LWebPage::~LWebPage() = default;

bool LWebPage::CheckAccess() {
  if (pRequest->session.IsLoggedOn()) return true;
  // The redirect is the whole reply, so a caller that gets false must write nothing more.
  RedirectToLogon(pRequest);
  return false;
}

void LWebPage::Render() {
  if (!CheckAccess()) return;
  LStringLong head;
  LWebAppendReplyHeader(pRequest, kLWebHtmlHeader, &head);
  head.Append("<html><head><title>Kestrova Stock Manager</title>");
  head.Append(kLWebStyleLinks);
  // The CSS is inserted as it stands, without escaping.
  if (!strExtraCss.IsEmpty()) head.AppendFormat("<style type='text/css'>%s</style>", strExtraCss.c_str());
  head.Append("</head><body>");
  (void)LWebSendText(pRequest, head.c_str());
  WriteBody();
  // Must follow WriteBody, which may still add script.
  FlushScript(/*bBare=*/false);
  LWebWritePageFooter(pRequest);
}

void LWebPage::AddTopLinks(const LWebLink* pLinks) {
  // Accepts a null array as well as one that ends with a null text.
  for (const LWebLink* pLink = pLinks; pLink != nullptr && pLink->szText != nullptr; ++pLink) {
    char szUrl[kLTextSize];
    LStrCopyN(szUrl, pLink->szUrl != nullptr ? pLink->szUrl : "", sizeof szUrl);
    // The visible text decides, not the url. "Help" with "help/login.html" is reduced to the topic
    // "login" and built up again as "help/login.html".
    if (std::strcmp(pLink->szText, "Help") == 0) {
      char szTopic[kLTextSize];
      FileTitle(szUrl, szTopic);
      LWebGetOnlineHelpUrl(szTopic, szUrl);
    }
    // Logging off changes the session, so it goes as a POST with the form
    // token: a link of another site cannot log the user off. Without a
    // script the link shows the question page that posts the same way.
    char szToken[kLWebFormTokenSize];
    // Without a token the link falls through to the ordinary form below.
    if (std::strcmp(szUrl, "logoff") == 0 && LWebGetFormToken(pRequest, szToken)) {
      strNavLinks.AppendFormat(
          "<a href='%H' class=toptext%s onclick=\"var f=document.createElement('form');f.method='post';"
          "f.action='logoff';var t=document.createElement('input');t.type='hidden';t.name='%s';t.value='%H';"
          "f.appendChild(t);document.body.appendChild(f);f.submit();return false;\">%H</a>&nbsp;&nbsp;",
          szUrl, pLink->bNewWindow ? " target=_blank" : "", kLWebFormTokenField, szToken, pLink->szText);
      continue;
    }
    strNavLinks.AppendFormat("<a href='%H' class=toptext%s>%H</a>&nbsp;&nbsp;", szUrl,
                             pLink->bNewWindow ? " target=_blank" : "", pLink->szText);
  }
}

void LWebPage::AddGetOffsetScript() {
  // The flag spares a search through the collected script on repeated calls.
  if (bGetOffsetAdded) return;
  bGetOffsetAdded = true;
  AppendScriptOnce(
      "function getOffset(element) {var x = 0;var y = 0;while (element && !isNaN(element.offsetLeft) && "
      "!isNaN(element.offsetTop)) {x += element.offsetLeft;y += element.offsetTop;element = "
      "element.offsetParent;};return {top: y, left: x};}\n");
}

void LWebPage::IncludeScript(const char* szFile) {
  // Names are compared exactly, so two spellings of one file would be included twice.
  for (u64 i = 0; i < scriptFiles.count; ++i) {
    if (std::strcmp(scriptFiles[i], szFile) == 0) return;
  }
  (void)scriptFiles.AddString(szFile);
  (void)pRequest->PrintfHtml("<script type='text/javascript' src='%H'></script>", szFile);
}

void LWebPage::AppendScriptOnce(const char* szText) {
  // The search finds the text anywhere, even inside a longer piece: once "xa();" is held, "a();"
  // is not added. Pieces should therefore be distinctive.
  if (szText[0] == 0 || std::strstr(strScript.c_str(), szText) != nullptr) return;
  strScript.Append(szText);
}

// Writes the text but does not clear it, so a second call would send it again.
void LWebPage::FlushScript(bool bBare) {
  if (strScript.IsEmpty()) return;
  if (!bBare) (void)LWebSendText(pRequest, "<script type='text/javascript'><!--\n");
  (void)LWebSendText(pRequest, strScript.c_str());
  if (!bBare) (void)LWebSendText(pRequest, "\n//-->\n</script>");
}

void LWebPage::RedirectToLogon(LWebRequest* pRequest) {
  // The browser comes back to the page, not to a replay of a submit made
  // with a session that no longer holds.
  LStringMap kept(pRequest->params);
  for (const char* szKey : {"submit", "submitdef", "isComAJAX", kLWebFormTokenField}) kept.Remove(szKey);
  LStringLong params;
  kept.SerializeUrlEncoded(&params);
  // Parameters this long are given up altogether; the browser then returns to the default page
  // after logging on.
  if (params.length >= kLTextSize) {
    LWebRedirect(pRequest, "logon");
    return;
  }
  // The parameters are encoded once more so that they travel as one value.
  char szEncoded[kLTextSize];
  LBoundedAppender encoded(szEncoded, kLogonQueryLimit);
  for (const char* p = params.c_str(); *p != 0; ++p) {
    // A byte that must be escaped takes three characters, as "&" does in "%26". The test comes
    // before writing, so the limit never cuts an escape in half.
    const u64 need = LIsUrlSafeByte(*p) ? 1 : 3;
    if (encoded.length + need > kLogonQueryLimit) break;
    if (need == 1) {
      encoded.PutChar(*p);
    } else {
      LFormatAppendPercentEncoded(&encoded, *p);
    }
  }
  encoded.Terminate();
  char szLocation[kLocationSize];
  // "%%3F" prints "%3F", an encoded "?", so page and parameters arrive as one "onok" value: page
  // "orders" gives "logon?onok=orders%3F" and then the encoded parameters.
  LFormatToBuffer(szLocation, sizeof szLocation, "logon?onok=%U%%3F%s", pRequest->szPage, szEncoded);
  LWebRedirect(pRequest, szLocation);
}
