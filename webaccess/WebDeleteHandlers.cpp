/*
 * Deletes an item at a location or an order on request from the browser. Each handler runs twice:
 * the first request passes MayDelete and gets the Yes/No question, and the confirmed one passes
 * the same checks again before the deletion. Whatever the deletion needs must therefore travel in
 * the Yes link's query.
 */
#include "webaccess/WebDeleteHandlers.h"

#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LStringLongTemplate.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "net/LWebFormGuard.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "purchasing/LItemDelete.h"
#include "purchasing/LOrderList.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebItemListPage.h"
#include "webaccess/WebListPages.h"

namespace {

// The common steps of a deletion: a live session with an account allowed the
// business, a privilege that may change data; false when the handler ends.
bool MayDelete(LWebRequest* pRequest, const char* szNoLink) {
  if (!CheckWebHandlerAccess(pRequest)) return false;
  const i32 iPrivileges = GetWebUserPrivileges(pRequest);
  // Only these two privileges may delete; any other value, 0 included, is refused with a message.
  if (iPrivileges != kWebPrivilegeAdministrator && iPrivileges != kWebPrivilegeUser) {
    ShowWebMessage(pRequest, kWebViewerRefusal, szNoLink);
    return false;
  }
  return true;
}

}  // namespace

void WebItemDeleteHandler(LWebRequest* pRequest) {
  if (!MayDelete(pRequest, "itemlist")) return;
  char szExtra[kLTextSize];
  // The item's location moves to "deleteloc" because "loc" selects what the list shows afterwards:
  // loc=B2 becomes "loc=All&deleteloc=B2".
  LFormatToBuffer(szExtra, sizeof szExtra, "loc=All&deleteloc=%U", pRequest->params.Get("loc", ""));
  if (ConfirmWebDelete(pRequest, "itemdelete", "itemlist", szExtra)) return;
  WebSessionBusiness business;
  if (!GetWebSessionBusiness(pRequest, &business)) return;
  {
    LProfile profile(business.szFolder);
    LRefusal refusal;
    // Only a failure with a refusal is reported; a false result without one goes on to the list.
    if (!DeleteItemAtLocation(&profile, pRequest->params.Get("id", ""), pRequest->params.Get("deleteloc", ""),
                              &refusal) &&
        refusal.IsRefused()) {
      ShowWebMessage(pRequest, refusal.szMessage, "itemlist");
      return;
    }
  }
  // The list handler runs on this same request and reads its parameters, so the filter is set
  // before the call.
  pRequest->params.Set("loc", "All");
  WebItemListHandler(pRequest);
}

void WebOrderDeleteHandler(LWebRequest* pRequest) {
  char szNoLink[kLTextSize];
  LFormatToBuffer(szNoLink, sizeof szNoLink, "orderlist?type=%U", pRequest->params.Get("type", "recorded"));
  if (!MayDelete(pRequest, szNoLink)) return;
  // The question's Yes link carries the request's parameters along.
  LStringLong extra;
  // The id, the confirmation and the token are skipped because the question adds its own;
  // "type=recorded&id=7" leaves "type=recorded".
  for (const LStringMap::Entry entry : pRequest->params) {
    if (std::strcmp(entry.key, "id") == 0 || std::strcmp(entry.key, "confirmed") == 0 ||
        std::strcmp(entry.key, kLWebFormTokenField) == 0) {
      continue;
    }
    extra.AppendFormat("%s%U=%U", extra.length != 0 ? "&" : "", entry.key, entry.value);
  }
  if (ConfirmWebDelete(pRequest, "orderdelete", szNoLink, extra.c_str())) return;
  WebSessionBusiness business;
  if (!GetWebSessionBusiness(pRequest, &business)) return;
  {
    LProfile profile(business.szFolder);
    const char* szKey = pRequest->params.Get("id", "");
    // An empty id deletes nothing, and the result is not reported: the browser returns to the
    // order list either way.
    if (szKey[0] != 0) (void)DeleteOrder(&profile, szKey);
  }
  // A redirect instead of writing the list here, so reloading the page asks for the list and not
  // for the deletion again.
  LWebRedirect(pRequest, szNoLink);
}
