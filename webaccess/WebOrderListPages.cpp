/*
 * Builds the web pages that list a business's orders and its items on order. The requested type
 * picks the record tables to read and the column layout; each record becomes a row whose cells
 * must follow that layout, and the rows stay in memory until the table has been written. A viewer
 * gets other columns, with a view link in place of the links that change data. The recurring list
 * also carries a browser script that posts the ticked templates to the run handler and shows its
 * reply. Without a live business the pages still come out, with an empty table.
 */
#include "webaccess/WebOrderPages.h"

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LRecordEnumerator.h"
#include "foundation/LRecordTable.h"
#include "foundation/LStringLongTemplate.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LMiscRecords.h"
#include "inventory/LMoneyFormat.h"
#include "inventory/LNamedRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LTaxSettingsRecord.h"
#include "net/LHtmlTable.h"
#include "net/LWebFormGuard.h"
#include "net/LWebRequest.h"
#include "purchasing/LItemsOnOrder.h"
#include "purchasing/LOrderTax.h"
#include "purchasing/LRecurringSchedule.h"
#include "purchasing/POrderRecord.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebListRow.h"
#include "webaccess/WebPages.h"

namespace {

// Cells are matched to these headings by position, so the order of the Add calls in AddOrderRows
// must change together with this table. An entry with a null heading ends the list.
constexpr LHtmlTableColumnSpec kOrderColumns[] = {
    {"Issue Date", 10, 0, 1, nullptr}, {"Receipt Date", 10, 0, 1, nullptr}, {"Order", 10, 0, 1, nullptr},
    {"Supplier", 10, 0, 1, nullptr},   {"Amount", 15, 0, 1, nullptr},       {"Status", 6, 0, 1, nullptr},
    {"Edit", 2, 1, 0, nullptr},        {"Receive", 2, 1, 0, nullptr},       {"Return", 2, 1, 0, nullptr},
    {"Delete", 2, 1, 0, nullptr},      {nullptr, 0, 0, 0, nullptr}};
// Same first six columns as kOrderColumns, then one link instead of four: AddOrderRows leaves a
// viewer's row after seven cells.
constexpr LHtmlTableColumnSpec kOrderViewerColumns[] = {
    {"Issue Date", 10, 0, 1, nullptr}, {"Receipt Date", 10, 0, 1, nullptr}, {"Order", 10, 0, 1, nullptr},
    {"Supplier", 10, 0, 1, nullptr},   {"Amount", 15, 0, 1, nullptr},       {"Status", 6, 0, 1, nullptr},
    {"View", 2, 1, 0, nullptr},        {nullptr, 0, 0, 0, nullptr}};
// Besides matching AddRecurringRows, the first two positions are fixed by kRunScript: it looks for
// the checkbox in cell 0 and takes the template's key from the text of cell 1. A column put in
// front of Ref would make a run send the wrong keys.
constexpr LHtmlTableColumnSpec kRecurringColumns[] = {
    {"Select", 6, 1, 0, nullptr},        {"Ref", 8, 0, 1, nullptr},      {"Supplier", 20, 0, 1, nullptr},
    {"Amount", 12, 0, 1, nullptr},       {"Interval", 8, 0, 1, nullptr}, {"First", 8, 0, 1, nullptr},
    {"Last Recorded", 8, 0, 1, nullptr}, {"Edit", 2, 1, 0, nullptr},     {"Schedule", 6, 1, 0, nullptr},
    {"Delete", 2, 1, 0, nullptr},        {nullptr, 0, 0, 0, nullptr}};
// Keeps the Select column so that both recurring layouts share their first seven columns; the
// checkbox in it is disabled for a viewer.
constexpr LHtmlTableColumnSpec kRecurringViewerColumns[] = {
    {"Select", 6, 1, 0, nullptr},        {"Ref", 8, 0, 1, nullptr},        {"Supplier", 20, 0, 1, nullptr},
    {"Amount", 12, 0, 1, nullptr},       {"Interval", 8, 0, 1, nullptr},   {"First", 8, 0, 1, nullptr},
    {"Last Recorded", 8, 0, 1, nullptr}, {"View Order", 2, 1, 0, nullptr}, {nullptr, 0, 0, 0, nullptr}};
// Nine columns, in the order in which WebItemsOnOrderPage adds its cells.
constexpr LHtmlTableColumnSpec kOnOrderColumns[] = {
    {"Quantity", 8, 0, 1, nullptr},    {"Item", 10, 0, 1, nullptr},         {"Description", 15, 0, 1, nullptr},
    {"Supplier", 10, 0, 1, nullptr},   {"Order", 10, 0, 1, nullptr},        {"Location", 10, 0, 1, nullptr},
    {"Unit Value", 10, 0, 1, nullptr}, {"Receipt Date", 12, 0, 1, nullptr}, {"Recurring", 8, 0, 1, nullptr},
    {nullptr, 0, 0, 0, nullptr}};

// generateRequest skips the heading row, stops at the placeholder row of an empty list and numbers
// the ticked rows without gaps, because the run handler reads ref0, ref1 and so on up to the count
// in "cust". Ticking the second and fifth templates sends cust=2 with ref0 and ref1. The token
// comes from the hidden field that WriteButtons adds; without it the handler answers that the page
// has expired. The reload after the reply brings the Last Recorded dates up to date.
constexpr char kRunScript[] =
    "function initAJAXRequest() { return new XMLHttpRequest(); }\n"
    "var gRunRequest = null;\n"
    "function processCallBack() {\n"
    "  if (gRunRequest.readyState == 4 && gRunRequest.status == 200) {\n"
    "    alert(gRunRequest.responseText); window.location.reload();\n"
    "  }\n"
    "}\n"
    "function generateRequest() {\n"
    "  var table = document.getElementsByClassName('hltbl')[0];\n"
    "  if (!table) return;\n"
    "  var body = 'reservedpara=0'; var count = 0;\n"
    "  for (var i = 1; i < table.rows.length; ++i) {\n"
    "    var row = table.rows[i];\n"
    "    if (row.cells[0].textContent == 'There are no items in this list') break;\n"
    "    var box = row.cells[0].getElementsByTagName('input')[0];\n"
    "    if (!box || !box.checked) continue;\n"
    "    ++count;\n"
    "    body += '&ref' + (count - 1) + '=' + encodeURIComponent(row.cells[1].textContent.trim());\n"
    "  }\n"
    "  var token = document.getElementById('csrftoken');\n"
    "  if (token) body += '&csrftoken=' + encodeURIComponent(token.value);\n"
    "  gRunRequest = initAJAXRequest();\n"
    "  gRunRequest.onreadystatechange = processCallBack;\n"
    "  gRunRequest.open('POST', 'runrecurringorder?cust=' + count, true);\n"
    "  gRunRequest.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');\n"
    "  gRunRequest.send(body);\n"
    "}\n";

// Any privilege value other than the two named here counts as a viewer, so an unexpected value
// gets the restricted page. This decides what is shown; the handlers behind the receive, return
// and run links make the same test again.
bool IsViewer(i32 iPrivileges) {
  return iPrivileges != kWebPrivilegeAdministrator && iPrivileges != kWebPrivilegeUser;
}

// The rows of a list, kept until the table is written.
using RowList = std::vector<std::unique_ptr<WebListRow>>;

// Supplier and location names by key, each record read once per page.
class NameCache {
 public:
  NameCache(const LProfile* pProfile, const char* szTable) : path_(pProfile->TablePath(szTable)) {}
  // Returns the name of the record whose key is stored in the given field of the order. An empty
  // key or a missing record gives an empty name, which is cached too, so a deleted supplier is
  // looked up once and not for each of its orders. The returned pointer stays valid as long as the
  // cache does.
  const char* Name(const LRecord& order, const char* szField) {
    char szKey[kLTextSize];
    order.GetString(szField, "", szKey);
    auto found = names_.find(szKey);
    if (found != names_.end()) return found->second.c_str();
    char szName[kLTextSize] = {};
    LRecord record;
    if (szKey[0] != 0 && LRecordTable::Exists(path_.c_str(), szKey) && record.Open(path_.c_str(), szKey)) {
      record.GetString(kNamedRecordName, "", szName);
    }
    // Adding later names may rehash the map, but that does not move its elements, so pointers
    // handed out earlier still hold.
    return names_.emplace(szKey, szName).first->second.c_str();
  }

