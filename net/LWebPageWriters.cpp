/*
 * Writes the shared frame of a browser page to the request, piece by piece: reply header, HTML
 * head, banner and footer, and also the redirect. A full page starts with LWebWritePageHeader,
 * then comes the page's own content, and LWebWritePageFooter closes it. Both banner writers open
 * the header table themselves and leave its rows and its end to WriteBannerRows.
 */
#include "net/LWebPageWriters.h"

#include <cstring>

#include "foundation/LStringLongTemplate.h"
#include "net/LWebHeaderValue.h"
#include "net/LWebRequest.h"

namespace {

constexpr char kMakerNotice[] =
    "v&nbsp;8.04&nbsp;&nbsp;&copy;&nbsp;Orrindale&nbsp;Software&nbsp;&nbsp;<a href='https://www.orrindalesoftware.com' "
    "target=_blank class=headercopyright>www.orrindalesoftware.com</a>";

// Expects an open table and closes it. The title and the user may be null. szNavLinks goes out
// through %s as ready markup, so a caller has to escape any plain text in it beforehand.
void WriteBannerRows(LWebRequest* pRequest, const char* szNavLinks, const char* szTitle, const char* szUser) {
  (void)pRequest->PrintfHtml(
      "<tr class=headerrow1 style='height: %spx'><td class=headerapp style='font-size: %spt; cursor: pointer; cursor: "
      "hand' onclick=\"document.location='main'\" title='Click to go to the Main Page'>%H</td>",
      "44", "16", kLWebProductName);
  (void)pRequest->PrintfHtml("<td class=headertitle>%H</td>", szTitle != nullptr ? szTitle : "");
  if (szNavLinks != nullptr && szNavLinks[0] != 0) {
    (void)pRequest->PrintfHtml("<td class=headernavlinks>%s</td>", szNavLinks);
  }
  (void)pRequest->PrintfHtml("</tr><tr class=headerrow2><td class=headercopyright colspan=2>%s</td>", kMakerNotice);
  // The user's cell is there on every page, empty before the logon: without
  // it the band ends where the first row's last column begins.
  if (szUser != nullptr) {
    (void)pRequest->PrintfHtml("<td class=headeruser colspan=3>Logged on as %H</td>", szUser);
  } else {
    (void)LWebSendText(pRequest, "<td class=headeruser colspan=3></td>");
  }
  (void)LWebSendText(pRequest, "</tr></table><br>");
}

}  // namespace

// Cuts the last two characters, the CRLF of the blank line, adds the request's own lines and then
// puts the blank line back. A header ending in "\r\n\r\n" thus still ends its last line properly.
// Each line in replyHeaders must bring its own CRLF. A text shorter than two characters is taken
// whole, since the unsigned subtraction would wrap.
void LWebAppendReplyHeader(const LWebRequest* pRequest, const char* szHeader, LStringLong* pOut) {
  const u64 iLength = std::strlen(szHeader);
  (void)pOut->Append(szHeader, iLength >= 2 ? iLength - 2 : iLength);
  pOut->AppendString(pRequest->replyHeaders);
  (void)pOut->Append("\r\n");
}

int LWebSendText(LWebRequest* pRequest, const char* szText, u32 timeoutMs) {
  return pRequest->Send(szText, std::strlen(szText), timeoutMs);
}

void LWebWritePageHeader(LWebRequest* pRequest, const char* szNavLinks, const char* szTitle, const char* szUser,
                         const char* szExtraCss) {
  // A page goes out in blocks from here on; to a browser that takes gzip,
  // compressed after the reply's header.
  const bool bCollecting = pRequest->reply.Begin();
  // Compression is chosen only if the reply is being collected, and the choice must be made before
  // the header goes out, because the header announces the encoding.
  const bool bGzip = bCollecting && LWebAcceptsGzip(pRequest->GetHeader("Accept-Encoding", ""));
  LStringLong header;
  LWebAppendReplyHeader(pRequest, bGzip ? kLWebHtmlGzipHeader : kLWebHtmlHeader, &header);
  (void)LWebSendText(pRequest, header.c_str(), LWebRequest::kTextTimeoutMs);
  // Comes after the header is sent: the browser has to read the header uncompressed, and
  // everything from the head onwards belongs to the compressed body.
  if (bGzip) (void)pRequest->reply.StartGzip();
  LStringLong head;
  head.Append("<html><head><title>Kestrova");
  if (szTitle != nullptr && szTitle[0] != 0) head.AppendFormat(" - %H", szTitle);
  head.Append("</title>");
  head.Append(kLWebStyleLinks);
  // The CSS is inserted as it stands, so it must not contain a closing style tag.
  if (szExtraCss != nullptr && szExtraCss[0] != 0) head.AppendFormat("<style type='text/css'>%s</style>", szExtraCss);
  head.Append("</head><body><table class=headertable border=0>");
  (void)LWebSendText(pRequest, head.c_str(), LWebRequest::kTextTimeoutMs);
  WriteBannerRows(pRequest, szNavLinks, szTitle, szUser);
}

void LWebWritePageBanner(LWebRequest* pRequest, const char* szNavLinks, const char* szTitle, const char* szUser) {
  (void)LWebSendText(pRequest, "<table class=headertable style='border-bottom: #bbbbbb 1px solid;'>",
                     LWebRequest::kTextTimeoutMs);
  WriteBannerRows(pRequest, szNavLinks, szTitle, szUser);
}

void LWebWritePageFooter(LWebRequest* pRequest) {
  (void)LWebSendText(pRequest, "</body></html>", LWebRequest::kTextTimeoutMs);
}

void LWebRedirect(LWebRequest* pRequest, const char* szUrl) {
  const char* szText = szUrl != nullptr ? szUrl : "";
  LStringLong clean;
  // One more than the length leaves room for the terminating zero.
  clean.Reserve(std::strlen(szText) + 1);
  LWebCleanHeaderValue(clean.data, szText, clean.capacity);
  // The cleaned text was written straight into the buffer, so the string has to be told its length
  // afterwards.
  clean.SetLength(std::strlen(clean.data));
  (void)pRequest->Printf("HTTP/1.1 302 Found\r\nLocation: %s\r\nContent-Length: 0\r\n\r\n", clean.c_str());
  // The zero Content-Length in the reply marks its end, which is what lets the connection stay
  // open for another request.
  pRequest->bKeepAlive = 1;
}
