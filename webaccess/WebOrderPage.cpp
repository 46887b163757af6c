/*
 * Serves the page that shows, edits and saves one purchase order, be it new, recorded, a draft or
 * a recurring template. The constructor reads the request, opens the business folder and looks the
 * order up, which settles the flags the other steps test. OnInitDialog sets the starting values of
 * the controls that AddControls writes. On a save, OnSave turns the posted fields into an
 * LOrderForm, passes it to one of the purchasing save routines, and then either ties the refusal
 * to a control or picks the next page. Item rows are matched between page and post by control ids
 * counted up from kRowBase.
 */
#include "webaccess/WebOrderPages.h"

#include <strings.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "foundation/LDateTime.h"
#include "foundation/LFormat.h"
#include "foundation/LLocaleNumbers.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LCompanyRecord.h"
#include "inventory/LItemLookup.h"
#include "inventory/LItemRecord.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LProfile.h"
#include "inventory/LRefusal.h"
#include "inventory/LTaxSettingsRecord.h"
#include "net/LWebFormGuard.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "net/LWebScriptText.h"
#include "purchasing/LOrderForm.h"
#include "purchasing/LOrderFormLines.h"
#include "purchasing/LOrderMissingItems.h"
#include "purchasing/LOrderSave.h"
#include "purchasing/LOrderTax.h"
#include "purchasing/LOrderTotalsText.h"
#include "purchasing/LRecurringSchedule.h"
#include "purchasing/POrderRecord.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebItemFormHelpers.h"
#include "webaccess/WebOrderScript.h"
#include "webaccess/WebPages.h"

namespace {

constexpr i32 kSupplierInputId = 101;
constexpr i32 kReceiptDateId = 102;
constexpr i32 kIssueDateId = 103;
constexpr i32 kTaxId = 104;
constexpr i32 kLocationId = 105;
constexpr i32 kBillToId = 106;
constexpr i32 kShipToId = 107;
constexpr i32 kTrackingId = 108;
constexpr i32 kShipById = 109;
constexpr i32 kNotesId = 110;
constexpr i32 kInternalNotesId = 111;
constexpr i32 kSupplierSelectId = 112;
constexpr i32 kAddItemId = 200;
constexpr i32 kTableRowId = 201;
// Row r owns the ids from kRowBase + 5r + 1 to kRowBase + 5r + 5: quantity, item code,
// description, tax and unit value in that order. Row 0 has 2001 to 2005 and row 1 has 2006 to
// 2010. A sixth posted control per row needs a larger kIdsPerRow, or it would take the next row's
// quantity id.
constexpr i32 kRowBase = 2000;
constexpr i32 kIdsPerRow = 5;

constexpr char kSaveAsRecurring[] = "Save as Recurring";
constexpr char kSaveAsDraft[] = "Save as Draft";
constexpr char kCreatePdf[] = "Create PDF";
constexpr char kRecord[] = "Record";

// The position in this list is the value the code tests: 1 means exempt, in ReadForm, InitNewOrder
// and WriteItemTable alike. The null entry ends the list.
constexpr const char* kOrderTaxOptions[] = {"Default", "Exempt", nullptr};

// Defined by exclusion, so a privilege value that is neither administrator nor user counts as a
// viewer and gets no extra buttons, no "Add Item" and no delete icons.
bool IsViewer(i32 iPrivileges) {
  return iPrivileges != kWebPrivilegeAdministrator && iPrivileges != kWebPrivilegeUser;
}

class WebOrderPage : public WebFormPage {
 public:
  // The order of the steps matters: the profile needs its folder before SetTitle and
  // FindOrderRecord can look in the tables, and bEditable_ must be final before the buttons are
  // chosen. Without a usable business bOpen_ stays false, and OnInitDialog, AddControls and OnSave
  // then do nothing.
  explicit WebOrderPage(LWebRequest* pRequest) : WebFormPage(pRequest) {
    static constexpr LWebLink kTopLinks[] = {{"main", "Main", false},
                                             {"orderlist", "Orders List", false},
                                             {"logoff", "Log Off", false},
                                             {"help/ordermainweb.html", "Help", true},
                                             {nullptr, nullptr, false}};
    AddTopLinks(kTopLinks);
    LStrCopyN(szId_, pRequest->params.Get("id", ""), sizeof szId_);
    LStrCopyN(szType_, pRequest->params.Get("type", "recorded"), sizeof szType_);
    // Just the first four characters are compared, so a longer value that starts with "true"
    // counts too. Viewing with the old rates makes the page read-only, whatever the order's
    // status.
    bOldRates_ = std::strncmp(pRequest->params.Get("oldrate", ""), "true", 4) == 0;
    bEditable_ = !bOldRates_;
    if (bHasBusiness && !business.bDeleted) {
      profile_.SetDataFolder(business.szFolder);
      bOpen_ = true;
    }
    SetTitle();
    // An id that finds no record leaves bFound_ false, and the page then behaves as one for a new
    // order.
    if (bOpen_ && szId_[0] != 0 && FindOrderRecord(&profile_, &order_, szId_)) {
      bFound_ = true;
      // Once an order has left the open state it can be looked at here but not saved: the buttons
      // go, and OnSave returns before it reads the form.
      if (GetOrderStatus(order_) != kOrderOpen) bEditable_ = false;
    }
    char szTarget[kLTextSize];
    LFormatToBuffer(szTarget, sizeof szTarget, "orderlist?type=%U", szType_);
    // A null label stands for no Record button. The three extra buttons share the Record button's
    // default target, the list of the same order type.
    szOkLabel = bEditable_ ? kRecord : nullptr;
    if (bEditable_ && !IsViewer(GetWebUserPrivileges())) {
      for (const char* szLabel : {kSaveAsRecurring, kSaveAsDraft, kCreatePdf}) {
        AddExtraButton(std::make_unique<LWebDialogButton>(szLabel, szTarget));
      }
    }
    SetDefaultOnOK(szTarget);
    // The "cncl" parameter names the page Cancel leads to, and the order type is added to it.
    // SetDefaultOnOK has already been given its target, so szTarget can be reused here.
    if (pRequest->params.Contains("cncl")) {
      LFormatToBuffer(szTarget, sizeof szTarget, "%s?type=%U", pRequest->params.Get("cncl", ""), szType_);
      SetDefaultOnCancel(szTarget);
    }
    if (bOpen_) {
      LStringLong script;
      AppendOrderScriptData(&profile_, GetWebUserPrivileges(), &script);
      AppendScriptOnce(script.c_str());
    }
  }

