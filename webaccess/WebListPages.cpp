/*
 * Shows the category, location, supplier and customer lists, answers their delete pages, and logs
 * a browser user off. One page class and one delete routine serve all four lists, with a ListKind
 * holding what differs: the table, the page names, the columns and the wording. A deletion passes
 * the access, privilege and confirmation steps and then a function for its list, which does the
 * deleting itself and reports a refusal. Unless it is refused, the list is shown again as the
 * answer.
 */
#include "webaccess/WebListPages.h"

#include <cstring>
#include <memory>

#include "foundation/LFormat.h"
#include "foundation/LLog.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCategories.h"
#include "inventory/LCategoryRecord.h"
#include "inventory/LCustomerRecord.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LLocations.h"
#include "inventory/LNamedRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "inventory/LSupplierRecord.h"
#include "net/LHtmlTable.h"
#include "net/LWebAccountPages.h"
#include "net/LWebRequest.h"
#include "purchasing/LCustomers.h"
#include "purchasing/LLocationDelete.h"
#include "purchasing/LSuppliers.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebPages.h"

namespace {

// What distinguishes the four lists.
struct ListKind {
  const char* szTable;
  const char* szPropPage;
  const char* szDeletePage;
  const char* szListPage;
  const char* szSecondField;  // shown in the second column
  // When false, the shown name is read from the record's name field.
  bool bNameIsKey;            // customers: the key is the name
  bool bPlainSecondCell;      // locations: the address as a plain text cell
  const char* szNoun;         // "Category" ...
  const char* szHelp;
  // The columns must match the cells MakeRow adds, in number and order: name, second field, edit
  // and delete here; for viewers the name, the second field and, with bViewerLink, the view icon.
  const LHtmlTableColumnSpec* pColumns;
  const LHtmlTableColumnSpec* pViewerColumns;
  bool bViewerLink;  // viewers get a "View" icon
};

// SetColumns receives a bare pointer, so the entry with the null title marks the end of the
// columns; each of these arrays needs one.
constexpr LHtmlTableColumnSpec kCatColumns[] = {{"Category", 12, 0, 1, nullptr},
                                                {"Sub-Category", 20, 0, 1, nullptr},
                                                {"Edit", 2, 1, 0, nullptr},
                                                {"Delete", 2, 1, 0, nullptr},
                                                {nullptr, 0, 0, 0, nullptr}};
constexpr LHtmlTableColumnSpec kCatViewerColumns[] = {{"Category", 12, 0, 0, nullptr},
                                                      {"Sub-Category", 20, 0, 0, nullptr},
                                                      {"View", 2, 1, 0, nullptr},
                                                      {nullptr, 0, 0, 0, nullptr}};
constexpr LHtmlTableColumnSpec kLocColumns[] = {{"Name", 12, 0, 1, nullptr},
                                                {"Address", 30, 0, 1, nullptr},
                                                {"Edit", 2, 1, 0, nullptr},
                                                {"Delete", 2, 1, 0, nullptr},
                                                {nullptr, 0, 0, 0, nullptr}};
// Locations give viewers no "View" column, which is why kLocations has bViewerLink false; the two
// must change together.
constexpr LHtmlTableColumnSpec kLocViewerColumns[] = {
    {"Name", 12, 0, 0, nullptr}, {"Address", 30, 0, 0, nullptr}, {nullptr, 0, 0, 0, nullptr}};
constexpr LHtmlTableColumnSpec kSupColumns[] = {{"Name", 12, 0, 1, nullptr},
                                                {"Address", 20, 0, 1, nullptr},
                                                {"Edit", 2, 1, 0, nullptr},
                                                {"Delete", 2, 1, 0, nullptr},
                                                {nullptr, 0, 0, 0, nullptr}};
constexpr LHtmlTableColumnSpec kSupViewerColumns[] = {{"Name", 12, 0, 0, nullptr},
                                                      {"Address", 20, 0, 0, nullptr},
                                                      {"View", 2, 1, 0, nullptr},
                                                      {nullptr, 0, 0, 0, nullptr}};
constexpr LHtmlTableColumnSpec kCusColumns[] = {{"Name", 12, 0, 1, nullptr},
                                                {"Note", 20, 0, 1, nullptr},
                                                {"Edit", 2, 1, 0, nullptr},
                                                {"Delete", 2, 1, 0, nullptr},
                                                {nullptr, 0, 0, 0, nullptr}};
constexpr LHtmlTableColumnSpec kCusViewerColumns[] = {
    {"Name", 12, 0, 0, nullptr}, {"Note", 20, 0, 0, nullptr}, {"View", 2, 1, 0, nullptr}, {nullptr, 0, 0, 0, nullptr}};

// The values are matched to the ListKind fields by position, and several neighbours share a type,
// so two swapped strings or flags would still compile. A field added in the middle of ListKind
// must be added at the same place in all four tables.
constexpr ListKind kCategories = {kTableCategories,
                                  "catprop",
                                  "catdelete",
                                  "catlist",
                                  kCategorySubcategories,
                                  false,
                                  false,
                                  "Category",
                                  "help/categorieslistweb.html",
                                  kCatColumns,
                                  kCatViewerColumns,
                                  true};
constexpr ListKind kLocations = {kTableLocations,
                                 "locprop",
                                 "locdelete",
                                 "loclist",
                                 kLocationAddress,
                                 false,
                                 true,
                                 "Location",
                                 "help/locationslistweb.html",
                                 kLocColumns,
                                 kLocViewerColumns,
                                 false};
constexpr ListKind kSuppliers = {kTableSuppliers, "supplierprop",    "supplierdelete",
                                 "supplierlist",  kSupplierAddress,  false,
                                 false,           "Supplier",        "help/supplierslistweb.html",
                                 kSupColumns,     kSupViewerColumns, true};
constexpr ListKind kCustomers = {kTableCustomers, "customerprop",    "customerdelete",
                                 "customerlist",  kCustomerNotes,    true,
                                 false,           "Customer",        "help/customerslistweb.html",
                                 kCusColumns,     kCusViewerColumns, true};

// One list page for any ListKind. It keeps a reference to the kind, not a copy, so the kind must
// outlive the page; the four tables above last for the whole program.
class SimpleListPage : public WebListPage {
 public:
  SimpleListPage(LWebRequest* pRequest, const ListKind& kind) : WebListPage(pRequest, ""), kind_(kind) {
    // The links are a member and not a shared constant because the help page differs from list to
    // list.
    topLinks_[0] = {"main", "Main", false};
    topLinks_[1] = {"logoff", "Log Off", false};
    topLinks_[2] = {kind.szHelp, "Help", true};
    topLinks_[3] = {nullptr, nullptr, false};
    AddTopLinks(topLinks_);
  }

