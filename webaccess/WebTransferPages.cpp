/*
 * Builds the web pages for stock transfers between locations. The list page turns the transfers of
 * the session's business into table rows and offers actions by status and by the user's
 * privileges. The forms share a base whose constructor finds the business and loads the transfer
 * named by "id"; the derived pages then lay out controls and implement OnSubmit, which OnOK calls
 * once viewers have been turned away. Changes go through AnnotateTransfer, SendTransfer,
 * ReceiveTransfer and CancelTransfer, and a refusal from one of them becomes a message on the
 * page. Cancelling has no form class: its handler asks for confirmation and then acts.
 */
#include "webaccess/WebTransferPages.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LItemRows.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "inventory/LTransferRecord.h"
#include "inventory/LTransfers.h"
#include "net/LHtmlTable.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebListPages.h"
#include "webaccess/WebPages.h"

namespace {

constexpr i32 kOriginId = 1001;
constexpr i32 kDestinationId = 1002;
constexpr i32 kQuantityId = 1003;
constexpr i32 kRequestedById = 1004;
constexpr i32 kNotesId = 1005;
// The same number as kOriginId, which works because the two never meet on one page: the origin
// belongs to the view, the salesperson to the send and receive form.
constexpr i32 kSalespersonId = 1001;
constexpr i32 kStockTableRowId = 1006;

// Serves both as the button's label and as the "submit" value that OnSubmit of the view page looks
// for, so the two cannot drift apart.
constexpr char kCreatePdf[] = "Create PDF";

// MakeRow adds its cells in just this order, so a column added or moved here needs the same change
// there.
constexpr LHtmlTableColumnSpec kListColumns[] = {
    {"Transfer", 10, 0, 1, nullptr},    {"Status", 10, 0, 1, nullptr},       {"Origin", 10, 0, 1, nullptr},
    {"Destination", 10, 0, 1, nullptr}, {"Request Date", 10, 0, 1, nullptr}, {"Request By", 10, 0, 1, nullptr},
    {"Send Date", 10, 0, 1, nullptr},   {"Sent By", 10, 0, 1, nullptr},      {"Receipt Date", 10, 0, 1, nullptr},
    {"Received By", 10, 0, 1, nullptr}, {"View", 2, 1, 0, nullptr},          {"Edit Notes", 2, 1, 0, nullptr},
    {"Send", 2, 1, 0, nullptr},         {"Receive", 2, 1, 0, nullptr},       {"Cancel", 2, 1, 0, nullptr},
    {nullptr, 0, 0, 0, nullptr}};
// Viewers see the columns up to "View".
constexpr u64 kViewerColumnCount = 11;

constexpr LHtmlTableColumnSpec kStockColumns[] = {{"Item", 10, 0, 1, nullptr},
                                                  {"Quantity", 10, 0, 1, nullptr},
                                                  {"Warn Qty", 10, 0, 1, nullptr},
                                                  {"Ideal Qty", 10, 0, 1, nullptr},
                                                  {nullptr, 0, 0, 0, nullptr}};

// Whatever is neither administrator nor user counts as a viewer, so an unknown privilege value
// gets the fewest rights.
bool IsViewer(i32 iPrivileges) {
  return iPrivileges != kWebPrivilegeAdministrator && iPrivileges != kWebPrivilegeUser;
}

void AddTextCell(LHtmlTableRow* pRow, const LRecord& record, const char* szField) {
  char szText[kLTextSize];
  record.GetString(szField, "", szText);
  pRow->AddCellf("%H", szText);
}

// An icon linking to page?id=<key>&<query>, or an empty cell.
void AddActionCell(LHtmlTableRow* pRow, bool bOffered, const char* szPage, const char* szKey, const char* szQuery,
                   const char* szImage, const char* szTitle) {
  // The empty cell keeps the icons that follow under their own headings.
  if (!bOffered) {
    pRow->AddCellf("");
    return;
  }
  char szUrl[kLTextSize];
  // szQuery brings its own "&": page "transfersend", key "12" and query "&sending=1" give
  // "transfersend?id=12&sending=1".
  LFormatToBuffer(szUrl, sizeof szUrl, "%s?id=%U%s", szPage, szKey, szQuery);
  pRow->AddIconLinkCell(szUrl, szImage, szTitle);
}

class WebTransferListPage : public WebListPage {
 public:
  explicit WebTransferListPage(LWebRequest* pRequest) : WebListPage(pRequest, "") {
    static constexpr LWebLink kTopLinks[] = {{"main", "Main", false},
                                             {"itemlist", "Items List", false},
                                             {"logoff", "Log Off", false},
                                             {"help/transferlistweb.html", "Help", true},
                                             {nullptr, nullptr, false}};
    AddTopLinks(kTopLinks);
  }

