/*
 * Serves the receipt history and the sales history with one page class, whose differences sit in a
 * HistoryKind constant. WriteBody settles the filters from the request, the session or defaults,
 * writes the filter bar and runs SearchHistory. The search hands its lines to HistoryRows, which
 * turns them into cells with sort keys in an LHtmlTable that is written last. In the browser,
 * doSearch calls the same page again with the chosen filters as parameters, which closes the
 * circle.
 */
#include "webaccess/WebHistoryPages.h"

#include <cstring>
#include <ctime>
#include <memory>
#include <utility>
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
#include "inventory/LHistoryFiles.h"
#include "inventory/LHistorySearch.h"
#include "inventory/LItemCatalogue.h"
#include "inventory/LItemLookup.h"
#include "inventory/LLocationRecord.h"
#include "inventory/LProfile.h"
#include "inventory/LQuantityFormat.h"
#include "inventory/LSupplierRecord.h"
#include "net/LHtmlTable.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "webaccess/WebAccess.h"
#include "webaccess/WebPages.h"
#include "webaccess/WebRequestJob.h"

namespace {

// Element ids of the filter bar. The page's constructor passes the ids of the inputs and selects
// on to doSearch, which finds the controls by them.
constexpr i32 kStartId = 102;
constexpr i32 kEndId = 103;
constexpr i32 kItemId = 104;
constexpr i32 kLocationId = 105;
constexpr i32 kSupplierId = 106;
constexpr i32 kCustomerId = 107;
constexpr i32 kSearchId = 108;

// Items read from the catalogue between writes of their options.
constexpr u64 kItemsPerBatch = 4096;

// Default sort: the date column, oldest first.
constexpr i64 kDateColumn = 3;

// What tells the two pages apart.
struct HistoryKind {
  // Selects the kind of search, the layout of the found lines, the extra item filters and the
  // party list.
  bool bReceive;
  // The page's own address: doSearch reloads it, and item links name it as the place to return to.
  const char* szPage;
  const char* szHelp;
  // The name under which doSearch sends the party and ResolveFilter reads it, so the two stay in
  // step.
  const char* szPartyParameter;
  // Differs between the pages, so a supplier chosen for receipts does not become the customer
  // filter of the sales. The other filters use the same session keys on both pages.
  const char* szPartySession;
  const char* szPartyLabel;
  // The select whose chosen text doSearch sends as the party.
  i32 iPartyId;
  // Ends with an entry whose name is null; the order must match the cells that HistoryRows::AddRow
  // adds.
  const LHtmlTableColumnSpec* pColumns;
};

// Date must stay at index 3 here and in the sales columns, because kDateColumn serves both tables.
constexpr LHtmlTableColumnSpec kReceiveColumns[] = {{"Quantity", 8, 0, 1, nullptr}, {"Item", 10, 0, 1, nullptr},
                                                    {"Cost", 8, 0, 1, nullptr},     {"Date", 8, 0, 1, nullptr},
                                                    {"Location", 8, 0, 1, nullptr}, {"Supplier", 8, 0, 1, nullptr},
                                                    {"Order", 8, 0, 1, nullptr},    {"Amount", 10, 0, 1, nullptr},
                                                    {"Note", 10, 0, 1, nullptr},    {nullptr, 0, 0, 0, nullptr}};
// There is no order column here, so amount and note stand one place further left than in the
// receipts.
constexpr LHtmlTableColumnSpec kSalesColumns[] = {
    {"Quantity", 8, 0, 1, nullptr}, {"Item", 10, 0, 1, nullptr},    {"Price", 8, 0, 1, nullptr},
    {"Date", 8, 0, 1, nullptr},     {"Location", 8, 0, 1, nullptr}, {"Customer", 8, 0, 1, nullptr},
    {"Amount", 10, 0, 1, nullptr},  {"Note", 30, 0, 1, nullptr},    {nullptr, 0, 0, 0, nullptr}};

constexpr HistoryKind kReceive = {true,        "itemreceivelist",    "help/receivehistoryweb.html",
                                  "supplier",  "receivehissupplier", "Supplier:",
                                  kSupplierId, kReceiveColumns};
constexpr HistoryKind kSales = {false,       "itemselllist",       "help/sellhistoryweb.html",
                                "customer",  "receivehiscustomer", "Customer:",
                                kCustomerId, kSalesColumns};

// A filter in force: the request's value (stored for the next request), else
// the session's, else the default.
void ResolveFilter(LWebRequest* pRequest, const char* szParameter, const char* szSessionKey, const char* szDefault,
                   char out[kLTextSize]) {
  // The null default tells a parameter that was not sent from one sent empty. An empty one counts
  // as a choice: it replaces the session's value.
  const char* szSent = pRequest->params.Get(szParameter, nullptr);
  if (szSent != nullptr) {
    LStrCopyN(out, szSent, kLTextSize);
    // Stores the copy in out, so the next request starts from the very text this search used.
    pRequest->session.Set(szSessionKey, out);
    return;
  }
  LStrCopyN(out, pRequest->session.values.Get(szSessionKey, szDefault), kLTextSize);
}

// Sort keys that order numbers as texts: fixed width, never negative.
void QuantityKey(double value, char out[kLTextSize]) {
  // The shift lifts negative quantities above zero: -2.5 becomes 999999999999997.5 and 3 becomes
  // 1000000000000003. Padded with zeros to 24 characters, the first sorts before the second as
  // text. This holds for quantities above -1e15.
  LFormatToBuffer(out, kLTextSize, "%024.4f", value + 1e15);
}
void AmountKey(i64 minorUnits, char out[kLTextSize]) {
  // Flipping the top bit maps the signed range onto the unsigned one in the same order: -1 becomes
  // 9223372036854775807 and 0 becomes 9223372036854775808. Twenty digits hold the largest result,
  // so all keys have the same width.
  const u64 shifted = static_cast<u64>(minorUnits) ^ 0x8000000000000000ull;
  LFormatToBuffer(out, kLTextSize, "%020llu", static_cast<unsigned long long>(shifted));
}
void OrderKey(const char* szNumber, char out[kLTextSize]) {
  // Compares order numbers by value, so 9 comes before 10; as plain texts they would sort the
  // other way round.
  AmountKey(LStrToInt64(szNumber), out);
}

// Collects the found lines as rows of the table, which keeps them.
class HistoryRows : public LHistoryRowSink {
 public:
  // Keeps references and pointers only: the kind, the profile and the table must outlive this
  // object.
  HistoryRows(const HistoryKind& kind, const LProfile* pProfile, bool bViewer, LHtmlTable* pTable)
      : kind_(kind), pProfile_(pProfile), bViewer_(bViewer), pTable_(pTable) {}
  HistoryRows(const HistoryRows&) = delete;
  HistoryRows& operator=(const HistoryRows&) = delete;