  void WriteBody() override {
    LHtmlTable table;
    table.InitFromRequest(pRequest, 0, true);
    const i32 iPrivileges = GetWebUserPrivileges(pRequest);
    // Whoever is neither administrator nor user counts as a viewer, so an unknown privilege value
    // gets the narrower page.
    const bool bViewer = iPrivileges != kWebPrivilegeAdministrator && iPrivileges != kWebPrivilegeUser;
    table.SetColumns(bViewer ? kind_.pViewerColumns : kind_.pColumns);
    // Without a usable business the table is still written, with its headings and no rows.
    if (bHasBusiness && !business.bDeleted) {
      LProfile profile(business.szFolder);
      LRecord record;
      // Enumerate binds the record to the first entry, so the row is added before Next moves on.
      // The loop ends when the record is no longer bound, which for an empty table is at once.
      auto pEnum = LRecordTable::Enumerate(profile.TablePath(kind_.szTable), &record);
      while (record.IsBound()) {
        table.AddRow(MakeRow(record, bViewer));
        pEnum->Next(&record);
      }
    }
    IncludeScript("table.js");
    table.WriteTo(pRequest, 100, false);
    (void)pRequest->PrintfHtml("<p>");
    // Viewers get no button for adding a record.
    if (bViewer) return;
    LStringLong action;
    // For categories this gives "catprop?onok=catlist&oncancel=catlist", so both ways out of the
    // property page lead back to this list.
    action.Format("%s?onok=%s&oncancel=%s", kind_.szPropPage, kind_.szListPage, kind_.szListPage);
    LStringLong label;
    label.Format("Add New %s", kind_.szNoun);
    (void)pRequest->PrintfHtml("<form action='%H' method=post><button type=submit class=noprint>%H</button></form>",
                               action.c_str(), label.c_str());
  }

