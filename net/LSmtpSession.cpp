/*
 * Carries the client half of an SMTP dialogue over one socket: a command line goes out, the reply
 * is read, and its code and text stay in the session for the caller to judge. A kLJobDone from
 * Command or Greet says that a reply arrived, not that the server agreed, so iCode has to be
 * checked afterwards. The next reply overwrites code, text and STARTTLS mark. The body writer
 * bypasses that state and streams lines straight to the socket.
 */
#include "net/LSmtpSession.h"

#include <atomic>
#include <cstring>

#include "foundation/LBase64.h"
#include "foundation/LFormat.h"
#include "net/LMailExchanger.h"
#include "net/LSocketIO.h"

namespace {

constexpr u32 kCommandMs = 20000;
constexpr u32 kBodyLineMs = 30000;
constexpr u64 kMaxBodyLine = 700;
constexpr u64 kReadSize = 512;
constexpr u64 kMaxLine = 258;
// A server that never ends its reply is cut off.
constexpr u64 kMaxReply = 65536;

// Zero means no cap; with 500, a wait of 60000 becomes 500 and one of 200 stays 200.
std::atomic<u32> gMaxWaitMs{0};

}  // namespace

u32 LSmtpScaledWait(u32 ms) {
  const u32 iMax = gMaxWaitMs.load();
  return iMax != 0 && ms > iMax ? iMax : ms;
}

void LSmtpSetMaxWait(u32 ms) {
  gMaxWaitMs.store(ms);
}

// Collects lines until one has no '-' in fourth place: "250-SIZE" goes on, "250 OK" ends the reply
// with code 250. szText gathers what follows the first ':' across lines, without their line ends.
int LSmtpSession::ReadReply(u32 readMs) {
  iCode = 0;
  szText[0] = 0;
  bOffersStartTls = false;
  char szLine[kMaxLine + 1] = {};
  u64 iLineLength = 0;
  u64 iTextLength = 0;
  bool bInText = false;
  // STARTTLS may be split over two reads: keep the tail of the last read.
  char szScan[kReadSize + 16] = {};
  for (u64 iTotal = 0;;) {
    char buffer[kReadSize];
    u64 iGot = 0;
    const int iResult = LSocketRead(pJob, &socket, buffer, sizeof buffer, &iGot, LSmtpScaledWait(readMs));
    if (iResult != kLJobDone) return iResult;
    iTotal += iGot;
    if (iTotal > kMaxReply) return kLJobFailed;
    // Eight is the length of STARTTLS: after a read ending in "250-START", the tail "50-START"
    // meets the next read's "TLS".
    const u64 iKeep = std::strlen(szScan) > 8 ? 8 : std::strlen(szScan);
    std::memmove(szScan, szScan + std::strlen(szScan) - iKeep, iKeep);
    std::memcpy(szScan + iKeep, buffer, iGot);
    szScan[iKeep + iGot] = 0;
    // A zero byte would end strlen and strstr early and hide the text behind it.
    for (u64 i = 0; i < iKeep + iGot; ++i) {
      if (szScan[i] == 0) szScan[i] = ' ';
    }
    if (std::strstr(szScan, "STARTTLS") != nullptr) bOffersStartTls = true;
    for (u64 i = 0; i < iGot; ++i) {
      const char c = buffer[i];
      if (bInText && c != '\r' && c != '\n' && iTextLength < kLTextSize - 1) szText[iTextLength++] = c;
      if (c == ':') bInText = true;
      if (c != '\n') {
        if (iLineLength < kMaxLine) szLine[iLineLength++] = c;
        continue;
      }
      szLine[iLineLength] = 0;
      // The length test keeps a character left from an earlier, longer line out of the decision.
      if (iLineLength < 4 || szLine[3] != '-') {
        szText[iTextLength] = 0;
        iCode = atoi(szLine);
        return kLJobDone;
      }
      iLineLength = 0;
    }
    szText[iTextLength] = 0;
  }
}

int LSmtpSession::Send(const char* szLine) {
  return LSocketSendText(pJob, &socket, szLine, kCommandMs);
}

int LSmtpSession::Command(const char* szLine, u32 readMs) {
  const int iResult = Send(szLine);
  if (iResult != kLJobDone) return iResult;
  return ReadReply(readMs);
}