 private:
  std::string path_;
  std::unordered_map<std::string, std::string> names_;
};

// The order's Total with the digits of its first line, the currency symbol
// and one trailing blank.
void FormatOrderAmount(const LProfile* pProfile, const LRecord& order, char out[kLTextSize]) {
  // An order without lines has no first line to ask, so the business's own currency digits are
  // used.
  const i32 iDigits = GetOrderItemCount(order) > 0 ? GetOrderLineDigits(order, pProfile, 0) : pProfile->CurrencyDigits;
  FormatAmount(pProfile, order.GetInt64(kOrderTotal, 0), iDigits, out, " ", /*bParenthesesForNegative=*/false,
               /*bWithSymbol=*/true);
}

// Shows one of four lists chosen by the "type" parameter: recorded, draft, all or recurring. The
// constructor sets up the tabs, and WriteBody opens the business, collects the rows, writes the
// table and then the buttons. The helpers that add rows and links work through pointers to
// WriteBody's local objects, so they can be called only from inside its business block.
class WebOrderListPage : public WebListPage {
 public:
  explicit WebOrderListPage(LWebRequest* pRequest) : WebListPage(pRequest, "") {
    static constexpr LWebLink kTopLinks[] = {{"main", "Main", false},
                                             {"logoff", "Log Off", false},
                                             {"help/orderslistweb.html", "Help", true},
                                             {nullptr, nullptr, false}};
    AddTopLinks(kTopLinks);
    // The type is kept as sent. An unknown one marks no tab and matches no table, which gives an
    // empty list with the order columns.
    LStrCopyN(szType_, pRequest->params.Get("type", "recorded"), sizeof szType_);
    static constexpr const char* kTypes[] = {"recorded", "draft", "all", "recurring"};
    static constexpr const char* kLabels[] = {"Display Recorded", "Display Draft", "Display All", "Display Recurring"};
    static constexpr const char* kLinks[] = {"orderlist?type=recorded", "orderlist?type=draft", "orderlist?type=all",
                                             "orderlist?type=recurring"};
    // The three arrays run in parallel, so a new type needs an entry at the same index in each, a
    // higher loop limit and a larger tabs_. With type=draft, the tab at index 1 is the one marked
    // as current.
    for (int i = 0; i < 4; ++i) tabs_[i] = {kLinks[i], kLabels[i], std::strcmp(szType_, kTypes[i]) == 0};
    tabs_[4] = {nullptr, nullptr, false};
    navigation_.pTabs = tabs_;
    // The base class is given the address of a member, which in turn points at tabs_; both live as
    // long as the page.
    pNavigation = &navigation_;
    AppendScriptOnce(kRunScript);
  }

