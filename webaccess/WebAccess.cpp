/*
 * Decides whether a browser request may go on and which business it works on, and writes the small
 * message and question pages that handlers share. The checks build on one another: the session's
 * user value leads to an account record, its profile value to a business, and
 * CheckWebAccountAndBusiness joins the two. AuthorizeWebPage and CheckWebHandlerAccess wrap that
 * joint check and differ in how they answer a refusal. In both, as in the confirmation helpers,
 * the return value tells the caller whether a response has already gone out and it must stop.
 */
#include "webaccess/WebAccess.h"

#include <cstdlib>
#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LWebAccountRecord.h"
#include "inventory/BusinessEnumerator.h"
#include "inventory/LBusinesses.h"
#include "net/LWebAccount.h"
#include "net/LWebAccountAccess.h"
#include "net/LWebFormGuard.h"
#include "net/LWebPage.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"

namespace {

// Compares byte for byte, case included, after dropping trailing slashes: "/data/b1/" equals
// "/data/b1". A lone "/" keeps its slash because the loops stop at length 1.
bool SameFolder(const char* a, const char* b) {
  u64 na = std::strlen(a);
  u64 nb = std::strlen(b);
  while (na > 1 && a[na - 1] == '/') --na;
  while (nb > 1 && b[nb - 1] == '/') --nb;
  return na == nb && std::strncmp(a, b, na) == 0;
}

}  // namespace

bool OpenWebSessionAccount(LWebRequest* pRequest, LRecord* pAccount) {
  const char* szUser = pRequest->session.values.Get(kWebSessionUser, "");
  if (szUser[0] == 0) return false;
  // Each thread has its own buffer, so requests on different threads cannot overwrite each other's
  // folder; it is filled again on every call.
  static thread_local char szFolder[kLTextSize];
  LWebAccount::GetFolder(szFolder);
  return LWebAccount::Open(szUser, pAccount, szFolder);
}

// An account without the privileges field also yields 0, so the caller cannot tell it from a
// missing account.
i32 GetWebUserPrivileges(LWebRequest* pRequest) {
  LRecord account;
  if (!OpenWebSessionAccount(pRequest, &account)) return 0;
  return account.GetInt(kLWebAccountPrivileges, 0);
}

bool IsWebAdministrator(LWebRequest* pRequest) {
  LRecord account;
  if (!OpenWebSessionAccount(pRequest, &account)) return false;
  return LWebAccountIsAdministrator(account);
}

bool GetWebSessionBusiness(LWebRequest* pRequest, WebSessionBusiness* pOut) {
  const char* szProfile = pRequest->session.values.Get(kWebSessionProfile, "");
  BusinessEnumerator businesses(/*bIncludeDeleted=*/true);
  for (bool b = businesses.First(); b; b = businesses.Next()) {
    // An empty profile matches by business number 0; otherwise the folder alone decides and the
    // number plays no part.
    const bool bMatch = szProfile[0] == 0 ? businesses.Number() == 0 : SameFolder(szProfile, businesses.Folder());
    if (!bMatch) continue;
    pOut->iNumber = businesses.Number();
    LStrCopyN(pOut->szFolder, businesses.Folder(), sizeof pOut->szFolder);
    LStrCopyN(pOut->szName, businesses.Name(), sizeof pOut->szName);
    // A deleted business is found like any other, so a caller that loads or changes data has to
    // look at this flag itself.
    pOut->bDeleted = businesses.IsDeleted();
    return true;
  }
  // pOut is untouched here, so its number is still whatever the caller had in it, -1 for a fresh
  // struct.
  return false;
}

bool IsBusinessNumberAllowed(const LRecord* pAccount, i32 n) {
  return LWebAccountListsBusiness(*pAccount, n);
}

