/*
 * Sends single HTTP/1.0 requests over plain sockets (LHttpGet, LHttpPostForm) or TLS
 * (LHttpsRequest). Each splits the URL into host and path, resolves the host, connects, and sends
 * the head and any body. The job context goes into each connect, send and receive step, and the
 * kLJob results let a caller tell a cancelled job from a failed one. LHttpGet hands over the raw
 * reply, headers included, while LHttpsRequest parses status and length and returns the body
 * alone.
 */
#include "net/LHttpClient.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "foundation/LFormat.h"
#include "foundation/LUniqueFd.h"
#include "net/LIPv4.h"
#include "net/LSocketIO.h"
#include "net/LSocketLines.h"
#include "net/LTcpConnect.h"
#include "net/LUrl.h"

namespace {

constexpr u64 kGetPathSize = 1024;
constexpr u64 kPostPathSize = 260;
constexpr u64 kRequestPathSize = 8194;
// Added to timeoutMs for the send in LHttpGet; its connect and receive get timeoutMs alone.
constexpr u32 kSendAllowanceMs = 15025;
constexpr u32 kHttpsConnectMs = 60000;
constexpr u64 kPieceSize = 32768;
constexpr u64 kMaxResponse = 256ull << 20;
constexpr u64 kMaxHeaderLine = 8192;
constexpr int kMaxHeaders = 100;

// Puts -1 in the caller's variable before closing, so the old descriptor cannot be used again
// through it.
void CloseFd(int* pFd) {
  LUniqueFd(std::exchange(*pFd, -1)).Reset();
}

}  // namespace

int LHttpConnect(LJobContext* pJob, int* pFd, const char* szHostText, u32 timeoutMs) {
  char szHost[kLTextSize];
  LIPv4AddressList list;
  // Port 80 applies unless the host text names another.
  list.iPort = SplitHostPort(szHostText, szHost, 80);
  ResolveIPv4(&list, szHost);
  return LTcpConnectAny(pJob, pFd, &list, timeoutMs);
}

int LHttpGet(LJobContext* pJob, const char* szUrl, char* pBuffer, u64 size, u32 timeoutMs) {
  // Done first, so that a failed connect or send leaves an empty text.
  if (size > 0) pBuffer[0] = 0;
  char szHost[kLTextSize], szPath[kGetPathSize];
  LHttpSplitUrl(szUrl, szHost, szPath, sizeof szPath);
  int fd = -1;
  int iResult = LHttpConnect(pJob, &fd, szHost, timeoutMs);
  if (iResult != kLJobDone) return iResult;
  const LStringLong request = LFormatString("GET %s HTTP/1.0\r\nHost: %s\r\n\r\n", szPath, szHost);
  iResult = LSocketSendAllPoll(pJob, &fd, request.data, request.length, timeoutMs + kSendAllowanceMs);
  if (iResult != kLJobDone) {
    CloseFd(&fd);
    return iResult;
  }
  u64 iReceived = 0;
  // Keeps one byte for the terminator. With size 1 nothing is read and the buffer holds an empty
  // text.
  if (size > 1) iResult = LSocketRecvAll(pJob, &fd, pBuffer, size - 1, &iReceived, timeoutMs);
  if (size > 0) pBuffer[iReceived] = 0;
  CloseFd(&fd);
  // Only cancellation is told apart here: any other receive result returns done, with the bytes
  // counted in iReceived.
  return iResult == kLJobCancelled || pJob->IsStopRequested() ? kLJobCancelled : kLJobDone;
}

// Does not read the reply, so done means only that head and body were sent. szBody goes out
// unchanged and must already be form-encoded.
int LHttpPostForm(LJobContext* pJob, const char* szUrl, const char* szBody, u32 timeoutMs) {
  char szHost[kLTextSize], szPath[kPostPathSize];
  LHttpSplitUrl(szUrl, szHost, szPath, sizeof szPath);
  int fd = -1;
  int iResult = LHttpConnect(pJob, &fd, szHost, timeoutMs);
  if (iResult != kLJobDone) return iResult;
  const u64 iLength = std::strlen(szBody);
  const LStringLong head = LFormatString(
      "POST %s HTTP/1.0\r\nHost: %s\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n",
      szPath, szHost, static_cast<long long>(iLength));
  iResult = LSocketSendAllPoll(pJob, &fd, head.data, head.length, timeoutMs);
  if (iResult == kLJobDone) iResult = LSocketSendAllPoll(pJob, &fd, szBody, iLength, timeoutMs);
  CloseFd(&fd);
  return iResult;
}

int LHttpsConnect(LJobContext* pJob, LSSLSocket* pSocket, const char* szHostText, u32 timeoutMs) {
  char szHost[kLTextSize];
  LIPv4AddressList list;
  list.iPort = SplitHostPort(szHostText, szHost, 443);
  ResolveIPv4(&list, szHost);
  const int iResult = LSocketConnectHost(pJob, pSocket, szHostText, &list, timeoutMs);
  if (iResult != kLJobDone) return iResult;
  // timeoutMs covers the connect only; the handshake gets kLWaitForever and the job.
  if (pSocket->StartTls(kLWaitForever, pJob)) return kLJobDone;
  pSocket->Close();
  return pJob->IsStopRequested() ? kLJobCancelled : kLJobFailed;
}