  void WriteBody() override {
    // Must be set before anything else here: the column choice, the row builders and WriteButtons
    // all read it.
    bViewer_ = IsViewer(GetWebUserPrivileges(pRequest));
    const bool bRecurring = std::strcmp(szType_, "recurring") == 0;
    LHtmlTable table;
    table.InitFromRequest(pRequest, 0, true);
    if (bRecurring) {
      table.SetColumns(bViewer_ ? kRecurringViewerColumns : kRecurringColumns);
    } else {
      table.SetColumns(bViewer_ ? kOrderViewerColumns : kOrderColumns);
    }
    RowList rows;
    if (bHasBusiness && !business.bDeleted) {
      // The profile, the tax record and the name cache live only in this block. The table is
      // therefore written inside it, while the profile given to the rows still exists, and the
      // member pointers are cleared before the block ends.
      LProfile profile(business.szFolder);
      pProfile_ = &profile;
      // The tax settings are read once for the whole list.
      LRecord tax;
      OpenMiscRecord(&profile, kMiscTax, &tax);
      // Worked out once here and then passed by EditLink to the rate comparison for each order.
      iDefaultTax_ = LTaxSettingsView(tax).DefaultRate();
      pTax_ = &tax;
      NameCache suppliers(&profile, kTableSuppliers);
      pSuppliers_ = &suppliers;
      if (bRecurring) {
        AddRecurringRows(&rows);
      } else {
        const bool bAll = std::strcmp(szType_, "all") == 0;
        // "all" is built from three tables in turn: recorded orders, drafts, then recurring
        // templates.
        if (bAll || std::strcmp(szType_, "recorded") == 0) AddOrderRows(kTableOrders, &rows);
        if (bAll || std::strcmp(szType_, "draft") == 0) AddOrderRows(kTableOrdersDrafts, &rows);
        if (bAll) AddOrderRows(kTableOrdersRecurring, &rows);
      }
      // The table gets plain pointers while the list keeps ownership, so rows must outlive the
      // call that writes the table.
      for (const auto& pRow : rows) table.AddRow(pRow.get());
      IncludeScript("table.js");
      table.WriteTo(pRequest, 100, false);
      pProfile_ = nullptr;
      pSuppliers_ = nullptr;
      pTax_ = nullptr;
    } else {
      IncludeScript("table.js");
      table.WriteTo(pRequest, 100, false);
    }
    (void)pRequest->PrintfHtml("<p>");
    WriteButtons(bRecurring);
  }