  void WriteBody() override {
    const bool bViewer = IsViewer(GetWebUserPrivileges(pRequest));
    LHtmlTable table;
    table.InitFromRequest(pRequest, 0, /*bDefaultAscending=*/false);
    // Copies the first 11 columns for a viewer or the 15 real ones for others. Neither range
    // includes the closing null entry of kListColumns, so one is appended next.
    std::vector<LHtmlTableColumnSpec> columns(kListColumns, kListColumns + (bViewer ? kViewerColumnCount : 15));
    columns.push_back({nullptr, 0, 0, 0, nullptr});
    table.SetColumns(columns.data());
    // Owns the rows while the table is handed bare pointers, so this vector has to live until
    // WriteTo is done.
    std::vector<std::unique_ptr<LHtmlTableRow>> rows;
    if (bHasBusiness && !business.bDeleted) {
      LProfile profile(business.szFolder);
      LRecord transfer;
      auto pEnum = LRecordTable::Enumerate(profile.TablePath(kTableTransfers), &transfer);
      while (transfer.IsBound()) {
        rows.push_back(MakeRow(&profile, transfer, bViewer));
        table.AddRow(rows.back().get());
        pEnum->Next(&transfer);
      }
    }
    IncludeScript("table.js");
    table.WriteTo(pRequest, 100, false);
    (void)pRequest->PrintfHtml("<p>");
  }

 private:
  static std::unique_ptr<LHtmlTableRow> MakeRow(const LProfile* pProfile, const LRecord& transfer, bool bViewer) {
    auto pRow = std::make_unique<LHtmlTableRow>();
    const char* szKey = transfer.Key();
    pRow->AddCellfWithKey(szKey, "<a href=\"transferview?id=%U\">%H</a>&nbsp;&nbsp;", szKey, szKey);
    AddTextCell(pRow.get(), transfer, kTransferStatus);
    char szName[kLTextSize];
    GetTransferOriginName(&transfer, pProfile, szName);
    pRow->AddCellf("%H", szName);
    GetTransferDestinationName(&transfer, pProfile, szName);
    pRow->AddCellf("%H", szName);
    for (const char* szField : {kTransferRequestDate, kTransferRequestBy, kTransferDepartureDate, kTransferSentBy,
                                kTransferReceiveDate, kTransferReceivedBy}) {
      AddTextCell(pRow.get(), transfer, szField);
    }
    AddActionCell(pRow.get(), true, "transferview", szKey, "", "view.gif", "View Transfer");
    // The row ends here with 11 cells (link, status, two places, six fields, "View"), matching
    // kViewerColumnCount.
    if (bViewer) return pRow;
    char szStatus[kLTextSize];
    LTransferView(transfer).Status(szStatus);
    AddActionCell(pRow.get(), true, "transfernote", szKey, "", "edit.gif", "Edit Notes");
    // Sending depends on CanSendTransfer, receiving on the in-transit status and cancelling on the
    // requested status. These tests only decide which icons appear; the state may change before
    // the user clicks, and the engine operation then decides for itself.
    AddActionCell(pRow.get(), CanSendTransfer(pProfile, transfer), "transfersend", szKey, "&sending=1", "transfer.gif",
                  "Send Stock");
    AddActionCell(pRow.get(), std::strcmp(szStatus, kTransferInTransit) == 0, "transferreceive", szKey, "",
                  "purchase.gif", "Receive Stock");
    AddActionCell(pRow.get(), std::strcmp(szStatus, kTransferRequested) == 0, "transfercancel", szKey, "", "trash.gif",
                  "Cancel Transfer");
    return pRow;
  }
};

// What the transfer forms share: the session's business, the transfer named
// by "id", the title "<verb> Transfer <id>" and the way back to the list.
// Viewers' submits change nothing: they are told so, except on the view page,
// whose only action (the PDF) changes nothing either.
class WebTransferForm : public LWebDialog, public WebFormHelper {
 public:
  WebTransferForm(LWebRequest* pRequest, const char* szTitleFormat, const char* szHelp, bool bChanges)
      : LWebDialog(pRequest, 0), WebFormHelper(this, pRequest), bChanges_(bChanges) {
    WebSessionBusiness business;
    const bool bHasBusiness = GetWebSessionBusiness(pRequest, &business);
    if (bHasBusiness && !business.bDeleted) LStrCopyN(szTitle, business.szName, sizeof szTitle);
    topLinks_[0] = {"main", "Main", false};
    topLinks_[1] = {"transferlist", "Transfer List", false};
    topLinks_[2] = {"logoff", "Log Off", false};
    topLinks_[3] = {szHelp, "Help", true};
    topLinks_[4] = {nullptr, nullptr, false};
    AddTopLinks(topLinks_);
    // The id comes from the link when the form is first shown and from the hidden "id" field on a
    // submit, so a derived page has to add that field in AddControls.
    LStrCopyN(szId_, pRequest->params.Get("id", ""), sizeof szId_);
    LFormatToBuffer(szHeading, sizeof szHeading, szTitleFormat, szId_);
    if (szTitle[0] == 0) LStrCopyN(szTitle, szHeading, sizeof szTitle);
    SetDefaultOnOK("transferlist");
    if (bHasBusiness && !business.bDeleted) {
      profile_.SetDataFolder(business.szFolder);
      // bOpen_ says that the business can be used, bTransfer_ that the record was loaded as well.
      // bTransfer_ therefore implies bOpen_, but an unknown id leaves an open business without a
      // transfer.
      bOpen_ = true;
      bTransfer_ = LoadTransfer(&profile_, &transfer_, szId_);
    }
  }

