/*
 * Fetches one URL into a file over an open or freshly made connection. The URL-level functions
 * connect and pass the connection down; it is wrapped in a Connection, and GetToFile then runs the
 * exchange in a fixed order: request, status line, headers, body. A redirect goes back up to the
 * URL-level functions with following switched off, which is what limits it to one hop. The target
 * file is not touched before a 2xx status has arrived; from then on a failed or stopped transfer
 * removes it.
 */
#include "net/LHttpDownload.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "foundation/LFileLock.h"
#include "foundation/LFormat.h"
#include "foundation/LUniqueFd.h"
#include "net/LHttpClient.h"
#include "net/LSocketIO.h"
#include "net/LSocketLines.h"
#include "net/LUrl.h"

namespace {

constexpr u64 kPathSize = 1024;
constexpr u32 kRequestSendMs = 27048;
constexpr u32 kStatusLineMs = 180000;
constexpr u32 kRedirectHeaderMs = 10000;
constexpr u32 kHeaderMs = 60000;
constexpr u32 kBodyMs = 60000;
constexpr u32 kFileLockMs = 200;
constexpr u32 kConnectMs = 60000;
constexpr u64 kPiece = 1028;
// Takes the place of the length when the answer names none, so that the body loop can count down
// in both cases. It is then also the most that is read.
constexpr u64 kNoLength = 4294967295u;
constexpr u64 kMaxHeaderLine = 8192;
// Counts line reads, and the empty line that ends the headers is one of them: at most 99 header
// lines get through.
constexpr int kMaxHeaders = 100;

// One connection, plain or TLS, behind the few operations a download needs.
struct Connection {
  // One of the two pointers is set, and pSocket decides: while it is null the plain descriptor is
  // used. Neither is owned here; the caller closes them.
  int* pFd = nullptr;
  LSSLSocket* pSocket = nullptr;