 private:
  std::unique_ptr<LHtmlTableRow> MakeRow(const LRecord& record, bool bViewer) const {
    char szName[kLTextSize];
    if (kind_.bNameIsKey) {
      LStrCopyN(szName, record.Key(), sizeof szName);
    } else {
      record.GetString(kNamedRecordName, "", szName);
    }
    // A record without a name shows its key, so that its link still has a text to click on.
    if (szName[0] == 0) LStrCopyN(szName, record.Key(), sizeof szName);
    LStringLong second;
    record.GetStringLong(kind_.szSecondField, "", &second);
    auto pRow = std::make_unique<LHtmlTableRow>();
    char szProp[kLTextSize];
    // The key is encoded for use in an address here, and the whole address is escaped again as
    // markup where it is written into the link.
    LFormatToBuffer(szProp, sizeof szProp, "%s?id=%U", kind_.szPropPage, record.Key());
    if (bViewer) {
      pRow->AddCellfWithKey(szName, "%H", szName);
    } else {
      pRow->AddCellfWithKey(szName, "<a href=\"%H\">%H</a>&nbsp;&nbsp;", szProp, szName);
    }
    pRow->AddCellf("%H", second.c_str());
    char szTitle[kLTextSize];
    // Editors get two icon cells, viewers one or none, following the column set chosen in
    // WriteBody.
    if (!bViewer) {
      LFormatToBuffer(szTitle, sizeof szTitle, "Edit %s", kind_.szNoun);
      pRow->AddIconLinkCell(szProp, "edit.gif", szTitle);
      char szDelete[kLTextSize];
      LFormatToBuffer(szDelete, sizeof szDelete, "%s?id=%U", kind_.szDeletePage, record.Key());
      LFormatToBuffer(szTitle, sizeof szTitle, "Delete %s", kind_.szNoun);
      pRow->AddIconLinkCell(szDelete, "trash.gif", szTitle);
    } else if (kind_.bViewerLink) {
      LFormatToBuffer(szTitle, sizeof szTitle, "View %s", kind_.szNoun);
      pRow->AddIconLinkCell(szProp, "view.gif", szTitle);
    }
    return pRow;
  }