  bool CheckAccess() override { return Authorize(); }

  // Final, so that a derived page cannot skip the viewer test; pages put their own work into
  // OnSubmit.
  bool OnOK() final {
    if (bChanges_ && IsViewer(GetWebUserPrivileges())) {
      SetError(kWebViewerFormRefusal);
      return false;
    }
    return OnSubmit();
  }

  // Returns false only after an error has been set for the form to show, and true when there is
  // nothing to complain about.
  virtual bool OnSubmit() = 0;

 protected:
  // Shows the refusal of an engine operation where it belongs.
  void ShowRefusal(const LRefusal& refusal, i32 iFieldControl) {
    // The message goes beside a control only if the refusal names a field and the caller has a
    // control for it; 0 stands for no control and sends the message to the form as a whole.
    if (refusal.szField[0] != 0 && iFieldControl != 0) {
      SetControlError(iFieldControl, refusal.szMessage);
    } else {
      SetError(refusal.szMessage);
    }
  }

  LProfile profile_;
  LRecord transfer_;
  char szId_[kLTextSize] = {};
  bool bOpen_ = false;
  bool bTransfer_ = false;

 private:
  bool bChanges_;
  LWebLink topLinks_[5];
};

// "transferview": read-only; its "Create PDF" is open to viewers too, since
// it changes nothing.
class WebTransferViewPage : public WebTransferForm {
 public:
  explicit WebTransferViewPage(LWebRequest* pRequest)
      : WebTransferForm(pRequest, "View Transfer %s", "help/transferviewweb.html", /*bChanges=*/false) {
    AddExtraButton(std::make_unique<LWebDialogButton>(kCreatePdf, "transferlist"));
  }

  void OnInitDialog() override {
    if (!bTransfer_) return;
    char szText[kLTextSize];
    GetTransferOriginName(&transfer_, &profile_, szText);
    SetValue(kOriginId, szText);
    GetTransferDestinationName(&transfer_, &profile_, szText);
    SetValue(kDestinationId, szText);
    // Lines are numbered from 1, and this box shows the quantity of the first one only. The
    // quantities in the stock table are something else: the levels held at the origin.
    LLocaleFormatFloatToText(&profile_, szText, LTransferView(transfer_).LineQuantity(1));
    SetValue(kQuantityId, szText);
    LTransferView(transfer_).RequestBy(szText);
    SetValue(kRequestedById, szText);
    LStringLong notes;
    LTransferView(transfer_).Notes(&notes);
    SetValue(kNotesId, notes.c_str());
  }

  void AddControls() override {
    AddReadOnlyText(kOriginId, "Origin:", 24);
    AddReadOnlyText(kDestinationId, "Destination:", 24);
    AddReadOnlyText(kQuantityId, "Quantity:", 24);
    AddReadOnlyText(kRequestedById, "Requested By:", 24);
    AddReadOnlyTextArea(kNotesId, "Notes:", 5);
    AddStockTable();
    AddHidden("id", szId_);
  }