// Done means that a reply was read, whatever its code: a 404 is done too, so callers have to look
// at pStatus.
int LHttpsRequest(LJobContext* pJob, const char* szMethod, const char* szUrl, const char* szExtraHeaders,
                  const void* pBody, u64 bodyLength, u32* pStatus, LByteBuffer* pResponse, u32 sendTimeoutMs,
                  u32 receiveTimeoutMs) {
  *pStatus = 0;
  pResponse->Resize(0);
  char szHost[kLTextSize];
  LStringLong strPath;
  strPath.Reserve(kRequestPathSize);
  LHttpSplitUrl(szUrl, szHost, strPath.data, kRequestPathSize);
  // The split wrote through the raw pointer, so the length is set by hand before strPath is
  // formatted.
  strPath.SetLength(std::strlen(strPath.data));
  LSSLSocket socket;
  int iResult = LHttpsConnect(pJob, &socket, szHost, kHttpsConnectMs);
  if (iResult != kLJobDone) return iResult;
  if (!socket.IsTls()) return kLJobFailed;
  const bool bExtra = szExtraHeaders != nullptr && szExtraHeaders[0] != 0;
  // szExtraHeaders comes without a final line break, which is added here; a second one would end
  // the head too early.
  const LStringLong head =
      LFormatString("%s %s HTTP/1.0\r\nHost: %s\r\nContent-Length: %d\r\n%s%s\r\n", szMethod, strPath, szHost,
                    static_cast<long long>(bodyLength), bExtra ? szExtraHeaders : "", bExtra ? "\r\n" : "");
  iResult = LSocketSendAll(pJob, &socket, head.data, head.length, sendTimeoutMs);
  if (iResult == kLJobDone && bodyLength > 0) iResult = LSocketSendAll(pJob, &socket, pBody, bodyLength, sendTimeoutMs);
  if (iResult != kLJobDone) return iResult;

  LStringLong line;
  iResult = LSocketReadLineLong(pJob, &socket, &line, receiveTimeoutMs, kMaxHeaderLine);
  if (iResult != kLJobDone) return iResult;
  int iCode = 0;
  // The version numbers are matched but not stored, so one conversion is success: "HTTP/1.1 200
  // OK" gives 200.
  if (std::sscanf(line.c_str(), "HTTP/%*d.%*d %d", &iCode) != 1) return kLJobFailed;
  *pStatus = static_cast<u32>(iCode);
  bool bHasLength = false;
  u64 iLength = 0;
  for (int iHeaders = 0;; ++iHeaders) {
    // Allows 100 header lines and the empty line after them; a 101st header fails the request.
    if (iHeaders > kMaxHeaders) return kLJobFailed;
    iResult = LSocketReadLineLong(pJob, &socket, &line, receiveTimeoutMs, kMaxHeaderLine);
    if (iResult != kLJobDone) return iResult;
    if (line.IsEmpty()) break;
    if (!bHasLength && std::strncmp(line.c_str(), "Content-Length:", 15) == 0) {
      bHasLength = true;
      iLength = std::strtoull(line.c_str() + 15, nullptr, 10);
    }
  }
  if (bHasLength) {
    // Checked before the resize, so iLength + 1 cannot overflow and an oversized length allocates
    // nothing.
    if (iLength > kMaxResponse) return kLJobFailed;
    pResponse->Resize(iLength + 1);
    if (pResponse->data == nullptr) return kLJobFailed;
    iResult = LSocketReceiveAll(pJob, &socket, pResponse->data, iLength, receiveTimeoutMs);
    // Cuts off the extra byte, or drops the whole body when it did not arrive completely.
    pResponse->Resize(iResult == kLJobDone ? iLength : 0);
    return iResult;
  }
  u64 iSize = 0;
  for (;;) {
    // The limit is 8192 pieces of 32768 bytes, tested before growing so that the buffer never
    // exceeds it.
    if (iSize + kPieceSize > kMaxResponse) return kLJobFailed;
    pResponse->Resize(iSize + kPieceSize);
    if (pResponse->data == nullptr) return kLJobFailed;
    u64 iGot = 0;
    iResult = LSocketRead(pJob, &socket, pResponse->data + iSize, kPieceSize, &iGot, receiveTimeoutMs);
    // A read may return less than a piece; the next one starts right behind it and reuses the
    // rest.
    iSize += iGot;
    if (iResult == kLJobCancelled) {
      pResponse->Resize(iSize);
      return kLJobCancelled;
    }
    // Without a length nothing marks the body as complete, so an empty read or a failed one ends
    // it and what arrived is returned as done.
    if (iResult != kLJobDone || iGot == 0) break;
  }
  pResponse->Resize(iSize);
  return kLJobDone;
}