  const ListKind& kind_;
  LWebLink topLinks_[4];
};

void ShowList(LWebRequest* pRequest, const ListKind& kind) {
  SimpleListPage page(pRequest, kind);
  page.Render();
}

// The reference check of a deletion: true and message set when refused.
using RefusalCheck = bool (*)(const LProfile* pProfile, LRecord* pRecord, char message[kLTextSize]);

// Deletes the category as well as checking it. Only a failure that comes with a message counts as
// a refusal; a failure without one returns false, and the list is simply shown again.
bool CategoryRefused(const LProfile* pProfile, LRecord* pRecord, char message[kLTextSize]) {
  message[0] = 0;
  if (DeleteCategoryByKey(pProfile, pRecord->Key(), message)) return false;
  return message[0] != 0;
}

bool LocationRefused(const LProfile* pProfile, LRecord* pRecord, char message[kLTextSize]) {
  // Locations are deleted by name, not by key, so the name is read from the record first.
  char szName[kLTextSize];
  LLocationView(*pRecord).Name(szName);
  message[0] = 0;
  if (DeleteLocation(pProfile, szName, message)) return false;
  return message[0] != 0;
}

bool SupplierRefused(const LProfile* pProfile, LRecord* pRecord, char message[kLTextSize]) {
  const char* keys[] = {pRecord->Key()};
  // The refusal object carries the outcome, so the return value of DeleteSuppliers is not needed.
  // The message is copied out because the object ends with this function.
  LRefusal refusal;
  (void)DeleteSuppliers(pProfile, keys, 1, kSupplierWebDeleteRefused, &refusal);
  LStrCopyN(message, refusal.szMessage, kLTextSize);
  return refusal.IsRefused();
}

// Customers are deleted without a refusal being reported. The unused message parameter is there so
// that the function fits RefusalCheck.
bool CustomerRefused(const LProfile* pProfile, LRecord* pRecord, char[kLTextSize]) {
  const char* keys[] = {pRecord->Key()};
  (void)DeleteCustomers(pProfile, keys, 1);
  return false;
}

// Runs one delete request from access check to answer. The order matters: privileges are tested
// before the confirmation, so a viewer is refused without being asked, and the record is opened
// only after the confirmation step lets the request through.
void DeleteFromList(LWebRequest* pRequest, const ListKind& kind, RefusalCheck check) {
  if (!CheckWebHandlerAccess(pRequest)) return;
  const i32 iPrivileges = GetWebUserPrivileges(pRequest);
  // The list offers viewers no delete link, but the delete page has an address of its own, so the
  // privilege is tested here as well.
  if (iPrivileges != kWebPrivilegeAdministrator && iPrivileges != kWebPrivilegeUser) {
    ShowWebMessage(pRequest, kWebViewerRefusal, kind.szListPage);
    return;
  }
  // A true result ends the request here with nothing deleted.
  if (ConfirmWebDelete(pRequest, kind.szDeletePage, kind.szListPage, "")) return;
  WebSessionBusiness business;
  if (!GetWebSessionBusiness(pRequest, &business)) return;
  const char* szKey = pRequest->params.Get("id", "");
  if (szKey[0] != 0) {
    LProfile profile(business.szFolder);
    LRecord record;
    // A record that cannot be opened, for example one deleted in the meantime, is passed over and
    // the current list is shown.
    if (record.Open(profile.TablePath(kind.szTable), szKey)) {
      // The buffer starts empty because a check may leave it untouched, as CustomerRefused does.
      char message[kLTextSize] = {};
      const bool bRefused = check(&profile, &record, message);
      // The check still reads the record's key or name, so the record is released after it, and
      // before either answer is written; ShowList then reads the same table with a record of its
      // own.
      record.Release();
      if (bRefused) {
        ShowWebMessage(pRequest, message, kind.szListPage);
        return;
      }
    }
  }
  // Reached after a deletion, but also when the id was empty or its record could not be opened.
  ShowList(pRequest, kind);
}

}  // namespace

void WebCategoryListHandler(LWebRequest* pRequest) {
  ShowList(pRequest, kCategories);
}
void WebLocationListHandler(LWebRequest* pRequest) {
  ShowList(pRequest, kLocations);
}
void WebSupplierListHandler(LWebRequest* pRequest) {
  ShowList(pRequest, kSuppliers);
}
void WebCustomerListHandler(LWebRequest* pRequest) {
  ShowList(pRequest, kCustomers);
}

// The list and its check are paired here; a check given another list's kind would look for the
// record's key or name in the wrong table.
void WebCategoryDeleteHandler(LWebRequest* pRequest) {
  DeleteFromList(pRequest, kCategories, &CategoryRefused);
}
void WebLocationDeleteHandler(LWebRequest* pRequest) {
  DeleteFromList(pRequest, kLocations, &LocationRefused);
}
void WebSupplierDeleteHandler(LWebRequest* pRequest) {
  DeleteFromList(pRequest, kSuppliers, &SupplierRefused);
}
void WebCustomerDeleteHandler(LWebRequest* pRequest) {
  DeleteFromList(pRequest, kCustomers, &CustomerRefused);
}

void WebLogoffHandler(LWebRequest* pRequest) {
  if (!CheckWebSession(pRequest)) return;
  char szUser[kLTextSize];
  // The name is copied out before LWebLogOff, because the log line needs it after the session has
  // been logged off.
  LStrCopyN(szUser, pRequest->session.values.Get(kWebSessionUser, ""), sizeof szUser);
  // The line is logged only when the log-off reports success.
  if (LWebLogOff(pRequest)) LogInfo("Web user \"%s\" logged out.", szUser);
}