  // The found line's columns are picked by fixed index. Both kinds agree up to index 7 and part
  // after that.
  void AddRow(const char* const* columns, int count) override {
    // Must come before the cells: a receipt is read up to index 10 and a sale up to index 9.
    if (count < (kind_.bReceive ? kReceiveRowColumns : kSalesRowColumns)) return;
    auto pRow = std::make_unique<LHtmlTableRow>();
    char szKey[kLTextSize];
    // The parsed number serves only for sorting; the cell shows the text as it was found.
    QuantityKey(ParseQuantity(pProfile_, columns[1]), szKey);
    pRow->AddCellfWithKey(szKey, "%H", columns[1]);
    AddItemCell(pRow.get(), columns[2]);
    // Sorted as text, "10.00" would come before "9.00", hence a key from the parsed amount.
    AmountKey(LLocaleFormatTextToCurrency(pProfile_, columns[4]), szKey);
    pRow->AddCellfWithKey(szKey, "%H", columns[4]);
    pRow->AddCellf("%H", columns[5]);
    pRow->AddCellf("%H", columns[6]);
    pRow->AddCellf("%H", columns[7]);
    // A receipt has its order number at index 8, which moves amount and note to 9 and 10; a sale
    // has them at 8 and 9.
    if (kind_.bReceive) {
      AddOrderCell(pRow.get(), columns[8]);
      AmountKey(LLocaleFormatTextToCurrency(pProfile_, columns[9]), szKey);
      pRow->AddCellfWithKey(szKey, "%H", columns[9]);
      pRow->AddCellf("%H", columns[10]);
    } else {
      AmountKey(LLocaleFormatTextToCurrency(pProfile_, columns[8]), szKey);
      pRow->AddCellfWithKey(szKey, "%H", columns[8]);
      pRow->AddCellf("%H", columns[9]);
    }
    // The table takes ownership, so the row is still there when the table is written after the
    // search.
    pTable_->AddRow(std::move(pRow));
  }