 private:
  // The recurring list offers just the run button, and nothing at all to a viewer. The other lists
  // let a viewer see the items on order but hide the two buttons that create orders.
  void WriteButtons(bool bRecurring) {
    if (bRecurring) {
      if (!bViewer_) {
        // The run records orders, so it carries the session's form token.
        char szToken[kLWebFormTokenSize];
        (void)LWebGetFormToken(pRequest, szToken);
        (void)pRequest->PrintfHtml("<input type=hidden name=csrftoken id=csrftoken value='%H'>", szToken);
        (void)pRequest->PrintfHtml("<button type=button %s >%H</button>", "onclick=generateRequest();",
                                   "Run Selected Order");
      }
      return;
    }
    char szAction[kLTextSize];
    if (!bViewer_) {
      LFormatToBuffer(szAction, sizeof szAction, "orderprop?onok=orderlist&oncancel=orderlist&type=%U", szType_);
      WriteFormButton(szAction, "Add New Order");
    }
    WriteFormButton("itemonorderlist?onok=orderlist&oncancel=orderlist", "View Items On Order");
    if (!bViewer_) WriteFormButton("orderlowstockitems?onok=orderlist&oncancel=orderlist", "Order Low Stock");
  }

  void WriteFormButton(const char* szAction, const char* szLabel) {
    (void)pRequest->PrintfHtml("<form action='%H' method=post><button type=submit class=noprint>%H</button></form>",
                               szAction, szLabel);
  }

  // "orderprop" for editing: through the old-rates question when the order's
  // stored tax settings no longer match the business's.
  void EditLink(const LRecord& order, char out[kLTextSize]) const {
    // Needs pTax_ to be set, so it works only while WriteBody has the business open.
    if (OrderTaxRatesChanged(*pTax_, order, iDefaultTax_)) {
      LFormatToBuffer(out, kLTextSize, "ratechanged?class=orderprop&type=%U&id=%U", szType_, order.Key());
    } else {
      LFormatToBuffer(out, kLTextSize, "orderprop?type=%U&id=%U&oldrate=false", szType_, order.Key());
    }
  }

  // The list's type travels in the link, which lets the receive and return handlers lead back to
  // the same list afterwards.
  void AddIcon(WebListRow* pRow, const char* szPage, const LRecord& order, const char* szImage,
               const char* szTitle) const {
    char szUrl[kLTextSize];
    LFormatToBuffer(szUrl, sizeof szUrl, "%s?type=%U&id=%U", szPage, szType_, order.Key());
    pRow->AddIconLinkCell(szUrl, szImage, szTitle);
  }

