#pragma once

#include "foundation/LFormat.h"
#include "foundation/LJobContext.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LStringMap.h"
#include "foundation/LTypes.h"
#include "net/LSSLSocket.h"
#include "net/LWebReplyStream.h"
#include "net/LWebSession.h"

// One browser request as a page handler sees it: built on the connection
// thread's stack for each request and valid only during the handler call.
// The handler writes the whole HTTP response itself (status line, headers,
// body) through Printf, PrintfHtml or the socket operations.
struct LWebRequest {
  // The connection thread: pass it to every socket call and long job, so
  // that a stop request of the server ends them.
  LJobContext* pJob = nullptr;
  LSSLSocket* pSocket = nullptr;
  // When the request line ended (LMonotonicMs): the request's deadlines count from it.
  u64 iStartMs = 0;
  // Query parameters and, for a form POST, the body's parameters (a body
  // value replaces a query value of the same name).
  LStringMap params;
  LStringMap cookies;
  // Request headers by name as sent; a repeated header keeps its last value.
  LStringMap headers;
  // The URL-decoded path without its leading "/" ("" for "/").
  char szPage[kLTextSize] = {};
  // The peer's IPv4 address, four octets in network order.
  u32 iClientAddress = 0;
  LWebSession session;
  // The request came as a POST (its form body, if any, is in params).
  u8 bPost = 0;
  // Cleared before the handler runs; a handler whose response has a defined
  // end sets it, and only then does the connection read a further request.
  u8 bKeepAlive = 0;
  // Everything written through this request goes through it: after the
  // page's header it may collect and compress (LWebReplyStream.h).
  LWebReplyStream reply;
  // Header lines ("Name: value\r\n") that the page's 200 header or a form's
  // answer carries besides its own (AddReplyHeader).
  LStringLong replyHeaders;

  LWebRequest() = default;
  LWebRequest(const LWebRequest&) = delete;
  LWebRequest& operator=(const LWebRequest&) = delete;

  // Formats (with %H, %U and %Q) and sends the text within its length +
  // 20000 ms. Returns the send result: 0 sent, 1 stop requested, 2 failed.
  template <class... A>
  int Printf(const char* szFormat, const A&... args) {
    const LFormatArg list[] = {LFormatArg(args)..., LFormatArg()};
    return PrintfList(szFormat, LFormatArgList{list, sizeof...(A)}, kTextTimeoutMs);
  }
  // The same within length + 60000 ms: the writer of HTML pages.
  template <class... A>
  int PrintfHtml(const char* szFormat, const A&... args) {
    const LFormatArg list[] = {LFormatArg(args)..., LFormatArg()};
    return PrintfList(szFormat, LFormatArgList{list, sizeof...(A)}, kHtmlTimeoutMs);
  }
  int PrintfList(const char* szFormat, LFormatArgList args, u32 iExtraTimeoutMs);
  // Sends (or collects) bytes within timeoutMs; the send result as Printf.
  int Send(const void* pData, u64 length, u32 timeoutMs);
  // True once the browser is known to be gone (LWebReplyStream::ClientGone).
  [[nodiscard]] bool ClientGone() { return reply.ClientGone(pJob, pSocket); }

  // Adds a header line to the reply that the page or form sends next; false
  // (nothing added) for a name or value that could break the header.
  bool AddReplyHeader(const char* szName, const char* szValue);
  // A header's value: the name as sent first, else the first header whose
  // name matches ignoring letter case; def when there is none.
  const char* GetHeader(const char* szName, const char* def) const;
  // The client address as "%d.%d.%d.%d" into a buffer of at least 16 bytes.
  void ClientAddressText(char* out, u64 size) const;

  static constexpr u32 kTextTimeoutMs = 20000;
  static constexpr u32 kHtmlTimeoutMs = 60000;

 private:
  // The text of the last Printf, kept for the next (no allocation per piece).
  LStringLong printed_;
};

// A page handler: registered by page name (LWebPageRegistry.h).
using LWebPageHandler = void (*)(LWebRequest* pRequest);

// Sends a complete download reply: the 200 headers (disposition "inline" or
// "attachment" with the file name; header values never carry CR or LF) within
// 20000 ms, then the data within its length + 60000 ms. True when both went.
[[nodiscard]] bool LWebSendDownload(LJobContext* pJob, LSSLSocket* pSocket, const void* pData, u64 length,
                                    const char* szContentType, const char* szFileName, bool bInline);