 private:
  // Viewers see the code; others a link to the item, or nothing once the
  // item is gone (its line then shows the key it had).
  void AddItemCell(LHtmlTableRow* pRow, const char* szCode) {
    if (bViewer_) {
      pRow->AddCellf("%H", szCode);
      return;
    }
    LRecord item;
    if (!LoadItemByCode(pProfile_, &item, szCode)) {
      // The empty cell is still needed: without it the following cells would slide under the wrong
      // headings.
      pRow->AddCellf("%s", "");
      return;
    }
    // The link carries the record key while sorting goes by the code. An item with an empty code
    // shows its key, so that there is something to click.
    pRow->AddCellfWithKey(szCode, "<a href=\"itemprop?id=%U&onok=%s&oncancel=%s\">%H</a>&nbsp;&nbsp;", item.Key(),
                          kind_.szPage, kind_.szPage, szCode[0] != 0 ? szCode : item.Key());
  }

  // The number is itself the key in the orders table. It becomes a link only if that table holds
  // such a record; otherwise it stays plain text. Only receipts come here, so the return page is
  // fixed.
  void AddOrderCell(LHtmlTableRow* pRow, const char* szNumber) {
    char szKey[kLTextSize];
    // Computed ahead of the branch, so linked and plain numbers sort by the same rule.
    OrderKey(szNumber, szKey);
    LRecord order;
    if (szNumber[0] != 0 && order.Open(pProfile_->TablePath(kTableOrders), szNumber)) {
      pRow->AddCellfWithKey(szKey,
                            "<a href=\"orderprop?id=%U&onok=itemreceivelist&oncancel=itemreceivelist\">%H</a>&nbsp;"
                            "&nbsp;",
                            szNumber, szNumber);
      return;
    }
    pRow->AddCellfWithKey(szKey, "%H", szNumber);
  }