  void WriteHeader() override {
    WebFormPage::WriteHeader();
    (void)LWebSendText(pRequest, "<link href=combobox.css type=\"text/css\" rel=stylesheet>");
  }

  // Builds the body of the script function EvOnLoad while it fills in the values. InitStoredOrder
  // adds its own calls to the same text, so the closing brace may be appended only after it has
  // run.
  void OnInitDialog() override {
    if (!bOpen_) return;
    LStringLong script("function EvOnLoad() {\n");
    script.AppendFormat("createEditableSelect(document.getElementById(%d));\n", kShipById);
    if (!bFound_) {
      InitNewOrder();
    } else {
      InitStoredOrder(&script);
    }
    script.Append("}\n");
    AppendScriptOnce(script.c_str());
  }

  void AddControls() override {
    if (!bOpen_) return;
    AddNumberScript(this, &profile_, /*bQuantityDigits=*/true);
    IncludeScript("combobox.js");
    IncludeScript("orderform.js");
    WriteEditableComboStyle();
    AddHidden("type", szType_);
    AddHidden("id", szId_);
    std::vector<std::string> suppliers{""};
    ListTableNames(&profile_, kTableSuppliers, &suppliers);
    std::vector<const char*> options;
    MakeOptionArray(suppliers, &options);
    // The 112 and 101 inside the two handler strings are kSupplierSelectId and kSupplierInputId
    // written out. Changing either constant means changing the strings as well.
    WriteEditableCombo(kSupplierSelectId, kSupplierInputId, "Supplier:", options.data(),
                       "onchange=\"doSupplierChange(112)\"", "onchange=\"onSupplierEditChange(101)\"");
    AddDateInput(kIssueDateId, "Issue Date:");
    AddDateInput(kReceiptDateId, "Expected Receipt Date:");
    WriteCombo(kTaxId, "Tax:", kOrderTaxOptions, "onchange='generateRequestTax();'");
    std::vector<std::string> locations;
    ListTableNames(&profile_, kTableLocations, &locations);
    MakeOptionArray(locations, &options);
    WriteCombo(kLocationId, "Location:", options.data(), "onchange='doChangeLocation(this);'");
    AddTextArea(kBillToId, "Bill To:", 3, 40);
    AddTextArea(kShipToId, "Ship To:", 3, 40);
    AddText(kTrackingId, "Tracking Ref#:", 24);
    AddShipBy();
    AddTextArea(kNotesId, "Notes:", 2, 40);
    AddTextArea(kInternalNotesId, "Internal Notes:", 2, 40);
    AddSpacer(1);
    const i32 iRows = WriteItemTable();
    // Tells the browser how many rows it was given and where new ids start. With two stored rows
    // rowbase is 2010, so the next row's quantity is 2011. ReadForm takes "rowscount" back as the
    // number of row positions to look at, so it has to cover rows added in the browser.
    AddHiddenInt("rowscount", iRows);
    AddHiddenInt("rowbase", kRowBase + kIdsPerRow * iRows);
  }