  int Send(LJobContext* pJob, const LStringLong& text) const {
    return pSocket != nullptr ? LSocketSendAll(pJob, pSocket, text.data, text.length, kRequestSendMs)
                              : LSocketSendAllPoll(pJob, pFd, text.data, text.length, kRequestSendMs);
  }
  int ReadLine(LJobContext* pJob, LFixedLineBuffer* pLine, u32 ms) const {
    return pSocket != nullptr ? LSocketReadLine(pJob, pSocket, pLine, ms) : LHttpReadLineFixed(pJob, pFd, pLine, ms);
  }
  int ReadLineLong(LJobContext* pJob, LStringLong* pLine, u32 ms) const {
    return pSocket != nullptr ? LSocketReadLineLong(pJob, pSocket, pLine, ms, kMaxHeaderLine)
                              : LHttpReadLine(pJob, pFd, pLine, ms, kMaxHeaderLine);
  }
  int Receive(LJobContext* pJob, void* pBuffer, u64 size, u64* pGot) const {
    return pSocket != nullptr ? LSocketReceiveAllCount(pJob, pSocket, pBuffer, size, pGot, kBodyMs)
                              : LSocketRecvAll(pJob, pFd, pBuffer, size, pGot, kBodyMs);
  }
};

// Reads headers from the old connection until a Location turns up; the empty line that ends the
// headers means there was none. The old connection stays open with its owner while the nested
// download runs.
int Redirect(LJobContext* pJob, const Connection& connection, const char* szUrl, const char* szFilePath) {
  LStringLong line;
  for (int i = 0; i < kMaxHeaders; ++i) {
    if (connection.ReadLineLong(pJob, &line, kRedirectHeaderMs) != kLJobDone || line.IsEmpty()) return kLJobFailed;
    if (strncasecmp(line.c_str(), "Location:", 9) != 0) continue;
    const char* pValue = line.c_str() + 9;
    while (*pValue == ' ' || *pValue == '\t') ++pValue;
    LStringLong target;
    if (!LResolveRedirectUrl(&target, szUrl, pValue)) return kLJobFailed;
    const bool bHttps = strncasecmp(target.c_str(), "https:", 6) == 0;
    if (connection.pSocket != nullptr) {
      // What began encrypted stays encrypted.
      if (!bHttps) return kLJobFailed;
      return LHttpsGetUrlToFile(pJob, target.c_str(), szFilePath, /*bFollowRedirects=*/false);
    }
    // A plain download may move up to HTTPS. With following off, a second 3xx answer fails the 2xx
    // test in GetToFile.
    return bHttps ? LHttpsGetUrlToFile(pJob, target.c_str(), szFilePath, false)
                  : LHttpGetUrlToFile(pJob, target.c_str(), szFilePath, false);
  }
  return kLJobFailed;
}

// Hands iResult back unchanged, so that a failing path can clean up and return in one statement.
int Discard(LUniqueFd* pFd, const char* szFilePath, int iResult) {
  pFd->Reset();
  unlink(szFilePath);
  return iResult;
}

int GetToFile(LJobContext* pJob, const Connection& connection, const char* szUrl, const char* szFilePath,
              bool bFollowRedirects) {
  char szHost[kLTextSize], szPath[kPathSize];
  LHttpSplitUrl(szUrl, szHost, szPath, sizeof szPath);
  // Asking as HTTP/1.0 keeps the answer free of chunked framing, so the body bytes can go to the
  // file as they come.
  int iResult = connection.Send(pJob, LFormatString("GET %s HTTP/1.0\r\nHost: %s\r\n\r\n", szPath, szHost));
  if (iResult != kLJobDone) return iResult;
  char szStatus[260];
  // The capacity is one less than the array, which leaves room for the zero written after the
  // line.
  LFixedLineBuffer status{szStatus, 0, sizeof szStatus - 1};
  iResult = connection.ReadLine(pJob, &status, kStatusLineMs);
  if (iResult != kLJobDone) return iResult;
  szStatus[status.length] = 0;
  // "HTTP/1.1 200" is exactly 12 characters long, with the code at positions 9 to 11; a shorter
  // line has no complete code to read.
  if (status.length < 12 || strncasecmp(szStatus, "HTTP", 4) != 0) return kLJobFailed;
  char szCode[4] = {szStatus[9], szStatus[10], szStatus[11], 0};
  const int iCode = std::atoi(szCode);
  // Must come before the file is opened: the nested download takes its own exclusive lock on the
  // same path.
  if (iCode >= 300 && iCode <= 399 && bFollowRedirects) return Redirect(pJob, connection, szUrl, szFilePath);
  if (iCode < 200 || iCode > 299) return kLJobFailed;

  LUniqueFd fd = LOpenLocked(szFilePath, O_RDWR | O_CREAT, 0666, kLLockExclusive, kFileLockMs, nullptr);
  if (!fd) return kLJobFailed;
  // Emptied only now that the lock is held. O_TRUNC in the open call would wipe a file that
  // another holder of the lock is still using.
  if (ftruncate(fd.Get(), 0) != 0) return Discard(&fd, szFilePath, kLJobFailed);
  u64 iLength = kNoLength;
  bool bHasLength = false;
  int iHeaderResult = kLJobDone;
  for (int i = 0;; ++i) {
    char szLine[kMaxHeaderLine];
    LFixedLineBuffer header{szLine, 0, sizeof szLine - 1};
    iHeaderResult = i < kMaxHeaders ? connection.ReadLine(pJob, &header, kHeaderMs) : kLJobFailed;
    if (iHeaderResult != kLJobDone) break;
    szLine[header.length] = 0;
    if (header.length == 0) break;
    if (std::strncmp(szLine, "Content-Length: ", 16) == 0) {
      iLength = static_cast<u64>(std::strtoull(szLine + 16, nullptr, 10));
      bHasLength = true;
    }
  }
  if (iHeaderResult != kLJobDone) return Discard(&fd, szFilePath, iHeaderResult);
  // An announced empty body is a success: the file has just been cut to nothing and stays that
  // way.
  if (iLength == 0) return kLJobDone;
  // The added 1 covers a last partial piece and keeps the divisor above zero. 2570 bytes give 2 +
  // 1 = 3 steps for pieces of 1028, 1028 and 514; an exact multiple such as 2056 also gives 3 and
  // ends at two thirds.
  const double dStep = 1.0 / static_cast<double>(iLength / kPiece + 1);
  double dProgress = 0;
  u64 iRemaining = iLength;
  for (;;) {
    if (pJob->IsStopRequested()) return Discard(&fd, szFilePath, kLJobCancelled);
    u8 piece[kPiece];
    u64 iGot = 0;
    // Never asks for more than is left, so the subtraction from iRemaining below cannot wrap.
    const int iReceive = connection.Receive(pJob, piece, iRemaining < kPiece ? iRemaining : kPiece, &iGot);
    // With a known length, a failed receive means a short body. Without one it is taken as the end
    // of the body: the bytes that came with it are still written, and the loop ends further down.
    if (iReceive == kLJobCancelled || (iReceive == kLJobFailed && bHasLength)) {
      return Discard(&fd, szFilePath, iReceive);
    }
    // A write that takes fewer bytes than it was given, as on a full disk, counts as a failure
    // too.
    if (iGot > 0 && write(fd.Get(), piece, iGot) != static_cast<ssize_t>(iGot)) {
      return Discard(&fd, szFilePath, kLJobFailed);
    }
    dProgress += dStep;
    pJob->SetProgress(dProgress);
    iRemaining -= iGot;
    if (iReceive == kLJobFailed || iRemaining == 0) break;
  }
  // Some file systems report a write error only at close, so success is not claimed before this.
  // The descriptor is already given up here, which leaves just the file to delete.
  if (!fd.Close()) {
    unlink(szFilePath);
    return kLJobFailed;
  }
  return kLJobDone;
}

}  // namespace