  const HistoryKind& kind_;
  const LProfile* pProfile_;
  bool bViewer_;
  LHtmlTable* pTable_;
};

// One option list: "All" (and the extras), then every text forEachText hands
// to the function it is given.
template <class F>
void WriteSelect(LWebRequest* pRequest, i32 iId, const char* szLabel, const char* const* pFixed, const char* szSelected,
                 const F& forEachText) {
  (void)pRequest->PrintfHtml("%H&nbsp;<select id=%d name=%d>", szLabel, iId, iId);
  // Value and visible text are the same. doSearch sends the visible text, which comes back as the
  // filter and is recognised here by exact comparison.
  const auto option = [&](const char* szText) {
    (void)pRequest->PrintfHtml("<option value='%H'%s>%H</option>", szText,
                               std::strcmp(szText, szSelected) == 0 ? " selected" : "", szText);
  };
  for (const char* const* p = pFixed; *p != nullptr; ++p) option(*p);
  // The source calls the option writer once per text, so options go out as they are read and no
  // list of them is built up.
  forEachText(option);
  (void)LWebSendText(pRequest, "</select>&nbsp;&nbsp;");
}

// The texts of a table's records in table order: a field, or the key.
auto RecordTexts(const char* szTable, const char* szField) {
  // Captures just the two pointers and reads the table when called, so both texts must still exist
  // at that time.
  return [szTable, szField](const auto& option) {
    LRecord record;
    auto pEnum = LRecordTable::Enumerate(szTable, &record);
    while (record.IsBound()) {
      // Without a field name the record's key is the text, as for customers.
      if (szField == nullptr) {
        option(record.Key());
      } else {
        char szText[kLTextSize];
        record.GetString(szField, "", szText);
        option(szText);
      }
      pEnum->Next(&record);
    }
  };
}

// Every item's code in table order, from the item catalogue: the record
// files are not read again for every page (a million items made a one-day
// page wait tens of seconds for its drop-down).
auto ItemCodes(const LProfile* pProfile) {
  return [pProfile](const auto& option) {
    LItemCatalogue::Walk walk(LItemCatalogue::For(pProfile->TablePath(kTableItems)));
    std::vector<LCatalogueItemRef> batch;
    char szCode[kLTextSize];
    while (walk.Next(kItemsPerBatch, &batch)) {
      for (const LCatalogueItemRef& item : batch) {
        item->Code(szCode);
        option(szCode);
      }
      // Lets go of the items whose options are written before the walk fetches more.
      batch.clear();
    }
  };
}

// One class for both pages; kind_ refers to one of the two constants above, which live as long as
// the program.
class WebHistoryPage : public WebListPage {
 public:
  WebHistoryPage(LWebRequest* pRequest, const HistoryKind& kind) : WebListPage(pRequest, ""), kind_(kind) {
    const LWebLink topLinks[] = {{"main", "Main", false},
                                 {"itemlist", "Items List", false},
                                 {"logoff", "Log Off", false},
                                 {kind.szHelp, "Help", true},
                                 {nullptr, nullptr, false}};
    AddTopLinks(topLinks);
    // The arguments must follow the order of the placeholders. doSearch compares the dates as
    // texts, which is right for year-first dates: 2024-03-09 is less than 2024-03-10. The empty
    // doOnChangeDate has to exist, because the date inputs call it on change.
    AddScriptOnce(
        this,
        "function doSearch() {\n"
        "  var start = document.getElementById('%d').value;\n"
        "  var end = document.getElementById('%d').value;\n"
        "  if (start > end) { alert('%s'); return; }\n"
        "  function sel(id) { var s = document.getElementById(id); return s.options[s.selectedIndex].text; }\n"
        "  window.location.href = '%s?start=' + encodeURIComponent(start) + '&end=' + "
        "encodeURIComponent(end) + '&itemcode=' + encodeURIComponent(sel('%d')) + '&location=' + "
        "encodeURIComponent(sel('%d')) + '&%s=' + encodeURIComponent(sel('%d'));\n"
        "}\n"
        "function doOnChangeDate(obj) {}\n",
        kStartId, kEndId, kHistoryEndBeforeStart, kind.szPage, kItemId, kLocationId, kind.szPartyParameter,
        kind.iPartyId);
  }