  // Tells the buttons apart by their label text, so the label constants serve as both caption and
  // command. A label that matches none of the three extra buttons records the order. For a page
  // that is not open or not editable it returns true without saving anything.
  bool OnSave() override {
    if (!bOpen_ || !bEditable_) return true;
    const char* szButton = pRequest->params.Get("submit", "");
    LOrderForm form;
    ReadForm(&form);
    LRefusal refusal;
    if (std::strcmp(szButton, kCreatePdf) == 0) return CreatePdf(&form);
    if (std::strcmp(szButton, kSaveAsRecurring) == 0) return SaveAsRecurring(&form);
    const bool bDraft = std::strcmp(szButton, kSaveAsDraft) == 0;
    const LOrderSaveResult result = bDraft ? SaveOrderFormAsDraft(&profile_, &form, &refusal)
                                           : RecordOrderForm(&profile_, &form, /*bRecordReceived=*/false, &refusal);
    if (result != LOrderSaveResult::kSaved) return Refused(form, refusal);
    // Where the kit goes next: the draft button's list, or OK's target.
    char szNext[kLTextSize];
    LFormatToBuffer(szNext, sizeof szNext, "orderlist?type=%U", szType_);
    if (!bDraft) LWebSafeRedirectTarget(pRequest->params.Get("onok", szNext), szNext);
    // Has to follow the save, because it looks the order up by form.szKey, which ReadForm leaves
    // empty for a new order.
    AskForMissingItems(form, LOrderKind::kOrder, szType_, szNext, /*bKitRedirects=*/true);
    return true;
  }

 private:
  // Takes the heading from the first table that holds the id, trying templates, then drafts, then
  // recorded orders. An id in none of them, or no id, gives "Add New Order". The window title
  // follows the heading only if it has not been set before.
  void SetTitle() {
    static constexpr struct {
      const char* szTable;
      const char* szFormat;
    } kTitles[] = {{kTableOrdersRecurring, "Recurring Order %s"},
                   {kTableOrdersDrafts, "Draft Order %s"},
                   {kTableOrders, "Order %s"}};
    LStrCopyN(szHeading, "Add New Order", sizeof szHeading);
    if (bOpen_ && szId_[0] != 0) {
      for (const auto& title : kTitles) {
        if (LRecordTable::Exists(profile_.TablePath(title.szTable), szId_)) {
          LFormatToBuffer(szHeading, sizeof szHeading, title.szFormat, szId_);
          break;
        }
      }
    }
    if (szTitle[0] == 0) LStrCopyN(szTitle, szHeading, sizeof szTitle);
  }

  // Proposes today for both dates, the tax choice from the tax settings and the company address
  // for billing. The first location in the table is preselected.
  void InitNewOrder() {
    char szText[kLTextSize];
    LFormatDateIso(std::time(nullptr), szText);
    SetValue(kIssueDateId, szText);
    SetValue(kReceiptDateId, szText);
    LRecord tax;
    OpenMiscRecord(&profile_, kMiscTax, &tax);
    SetIntValue(kTaxId, LTaxSettingsView(tax).IsDefaultExempt() ? 1 : 0);
    LRecord company;
    OpenMiscRecord(&profile_, kMiscCompany, &company);
    LStringLong text;
    const LCompanyView companyView(company);
    companyView.Address(&text);
    SetValue(kBillToId, text.c_str());
    LRecord location;
    auto pEnum = LRecordTable::Enumerate(profile_.TablePath(kTableLocations), &location);
    LStringLong shipTo;
    if (location.IsBound()) {
      LLocationView(location).Name(szText);
      SetSelectText(kLocationId, szText);
      LLocationView(location).Address(&shipTo);
    }
    // The company's shipping address is the fallback, both when there is no location and when the
    // first location has an empty address.
    if (shipTo.length == 0) companyView.ShippingAddress(&shipTo);
    SetValue(kShipToId, shipTo.c_str());
  }