// Turns the account's number list into quoted names: "0,2" with the names Main and Shop becomes
// "Main","Shop", with a comma after the last one too. Numbers whose name comes back empty are left
// out.
void ProfileIDsToNames(const LRecord* pAccount, char out[kLTextSize]) {
  LStringLong names;
  BusinessEnumerator businesses(/*bIncludeDeleted=*/true);
  char szIds[kLTextSize];
  pAccount->GetString(kLWebAccountBusinesses, "", szIds);
  for (const char* p = szIds; *p != 0;) {
    char* end = nullptr;
    const long value = std::strtol(p, &end, 10);
    // Nothing numeric starts here, so one character such as the comma is stepped over; without
    // this the loop would stay on it forever.
    if (end == p) {
      ++p;
      continue;
    }
    char szName[kLTextSize];
    GetBusinessName(static_cast<i32>(value), szName);
    if (szName[0] != 0) names.AppendFormat("\"%s\",", szName);
    p = end;
  }
  LStrCopyN(out, names.c_str(), kLTextSize);
}

// Only reads and reports: it neither ends the session nor writes a response, which is left to the
// callers. An account without the enabled field counts as disabled.
bool CheckWebAccountAndBusiness(LWebRequest* pRequest) {
  LRecord account;
  if (!OpenWebSessionAccount(pRequest, &account)) return false;
  if (!account.GetBool(kLWebAccountEnabled, false)) return false;
  WebSessionBusiness business;
  if (!GetWebSessionBusiness(pRequest, &business)) return false;
  return LWebAccountMayOpenBusiness(account, business.iNumber);
}

bool AuthorizeWebPage(LWebRequest* pRequest) {
  if (!pRequest->session.IsLoggedOn()) {
    LWebPage::RedirectToLogon(pRequest);
    return false;
  }
  if (CheckWebAccountAndBusiness(pRequest)) return true;
  // The session ends before the redirect, so the browser reaches the logon page without the
  // refused session still being logged on.
  pRequest->session.End();
  LWebRedirect(pRequest, "logon");
  return false;
}

// Fills only blank targets, so an "onok" or "oncancel" that came with the request wins over the
// defaults.
void SetDefaultWebOkCancel(LWebRequest* pRequest, const char* szOnOk, const char* szOnCancel) {
  if (pRequest->params.Get("onok", "")[0] == 0) pRequest->params.Set("onok", szOnOk);
  if (pRequest->params.Get("oncancel", "")[0] == 0) pRequest->params.Set("oncancel", szOnCancel);
}

bool CheckWebSession(LWebRequest* pRequest) {
  if (pRequest->session.IsLoggedOn()) return true;
  SetDefaultWebOkCancel(pRequest, "logon", "logon");
  WriteWebSessionExpiredPage(pRequest);
  return false;
}

// Answers a refusal with a page where AuthorizeWebPage redirects. After false the response is
// complete and the handler must simply return.
bool CheckWebHandlerAccess(LWebRequest* pRequest) {
  if (!CheckWebSession(pRequest)) return false;
  if (CheckWebAccountAndBusiness(pRequest)) return true;
  pRequest->session.End();
  WriteWebSessionExpiredPage(pRequest);
  return false;
}

void WriteWebSessionExpiredPage(LWebRequest* pRequest) {
  LWebWritePageHeader(pRequest, "", "", nullptr, "");
  (void)LWebSendText(pRequest,
                     "<center>Your session is expired. Please <a href=\"logon\"><b>Click Here</b></a> to "
                     "relogin.</center>");
  LWebWritePageFooter(pRequest);
}

void WriteWebTopLinksHeader(LWebRequest* pRequest) {
  // The session travels in its cookie only, never in a link.
  LWebWritePageHeader(pRequest,
                      "<a href=\"main\" class=toptext>Main</a>&nbsp;|&nbsp;<a href=\"logoff\" "
                      "class=toptext>Log Off</a>&nbsp;|&nbsp;<a href=\"help/index.html\" target=\"_blank\" "
                      "class=toptext>Help</a>",
                      "", nullptr, "");
}