int LHttpGetToFile(LJobContext* pJob, int* pFd, const char* szUrl, const char* szFilePath, bool bFollowRedirects) {
  if (*pFd < 0) return kLJobFailed;
  Connection connection;
  connection.pFd = pFd;
  return GetToFile(pJob, connection, szUrl, szFilePath, bFollowRedirects);
}

int LHttpsGetToFile(LJobContext* pJob, LSSLSocket* pSocket, const char* szUrl, const char* szFilePath,
                    bool bFollowRedirects) {
  // Refuses a socket on which TLS has not started, so that the request cannot go out unencrypted.
  if (!pSocket->fd.IsValid() || !pSocket->IsTls()) return kLJobFailed;
  Connection connection;
  connection.pSocket = pSocket;
  return GetToFile(pJob, connection, szUrl, szFilePath, bFollowRedirects);
}

// The descriptor belongs to this call and is closed on each return path, after any redirected
// download has finished as well.
int LHttpGetUrlToFile(LJobContext* pJob, const char* szUrl, const char* szFilePath, bool bFollowRedirects) {
  char szHost[kLTextSize], szPath[kPathSize];
  LHttpSplitUrl(szUrl, szHost, szPath, sizeof szPath);
  LUniqueFd fd;
  int iResult = LHttpConnect(pJob, fd.Slot(), szHost, kConnectMs);
  if (iResult != kLJobDone) return iResult;
  return LHttpGetToFile(pJob, fd.Slot(), szUrl, szFilePath, bFollowRedirects);
}

int LHttpsGetUrlToFile(LJobContext* pJob, const char* szUrl, const char* szFilePath, bool bFollowRedirects) {
  char szHost[kLTextSize], szPath[kPathSize];
  LHttpSplitUrl(szUrl, szHost, szPath, sizeof szPath);
  LSSLSocket socket;
  const int iResult = LHttpsConnect(pJob, &socket, szHost, kConnectMs);
  if (iResult != kLJobDone) return iResult;
  return LHttpsGetToFile(pJob, &socket, szUrl, szFilePath, bFollowRedirects);
}