  // Copies the stored order into the controls. Most fields go over as plain text through the table
  // below, and a missing field becomes empty text. Supplier and location are set apart from it
  // because they are chosen by name in a select, and the names come from their own lookups.
  void InitStoredOrder(LStringLong* pScript) {
    char szText[kLTextSize];
    GetOrderSupplierName(order_, &profile_, szText);
    SetSelectText(kSupplierSelectId, szText);
    static constexpr struct {
      i32 iId;
      const char* szField;
    } kFields[] = {{kIssueDateId, kOrderDate},
                   {kReceiptDateId, kOrderReceiptDate},
                   {kTaxId, kOrderTaxRate},
                   {kBillToId, kOrderAddress},
                   {kShipToId, kOrderShippingAddress},
                   {kTrackingId, kOrderTrackingRef},
                   {kShipById, kOrderShipBy},
                   {kNotesId, kOrderNotes},
                   {kInternalNotesId, kOrderNotesInternal}};
    for (const auto& field : kFields) {
      LStringLong value;
      order_.GetStringLong(field.szField, "", &value);
      SetValue(field.iId, value.c_str());
    }
    GetOrderLocationName(order_, &profile_, szText);
    SetSelectText(kLocationId, szText);
    for (i32 line = 0; line < GetOrderItemCount(order_); ++line) {
      const i32 base = kRowBase + kIdsPerRow * line;
      // The items' codes and descriptions as they are, which may hold ";".
      pScript->AppendFormat(
          "createEditableSelect(document.getElementById(%d), itemChoices(0));createEditableSelect("
          "document.getElementById(%d), itemChoices(1));\n",
          base + 2, base + 3);
    }
  }

  // Writes the field by hand because it needs the selectBoxOptions attribute, which holds the
  // known names joined by ";", as in "A;B". The createEditableSelect call in OnInitDialog refers
  // to this same id.
  void AddShipBy() {
    LStringLong keys;
    LRecord shipBy;
    auto pEnum = LRecordTable::Enumerate(profile_.TablePath(kTableShipBy), &shipBy);
    for (bool bFirst = true; shipBy.IsBound(); pEnum->Next(&shipBy), bFirst = false) {
      keys.AppendFormat("%s%s", bFirst ? "" : ";", shipBy.Key());
    }
    BeginControlRow(kShipById, /*bSpanning=*/false, 0);
    (void)pRequest->PrintfHtml(
        "Ship By:</td><td><input type=text size=22 name=%d id=%d value=\"%H\" selectBoxOptions=\"%H\">", kShipById,
        kShipById, GetValue(kShipById), keys.c_str());
    EndControlRow();
  }