  // Nothing here is saved; only the PDF button does something.
  bool OnSubmit() override {
    // A submit by another button returns at once and leaves the default target, the transfer list,
    // in force.
    if (std::strcmp(pRequest->params.Get("submit", ""), kCreatePdf) != 0) return true;
    char szValue[kLTextSize];
    // The transfer's key and the profile are put into the session for the PDF; the address built
    // below carries the id only as part of the page to return to. For transfer 12 the text begins
    // "primaryKey=12&profile=".
    LFormatToBuffer(szValue, sizeof szValue, "primaryKey=%U&profile=%U", szId_,
                    pRequest->session.values.Get(kWebSessionProfile, ""));
    pRequest->session.Set("transferCreatePDF", szValue);
    char szUrl[kLTextSize];
    LFormatToBuffer(szUrl, sizeof szUrl,
                    "reportredirect?download=generateTransferPDF&redirect=transferview?id=%U&downloadTime=1&"
                    "redirectTime=7777",
                    szId_);
    Redirect(szUrl);
    return true;
  }

 private:
  // Each line's item with its quantity, warning and ideal levels at the origin.
  void AddStockTable() {
    LHtmlTable table;
    table.SetColumns(kStockColumns);
    std::vector<std::unique_ptr<LHtmlTableRow>> rows;
    if (bTransfer_) {
      char szOrigin[kLTextSize];
      GetTransferOriginName(&transfer_, &profile_, szOrigin);
      const LTransferView view(transfer_);
      for (i32 line = 1; line <= view.LineCount(); ++line) {
        char szCode[kLTextSize];
        view.LineCode(line, szCode);
        auto pRow = std::make_unique<LHtmlTableRow>();
        pRow->AddCellf("%H", szCode);
        // Stays null when the item no longer loads or has no stock row at the origin. Otherwise it
        // points into list, so both must live until the cells are written.
        const LocationQuantity* pStock = nullptr;
        LocationQuantityList list;
        LRecord item;
        if (LoadItemByCode(&profile_, &item, szCode)) {
          LStringLong rowsText;
          item.GetStringLong(kItemLocationsAndQuantities, "", &rowsText);
          ParseLocationsAndQuantities(&list, rowsText.c_str());
          pStock = RowAt(list, szOrigin);
        }
        // Null pointers stand for "no stock row": the three cells are still added to keep the
        // columns aligned, but they stay empty, where a 0 would claim a known level.
        for (const double* pValue : {pStock ? &pStock->quantity : nullptr, pStock ? &pStock->warnQuantity : nullptr,
                                     pStock ? &pStock->idealQuantity : nullptr}) {
          char szNumber[kLTextSize] = {};
          if (pValue != nullptr) LLocaleFormatFloatToText(&profile_, szNumber, *pValue);
          pRow->AddCellf("%H", szNumber);
        }
        table.AddRow(pRow.get());
        rows.push_back(std::move(pRow));
      }
    }
    // The table and its rows are locals of this method, so AddTable has to be done with them when
    // it returns.
    AddTable(&table, 100, kStockTableRowId, 0);
  }

  // The item's stock row whose location is named exactly so, or null.
  const LocationQuantity* RowAt(const LocationQuantityList& list, const char* szLocation) const {
    // Stock rows carry a location id while the transfer yields a name, so ids are turned into
    // names before comparing. The comparison is case-sensitive, and the first match is returned as
    // a pointer into the caller's list.
    for (const LocationQuantity* p = list.first; p != nullptr; p = p->next) {
      char szName[kLTextSize];
      GetLocationName(&profile_, p->locationId, szName);
      if (std::strcmp(szName, szLocation) == 0) return p;
    }
    return nullptr;
  }
};

// "transfernote": the notes, stored trimmed.
class WebTransferNotePage : public WebTransferForm {
 public:
  explicit WebTransferNotePage(LWebRequest* pRequest)
      : WebTransferForm(pRequest, "Edit Notes for Transfer %s", "help/transfernoteweb.html", /*bChanges=*/true) {}

  void OnInitDialog() override {
    if (!bTransfer_) return;
    LStringLong notes;
    LTransferView(transfer_).Notes(&notes);
    SetValue(kNotesId, notes.c_str());
  }

  void AddControls() override {
    AddTextAreaNoLabel(kNotesId, 5, 100);
    AddHidden("id", szId_);
  }