  void WriteBody() override {
    // Both values are reset ahead of the business check, so this happens even when the body then
    // stays empty.
    pRequest->session.Set("bItemSessData", "0");
    pRequest->session.Set("bInventorySessData", "0");
    if (!bHasBusiness || business.bDeleted) return;
    LHtmlTable table;
    table.InitFromRequest(pRequest, kDateColumn, true);
    table.SetColumns(kind_.pColumns);
    const bool bViewer = GetWebUserPrivileges(pRequest) == kWebPrivilegeViewer;
    LProfile profile(business.szFolder);

    char szToday[kLTextSize];
    // Today is the default for both ends, so a session without stored dates searches a single day.
    LFormatDateIso(static_cast<i64>(std::time(nullptr)), szToday);
    LHistorySearchQuery query;
    query.bReceive = kind_.bReceive;
    ResolveFilter(pRequest, "start", "receivehisstart", szToday, query.szStartDate);
    ResolveFilter(pRequest, "end", "receivehisend", szToday, query.szEndDate);
    ResolveFilter(pRequest, "itemcode", "receivehisitemcode", kHistoryFilterAll, query.szItem);
    ResolveFilter(pRequest, "location", "receivehislocation", kHistoryFilterAll, query.szLocation);
    ResolveFilter(pRequest, kind_.szPartyParameter, kind_.szPartySession, kHistoryFilterAll, query.szParty);
    // An empty start reaches back as far as the calendar goes.
    if (query.szStartDate[0] == 0) LStrCopyN(query.szStartDate, "1970-01-02", sizeof query.szStartDate);
    // The dates are filled in after ResolveFilter has stored the sent value. The session therefore
    // keeps the empty end, and a later request resolves it to the current day of that time.
    if (query.szEndDate[0] == 0) LStrCopyN(query.szEndDate, szToday, sizeof query.szEndDate);

    // Written ahead of the search, so the filters can be changed even if the search brings only a
    // message.
    WriteFilterBar(&profile, query);

    HistoryRows rows(kind_, &profile, bViewer, &table);
    WebRequestJob job(pRequest);
    char szMessage[kLTextSize] = {};
    // Held until the end of WriteBody. If the session's turn was not obtained, the search is
    // skipped and the table goes out without rows.
    const WebSessionJobTurn turn(pRequest);
    if (turn.IsHeld() && SearchHistory(&job, &profile, query, &rows, szMessage) == 2 && szMessage[0] != 0) {
      (void)pRequest->PrintfHtml("<p><font color=#a00000>%H</font></p>", szMessage);
    }
    // The table follows the search because its rows are collected first; lines found before a
    // message are still shown.
    IncludeScript("table.js");
    table.WriteTo(pRequest, 100, false);
    (void)LWebSendText(pRequest, "<p>");
  }

 private:
  void WriteFilterBar(const LProfile* pProfile, const LHistorySearchQuery& query) {
    IncludeDatePickerScripts();
    (void)LWebSendText(pRequest, "<div class=noprint>");
    // Input and date picker button belong together through the same id.
    const auto dateInput = [&](i32 iId, const char* szLabel, const char* szValue) {
      (void)pRequest->PrintfHtml(
          "%H&nbsp;<input type=text id=%d name=%d value='%H' maxlength=15 size=12 "
          "onchange='doOnChangeDate(this);'>",
          szLabel, iId, iId, szValue);
      WriteDatePickerButton(iId);
      (void)LWebSendText(pRequest, "&nbsp;&nbsp;");
    };
    dateInput(kStartId, "Start:", query.szStartDate);
    dateInput(kEndId, "End:", query.szEndDate);
    static constexpr const char* kAll[] = {kHistoryFilterAll, nullptr};
    // The two extra choices appear only for sales, whose lines include write-offs.
    static constexpr const char* kSalesItems[] = {kHistoryFilterAll, kHistoryFilterAllButDamaged,
                                                  kHistoryFilterDamagedOnly, nullptr};
    WriteSelect(pRequest, kItemId, "Item:", kind_.bReceive ? kAll : kSalesItems, query.szItem, ItemCodes(pProfile));
    WriteSelect(pRequest, kLocationId, "Location:", kAll, query.szLocation,
                RecordTexts(pProfile->TablePath(kTableLocations), kLocationName));
    // Suppliers are listed by their name field, customers by their record key; query.szParty holds
    // whichever the page uses.
    if (kind_.bReceive) {
      WriteSelect(pRequest, kSupplierId, "Supplier:", kAll, query.szParty,
                  RecordTexts(pProfile->TablePath(kTableSuppliers), kSupplierName));
    } else {
      WriteSelect(pRequest, kCustomerId, "Customer:", kAll, query.szParty,
                  RecordTexts(pProfile->TablePath(kTableCustomers), nullptr));
    }
    (void)pRequest->PrintfHtml("<button type=button id=%d onclick=\"doSearch();\">%H</button></div><p>", kSearchId,
                               "Search");
  }

  const HistoryKind& kind_;
};

}  // namespace

// The page lives on the stack for this one request, and Render brings about the call of WriteBody.
void WebReceiveHistoryHandler(LWebRequest* pRequest) {
  WebHistoryPage page(pRequest, kReceive);
  page.Render();
}

void WebSalesHistoryHandler(LWebRequest* pRequest) {
  WebHistoryPage page(pRequest, kSales);
  page.Render();
}
