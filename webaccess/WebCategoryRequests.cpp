/*
 * Answers two short questions for the item pages: whether a new item can be added yet, and which
 * sub-categories a category has. Both handlers pass the access check first, then take the business
 * from the session and look into its categories table. Neither changes business data.
 */
#include "webaccess/WebCategoryRequests.h"

#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCategoryRecord.h"
#include "inventory/LItemLookup.h"
#include "inventory/LProfile.h"
#include "net/LSocketIO.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "webaccess/WebAccess.h"

namespace {

// The enumerator binds the record to the first row, so a record still unbound means there are no
// rows. It is released while the enumerator still exists.
bool IsCategoriesTableEmpty(const char* categoriesTable) {
  LRecord record;
  auto pEnum = LRecordTable::Enumerate(categoriesTable, &record);
  const bool bEmpty = !record.IsBound();
  record.Release();
  return bEmpty;
}

}  // namespace

void WebCheckCategoryHandler(LWebRequest* pRequest) {
  if (!CheckWebHandlerAccess(pRequest)) return;
  WebSessionBusiness business;
  if (!GetWebSessionBusiness(pRequest, &business)) return;
  const i32 iPrivileges = GetWebUserPrivileges(pRequest);
  // Any value other than administrator or user counts as viewer, 0 for a missing account included.
  // Viewers go on to the item page even when the list is empty.
  const bool bViewer = iPrivileges != kWebPrivilegeAdministrator && iPrivileges != kWebPrivilegeUser;
  LProfile profile(business.szFolder);
  if (bViewer || !IsCategoriesTableEmpty(profile.TablePath(kTableCategories))) {
    // The session cookie is already the browser's; it is not sent again.
    LWebRedirect(pRequest, "itemprop?onok=itemlist&oncancel=itemlist");
    return;
  }
  ShowWebOkMessage(pRequest, "The Category list is empty! Please add a Category before adding a new Item.",
                   "catprop?onok=itemprop&oncancel=main");
}

// An empty or unknown category is no error: the reply is still 200, with an empty list.
void WebSubcategoriesHandler(LWebRequest* pRequest) {
  if (!CheckWebHandlerAccess(pRequest)) return;
  WebSessionBusiness business;
  if (!GetWebSessionBusiness(pRequest, &business)) return;
  LStringLong subcategories;
  const char* szCategory = pRequest->params.Get("category", "");
  if (szCategory[0] != 0) {
    LProfile profile(business.szFolder);
    LRecord category;
    if (FindCategoryByName(profile.TablePath(kTableCategories), &category, szCategory)) {
      category.GetStringLong(kCategorySubcategories, "", &subcategories);
    }
  }
  LStringLong reply;
  // The handler writes the whole response, headers included. No length is sent, so closing the
  // connection marks the end of the body. The body starts with a space, which is all it holds for
  // an empty list.
  reply.Format(
      "HTTP/1.1 200 OK\r\nConnection: close\r\nCache-Control: no-cache\r\nContent-Type: text/plain; "
      "charset=utf-8\r\n\r\n %s",
      subcategories.c_str());
  (void)LSocketSendText(pRequest->pJob, pRequest->pSocket, reply.c_str(), 9000);
}