namespace {

// True when the request carries "confirmed" and its session's form token.
bool IsConfirmed(LWebRequest* pRequest) {
  // All three conditions are needed: a link with "confirmed=yes" but no valid form token only
  // brings up the question again.
  return pRequest->params.Get("confirmed", "")[0] != 0 && pRequest->session.IsLoggedOn() &&
         LWebCheckFormToken(pRequest);
}

// For the link "catdelete", id 5 and extra query "a=1", Yes leads to
// "catdelete?id=5&confirmed=yes&a=1&" followed by the token field. Values inside szExtraQuery must
// arrive already encoded for a URL, since here it is only escaped for HTML.
void WriteQuestion(LWebRequest* pRequest, const char* szLink, const char* szNoLink, const char* szQuestion,
                   const char* szExtraQuery) {
  char szToken[kLWebFormTokenSize];
  (void)LWebGetFormToken(pRequest, szToken);
  // A link that already has a query, such as "orderlist?type=x", is continued with '&' instead of
  // starting a second query.
  const char separator = std::strchr(szLink, '?') != nullptr ? '&' : '?';
  WriteWebTopLinksHeader(pRequest);
  (void)pRequest->PrintfHtml(
      "<center><font color=#a00000> %H</font><p><a href=\"%H%cid=%U&confirmed=yes&%H%s%s=%U\">Yes</a><br><a "
      "href=\"%H\">No</a><p></center>",
      szQuestion, szLink, separator, pRequest->params.Get("id", ""), szExtraQuery, szExtraQuery[0] != 0 ? "&" : "",
      kLWebFormTokenField, szToken, szNoLink);
  LWebWritePageFooter(pRequest);
}

}  // namespace

// True means the question page has been written, so the caller must return without acting; the
// action runs in the later request that the Yes link sends.
bool ShowWebConfirmation(LWebRequest* pRequest, const char* szPage, const char* szNoLink, const char* szQuestion,
                         const char* szExtraQuery) {
  if (IsConfirmed(pRequest)) return false;
  WriteQuestion(pRequest, szPage, szNoLink, szQuestion, szExtraQuery);
  return true;
}

bool ConfirmWebAction(LWebRequest* pRequest, const char* szLink, const char* szNoLink, const char* szQuestion,
                      const char* szExtraQuery) {
  return ShowWebConfirmation(pRequest, szLink, szNoLink, szQuestion, szExtraQuery);
}

// szPage is both the target of the Yes link and the key for the question text. It must match an
// entry exactly; "itemdelete" has none and gets the general wording.
bool ConfirmWebDelete(LWebRequest* pRequest, const char* szPage, const char* szNoLink, const char* szExtraQuery) {
  static constexpr struct {
    const char* szPage;
    const char* szQuestion;
  } kQuestions[] = {
      {"locdelete", "Are you sure you want to delete the selected location?"},
      {"catdelete", "Are you sure you want to delete the selected category?"},
      {"supplierdelete", "Are you sure you want to delete the selected supplier?"},
      {"customerdelete", "Are you sure you want to delete the selected customer?"},
      {"orderdelete", "Are you sure you want to delete the selected order?"},
  };
  const char* szQuestion = "Are you sure you want to delete the selected item?";
  for (const auto& entry : kQuestions) {
    if (std::strcmp(entry.szPage, szPage) == 0) szQuestion = entry.szQuestion;
  }
  return ShowWebConfirmation(pRequest, szPage, szNoLink, szQuestion, szExtraQuery);
}

namespace {

// The message and link are escaped, but szLinkText goes out as it is, so pass fixed text only, as
// both callers do.
void ShowMessageWithLink(LWebRequest* pRequest, const char* szMessage, const char* szLink, const char* szLinkText) {
  WriteWebTopLinksHeader(pRequest);
  (void)pRequest->PrintfHtml("<center><font color=#a00000>\"%H\"</font><p><a href=\"%H\">%s</a><p></center>", szMessage,
                             szLink, szLinkText);
  LWebWritePageFooter(pRequest);
}

}  // namespace

void ShowWebMessage(LWebRequest* pRequest, const char* szMessage, const char* szLink) {
  ShowMessageWithLink(pRequest, szMessage, szLink, "Return");
}

void ShowWebOkMessage(LWebRequest* pRequest, const char* szMessage, const char* szLink) {
  ShowMessageWithLink(pRequest, szMessage, szLink, "Ok");
}
