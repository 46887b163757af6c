#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"
#include "net/LMailMime.h"
#include "net/LSSLSocket.h"

// The command-and-reply steps of one SMTP session, shared by the send and the
// settings test.
class LSmtpSession {
 public:
  LJobContext* pJob;
  LSSLSocket socket;
  int iCode = 0;                 // code of the last reply
  char szText[kLTextSize] = {};  // text after the first ':' of the last reply
  bool bOffersStartTls = false;  // the last reply mentioned STARTTLS

  explicit LSmtpSession(LJobContext* job) : pJob(job) {}

  // Reads one (possibly multi-line) reply: 0 with iCode set, or the read's
  // failure. Every read waits at most readMs (scaled for tests).
  [[nodiscard]] int ReadReply(u32 readMs = 60000);
  // Sends a command line (20 s).
  [[nodiscard]] int Send(const char* szLine);
  // Sends and reads the reply.
  [[nodiscard]] int Command(const char* szLine, u32 readMs = 60000);
  // "EHLO name" or "HELO name"; the reply's STARTTLS mention is noted.
  [[nodiscard]] int Greet(bool bExtended);
  // STARTTLS and the handshake; then the greeting again. 0 secure, 2 with
  // *pbRefused set when the server did not take the command, else the
  // failure (the message is the caller's).
  [[nodiscard]] int StartTls(bool bExtended, bool* pbRefused);
  // AUTH LOGIN with the name and password, each as a Base64 line.
  // 0 authenticated (or the server does not use AUTH LOGIN: *pbSkipped),
  // 2 with iCode the refusing reply's code, or the failure.
  [[nodiscard]] int AuthLogin(const char* szUser, const char* szPassword, bool bExtended, bool bRetryAfter503,
                              bool* pbSkipped);
};

// Bytes of the message as the session sends them (20 s each).
class LSmtpSocketSink : public LMailSink {
 public:
  LJobContext* pJob;
  LSSLSocket* pSocket;
  u32 timeoutMs;
  LSmtpSocketSink(LJobContext* job, LSSLSocket* socket, u32 ms) : pJob(job), pSocket(socket), timeoutMs(ms) {}
  int Write(const char* pData, u64 length) override;
};

// Writes the body as SMTP data: lines at CR LF, lines over 700 characters cut
// after their last blank within 700 (or at 700), a '.' doubled at the start
// of every line, 30 s per line.
[[nodiscard]] int LSmtpWriteBody(LJobContext* pJob, LSSLSocket* pSocket, const char* szBody);

// Test hook behind LSmtpClient::SetMaxWaitForTesting.
u32 LSmtpScaledWait(u32 ms);
void LSmtpSetMaxWait(u32 ms);
