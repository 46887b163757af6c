#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"

struct LSendmailRequest {
  const char* to = "";
  const char* from = "";
  const char* subject = "";
  const char* body = "";
  const char* const* attachments = nullptr;
  u64 attachmentCount = 0;
};

// Hands a MIME message to the system's sendmail tool ("-f" sender, "-oi",
// "-t"), started from an argument vector so no character of an address is
// interpreted. The tool's exit status decides: anything but 0 fails. A stop
// request kills the tool before it sees the end of its input, so a partial
// message is never delivered. Recipients, sender and subject holding CR or LF
// are refused. 0 sent, 1 stopped, 2 failed (reported through the job).
[[nodiscard]] int SendMailBySendmail(LJobContext* pJob, const LSendmailRequest* pRequest);