  void AddRecurringRows(RowList* pRows) {
    LRecord order;
    auto pEnum = LRecordTable::Enumerate(pProfile_->TablePath(kTableOrdersRecurring), &order);
    // One record object serves as the cursor: Next rebinds it to the following template, and the
    // loop ends when it is no longer bound.
    for (i32 i = 0; order.IsBound(); ++i, pEnum->Next(&order)) {
      auto pRow = std::make_unique<WebListRow>(pProfile_);
      // Bit n marks column n, counted from zero: here Ref, Amount, First and Last Recorded. The
      // bits have to move when a column does.
      pRow->iNumericColumns = (1u << 1) | (1u << 3) | (1u << 5) | (1u << 6);
      // The index only tells the boxes apart. The script does not send it but reads the key from
      // the Ref cell next to it, so that cell must hold the bare key.
      pRow->AddCellf("<input type=checkbox id=%d name=\"check%d\" value=\"%d\"%s>", i, i, i,
                     bViewer_ ? " disabled" : "");
      pRow->AddCellf("%H", order.Key());
      pRow->AddCellf("%H", pSuppliers_->Name(order, kOrderSupplier));
      char szText[kLTextSize];
      FormatOrderAmount(pProfile_, order, szText);
      pRow->AddNumericCell(szText);
      pRow->AddCellf("%H", RecurIntervalName(order.GetInt(kOrderRecurInterval, kRecurDefaultInterval)));
      order.GetString(kOrderRecurStart, "", szText);
      pRow->AddCellf("%H", szText);
      order.GetString(kOrderRecurLast, "", szText);
      pRow->AddCellf("%H", szText);
      if (bViewer_) {
        AddIcon(pRow.get(), "orderprop", order, "view.gif", "View Order");
      } else {
        char szUrl[kLTextSize];
        EditLink(order, szUrl);
        pRow->AddIconLinkCell(szUrl, "edit.gif", "Edit Order");
        // No "new=1" here, unlike right after a template is made, so Cancel on the schedule page
        // leaves the template in place.
        LFormatToBuffer(szUrl, sizeof szUrl, "orderschedule?id=%U", order.Key());
        pRow->AddIconLinkCell(szUrl, "schedule.bmp", "Edit Schedule");
        AddIcon(pRow.get(), "orderdelete", order, "trash.gif", "Delete Recurring Order");
      }
      pRows->push_back(std::move(pRow));
    }
  }

  void AddOrderRows(const char* szTable, RowList* pRows) {
    // Taken from the table being read and not from szType_, since the "all" list calls this method
    // for three different tables.
    const bool bRecorded = std::strcmp(szTable, kTableOrders) == 0;
    // Every record of the drafts table is a draft: no need to look again per order.
    const bool bDraft = std::strcmp(szTable, kTableOrdersDrafts) == 0;
    LRecord order;
    auto pEnum = LRecordTable::Enumerate(pProfile_->TablePath(szTable), &order);
    for (; order.IsBound(); pEnum->Next(&order)) {
      auto pRow = std::make_unique<WebListRow>(pProfile_);
      // Column 4 is the Amount; a draft's row adds column 2 below.
      pRow->iNumericColumns = 1u << 4;
      char szText[kLTextSize];
      order.GetString(kOrderDate, "", szText);
      pRow->AddCellfWithKey(szText, "%H", szText);
      order.GetString(kOrderReceiptDate, "", szText);
      pRow->AddCellfWithKey(szText, "%H", szText);
      // Drafts sort by their number: DFT10 after DFT9.
      if (bDraft && std::strlen(order.Key()) > 3) {
        pRow->iNumericColumns |= 1u << 2;
        LStringLong html;
        html.Format("%H", order.Key());
        // Skips the three-character prefix: DFT10 is given the number 10 while the cell still
        // shows DFT10. The length test above guarantees that something is left after the prefix.
        pRow->AddNumericCellHtml(order.Key() + 3, html.c_str());
      } else {
        pRow->AddCellf("%H", order.Key());
      }
      pRow->AddCellf("%H", pSuppliers_->Name(order, kOrderSupplier));
      FormatOrderAmount(pProfile_, order, szText);
      pRow->AddNumericCell(szText);
      const i32 iStatus = GetOrderStatus(order);
      // Only recorded orders show a status; drafts and templates leave the cell blank.
      pRow->AddCellf("%H", bRecorded ? kOrderStatusNames[iStatus] : "");
      // The viewer layout ends with this one link, so the row is finished here and the action
      // cells below are skipped.
      if (bViewer_) {
        AddIcon(pRow.get(), "orderprop", order, "view.gif", "View Order");
        pRows->push_back(std::move(pRow));
        continue;
      }
      // A recorded order can be edited only while it is open, a draft at any time. A template in
      // the "all" list is neither, so it gets no edit link here; the recurring list has one.
      const bool bEditable = (bRecorded && iStatus == kOrderOpen) || bDraft;
      if (bEditable) {
        char szUrl[kLTextSize];
        EditLink(order, szUrl);
        pRow->AddIconLinkCell(szUrl, "edit.gif", "Edit Order");
      } else {
        // An action that does not apply still takes up a cell, otherwise the icons after it would
        // slide under the wrong headings.
        pRow->AddCellf("");
      }
      if (bRecorded && iStatus == kOrderOpen) {
        AddIcon(pRow.get(), "orderreceive", order, "purchase.gif", "Receive Order");
      } else {
        pRow->AddCellf("");
      }
      // Receive and Return exclude each other: an open order can be received, a received one
      // returned, and any other state offers neither.
      if (bRecorded && iStatus == kOrderReceived) {
        AddIcon(pRow.get(), "orderreturn", order, "transfer.gif", "Return Order");
      } else {
        pRow->AddCellf("");
      }
      AddIcon(pRow.get(), "orderdelete", order, "trash.gif", "Delete Order");
      pRows->push_back(std::move(pRow));
    }
  }