  // The item table with one row per stored line, the "Add Item" button and
  // the totals lines; returns the rows written.
  i32 WriteItemTable() {
    const bool bViewer = IsViewer(GetWebUserPrivileges());
    // Deleting a row needs both an order that can still change and a user who is not a viewer.
    const bool bDelete = bEditable_ && !bViewer;
    BeginControlRow(kTableRowId, /*bSpanning=*/true, 0);
    (void)LWebSendText(pRequest, "<table style='width:100%' class='hltbl'><tr>");
    for (const char* szTitle : {"Quantity", "Item", "Description", "Tax", "Unit Value", "Line Total", "Measure"}) {
      (void)pRequest->PrintfHtml("<th class=hlth style='width:14%%;text-align:left'>%H</th>", szTitle);
    }
    if (!bViewer) (void)LWebSendText(pRequest, "<th class=hlth style='width:1%'></th>");
    (void)LWebSendText(pRequest, "</tr>");
    std::vector<std::string> taxes;
    OrderTaxOptionNames(&profile_, &taxes);
    LStringLong codes, descriptions;
    ItemOptionTexts(&codes, &descriptions);
    i32 iRows = 0;
    // bFound_ is tested first, so order_ is not read for a new order. The table then has just its
    // heading and the function returns 0.
    for (; bFound_ && iRows < GetOrderItemCount(order_); ++iRows) {
      WriteStoredRow(iRows, taxes, codes, descriptions, bDelete);
    }
    (void)LWebSendText(pRequest, "</table>");
    EndControlRow();
    BeginControlRow(kAddItemId, /*bSpanning=*/true, 0);
    if (bEditable_ && !bViewer) {
      // With an empty item table there would be nothing to pick in a row, so a message takes the
      // button's place.
      if (HasItems()) {
        WriteButton(kAddItemId, "Add Item", "onclick='doAddRow();'");
      } else {
        (void)LWebSendText(pRequest,
                           "<font color=red>Please enter an item in your inventory before placing an order.</font>");
      }
    }
    EndControlRow();
    LOrderTotalsTexts totals;
    // The tax choice comes from the control, not straight from order_: index 1 is "Exempt".
    if (bFound_) FormatStoredOrderTotals(&profile_, order_, bOldRates_, GetIntValue(kTaxId) == 1, &totals);
    // Paired by position with the numbers below: the subtotal is text5, the three taxes are text1
    // to text3 and the total is text4. WebOrderLiveTotalsHandler uses the same names in its reply,
    // so both places must change together. Empty lines are still written, but hidden, which keeps
    // their elements in the page for a script to fill.
    const char* texts[] = {totals.szSubtotal, totals.szTaxes[0], totals.szTaxes[1], totals.szTaxes[2],
                           bFound_ ? totals.szTotal : ""};
    const int numbers[] = {5, 1, 2, 3, 4};
    for (int i = 0; i < 5; ++i) {
      (void)pRequest->PrintfHtml(
          "<tr><td colspan=\"6\"><div id=\"text%d\" style=\"visibility:%s\" align=\"right\"><b>%H</b></div></td></tr>",
          numbers[i], texts[i][0] != 0 ? "visible" : "hidden", texts[i]);
    }
    return iRows;
  }

  // Writes one line with the ids base + 1 to base + 5 that ReadForm later reads back. The line
  // total and the measure have no name attribute, so the browser does not post them.
  void WriteStoredRow(i32 line, const std::vector<std::string>& taxes, const LStringLong& codes,
                      const LStringLong& descriptions, bool bDelete) {
    const i32 base = kRowBase + kIdsPerRow * line;
    const LOrderLineView view(order_, line);
    char szText[kLTextSize];
    (void)LWebSendText(pRequest, "<tr>");
    LLocaleFormatFloatToText(&profile_, szText, view.Quantity());
    (void)pRequest->PrintfHtml("<td><input id='%d' name='%d' size=10 value=\"%H\" onchange='doQtyChange(this);'></td>",
                               base + 1, base + 1, szText);
    view.ItemCode(&profile_, szText);
    (void)pRequest->PrintfHtml(
        "<td><input id='%d' name='%d' style='width:125px' value=\"%H\" onchange='doItemChange(this);' "
        "onblur='doItemChange(this);' selectBoxOptions=\"%H\"></td>",
        base + 2, base + 2, szText, codes.c_str());
    view.Description(szText);
    (void)pRequest->PrintfHtml(
        "<td><input id='%d' name='%d' style='width:125px' value=\"%H\" onchange='doItemDesChange(this);' "
        "onblur='doItemDesChange(this);' selectBoxOptions=\"%H\"></td>",
        base + 3, base + 3, szText, descriptions.c_str());
    GetOrderLineString(order_, line, kLineTaxName, szText);
    double dRate = 0;
    // A negative result means the line is matched to an option by its stored tax name. For other
    // results no option is marked and the browser shows the first one, which is "Default", or
    // "None" when no tax system is set.
    const bool bCustom = GetOrderLineTaxRate(order_, line, &dRate) < 0;
    (void)pRequest->PrintfHtml(
        "<td><select id='%d' name='%d' onchange='generateRequestTax();' "
        "onblur='generateRequestTax();'>",
        base + 4, base + 4);
    // Each option's value is its index, a "$" and its name. With a tax system set, "None" is
    // second in the list and becomes "1$None". The index is the one aItemTax uses in the page's
    // script.
    for (u64 i = 0; i < taxes.size(); ++i) {
      const bool bSelected = bCustom && taxes[i] == szText;
      (void)pRequest->PrintfHtml("<option value=\"%d$%H\"%s>%H</option>", static_cast<i32>(i), taxes[i].c_str(),
                                 bSelected ? " selected" : "", taxes[i].c_str());
    }
    (void)LWebSendText(pRequest, "</select></td>");
    // The unit value and the line total are shown with the same number of digits, taken from the
    // line itself.
    const i32 iDigits = view.UnitValueDigits(&profile_);
    FormatAmount(&profile_, view.UnitValue(), iDigits, szText, "", /*bParenthesesForNegative=*/false,
                 /*bWithSymbol=*/true);
    (void)pRequest->PrintfHtml(
        "<td><input id='%d' name='%d' size=10 value=\"%H\" onchange='doUnitValueChange(this);'></td>", base + 5,
        base + 5, szText);
    FormatAmount(&profile_, GetOrderLineNet(order_, line), iDigits, szText, " ", /*bParenthesesForNegative=*/false,
                 /*bWithSymbol=*/true);
    (void)pRequest->PrintfHtml("<td><input size=10 readonly value=\"%H\"></td>", szText);
    GetOrderLineString(order_, line, kLineMeasure, szText);
    (void)pRequest->PrintfHtml("<td><input size=5 readonly value=\"%H\"></td>", szText);
    if (bDelete) {
      (void)LWebSendText(pRequest,
                         "<td><img height=16 width=16 src='trash.gif' border=0 onclick='doDeleteRow(this);'></td>");
    }
    (void)LWebSendText(pRequest, "</tr>");
  }

