/*
 * Gives list and form pages their title and business, and draws the main menu. The list and form
 * constructors look up the session's business once and keep the result, so the later steps of a
 * request work on the same copy. An OK on a form passes the privilege test in OnOK before the
 * page's own OnSave runs, and BusinessOpenForSave and RequiredValue are the checks an OnSave can
 * call. The main page chooses its tables at render time, after access and business have been
 * settled.
 */
#include "webaccess/WebPages.h"

#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LWebAccountRecord.h"
#include "net/LWebAccountAccess.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"

WebListPage::WebListPage(LWebRequest* pRequest, const char* szTitle) : LWebHtmlPage(pRequest) {
  LStrCopyN(this->szTitle, szTitle, sizeof this->szTitle);
  bHasBusiness = GetWebSessionBusiness(pRequest, &business);
  if (!bHasBusiness) return;
  // bHasBusiness stays true for a deleted business, so a page has to test business.bDeleted as
  // well before it uses the folder.
  if (business.bDeleted) {
    if (pRequest->session.IsLoggedOn()) pRequest->session.Set(kWebSessionProfile, "");
    this->szTitle[0] = 0;
    return;
  }
  LStrCopyN(this->szTitle, business.szName, sizeof this->szTitle);
}

WebFormPage::WebFormPage(LWebRequest* pRequest) : LWebDialog(pRequest, 0), WebFormHelper(this, pRequest) {
  bHasBusiness = GetWebSessionBusiness(pRequest, &business);
  // Without a live business the title stays as LWebDialog left it; the partner pages test for an
  // empty one and put their heading there.
  if (bHasBusiness && !business.bDeleted) LStrCopyN(szTitle, business.szName, sizeof szTitle);
}

// Being final, this keeps every derived form's save behind the privilege test. It names the two
// privileges that may save, so an unknown value is refused just like a viewer.
bool WebFormPage::OnOK() {
  const i32 iPrivileges = GetWebUserPrivileges();
  if (iPrivileges != kWebPrivilegeAdministrator && iPrivileges != kWebPrivilegeUser) {
    SetError(kWebViewerFormRefusal);
    return false;
  }
  return OnSave();
}

bool WebFormPage::RequiredValue(i32 iId, const char* szMissing, char out[kLTextSize]) {
  // Trimming comes first, so an input of blanks counts as missing. On false, out holds an empty
  // text.
  GetValueTrimmed(iId, out);
  if (out[0] != 0) return true;
  SetControlError(iId, szMissing);
  return false;
}

bool WebFormPage::BusinessOpenForSave() {
  if (bHasBusiness && !business.bDeleted) return true;
  SetError("The business could not be opened.");
  return false;
}

namespace {

// The position of an entry matters: kTasksWithoutUsers copies entries 0 to 6, so "userlist" has to
// stay at index 7 and a task put in before it means changing that copy too.
constexpr LWebTask kTasks[] = {
    {"itemlist", "Items", "Use the Items section to add a new item, or change the properties for existing items.",
     "arrow_blue.gif", "items.jpg", nullptr},
    {"orderlist", "Orders",
     "Use the Orders section to create a new order, or change the properties for existing orders.", "arrow_blue.gif",
     "orders.jpg", nullptr},
    {"customerlist", "Customers",
     "Use the Customers section to create a new customer, or change the properties for existing customers.",
     "arrow_blue.gif", "customers.jpg", nullptr},
    {"supplierlist", "Suppliers",
     "Use the Suppliers section to create a new supplier, or change the properties for existing suppliers.",
     "arrow_blue.gif", "suppliers.jpg", nullptr},
    {"catlist", "Categories", "Use the Categories section to add a new category, or change existing categories.",
     "arrow_blue.gif", "categories.jpg", nullptr},
    {"loclist", "Locations", "Use the Locations section to add a new location, or change existing locations.",
     "arrow_blue.gif", "locations.jpg", nullptr},
    {"reports", "Reports", "View Reports.", "arrow_blue.gif", "reports.jpg", nullptr},
    {"userlist", "Users", "Use the Users section to add a new user, or change the access password for existing users.",
     "arrow_blue.gif", "users.jpg", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};
// The seven tasks everybody sees.
constexpr LWebTask kTasksWithoutUsers[] = {
    kTasks[0], kTasks[1], kTasks[2], kTasks[3],
    kTasks[4], kTasks[5], kTasks[6], {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// kViewerActions points at entry 6, "Select Company Profile", and runs on to the same null entry.
// An action that changes data belongs before that entry, with the offset raised to match.
constexpr LWebTaskLink kActions[] = {
    {"checkcat?onok=itemlist&oncancel=itemlist", "Add New Item"},
    {"orderprop?onok=orderlist&oncancel=orderlist", "Add New Order"},
    {"customerprop?onok=customerlist&oncancel=customerlist", "Add New Customer"},
    {"supplierprop?onok=supplierlist&oncancel=supplierlist", "Add New Supplier"},
    {"catprop?onok=catlist&oncancel=catlist", "Add New Category"},
    {"locprop?onok=loclist&oncancel=loclist", "Add New Location"},
    {"chooseprofile?onok=main&oncancel=main", "Select Company Profile"},
    {"changepassword?onok=main&oncancel=main", "Change Password"},
    {nullptr, nullptr},
};
// What a viewer (or an unknown privilege) may do.
constexpr const LWebTaskLink* kViewerActions = kActions + 6;

}  // namespace

WebMainPage::WebMainPage(LWebRequest* pRequest) : LWebTaskPage(pRequest) {
  static constexpr LWebLink kTopLinks[] = {
      {"logoff", "Log Off", false}, {"help/index.html", "Help", true}, {nullptr, nullptr, false}};
  AddTopLinks(kTopLinks);
  szImage = "side_image.jpg";
}

void WebMainPage::Render() {
  if (!CheckAccess()) return;
  WebSessionBusiness business;
  // Decided before any part of the page is written, since a redirect has to be the whole answer.
  if (!GetWebSessionBusiness(pRequest, &business) || business.bDeleted) {
    LWebRedirect(pRequest, "chooseprofile?onok=main&oncancel=main");
    return;
  }
  LRecord account;
  const bool bAccount = OpenWebSessionAccount(pRequest, &account);
  const bool bAdministrator = bAccount && LWebAccountIsAdministrator(account);
  pRequest->session.Set(kWebSessionAdministrator, bAdministrator ? "1" : "0");
  // An account that cannot be opened counts as privilege 0. The menu follows this number, while
  // the session's administrator mark comes from LWebAccountIsAdministrator.
  const i32 iPrivileges = bAccount ? account.GetInt(kLWebAccountPrivileges, 0) : 0;
  pTasks = iPrivileges == kWebPrivilegeAdministrator ? kTasks : kTasksWithoutUsers;
  // A kWebPrivilegeUser gets the seven tasks without "Users" but the full list of actions.
  pActions = iPrivileges == kWebPrivilegeAdministrator || iPrivileges == kWebPrivilegeUser ? kActions : kViewerActions;
  LStrCopyN(szTitle, business.szName, sizeof szTitle);
  LWebTaskPage::Render();
}

void WebMainPageHandler(LWebRequest* pRequest) {
  WebMainPage page(pRequest);
  page.Render();
}
