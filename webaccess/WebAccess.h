#pragma once

#include "foundation/LTypes.h"
#include "net/LWebAccount.h"

class LRecord;
struct LWebRequest;

// Access rules of every browser page and handler. The business a request
// works on is the one named by the session value "profile" (written only by
// the server at logon and business choice), and only when that is the data
// folder of a business of this installation; nothing a browser sends names a
// folder.

inline constexpr char kWebSessionUser[] = "user";
inline constexpr char kWebSessionProfile[] = "profile";
inline constexpr char kWebSessionAdministrator[] = "administrator";

// The business the session works on.
struct WebSessionBusiness {
  i32 iNumber = -1;
  char szFolder[kLTextSize] = {};
  char szName[kLTextSize] = {};
  bool bDeleted = false;
};

// The account record of session "user"; false when there is none.
[[nodiscard]] bool OpenWebSessionAccount(LWebRequest* pRequest, LRecord* pAccount);
// The privileges (kLWebAccountPrivileges) of the session's account; 0 without an account.
[[nodiscard]] i32 GetWebUserPrivileges(LWebRequest* pRequest);
[[nodiscard]] bool IsWebAdministrator(LWebRequest* pRequest);
// Finds the session's business among the businesses (deleted ones too); an
// empty "profile" is the main business. False when the value names no
// business folder.
[[nodiscard]] bool GetWebSessionBusiness(LWebRequest* pRequest, WebSessionBusiness* pOut);
// True when business number n is in the account's business list (kLWebAccountBusinesses).
[[nodiscard]] bool IsBusinessNumberAllowed(const LRecord* pAccount, i32 n);
// The account's businesses as "\"<name>\"," each (cut to 259 bytes).
void ProfileIDsToNames(const LRecord* pAccount, char out[kLTextSize]);

// The checks shared by both kinds of handler: the account exists and is
// enabled, the session's business exists and the account may open it.
[[nodiscard]] bool CheckWebAccountAndBusiness(LWebRequest* pRequest);
// Page objects: not logged on -> redirect to logon; refused -> the session is
// ended and the browser sent to logon. True when the page may go on.
[[nodiscard]] bool AuthorizeWebPage(LWebRequest* pRequest);
// Plain handlers, first step: false (the session-expired page written) when
// the request is not logged on.
[[nodiscard]] bool CheckWebSession(LWebRequest* pRequest);
// Plain handlers that read or change business data: CheckWebSession, then
// the account and business; a refusal ends the session and writes the
// session-expired page.
[[nodiscard]] bool CheckWebHandlerAccess(LWebRequest* pRequest);
void SetDefaultWebOkCancel(LWebRequest* pRequest, const char* szOnOk, const char* szOnCancel);

// Small pages.
void WriteWebSessionExpiredPage(LWebRequest* pRequest);
void WriteWebTopLinksHeader(LWebRequest* pRequest);
// The Yes/No question; false (nothing written) when the request confirmed it
// with "confirmed" and its session's form token, so the caller goes on.
[[nodiscard]] bool ShowWebConfirmation(LWebRequest* pRequest, const char* szPage, const char* szNoLink,
                                       const char* szQuestion, const char* szExtraQuery);
[[nodiscard]] bool ConfirmWebDelete(LWebRequest* pRequest, const char* szPage, const char* szNoLink,
                                    const char* szExtraQuery);
// The same question for a link that may carry a query already; the Yes link
// repeats it with the id, "confirmed=yes", the extra query and the form token.
[[nodiscard]] bool ConfirmWebAction(LWebRequest* pRequest, const char* szLink, const char* szNoLink,
                                    const char* szQuestion, const char* szExtraQuery);
void ShowWebMessage(LWebRequest* pRequest, const char* szMessage, const char* szLink);
void ShowWebOkMessage(LWebRequest* pRequest, const char* szMessage, const char* szLink);