  bool OnSubmit() override {
    // Without an open business the profile points at none, so the submit ends here and no notes
    // are stored.
    if (!bOpen_) return true;
    LStringLong notes;
    GetValueString(kNotesId, &notes);
    LRefusal refusal;
    if (AnnotateTransfer(&profile_, szId_, notes.c_str(), &refusal)) return true;
    ShowRefusal(refusal, 0);
    return false;
  }
};

// "transfersend" and "transferreceive".
class WebTransferSendPage : public WebTransferForm {
 public:
  // One class serves both directions. IsSending is static and called twice because the base
  // constructor needs the title before bSending_ is initialised.
  explicit WebTransferSendPage(LWebRequest* pRequest)
      : WebTransferForm(pRequest, IsSending(pRequest) ? "Send Transfer %s" : "Receive Transfer %s",
                        "help/transfersendreceiveweb.html", /*bChanges=*/true),
        bSending_(IsSending(pRequest)) {
    szOkLabel = bSending_ ? "Send" : "Receive";
    SetDefaultOnCancel("transferlist");
    bButtonsOnTop = false;
  }

  void AddControls() override {
    AddHidden("id", szId_);
    // Carries the direction over to the submit. Without it a send form would come back with no
    // "sending" value and be taken for a receipt.
    AddHidden("sending", bSending_ ? "1" : "0");
    std::vector<std::string> names;
    if (bOpen_) {
      LRecord person;
      auto pEnum = LRecordTable::Enumerate(profile_.TablePath(kTableSalesPerson), &person);
      while (person.IsBound()) {
        names.emplace_back(person.Key());
        pEnum->Next(&person);
      }
    }
    // The pointers are collected only after names is complete, since a growing vector moves its
    // strings and would leave earlier pointers dangling. The null marks the end of the options.
    std::vector<const char*> options;
    for (const std::string& name : names) options.push_back(name.c_str());
    options.push_back(nullptr);
    AddSelectRow(kSalespersonId, bSending_ ? "Sent by:" : "Received by:", options.data(), true, "");
  }

  bool OnSubmit() override {
    if (!bOpen_) return true;
    char szPerson[kLTextSize];
    GetSelectText(kSalespersonId, szPerson);
    LRefusal refusal;
    const bool bDone = bSending_ ? SendTransfer(&profile_, szId_, szPerson, &refusal)
                                 : ReceiveTransfer(&profile_, szId_, szPerson, &refusal);
    if (bDone) return true;
    // Only a refusal about the salesperson can be shown beside a control, as that list is the one
    // visible field of this form.
    ShowRefusal(refusal, refusal.IsField(kTransferFieldSalesperson) ? kSalespersonId : 0);
    return false;
  }

 private:
  static bool IsSending(LWebRequest* pRequest) { return pRequest->params.Get("sending", "")[0] == '1'; }
  bool bSending_;
};

}  // namespace

void WebTransferListHandler(LWebRequest* pRequest) {
  WebTransferListPage page(pRequest);
  page.Render();
}

void WebTransferViewHandler(LWebRequest* pRequest) {
  WebTransferViewPage page(pRequest);
  page.Run();
}

void WebTransferNoteHandler(LWebRequest* pRequest) {
  WebTransferNotePage page(pRequest);
  page.Run();
}

void WebTransferSendHandler(LWebRequest* pRequest) {
  WebTransferSendPage page(pRequest);
  page.Run();
}

void WebTransferCancelHandler(LWebRequest* pRequest) {
  if (!CheckWebHandlerAccess(pRequest)) return;
  // A viewer's request changes nothing and gets no page.
  if (IsViewer(GetWebUserPrivileges(pRequest))) return;
  // True means that the question has been sent as the answer to this request, so nothing more may
  // be done. The cancellation runs only on a request for which this returns false.
  if (ShowWebConfirmation(pRequest, "transfercancel", "transferlist", "Are you sure you wish to cancel this transfer?",
                          "")) {
    return;
  }
  WebSessionBusiness business;
  if (!GetWebSessionBusiness(pRequest, &business) || business.bDeleted) return;
  LRefusal refusal;
  {
    // The profile lives only in this block and is gone before a message page is written. The
    // refusal is declared outside because its text is needed after the block.
    LProfile profile(business.szFolder);
    if (CancelTransfer(&profile, pRequest->params.Get("id", ""), &refusal)) {
      LWebRedirect(pRequest, "transferlist");
      return;
    }
  }
  ShowWebMessage(pRequest, refusal.szMessage, "transferlist");
}
