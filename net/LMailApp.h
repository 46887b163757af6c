#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"

// Hands a message to the user's mail program (xdg-email), which opens it for
// the user to check and send; with send false it only opens a new message.
// Where xdg-email is missing, the method reports that it is unavailable.
// 0 handed over, 2 failed (reported through the job).
[[nodiscard]] int SendMailThroughMailApp(LJobContext* pJob, const char* szTo, const char* szSubject, const char* szBody,
                                         const char* const* ppszAttachments, u64 iCount, bool bSend);