  char szType_[kLTextSize] = {};
  // Four tabs and the null entry that ends them.
  LWebNavigationLink tabs_[5];
  LWebNavigation navigation_;
  bool bViewer_ = false;
  // This pointer and the two after it are set only while WriteBody has a business open, and are
  // null otherwise.
  const LProfile* pProfile_ = nullptr;
  NameCache* pSuppliers_ = nullptr;
  const LRecord* pTax_ = nullptr;
  i32 iDefaultTax_ = 0;
};

// Lists the lines that ListItemsOnOrder finds, one row each, with a link from the order key to the
// order's form. That form returns here on both OK and Cancel. There are no links that change
// stock, so viewers get the same page as everyone else.
class WebItemsOnOrderPage : public WebListPage {
 public:
  explicit WebItemsOnOrderPage(LWebRequest* pRequest) : WebListPage(pRequest, "") {
    static constexpr LWebLink kTopLinks[] = {{"main", "Main", false},
                                             {"orderlist", "Orders List", false},
                                             {"logoff", "Log Off", false},
                                             {"help/itemsonorder.html", "Help", true},
                                             {nullptr, nullptr, false}};
    AddTopLinks(kTopLinks);
  }

  void WriteBody() override {
    LHtmlTable table;
    table.InitFromRequest(pRequest, 0, true);
    table.SetColumns(kOnOrderColumns);
    RowList rows;
    // Declared outside the condition because the table is written after it: the profile given to
    // the rows has to last until then.
    std::unique_ptr<LProfile> pProfile;
    if (bHasBusiness && !business.bDeleted) {
      pProfile = std::make_unique<LProfile>(business.szFolder);
      std::vector<LItemOnOrderRow> lines;
      ListItemsOnOrder(pProfile.get(), &lines);
      for (const LItemOnOrderRow& line : lines) {
        auto pRow = std::make_unique<WebListRow>(pProfile.get());
        // Marks Quantity, Order and Unit Value, the columns at positions 0, 4 and 6.
        pRow->iNumericColumns = (1u << 0) | (1u << 4) | (1u << 6);
        pRow->AddNumericCell(line.columns[kOnOrderQuantity]);
        pRow->AddCellf("%H", line.columns[kOnOrderItem]);
        pRow->AddCellf("%H", line.columns[kOnOrderDescription]);
        pRow->AddCellf("%H", line.columns[kOnOrderSupplier]);
        const char* szKey = line.columns[kOnOrderKey];
        // The bare key is passed separately because the cell's own content is link markup. It then
        // appears twice in that markup, encoded once for the address and once for the visible
        // text.
        pRow->AddCellfWithKey(szKey,
                              "<a href=\"orderprop?id=%U&onok=itemonorderlist&oncancel=itemonorderlist\">%H</a>"
                              "&nbsp;&nbsp;",
                              szKey, szKey);
        pRow->AddCellf("%H", line.columns[kOnOrderLocation]);
        pRow->AddNumericCell(line.columns[kOnOrderUnitValue]);
        pRow->AddCellf("%H", line.columns[kOnOrderReceiptDate]);
        pRow->AddCellf("%H", line.columns[kOnOrderRecurring]);
        // Adding the row before handing it to the list is fine: the move passes on ownership, and
        // the row itself stays at the same address.
        table.AddRow(pRow.get());
        rows.push_back(std::move(pRow));
      }
    }
    IncludeScript("table.js");
    table.WriteTo(pRequest, 100, false);
    (void)pRequest->PrintfHtml("<p>");
  }
};

}  // namespace

// The page object lasts for one request, so nothing in its members carries over to the next.
void WebOrderListHandler(LWebRequest* pRequest) {
  WebOrderListPage page(pRequest);
  page.Render();
}

void WebItemsOnOrderHandler(LWebRequest* pRequest) {
  WebItemsOnOrderPage page(pRequest);
  page.Render();
}