  // Enumerate leaves the record bound to the first item, if there is one, so no loop is needed.
  bool HasItems() const {
    LRecord item;
    auto pEnum = LRecordTable::Enumerate(profile_.TablePath(kTableItems), &item);
    return item.IsBound();
  }

  // Every item's code and description, each followed by ";", HTML-safe.
  void ItemOptionTexts(LStringLong* pCodes, LStringLong* pDescriptions) const {
    LRecord item;
    auto pEnum = LRecordTable::Enumerate(profile_.TablePath(kTableItems), &item);
    char szText[kLTextSize];
    for (; item.IsBound(); pEnum->Next(&item)) {
      const LItemView view(item);
      view.Code(szText);
      pCodes->AppendFormat("%s;", szText);
      view.Description(szText);
      pDescriptions->AppendFormat("%s;", szText);
    }
  }

  // The form as the browser sent it; rows marked "del" are left out (the
  // control id base of each line read is kept, for a refusal of a line).
  void ReadForm(LOrderForm* pForm) {
    // Decides between a new and an existing order by whether the record was found, not by whether
    // the request carried an id. An id that finds nothing gives an empty key and a new order.
    LStrCopyN(pForm->szKey, bFound_ ? szId_ : "", sizeof pForm->szKey);
    pForm->bNewOrder = !bFound_;
    pForm->source = LOrderFormSource::kBrowser;
    pForm->supplierMethod = LSupplierMethodRule::kNewSupplierOnly;
    GetValueTrimmed(kSupplierInputId, pForm->szSupplier);
    GetValueTrimmed(kIssueDateId, pForm->szIssueDate);
    GetValueTrimmed(kReceiptDateId, pForm->szReceiptDate);
    pForm->iOrderTax = GetIntValue(kTaxId) == 1 ? 1 : 0;
    GetValueString(kBillToId, &pForm->strBillTo);
    GetValueString(kShipToId, &pForm->strShipTo);
    GetSelectText(kLocationId, pForm->szLocation);
    GetValueTrimmed(kShipById, pForm->szShipBy);
    GetValueTrimmed(kTrackingId, pForm->szTracking);
    GetValueString(kNotesId, &pForm->strNotes);
    GetValueString(kInternalNotesId, &pForm->strNotesInternal);
    // Text that is not a number reads as 0 and gives no lines, as does a negative count. The loop
    // stops at 10000 rows whatever the browser claims.
    const i64 iRows = std::strtol(pRequest->params.Get("rowscount", "0"), nullptr, 10);
    for (i64 r = 0; r < iRows && r < 10000; ++r) {
      const i32 base = kRowBase + kIdsPerRow * static_cast<i32>(r);
      if (std::strcmp(GetValue(base + 1), "del") == 0) continue;
      // A row whose quantity was not posted at all is passed over, so gaps in the numbering are
      // allowed.
      if (!pRequest->params.Contains(std::to_string(base + 1).c_str())) continue;
      LOrderFormLine line;
      GetValueTrimmed(base + 1, line.szQuantity);
      GetValueTrimmed(base + 2, line.szItemCode);
      GetValueCopy(base + 3, line.szDescription);
      GetSelectText(base + 4, line.szTaxName);
      // A row posted without a tax choice is treated as "Default".
      if (line.szTaxName[0] == 0) LStrCopyN(line.szTaxName, "Default", sizeof line.szTaxName);
      GetValueTrimmed(base + 5, line.szUnitValue);
      // The page shows the measure but does not post it: it is the item's.
      OrderLineMeasureOfCode(&profile_, line.szItemCode, line.szMeasure);
      pForm->lines.push_back(line);
      lineBases_.push_back(base);
    }
  }

