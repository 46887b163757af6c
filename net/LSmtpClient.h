#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"
#include "net/LSSLSocket.h"

// One message to deliver; every text is zero-terminated and owned by the caller.
struct LSmtpRequest {
  const char* to = "";                       // addresses separated by commas
  const char* from = "";                     // "" derives "Kestrova@" + the server or domain
  const char* subject = "";                  // UTF-8
  const char* body = "";                     // UTF-8, lines separated by CR LF
  const char* const* attachments = nullptr;  // full paths
  u64 attachmentCount = 0;
  const char* host = "";  // "name[:port]"; "" delivers directly to the exchangers
  const char* user = "";  // AUTH LOGIN; "" means no authentication
  const char* password = "";
  u8 fallbackToDirect = 0;  // deliver directly when the server cannot be reached
  u8 useTls = 0;            // require STARTTLS
};

struct LSmtpTestSettings {
  const char* host = "";
  const char* user = "";
  const char* password = "";
  const char* from = "";
  u8 useTls = 0;
};

// The SMTP client: one session per call on the calling thread, reporting its
// steps through the job's status lines and progress and every failure once
// through ShowMessage. Results: 0 sent, 1 stopped, 2 failed.
//
// Security: when TLS is asked for, or a user name is given, the session must
// become TLS through STARTTLS (certificate and host name verified); a server
// that does not offer it fails the send, so credentials never travel in the
// clear. Recipients, sender and subject holding CR or LF are refused. The
// message goes to the recipients the server accepts; the refused ones are
// named through ShowMessage after the send, which still counts as sent (0).
// Only when the server accepts none does the send fail.
class LSmtpClient {
 public:
  [[nodiscard]] static int Send(LJobContext* pJob, const LSmtpRequest* pRequest);
  [[nodiscard]] static int TestSettings(LJobContext* pJob, const LSmtpTestSettings* pSettings);
  // The DATA part: headers, body, attachments (not the end-of-data line).
  [[nodiscard]] static int WriteMessage(LJobContext* pJob, LSSLSocket* pSocket, const LSmtpRequest* pRequest,
                                        const char* szSender);

  // Scales every reply and connect wait (60 s, 40 s) down to at most ms, and
  // the direct-delivery pause between two connects; 0 restores them.
  static void SetMaxWaitForTesting(u32 ms);
};
