#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

struct LWebRequest;

// The writers of the page frame that every browser page shares: the HTTP
// header and HTML head, the banner with the product name, title, top links
// and the user's name, the footer, and the plain 302 redirect. Pages are
// written piecewise straight to the socket; a failed send is not reported
// (the browser went away and the rest of the page fails at once too).

// Time allowed for each fixed piece of a page.
inline constexpr u32 kLWebPageTimeoutMs = 600000;
// The product name in the banner.
inline constexpr char kLWebProductName[] = "Kestrova";
// The long product name in texts and the head of plain pages.
inline constexpr char kLWebProductLongName[] = "Kestrova Stock Manager";

// Appends the reply header szHeader (which ends with its blank line) with the
// request's own header lines (LWebRequest::AddReplyHeader) before that line.
void LWebAppendReplyHeader(const LWebRequest* pRequest, const char* szHeader, LStringLong* pOut);
// Sends a fixed text within the time-out; the send result (0 sent).
int LWebSendText(LWebRequest* pRequest, const char* szText, u32 timeoutMs = kLWebPageTimeoutMs);

// The 200 header, the head (title "Kestrova" or "Kestrova - <title>", both
// style sheets, extra CSS when not empty) and the banner. szUser may be null.
// From here on the request's reply collects the page (and compresses it for
// a browser that accepts gzip) when its connection allows it.
void LWebWritePageHeader(LWebRequest* pRequest, const char* szNavLinks, const char* szTitle, const char* szUser,
                         const char* szExtraCss);
// The banner alone, for pages that write their own head.
void LWebWritePageBanner(LWebRequest* pRequest, const char* szNavLinks, const char* szTitle, const char* szUser);
// "</body></html>".
void LWebWritePageFooter(LWebRequest* pRequest);
// A 302 to url with an empty body; the connection may carry a further
// request. The url is sent without line breaks or control bytes.
void LWebRedirect(LWebRequest* pRequest, const char* szUrl);

// The reply header of a text/plain answer (AJAX calls).
inline constexpr char kLWebPlainTextHeader[] =
    "HTTP/1.1 200 OK\r\nConnection: close\r\nCache-Control: no-cache\r\nContent-Type: text/plain\r\n\r\n";
// The reply header of an HTML page.
inline constexpr char kLWebHtmlHeader[] =
    "HTTP/1.1 200 OK\r\nConnection: close\r\nCache-Control: no-cache\r\nContent-Type: text/html; charset=utf-8\r\n\r\n";
// The same for a page sent compressed with gzip.
inline constexpr char kLWebHtmlGzipHeader[] =
    "HTTP/1.1 200 OK\r\nConnection: close\r\nCache-Control: no-cache\r\nContent-Type: text/html; "
    "charset=utf-8\r\nContent-Encoding: gzip\r\nVary: Accept-Encoding\r\n\r\n";
// The links to both style sheets.
inline constexpr char kLWebStyleLinks[] =
    "<link href=s.css type='text/css' rel=stylesheet><link href=print.css type='text/css' media=print "
    "rel=stylesheet>";