  // The control of a line that a refusal of its quantity or unit value
  // names: the quantity's refusals are the engine's quantity words (one
  // finer than the stock keeps among them), with the quantity as typed; the
  // others are the unit value's.
  i32 LineControl(const LOrderForm& form, const LRefusal& refusal) const {
    // A refusal that names no line, or one outside either list, is shown at the supplier field.
    if (refusal.iRow < 0 || static_cast<u64>(refusal.iRow) >= form.lines.size() ||
        static_cast<u64>(refusal.iRow) >= lineBases_.size()) {
      return kSupplierInputId;
    }
    const LOrderFormLine& line = form.lines[static_cast<u64>(refusal.iRow)];
    const i32 base = lineBases_[static_cast<u64>(refusal.iRow)];
    char szQuantity[kLTextSize], szTooLarge[kLTextSize], szTooSmall[kLTextSize];
    char szValue[kLTextSize], szValueTooLarge[kLTextSize];
    // The refusal carries no mark for the column, so the possible messages are rebuilt from the
    // typed text and compared whole. They must be formatted here just as the save does it, or no
    // text matches and the error lands on the supplier field.
    LFormatToBuffer(szQuantity, sizeof szQuantity, kOrderQuantityInvalid, line.szQuantity);
    LFormatToBuffer(szTooLarge, sizeof szTooLarge, kOrderValueTooLarge, line.szQuantity);
    LFormatToBuffer(szTooSmall, sizeof szTooSmall, kOrderQuantityTooSmall, line.szQuantity);
    LFormatToBuffer(szValue, sizeof szValue, kOrderValueInvalid, line.szUnitValue);
    LFormatToBuffer(szValueTooLarge, sizeof szValueTooLarge, kOrderValueTooLarge, line.szUnitValue);
    const char* szMessage = refusal.szMessage;
    // A line total too large is the quantity's to change as much as the unit value's.
    if (std::strcmp(szMessage, kOrderNegativeQuantity) == 0 || std::strcmp(szMessage, szQuantity) == 0 ||
        std::strcmp(szMessage, szTooLarge) == 0 || std::strcmp(szMessage, szTooSmall) == 0 ||
        std::strcmp(szMessage, kOrderLineTotalTooLarge) == 0) {
      return base + 1;
    }
    if (std::strcmp(szMessage, kOrderUnitValueNegative) == 0 || std::strcmp(szMessage, szValue) == 0 ||
        std::strcmp(szMessage, szValueTooLarge) == 0) {
      return base + 5;
    }
    return kSupplierInputId;
  }

  // Puts the message beside the control it concerns, or at the top level when no field fits. A
  // total that is too large belongs to no single line, so it is kept out of the line branch. The
  // result is false so that callers can return it directly as the outcome of OnSave.
  bool Refused(const LOrderForm& form, const LRefusal& refusal) {
    if (refusal.IsField(kOrderFieldIssueDate)) {
      SetControlError(kIssueDateId, refusal.szMessage);
    } else if (refusal.IsField(kOrderFieldReceiptDate)) {
      SetControlError(kReceiptDateId, refusal.szMessage);
    } else if (refusal.IsField(kOrderFieldLines) && std::strcmp(refusal.szMessage, kOrderTotalTooLarge) != 0) {
      SetControlError(LineControl(form, refusal), refusal.szMessage);
    } else if (refusal.IsField(kOrderFieldSupplier)) {
      SetControlError(kSupplierInputId, refusal.szMessage);
    } else {
      SetError(refusal.szMessage);
    }
    return false;
  }

