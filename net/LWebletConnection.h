#pragma once

#include <memory>
#include <utility>

#include "foundation/LDetachedThread.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"
#include "net/LSSLSocket.h"
#include "net/LWebConnectionRoster.h"
#include "net/LWebFormBody.h"
#include "net/LWebRoot.h"

struct LWebRequest;

// One accepted browser connection on its own thread: reads HTTP/1.x requests
// one after another, answers malformed or unwanted ones itself, and hands
// every other request to a registered page handler or to the static-file
// server (files of the Web folder). The thread deletes itself when the
// connection ends; a stop request of the server ends every wait at once.
//
// Input is bounded: the request line and each header line at most 8 KiB (414
// and 431 otherwise), at most 100 headers, a form body at most 3000000 bytes
// (500 otherwise), and every read has a time-out (30 s for the next request
// line of a kept-alive connection, 20 s per header line). A whole request has
// a deadline: its headers within 60 s of its request line, its body within
// 60 s more plus one second per 16 KiB announced; and a body must keep a
// minimum pace (after 10 s, 16 KiB a second on average), so a client that
// trickles is closed. A body's buffer grows as its bytes arrive, from the
// shared budget of LWebBodyMemory.h (503 when it is spent).
//
// A connection of a TLS listener first completes its handshake (within
// 20 s); one that does not is closed without a reply. On a listener that
// also speaks plain HTTP the first byte decides: a TLS handshake begins with
// 0x16, anything else is a plain request. A plain request on a TLS listener
// that does not serve it is answered with a redirect to the same address over
// https. Replies over TLS carry Strict-Transport-Security.
class LWebletConnection : public LDetachedThread {
 public:
  LStringLong strLastMessage;
  LSSLSocket socket;
  std::shared_ptr<const LWebRoot> pWebRoot;  // the listener's Web folder
  u32 iClientAddress;
  // Set for a connection of a TLS listener: nothing is read or answered
  // before its handshake succeeded.
  std::shared_ptr<const LTlsServerContext> pTls;
  // With pTls: whether a plain request is served (else redirected to https).
  // The listener decides it per client address.
  bool bPlainServed = false;
  // The listener's roster; the connection leaves it when it ends.
  LWebConnectionRoster* pRoster = nullptr;
  // The port the connection came in on (for a redirect to https).
  u16 iListenerPort = 0;

  LWebletConnection(std::shared_ptr<const LWebRoot> pRoot, u32 iClient)
      : pWebRoot(std::move(pRoot)), iClientAddress(iClient) {}

  // Keeps the text as the last message (a page's job messages).
  void ShowMessage(const char* szText) override { strLastMessage.Assign(szText != nullptr ? szText : ""); }

  static constexpr u64 kMaxLineLength = 8192;
  static constexpr u64 kMaxHeaderCount = 100;
  static constexpr u32 kRequestDeadlineMs = kLWebRequestDeadlineMs;

 protected:
  void Run() override;

 private:
  // Reads and answers one request; true when the connection goes on.
  bool ServeOneRequest();
  // The part of a request after its headers; true when the connection goes on.
  bool Dispatch(LWebRequest* pRequest, bool bPost, bool bStaticKeepAlive);
  // Loads the browser's session through the session hooks, under the
  // per-address limit on session look-ups.
  void LoadSession(LWebRequest* pRequest);
  // Reads a form POST's URL-encoded body into the parameters; false when the
  // connection must end (the refusal, if any, has been sent).
  bool ReadFormBody(LWebRequest* pRequest);
  // Whether the connection speaks TLS (handshake done) or plain; false when
  // it is to be closed.
  bool StartTlsOrPlain();
  // Answers a plain request on a TLS listener with a redirect to https.
  bool RedirectToTls(LWebRequest* pRequest, const char* szTarget);
  // Marks the connection reading a request or serving one.
  void SetReading(bool bReading);
  // Sends a fixed reply that ends the connection; returns false.
  bool Refuse(const char* szReply);
  // Ends our side and reads what the client still sends for up to 500 ms
  // (64 KiB), so that unread request bytes do not reset the connection under
  // the reply; without bAlways only when such bytes are waiting.
  void EndGently(bool bAlways);

  char szClient[16] = {};
  bool bRedirectPlain = false;  // a plain connection of a TLS listener that does not serve it
  u64 iRequestStartMs = 0;      // the end of the present request's request line
};