int LSmtpSession::Greet(bool bExtended) {
  char szName[kLTextSize];
  LGetLocalHostName(szName);
  char szLine[kLTextSize];
  // Two bytes stay free so that CR LF still fits behind a cut name.
  LFormatToBuffer(szLine, sizeof szLine - 2, "%s%s", bExtended ? "EHLO " : "HELO ", szName);
  LFormatToBuffer(szLine + std::strlen(szLine), 3, "\r\n");
  return Command(szLine, bExtended ? 40000 : 60000);
}

int LSmtpSession::StartTls(bool bExtended, bool* pbRefused) {
  *pbRefused = false;
  int iResult = Command("STARTTLS\r\n");
  if (iResult != kLJobDone) return iResult;
  if (iCode != 220) {
    *pbRefused = true;
    return kLJobFailed;
  }
  if (!socket.StartTls(kLWaitForever, pJob)) return pJob->IsStopRequested() ? kLJobCancelled : kLJobFailed;
  // SMTP starts afresh after the handshake, and the new reply replaces what was offered in the
  // clear.
  return Greet(bExtended);
}

// A full exchange answers 334 to the command, 334 to the name and 235 to the password; another
// code after the name keeps the password from being sent.
int LSmtpSession::AuthLogin(const char* szUser, const char* szPassword, bool bExtended, bool bRetryAfter503,
                            bool* pbSkipped) {
  *pbSkipped = false;
  int iResult = Command("AUTH LOGIN\r\n");
  if (iResult != kLJobDone) return iResult;
  if (iCode == 503 && bRetryAfter503) {
    iResult = Greet(bExtended);
    if (iResult != kLJobDone) return iResult;
    if (iCode == 250) {
      iResult = Command("AUTH LOGIN\r\n");
      if (iResult != kLJobDone) return iResult;
    }
  }
  if (iCode == 530) return kLJobFailed;
  if (iCode != 334) {
    *pbSkipped = true;
    return kLJobDone;
  }
  const char* const secrets[] = {szUser, szPassword};
  for (const char* szSecret : secrets) {
    LStringLong line;
    LBase64Encode(reinterpret_cast<const u8*>(szSecret), std::strlen(szSecret), &line, 0);
    if (line.length < 2 || std::strcmp(line.data + line.length - 2, "\r\n") != 0) line.Append("\r\n");
    iResult = Command(line.c_str());
    if (iResult != kLJobDone) return iResult;
    if (iCode != 334) break;
  }
  return iCode == 235 ? kLJobDone : kLJobFailed;
}

int LSmtpSocketSink::Write(const char* pData, u64 length) {
  return LSocketSendAll(pJob, pSocket, pData, length, timeoutMs);
}

namespace {

// One line of the body (without its line end) as one or more data lines.
int WriteBodyLine(LJobContext* pJob, LSSLSocket* pSocket, const char* p, u64 iLength, bool bLineEnd) {
  LStringLong out;
  do {
    u64 iPiece = iLength;
    if (iPiece > kMaxBodyLine) {
      iPiece = kMaxBodyLine;
      // The blank stays with the piece: in 1000 characters with the last usable blank at index
      // 649, 650 go first and 350 follow.
      for (u64 i = kMaxBodyLine; i > 1; --i) {
        if (p[i - 1] == ' ') {
          iPiece = i;
          break;
        }
      }
    }
    out.Clear();
    // A cut piece starts a line too, so its dot is doubled as well; a lone dot would end the
    // message.
    if (iPiece > 0 && p[0] == '.') out.AppendChar('.');
    out.Append(p, iPiece);
    p += iPiece;
    iLength -= iPiece;
    if (iLength > 0 || bLineEnd) out.Append("\r\n");
    const int iResult = LSocketSendAll(pJob, pSocket, out.data, out.length, kBodyLineMs);
    if (iResult != kLJobDone) return iResult;
  } while (iLength > 0);
  return kLJobDone;
}

}  // namespace

// An empty body sends nothing, and a last line without CR LF is sent without one.
int LSmtpWriteBody(LJobContext* pJob, LSSLSocket* pSocket, const char* szBody) {
  const char* p = szBody;
  while (*p != 0) {
    const char* pEnd = std::strstr(p, "\r\n");
    const bool bLineEnd = pEnd != nullptr;
    if (!bLineEnd) pEnd = p + std::strlen(p);
    const int iResult = WriteBodyLine(pJob, pSocket, p, static_cast<u64>(pEnd - p), bLineEnd);
    if (iResult != kLJobDone) return iResult;
    p = bLineEnd ? pEnd + 2 : pEnd;
  }
  return kLJobDone;
}