  // After a save whose lines name codes no item has, the browser goes to the
  // question that offers to create them; its No (and its Yes, once done)
  // leads where the save would have gone.
  // bKitRedirects: without the question the form kit itself goes to szNext.
  void AskForMissingItems(const LOrderForm& form, LOrderKind kind, const char* szType, const char* szNext,
                          bool bKitRedirects = false) {
    if (!OrderLacksItems(&profile_, kind, form.szKey)) {
      if (!bKitRedirects) Redirect(szNext);
      return;
    }
    char szUrl[kLTextSize];
    // szNext may be a URL with its own query, and here it travels as the value of the single
    // parameter oncancel.
    LFormatToBuffer(szUrl, sizeof szUrl, "orderregitems?type=%U&id=%U&oncancel=%U", szType, form.szKey, szNext);
    Redirect(szUrl);
  }

  // The form is written first (a new order as a draft), so the document
  // shows what was typed.
  bool CreatePdf(LOrderForm* pForm) {
    LRefusal refusal;
    if (SaveOrderFormForPrinting(&profile_, pForm, &refusal) != LOrderSaveResult::kSaved) {
      return Refused(*pForm, refusal);
    }
    char szValue[kLTextSize];
    // The two keys can differ: the first is the order as just saved, the second the id the page
    // was opened with, which is empty for an order started from scratch.
    LFormatToBuffer(szValue, sizeof szValue, "orderPrimaryKey=%U&primaryKey=%U&profile=%U", pForm->szKey, szId_,
                    pRequest->session.values.Get(kWebSessionProfile, ""));
    pRequest->session.Set("orderCreatePDF", szValue);
    char szBack[kLTextSize];
    // The way back uses the saved key, so a new order reopens as the draft just written. This
    // address is nested in szUrl, which may in turn be nested in the missing-items question.
    LFormatToBuffer(szBack, sizeof szBack, "orderprop?id=%s", pForm->szKey);
    char szUrl[kLTextSize];
    LFormatToBuffer(szUrl, sizeof szUrl,
                    "reportredirect?download=generateOrderPDF&redirect=%U&downloadTime=1&redirectTime=7777", szBack);
    AskForMissingItems(*pForm, LOrderKind::kOrder, szType_, szUrl);
    return true;
  }

  // The template keeps its schedule; a new one is scheduled on the next page
  // (whose Cancel removes it again).
  bool SaveAsRecurring(LOrderForm* pForm) {
    LRecurringSchedule schedule;
    // The order on screen may be a recorded order or a draft, so being found is not enough. Only
    // an id in the recurring table has a schedule to keep; otherwise the default-constructed one
    // is saved.
    const bool bTemplate = bFound_ && LRecordTable::Exists(profile_.TablePath(kTableOrdersRecurring), szId_);
    if (bTemplate) ReadRecurringSchedule(order_, &schedule);
    char szGenerated[kLTextSize];
    LRefusal refusal;
    // Saving generates nothing: the schedule page decides when it starts.
    if (SaveOrderFormAsRecurring(&profile_, pForm, /*bRecordReceived=*/false, schedule, /*now=*/0, szGenerated,
                                 &refusal) != LOrderSaveResult::kSaved) {
      return Refused(*pForm, refusal);
    }
    char szUrl[kLTextSize];
    LFormatToBuffer(szUrl, sizeof szUrl, "orderschedule?id=%U&new=%s&onok=%U&oncancel=%U", pForm->szKey,
                    bTemplate ? "" : "1", "orderlist?type=recurring", "orderlist");
    // Asks about the template just saved, hence kTemplate and the fixed type "recurring". szType_
    // may still name the list the original order came from.
    AskForMissingItems(*pForm, LOrderKind::kTemplate, "recurring", szUrl);
    return true;
  }

  LProfile profile_;
  // Holds a record only while bFound_ is true.
  LRecord order_;
  // The control id base of each line in the form, in the same order as LOrderForm::lines.
  std::vector<i32> lineBases_;
  char szId_[kLTextSize] = {};
  char szType_[kLTextSize] = {};
  // True when the session has a business that is not deleted; profile_ has its folder only then.
  bool bOpen_ = false;
  bool bFound_ = false;
  bool bOldRates_ = false;
  // Cleared for old rates and for orders no longer open. It covers the state of the order, while
  // user rights are tested separately with IsViewer.
  bool bEditable_ = true;
};

}  // namespace

// Each request gets its own page object, so the flags and the list of line bases start afresh.
void WebOrderPageHandler(LWebRequest* pRequest) {
  WebOrderPage page(pRequest);
  page.Run();
}
