#pragma once

#include <memory>

#include "foundation/LJobContext.h"
#include "foundation/LPoll.h"
#include "foundation/LTypes.h"

class LSSLSocket;
struct z_stream_s;

// The reply of a generated page on its way to the browser. Until Begin it is
// a straight pipe: every piece goes to the socket as it is written. After
// Begin the pieces are collected and sent in blocks, so a page of many small
// pieces costs a few large sends; after StartGzip (the reply's header is
// written) the bytes that follow are one gzip member, deflated as they come
// (the page is never held whole). Flush sends what was collected so far (the
// compressor gives up everything it holds), so the browser can show the top
// of a page while the rest is still being made; Finish ends the member and
// sends the rest.
//
// Only the owner of the connection switches it on (Allow), since it promises
// to call Finish after the page handler; a request without it stays a pipe.
// The first failure sticks: later writes return it at once and send nothing.
class LWebReplyStream {
 public:
  static constexpr u64 kBlockSize = 65536;

  LWebReplyStream();
  ~LWebReplyStream();
  LWebReplyStream(const LWebReplyStream&) = delete;
  LWebReplyStream& operator=(const LWebReplyStream&) = delete;

  // The connection's side: this request's page may be collected, and goes
  // out through this job and socket.
  void Allow(LJobContext* pJob, LSSLSocket* pSocket);
  // Collects from now on when allowed (true then). A second Begin changes
  // nothing.
  bool Begin();
  // While collecting: the bytes written from now on are one gzip member
  // (what was written before stays as it was: the reply's header). True when
  // compressing.
  bool StartGzip();
  bool IsCollecting() const { return bCollecting_; }
  bool IsCompressing() const { return pDeflate_ != nullptr; }

  // Sends or collects the bytes: 0 done, 1 stop requested, 2 failed.
  [[nodiscard]] int Write(LJobContext* pJob, LSSLSocket* pSocket, const void* pData, u64 length, u32 timeoutMs);
  // Sends what was collected; the result as Write.
  [[nodiscard]] int Flush();
  // Ends the gzip member, sends the rest and turns back into a pipe.
  [[nodiscard]] int Finish();

  // True once the browser is known to be gone: a send failed, the server
  // asked the connection to stop, or the socket reads as hung up (looked at
  // at most every 50 ms). A page that works long between writes asks it.
  [[nodiscard]] bool ClientGone(LJobContext* pJob, const LSSLSocket* pSocket);

 private:
  int SendBlock(const char* pData, u64 length);
  int Deflate(const void* pData, u64 length, int iFlush);

  LJobContext* pJob_ = nullptr;
  LSSLSocket* pSocket_ = nullptr;
  bool bCollecting_ = false;
  int iResult_ = kLJobDone;
  u64 iLastPollMs_ = 0;
  std::unique_ptr<char[]> pBlock_;
  u64 iUsed_ = 0;
  std::unique_ptr<z_stream_s, void (*)(z_stream_s*)> pDeflate_;
};

// True when the Accept-Encoding header value accepts gzip (listed, and not
// with a q-value of zero).
[[nodiscard]] bool LWebAcceptsGzip(const char* szAcceptEncoding);
