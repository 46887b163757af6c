#include "net/LWebReplyStream.h"

#include <poll.h>
#include <strings.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "foundation/LInvariantNumbers.h"
#include "net/LSSLSocket.h"
#include "net/LSocketIO.h"

namespace {

// Each block may take its length in ms plus this, like a page's pieces.
constexpr u32 kBlockExtraTimeoutMs = 60000;
// How often ClientGone looks at the socket.
constexpr u64 kHangUpPollMs = 50;

void EndDeflate(z_stream_s* pStream) {
  if (pStream == nullptr) return;
  (void)deflateEnd(pStream);
  delete pStream;
}

}  // namespace

LWebReplyStream::LWebReplyStream() : pDeflate_(nullptr, EndDeflate) {}

LWebReplyStream::~LWebReplyStream() = default;

void LWebReplyStream::Allow(LJobContext* pJob, LSSLSocket* pSocket) {
  pJob_ = pJob;
  pSocket_ = pSocket;
}

bool LWebReplyStream::Begin() {
  if (pSocket_ == nullptr) return false;
  if (bCollecting_) return true;
  if (!pBlock_) pBlock_ = std::make_unique<char[]>(kBlockSize);
  iUsed_ = 0;
  bCollecting_ = true;
  return true;
}

bool LWebReplyStream::StartGzip() {
  if (!bCollecting_) return false;
  if (pDeflate_) return true;
  // Ending a stream whose set-up failed is harmless (zlib refuses it).
  std::unique_ptr<z_stream_s, void (*)(z_stream_s*)> pStream(new z_stream_s{}, EndDeflate);
  // Window bits above 15 ask for the gzip wrapper. The fastest level: a page
  // is made once, and its markup repeats so much that the first level already
  // shrinks it many times.
  if (deflateInit2(pStream.get(), Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  pDeflate_ = std::move(pStream);
  return true;
}

int LWebReplyStream::SendBlock(const char* pData, u64 length) {
  if (iResult_ != kLJobDone) return iResult_;
  const u64 iTimeout = length + kBlockExtraTimeoutMs;
  iResult_ = LSocketSendAll(pJob_, pSocket_, pData, length,
                            iTimeout >= kLWaitForever ? kLWaitForever - 1 : static_cast<u32>(iTimeout));
  return iResult_;
}

int LWebReplyStream::Deflate(const void* pData, u64 length, int iFlush) {
  z_stream_s* pStream = pDeflate_.get();
  pStream->next_in = static_cast<Bytef*>(const_cast<void*>(pData));
  pStream->avail_in = static_cast<uInt>(length);
  for (;;) {
    pStream->next_out = reinterpret_cast<Bytef*>(pBlock_.get() + iUsed_);
    pStream->avail_out = static_cast<uInt>(kBlockSize - iUsed_);
    const int iZ = deflate(pStream, iFlush);
    iUsed_ = kBlockSize - pStream->avail_out;
    if (iZ == Z_STREAM_ERROR) {
      iResult_ = kLJobFailed;
      return iResult_;
    }
    const bool bFull = pStream->avail_out == 0;
    if (bFull) {
      if (SendBlock(pBlock_.get(), iUsed_) != kLJobDone) return iResult_;
      iUsed_ = 0;
    }
    if (iFlush == Z_FINISH) {
      if (iZ == Z_STREAM_END) return kLJobDone;
      continue;
    }
    // A full block may hide more output: go round once more.
    if (pStream->avail_in == 0 && !bFull) return kLJobDone;
  }
}

int LWebReplyStream::Write(LJobContext* pJob, LSSLSocket* pSocket, const void* pData, u64 length, u32 timeoutMs) {
  if (iResult_ != kLJobDone) return iResult_;
  if (!bCollecting_) {
    iResult_ = LSocketSendAll(pJob, pSocket, pData, length, timeoutMs);
    return iResult_;
  }
  if (pDeflate_) {
    // zlib counts in 32 bits: a larger piece goes in slices.
    const char* p = static_cast<const char*>(pData);
    while (length > 0) {
      const u64 iSlice = length < kBlockSize ? length : kBlockSize;
      if (Deflate(p, iSlice, Z_NO_FLUSH) != kLJobDone) return iResult_;
      p += iSlice;
      length -= iSlice;
    }
    return kLJobDone;
  }
  if (iUsed_ + length > kBlockSize) {
    if (iUsed_ > 0 && SendBlock(pBlock_.get(), iUsed_) != kLJobDone) return iResult_;
    iUsed_ = 0;
    // A piece as large as a block goes out as it is.
    if (length >= kBlockSize) return SendBlock(static_cast<const char*>(pData), length);
  }
  std::memcpy(pBlock_.get() + iUsed_, pData, length);
  iUsed_ += length;
  return kLJobDone;
}

int LWebReplyStream::Flush() {
  if (iResult_ != kLJobDone || !bCollecting_) return iResult_;
  if (pDeflate_ && Deflate(nullptr, 0, Z_SYNC_FLUSH) != kLJobDone) return iResult_;
  if (iUsed_ > 0 && SendBlock(pBlock_.get(), iUsed_) != kLJobDone) return iResult_;
  iUsed_ = 0;
  return kLJobDone;
}

int LWebReplyStream::Finish() {
  if (!bCollecting_) return iResult_;
  if (iResult_ == kLJobDone && pDeflate_) (void)Deflate(nullptr, 0, Z_FINISH);
  if (iResult_ == kLJobDone && iUsed_ > 0) (void)SendBlock(pBlock_.get(), iUsed_);
  iUsed_ = 0;
  pDeflate_.reset();
  bCollecting_ = false;
  return iResult_;
}

bool LWebReplyStream::ClientGone(LJobContext* pJob, const LSSLSocket* pSocket) {
  if (iResult_ != kLJobDone) return true;
  if (pJob != nullptr && pJob->IsStopRequested()) return true;
  if (pSocket == nullptr || !pSocket->fd.IsValid()) return false;
  const u64 iNow = LMonotonicMs();
  if (iNow - iLastPollMs_ < kHangUpPollMs) return false;
  iLastPollMs_ = iNow;
  // A browser that has gone closes its side: the socket reads as hung up.
  pollfd entry{pSocket->fd.Get(), POLLRDHUP, 0};
  return poll(&entry, 1, 0) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

bool LWebAcceptsGzip(const char* szAcceptEncoding) {
  // A comma-separated list of codings, each with optional parameters
  // ("gzip;q=0.5"); "*" stands for any coding not listed.
  bool bStar = false;
  bool bGzip = false;
  bool bGzipListed = false;
  const char* p = szAcceptEncoding != nullptr ? szAcceptEncoding : "";
  while (*p != 0) {
    while (*p == ' ' || *p == '\t' || *p == ',') ++p;
    const char* pName = p;
    while (*p != 0 && *p != ',' && *p != ';' && *p != ' ' && *p != '\t') ++p;
    const u64 iNameLength = static_cast<u64>(p - pName);
    double q = 1;
    while (*p != 0 && *p != ',') {
      if (*p == ';') {
        ++p;
        while (*p == ' ' || *p == '\t') ++p;
        if ((p[0] == 'q' || p[0] == 'Q') && p[1] == '=') q = LLeadingDoubleInvariant(p + 2);
        continue;
      }
      ++p;
    }
    if (iNameLength == 4 && strncasecmp(pName, "gzip", 4) == 0) {
      bGzipListed = true;
      bGzip = q > 0;
    } else if (iNameLength == 1 && *pName == '*') {
      bStar = q > 0;
    }
  }
  return bGzipListed ? bGzip : bStar;
}
